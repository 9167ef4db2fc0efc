// The host's string: a sequence of characters with concatenation, numbers as text,
// inclusive substrings and comparisons against text.
#pragma once

#include <maya/MApiExport.h>

#include <string>

class HALODECK_SDK_API MString {
 public:
  MString() = default;
  MString(const char* text);  // NOLINT: implicit like the host's
  MString(const char* text, int length);
  MString(const MString& other) = default;
  MString(MString&& other) noexcept = default;
  MString& operator=(const MString& other) = default;
  MString& operator=(MString&& other) noexcept = default;
  MString& operator=(const char* text);
  ~MString() = default;

  MString& operator+=(const MString& other);
  MString& operator+=(const char* text);
  MString& operator+=(char c);
  // Appends the plain decimal digits of the value, "-" first when negative.
  MString& operator+=(int value);
  MString& operator+=(unsigned int value);
  // Appends the value as the host prints a double (digits only when integral).
  MString& operator+=(double value);

  // Replaces the contents with the value's text: an integral value gives plain
  // decimal digits, "-" first when negative.
  MString& set(double value);
  MString& set(double value, int precision);

  // Number of characters.
  unsigned int length() const;
  unsigned int numChars() const { return length(); }
  // Characters start to end, both included; end stops at the last character.
  // An empty string results when start lies past the end or after end.
  MString substring(int start, int end) const;

  const char* asChar() const;
  double asDouble() const;
  int asInt() const;
  bool isDouble() const;
  bool isInt() const;

  bool operator==(const MString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const MString& other) const;
  bool operator!=(const char* text) const;

 private:
  std::string text_;
};

HALODECK_SDK_API MString operator+(const MString& a, const MString& b);
HALODECK_SDK_API MString operator+(const MString& a, const char* b);
HALODECK_SDK_API MString operator+(const char* a, const MString& b);
HALODECK_SDK_API MString operator+(const MString& a, int b);
// A temporary on the left is extended in place, so a chain of + builds one string.
HALODECK_SDK_API MString operator+(MString&& a, const MString& b);
HALODECK_SDK_API MString operator+(MString&& a, const char* b);
HALODECK_SDK_API MString operator+(MString&& a, int b);
