/*
 * Reads a whole file into a string in 16 KiB pieces, after turning away missing paths and folders
 * so that each gets its own wording.
 */
#include "app/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace halodeck::sim {

bool readTextFile(const std::string& path, std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    why = "no such file";
    return false;
  }
  if (fs::is_directory(path, ec)) {
    why = "it is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[1 << 14];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno; the message below must tell of the failed read.
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    why = std::strerror(readErrno);
    return false;
  }
  return true;
}

}  // namespace halodeck::sim
