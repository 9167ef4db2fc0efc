/*
 * Implements the string class on top of a std::string, with null C strings treated as empty text
 * throughout. Numbers are appended through two shared helpers, so += and set() write a double the
 * same way. Reading numbers back is lenient in asDouble() and asInt(), while isDouble() and
 * isInt() tell whether the whole text is a number.
 */
#include <maya/MString.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Room for any integer's digits and sign.
const size_t kDigitsRoom = 24;

// Appends the plain decimal digits of the value, "-" first when negative.
template <typename Integer>
void appendDigits(std::string& text, Integer value) {
  char buffer[kDigitsRoom];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so the length comes from its end pointer.
  text.append(buffer, static_cast<size_t>(end.ptr - buffer));
}

// Appends the text the host gives a double: plain digits when integral, otherwise
// the shortest form that reads back as the same value.
void appendDoubleText(std::string& text, double value) {
  // Integral values within the exactly representable range: plain digits.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    // Going through an integer drops the sign of negative zero: -0.0 comes out as "0".
    appendDigits(text, static_cast<long long>(value));
    return;
  }
  char buffer[64];
  // Takes integral values from 2^53 up to 1e21, which %g would soon write with an exponent: 1e20
  // becomes a 1 with twenty zeros, while 1e21 goes on to the loop and becomes "1e+21".
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e21) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    text += buffer;
    return;
  }
  // Tries ever more digits until the text reads back unchanged: 0.1 stops at one digit, while 0.1
  // + 0.2 needs all 17, which are enough for any finite double. NaN never equals itself, so it
  // runs through every precision and keeps the last text.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  text += buffer;
}

}  // namespace

MString::MString(const char* text) : text_(text ? text : "") {}

// Takes at most length characters and stops at the terminator: "abc" with 2 gives "ab", with 10
// gives "abc". The text must be terminated even when length is shorter, since strlen runs over all
// of it.
MString::MString(const char* text, int length)
    : text_(text && length > 0
                ? std::string(
                      text, std::strlen(text) < size_t(length) ? std::strlen(text) : size_t(length))
                : std::string()) {}

MString& MString::operator=(const char* text) {
  text_ = text ? text : "";
  return *this;
}

MString& MString::operator+=(const MString& other) {
  text_ += other.text_;
  return *this;
}

MString& MString::operator+=(const char* text) {
  if (text) text_ += text;
  return *this;
}

MString& MString::operator+=(int value) {
  appendDigits(text_, value);
  return *this;
}

MString& MString::operator+=(double value) {
  appendDoubleText(text_, value);
  return *this;
}

MStatus MString::set(double value) {
  text_.clear();
  appendDoubleText(text_, value);
  return MS::kSuccess;
}

MStatus MString::set(double value, int precision) {
  char buffer[400];
  // printf takes a negative precision as none given and would write six decimals; here -1 means no
  // decimals.
  if (precision < 0) precision = 0;
  if (precision > 100) precision = 100;
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  text_ = buffer;
  return MS::kSuccess;
}

unsigned int MString::length() const { return static_cast<unsigned int>(text_.size()); }

// Both ends are included and are pulled into range first: 1 to 3 of "abcdef" is "bcd", and 4 to 99
// is "ef". Empty text makes last -1, so start is past end and the piece stays empty.
MString MString::substring(int start, int end) const {
  if (start < 0) start = 0;
  const int last = static_cast<int>(text_.size()) - 1;
  if (end > last) end = last;
  MString piece;
  if (start <= end) piece.text_ = text_.substr(size_t(start), size_t(end - start + 1));
  return piece;
}

const char* MString::asChar() const { return text_.c_str(); }

// Reads as far as the number goes: "12abc" gives 12 and "abc" gives 0, so 0 alone does not prove
// that a number was there.
double MString::asDouble() const { return std::strtod(text_.c_str(), nullptr); }

int MString::asInt() const { return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10)); }

// True when strtod gets to the end of the text. Leading blanks are skipped but trailing ones are
// not: " 12" passes and "12 " does not.
bool MString::isDouble() const {
  if (text_.empty()) return false;
  char* end = nullptr;
  std::strtod(text_.c_str(), &end);
  return end && *end == '\0';
}

bool MString::isInt() const {
  if (text_.empty()) return false;
  char* end = nullptr;
  std::strtol(text_.c_str(), &end, 10);
  return end && *end == '\0';
}

bool MString::operator==(const MString& other) const { return text_ == other.text_; }
bool MString::operator==(const char* text) const {
  // Also keeps a null pointer away from the std::string comparison below, which needs real text.
  if (!text || *text == '\0') return text_.empty();  // the common test for no text
  return text_ == text;
}
bool MString::operator!=(const MString& other) const { return !(*this == other); }
bool MString::operator!=(const char* text) const { return !(*this == text); }

MString operator+(const MString& a, const MString& b) {
  MString sum(a);
  sum += b;
  return sum;
}

MString operator+(const MString& a, const char* b) {
  MString sum(a);
  sum += b;
  return sum;
}

// A null left side becomes empty text in the constructor, so the sum is then just b.
MString operator+(const char* a, const MString& b) {
  MString sum(a);
  sum += b;
  return sum;
}
