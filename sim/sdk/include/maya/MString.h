// The host's string: a sequence of characters with concatenation, numbers as text,
// inclusive substrings and comparisons against text.
//
// It declares what the host's string declares of what the plug-in uses, no more:
// copying only (no moving), set() reporting an MStatus, and += of a string, text, a
// double or an int. A char given to += is an int to it: it appends the character's
// number, as in the host. + joins strings and text only: a number is appended with +=.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

#include <string>

class HALODECK_SDK_API MString {
 public:
  MString() {}
  MString(const char* text);  // NOLINT: implicit like the host's
  MString(const char* text, int length);
  MString(const MString& other) : text_(other.text_) {}
  ~MString() {}
  MString& operator=(const MString& other) {
    text_ = other.text_;
    return *this;
  }
  MString& operator=(const char* text);

  MString& operator+=(const MString& other);
  MString& operator+=(const char* text);
  // Appends the plain decimal digits of the value, "-" first when negative.
  MString& operator+=(int value);
  // Appends the value as the host prints a double (digits only when integral).
  MString& operator+=(double value);

  // Replaces the contents with the value's text. The host does not say which text
  // set(double) writes; here an integral value gives plain decimal digits. Text that
  // must be decimal digits is built with += of an int instead.
  MStatus set(double value);
  MStatus set(double value, int precision);

  // Number of characters.
  unsigned int length() const;
  // Characters start to end, both included. Here end stops at the last character and
  // an empty string results when start lies past the end or after end; the host does
  // not say what a range outside the string gives, so callers keep within it.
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
