#include "MelText.h"

#include <climits>

namespace HaloDeckText {

namespace {

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// True when the name is not empty and every character passes the test.
bool allChars(const MString& name, bool allowPathSeparator) {
  const unsigned int count = name.length();
  if (count == 0) return false;
  const char* text = name.asChar();
  for (unsigned int i = 0; i < count; ++i) {
    const char c = text[i];
    if (isWordChar(c)) continue;
    if (allowPathSeparator && c == '|') continue;
    return false;
  }
  return true;
}

int clampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

MString melStringLiteral(const MString& text) {
  MString literal("\"");
  const unsigned int count = text.length();
  const char* chars = text.asChar();
  for (unsigned int i = 0; i < count; ++i) {
    const char c = chars[i];
    switch (c) {
      case '\\':
        literal += "\\\\";
        break;
      case '"':
        literal += "\\\"";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\t':
        literal += "\\t";
        break;
      case '\r':
        literal += "\\r";
        break;
      default: {
        const char piece[2] = {c, '\0'};
        literal += piece;
      }
    }
  }
  literal += "\"";
  return literal;
}

bool isMenuName(const MString& name) { return allChars(name, false); }

bool isControlName(const MString& name) { return allChars(name, true); }

MString slotIconName(const MStringArray& names, int slot) {
  const MString name = slotText(names, slot);
  return isControlName(name) ? name : MString();
}

MString slotText(const MStringArray& texts, int slot) {
  if (slot < 0 || static_cast<unsigned int>(slot) >= texts.length()) return MString();
  return texts[static_cast<unsigned int>(slot)];
}

int slotFlag(const MIntArray& flags, int slot) {
  if (slot < 0 || static_cast<unsigned int>(slot) >= flags.length()) return 0;
  return flags[static_cast<unsigned int>(slot)];
}

int truncateToInt(double value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

MString numberText(long long value) {
  MString text;
  text += clampToInt(value);
  return text;
}

}  // namespace HaloDeckText
