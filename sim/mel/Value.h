// A MEL value: the scalar and array types of the language, plus "no value".
// A vector is a scalar of three floats (held in `fa`); a vector array holds its
// vectors' components one after another in `fa` (three per element).
#pragma once

#include <string>
#include <vector>

namespace halodeck::mel {

enum class Type {
  Void,
  Int,
  Float,
  String,
  Vector,
  IntArray,
  FloatArray,
  StringArray,
  VectorArray
};

struct Value {
  Type type = Type::Void;
  long long i = 0;
  double f = 0.0;
  std::string s;
  std::vector<long long> ia;
  std::vector<double> fa;
  std::vector<std::string> sa;
  // A Void value that stands for the result of a command the interpreter does
  // not know, run in lenient mode: it reads as the empty value of whatever type
  // it is used as ("", 0, an empty array), so that the script goes on.
  bool placeholder = false;

  static Value makeInt(long long v);
  static Value makeFloat(double v);
  static Value makeString(std::string v);
  static Value makeStringArray(std::vector<std::string> v);
  static Value makeIntArray(std::vector<long long> v);
  static Value makeFloatArray(std::vector<double> v);
  static Value makeVector(double x, double y, double z);
  static Value makePlaceholder();

  bool isVoid() const { return type == Type::Void; }
  bool isArray() const;
  bool isNumber() const { return type == Type::Int || type == Type::Float; }
  bool isVector() const { return type == Type::Vector; }
  bool isPlaceholder() const { return type == Type::Void && placeholder; }
  double magnitude() const;  // of a vector; 0 for anything else
  size_t arraySize() const;  // element count of an array; 0 for a scalar

  // MEL's own conversions: numbers print as the host prints them (ints as digits,
  // floats without trailing zeros), strings read as numbers by their leading digits,
  // a vector prints as its three components ("1 2 3") and reads as a number by its
  // magnitude (an int truncates it).
  std::string asString() const;
  double asFloat() const;
  long long asInt() const;
  // As a vector: a number n gives <<n, n, n>>; a string its first three numbers
  // (separated by blanks or commas, missing ones 0), "1 2 3" giving <<1, 2, 3>>.
  Value asVector() const;
};

const char* typeName(Type t);

// The same value held the same way: its type and every part. Not MEL's ==, which
// converts (1 == "1" there); this one tells whether anything was changed.
bool operator==(const Value& a, const Value& b);

}  // namespace halodeck::mel
