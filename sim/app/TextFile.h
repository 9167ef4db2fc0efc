// Reading a MEL file (a scenario, a menu script, a sourced file) whole.
#pragma once

#include <string>

namespace halodeck::sim {

// Reads the file at `path` into `text`. On failure returns false and `why` says why,
// in words for the user: "no such file", "it is a directory", or the system's reason.
bool readTextFile(const std::string& path, std::string& text, std::string& why);

}  // namespace halodeck::sim
