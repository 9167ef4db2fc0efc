// A MEL value: the scalar and array types of the language, plus "no value".
#pragma once

#include <string>
#include <vector>

namespace halodeck::mel {

enum class Type { Void, Int, Float, String, IntArray, FloatArray, StringArray };

struct Value {
  Type type = Type::Void;
  long long i = 0;
  double f = 0.0;
  std::string s;
  std::vector<long long> ia;
  std::vector<double> fa;
  std::vector<std::string> sa;

  static Value makeInt(long long v);
  static Value makeFloat(double v);
  static Value makeString(std::string v);
  static Value makeStringArray(std::vector<std::string> v);
  static Value makeIntArray(std::vector<long long> v);
  static Value makeFloatArray(std::vector<double> v);

  bool isVoid() const { return type == Type::Void; }
  bool isArray() const;
  bool isNumber() const { return type == Type::Int || type == Type::Float; }
  size_t arraySize() const;  // element count of an array; 0 for a scalar

  // MEL's own conversions: numbers print as the host prints them (ints as digits,
  // floats without trailing zeros), strings read as numbers by their leading digits.
  std::string asString() const;
  double asFloat() const;
  long long asInt() const;
};

const char* typeName(Type t);

}  // namespace halodeck::mel
