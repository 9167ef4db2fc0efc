// Whole files read and written as they are, for every test suite.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace halodeck::test {

// What the file holds, byte for byte; "" when it cannot be read.
std::string readText(const std::filesystem::path& path);
// The lines of a text, without their line ends (a trace file: one entry each).
std::vector<std::string> lines(const std::string& text);
// Writes the file afresh with exactly `text`.
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace halodeck::test
