// Runs the real halodeck-sim program in a child process and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TextFiles.h"

namespace halodeck::test {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// halodeck-sim with these arguments; its output is caught in files in `workDir`.
ProcessResult runSim(const std::vector<std::string>& args, const std::filesystem::path& workDir);

// A fresh folder of its own for the running test, removed when it goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace halodeck::test
