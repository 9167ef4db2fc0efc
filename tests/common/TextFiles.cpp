/*
 * Binary mode on both sides leaves line ends untranslated, so written text reads back unchanged.
 */
#include "TextFiles.h"

#include <fstream>
#include <sstream>

namespace halodeck::test {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final line end adds no empty entry, but blank lines count: "a\n\nb\n" gives "a", "", "b".
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace halodeck::test
