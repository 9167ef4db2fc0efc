#include "MelText.h"

#include <limits.h>

namespace HaloDeckText {

namespace {

// What each byte may be in a name: a word character (ASCII letter, digit or
// underscore), the path separator '|', or neither.
enum NameChar { kOther, kWord, kSeparator };

struct NameCharTable {
  unsigned char kind[256];
  NameCharTable() {
    int c;
    for (c = 0; c < 256; ++c) kind[c] = kOther;
    for (c = 'a'; c <= 'z'; ++c) kind[c] = kWord;
    for (c = 'A'; c <= 'Z'; ++c) kind[c] = kWord;
    for (c = '0'; c <= '9'; ++c) kind[c] = kWord;
    kind[static_cast<unsigned char>('_')] = kWord;
    kind[static_cast<unsigned char>('|')] = kSeparator;
  }
};

const NameCharTable kNameChars;

// True when the name is not empty and every character is a word character, or the
// path separator where that is allowed.
bool allChars(const MString& name, bool allowPathSeparator) {
  const unsigned int count = name.length();
  if (count == 0) return false;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(name.asChar());
  const NameChar highest = allowPathSeparator ? kSeparator : kWord;
  for (unsigned int i = 0; i < count; ++i) {
    const unsigned char kind = kNameChars.kind[text[i]];
    if (kind == kOther || kind > highest) return false;
  }
  return true;
}

// The letter written after a backslash for a character that cannot stand as itself
// in a MEL string literal, or '\0' for one that can.
char escapeLetter(char c) {
  switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case '\n': return 'n';
    case '\t': return 't';
    case '\r': return 'r';
    default: return '\0';
  }
}

}  // namespace

void appendMelStringLiteral(MString& command, const MString& text) {
  // Written through a small buffer, so a long label costs a few appends rather
  // than one per character.
  char chunk[64];
  unsigned int used = 0;
  chunk[used++] = '"';
  const unsigned int count = text.length();
  const char* chars = text.asChar();
  for (unsigned int i = 0; i < count; ++i) {
    if (used > sizeof chunk - 4) {
      chunk[used] = '\0';
      command += chunk;
      used = 0;
    }
    const char c = chars[i];
    if (c == '\0') continue;  // would end the chunk early; the host's text holds none
    const char escaped = escapeLetter(c);
    if (escaped != '\0') {
      chunk[used++] = '\\';
      chunk[used++] = escaped;
    } else {
      chunk[used++] = c;
    }
  }
  chunk[used++] = '"';
  chunk[used] = '\0';
  command += chunk;
}

const MString& emptyText() {
  static const MString empty;
  return empty;
}

bool isMenuName(const MString& name) { return allChars(name, false); }

bool isControlName(const MString& name) { return allChars(name, true); }

const MString& slotIconName(MStringArray& names, int slot) {
  const MString& name = slotText(names, slot);
  return isControlName(name) ? name : emptyText();
}

const MString& slotText(MStringArray& texts, int slot) {
  if (slot < 0 || static_cast<unsigned int>(slot) >= texts.length()) return emptyText();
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

bool beginsWith(const MString& text, const char* head) {
  const char* chars = text.asChar();
  const unsigned int count = text.length();
  for (unsigned int i = 0; head[i] != '\0'; ++i) {
    if (i >= count || chars[i] != head[i]) return false;
  }
  return true;
}

MString textFrom(const MString& text, unsigned int start) {
  const unsigned int count = text.length();
  if (start >= count || start > static_cast<unsigned int>(INT_MAX)) return MString();
  // substring's indices are ints: a text longer than that is cut at the last index
  // an int reaches.
  const unsigned int last = count - 1;
  const int end = last > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(last);
  return text.substring(static_cast<int>(start), end);
}

}  // namespace HaloDeckText
