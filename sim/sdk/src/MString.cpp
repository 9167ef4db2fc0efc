#include <maya/MString.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The text the host gives a double: plain digits when integral, otherwise the
// shortest form that reads back as the same value.
std::string doubleText(double value) {
  char buffer[64];
  // Integral values within the exactly representable range: plain digits.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    return std::to_string(static_cast<long long>(value));
  }
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e21) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    if (std::strcmp(buffer, "-0") == 0) return "0";
    return buffer;
  }
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace

MString::MString(const char* text) : text_(text ? text : "") {}

MString::MString(const char* text, int length)
    : text_(text && length > 0 ? std::string(text, std::strlen(text) < size_t(length)
                                                       ? std::strlen(text)
                                                       : size_t(length))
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

MString& MString::operator+=(char c) {
  text_ += c;
  return *this;
}

MString& MString::operator+=(int value) {
  text_ += std::to_string(value);
  return *this;
}

MString& MString::operator+=(unsigned int value) {
  text_ += std::to_string(value);
  return *this;
}

MString& MString::operator+=(double value) {
  text_ += doubleText(value);
  return *this;
}

MString& MString::set(double value) {
  text_ = doubleText(value);
  return *this;
}

MString& MString::set(double value, int precision) {
  char buffer[400];
  if (precision < 0) precision = 0;
  if (precision > 100) precision = 100;
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  text_ = buffer;
  return *this;
}

unsigned int MString::length() const { return static_cast<unsigned int>(text_.size()); }

MString MString::substring(int start, int end) const {
  if (start < 0) start = 0;
  const int last = static_cast<int>(text_.size()) - 1;
  if (end > last) end = last;
  MString piece;
  if (start <= end) piece.text_ = text_.substr(size_t(start), size_t(end - start + 1));
  return piece;
}

const char* MString::asChar() const { return text_.c_str(); }

double MString::asDouble() const { return std::strtod(text_.c_str(), nullptr); }

int MString::asInt() const { return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10)); }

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
bool MString::operator==(const char* text) const { return text_ == (text ? text : ""); }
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

MString operator+(const char* a, const MString& b) {
  MString sum(a);
  sum += b;
  return sum;
}

MString operator+(const MString& a, int b) {
  MString sum(a);
  sum += b;
  return sum;
}

MString operator+(MString&& a, const MString& b) {
  a += b;
  return std::move(a);
}

MString operator+(MString&& a, const char* b) {
  a += b;
  return std::move(a);
}

MString operator+(MString&& a, int b) {
  a += b;
  return std::move(a);
}
