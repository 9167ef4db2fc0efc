// Finding the parts of the viewer's SVG that tests look at.
#pragma once

#include <string>

namespace halodeck::test {

// The opening tag of the first element carrying name="value", or "".
inline std::string element(const std::string& svg, const std::string& name,
                           const std::string& value) {
  const size_t at = svg.find(" " + name + "=\"" + value + "\"");
  if (at == std::string::npos) return "";
  const size_t open = svg.rfind('<', at);
  const size_t close = svg.find('>', at);
  if (open == std::string::npos || close == std::string::npos) return "";
  return svg.substr(open, close - open + 1);
}

// The whole <g> element carrying name="value", up to its matching </g>, or "".
inline std::string group(const std::string& svg, const std::string& name,
                         const std::string& value) {
  const std::string tag = element(svg, name, value);
  if (tag.rfind("<g", 0) != 0) return "";
  const size_t start = svg.find(tag);
  size_t pos = start + tag.size();
  int depth = 1;
  while (depth > 0) {
    const size_t open = svg.find("<g", pos);
    const size_t close = svg.find("</g>", pos);
    if (close == std::string::npos) return "";
    if (open != std::string::npos && open < close) {
      ++depth;
      pos = open + 2;
    } else {
      --depth;
      pos = close + 4;
    }
  }
  return svg.substr(start, pos - start);
}

}  // namespace halodeck::test
