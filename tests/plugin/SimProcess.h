// Runs the real halodeck-sim program in a child process and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TextFiles.h"

namespace halodeck::test {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;      // standard output
  std::string err;      // standard error
};

// halodeck-sim with these arguments; its output is caught in files in `workDir`.
ProcessResult runSim(const std::vector<std::string>& args, const std::filesystem::path& workDir);

}  // namespace halodeck::test
