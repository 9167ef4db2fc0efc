/*
 * Turns the name given to `source` into a path, trying the current folder and then the script
 * path, and keeps the folders that failed for the caller's message.
 */
#include "ScriptPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace halodeck::tools {

// An extension of another kind counts too: "tools.v2" stays as it is.
std::string withMelExtension(const std::string& name) {
  return fs::path(name).has_extension() ? name : name + ".mel";
}

std::vector<std::string> splitSearchPath(const std::string& path) {
  std::vector<std::string> folders;
  size_t start = 0;
  for (;;) {
    const size_t colon = path.find(':', start);
    // At the last part `colon` is npos, which substr takes as "to the end". "a::b:" gives a and b.
    const std::string part = path.substr(start, colon == std::string::npos ? colon : colon - start);
    if (!part.empty()) folders.push_back(part);
    if (colon == std::string::npos) return folders;
    start = colon + 1;
  }
}

std::string findScript(const std::string& name, const std::string& folder,
                       const std::vector<std::string>& scriptPath,
                       std::vector<std::string>& looked) {
  const fs::path file(withMelExtension(name));
  // Returned without a look at the disk and with `looked` untouched; a missing file shows when the
  // caller reads it.
  if (file.is_absolute()) return file.lexically_normal().string();
  std::vector<std::string> folders;
  if (!folder.empty()) folders.push_back(folder);
  folders.insert(folders.end(), scriptPath.begin(), scriptPath.end());
  looked.clear();
  for (const std::string& f : folders) {
    const fs::path candidate = (fs::path(f) / file).lexically_normal();
    std::error_code ec;
    if (fs::exists(candidate, ec) && !fs::is_directory(candidate, ec)) return candidate.string();
    looked.push_back(f);
  }
  return "";
}

}  // namespace halodeck::tools
