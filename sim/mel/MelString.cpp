/*
 * Escapes text in one pass over its characters, so an added backslash is never escaped again;
 * characters without a case of their own pass unchanged.
 */
#include "mel/MelString.h"

namespace halodeck::mel {

std::string escapedForMel(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string melStringLiteral(const std::string& text) { return "\"" + escapedForMel(text) + "\""; }

}  // namespace halodeck::mel
