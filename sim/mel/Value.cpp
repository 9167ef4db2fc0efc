// Value constructors and MEL's scalar conversions.
#include "mel/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace halodeck::mel {

// Builds MEL values and converts them between types. Each factory fills only the member its type
// uses, and the `as...` conversions switch on `type` to pick the member to read. String
// conversions skip blanks, let `numberPrefix` measure the leading number and parse only that part.
// Text that does not start with a number gives 0 instead of an error.
bool operator==(const Value& a, const Value& b) {
  // Floats compare with plain ==, so a value holding a NaN is unequal even to its own copy.
  return a.type == b.type && a.i == b.i && a.f == b.f && a.s == b.s && a.ia == b.ia &&
         a.fa == b.fa && a.sa == b.sa && a.placeholder == b.placeholder;
}

Value Value::makeInt(long long v) {
  Value r;
  r.type = Type::Int;
  r.i = v;
  return r;
}

Value Value::makeFloat(double v) {
  Value r;
  r.type = Type::Float;
  r.f = v;
  return r;
}

Value Value::makeString(std::string v) {
  Value r;
  r.type = Type::String;
  r.s = std::move(v);
  return r;
}

Value Value::makeStringArray(std::vector<std::string> v) {
  Value r;
  r.type = Type::StringArray;
  r.sa = std::move(v);
  return r;
}

Value Value::makeIntArray(std::vector<long long> v) {
  Value r;
  r.type = Type::IntArray;
  r.ia = std::move(v);
  return r;
}

Value Value::makeFloatArray(std::vector<double> v) {
  Value r;
  r.type = Type::FloatArray;
  r.fa = std::move(v);
  return r;
}

Value Value::makeVector(double x, double y, double z) {
  Value r;
  r.type = Type::Vector;
  // Shares `fa` with float arrays and vector arrays, so only `type` tells the three apart.
  r.fa = {x, y, z};
  return r;
}

Value Value::makePlaceholder() {
  Value r;
  // `type` stays Void, which `isPlaceholder` requires along with the flag.
  r.placeholder = true;
  return r;
}

double Value::magnitude() const {
  // The size check guards the indexing below against a Vector whose `fa` was not filled with three
  // components.
  if (type != Type::Vector || fa.size() != 3) return 0.0;
  return std::sqrt(fa[0] * fa[0] + fa[1] * fa[1] + fa[2] * fa[2]);
}

bool Value::isArray() const {
  return type == Type::IntArray || type == Type::FloatArray || type == Type::StringArray ||
         type == Type::VectorArray;
}

size_t Value::arraySize() const {
  switch (type) {
    case Type::IntArray: return ia.size();
    case Type::FloatArray: return fa.size();
    case Type::StringArray: return sa.size();
    // Whole vectors only: 7 floats count as 2 elements.
    case Type::VectorArray: return fa.size() / 3;
    default: return 0;
  }
}

namespace {

// Ints print as digits; floats with up to 10 significant digits and no trailing
// zeros, so 2.0 prints "2" and 0.1 + 0.2 prints "0.3", as the host prints them.
std::string formatFloat(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  // From 1e10 up this switches to exponent form: 123456789012 prints as "1.23456789e+11".
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Length of the leading number in `s` (after blanks): sign, digits, fraction,
// exponent. 0 when `s` does not start with a number.
size_t numberPrefix(const std::string& s, size_t start, bool allowFraction) {
  size_t p = start;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "." are
  // not.
  size_t digits = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p, ++digits;
  if (allowFraction && p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p, ++digits;
  }
  if (digits == 0) return 0;
  if (allowFraction && p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    // Looks ahead with `q` and moves `p` only once an exponent digit is found: "2e+5" has length
    // 4, but "2e+" has length 1.
    size_t q = p + 1;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    if (q < s.size() && s[q] >= '0' && s[q] <= '9') {
      while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
      p = q;
    }
  }
  return p - start;
}

size_t skipBlanks(const std::string& s) {
  size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r')) ++p;
  return p;
}

long long clampToInt(double v) {
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it, as
  // it is for out-of-range values.
  if (std::isnan(v)) return 0;
  constexpr double kMax = 9.2233720368547748e18;  // below 2^63, exactly representable
  if (v >= kMax) return std::numeric_limits<long long>::max();
  if (v <= -kMax) return std::numeric_limits<long long>::min();
  return static_cast<long long>(v);
}

long long stringToInt(const std::string& s) {
  size_t start = skipBlanks(s);
  // No fraction or exponent is taken, so "3.9" gives 3 and "1e3" gives 1, where `stringToFloat`
  // gives 1000.
  size_t n = numberPrefix(s, start, false);
  if (n == 0) return 0;
  bool negative = s[start] == '-';
  unsigned long long acc = 0;
  // The negative range reaches one further than the positive, so the limit on the magnitude
  // depends on the sign.
  const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  for (size_t p = start; p < start + n; ++p) {
    // Skips the sign, which is part of the measured prefix.
    if (s[p] < '0' || s[p] > '9') continue;
    unsigned d = static_cast<unsigned>(s[p] - '0');
    // Tests before multiplying, so `acc` never passes the limit. With `acc` at 922337203685477580
    // and a positive sign, a next digit of 7 still fits and 8 saturates.
    if (acc > (limit - d) / 10) {
      acc = limit;  // saturate on overflow
      break;
    }
    acc = acc * 10 + d;
  }
  if (negative) {
    // A magnitude of 2^63 does not fit a positive long long, so it cannot be cast and negated like
    // the others.
    return acc == 9223372036854775808ull ? std::numeric_limits<long long>::min()
                                         : -static_cast<long long>(acc);
  }
  return static_cast<long long>(acc);
}

double stringToFloat(const std::string& s) {
  size_t start = skipBlanks(s);
  size_t n = numberPrefix(s, start, true);
  if (n == 0) return 0.0;
  // Cutting out the prefix keeps strtod from reading forms it accepts by itself, such as hex:
  // "0x10" gives 0, not 16.
  std::string digits = s.substr(start, n);
  return std::strtod(digits.c_str(), nullptr);
}

template <typename T, typename F>
std::string join(const std::vector<T>& v, F f) {
  std::string out;
  for (size_t k = 0; k < v.size(); ++k) {
    if (k) out += ' ';
    out += f(v[k]);
  }
  return out;
}

}  // namespace

std::string Value::asString() const {
  switch (type) {
    case Type::Void: return "";
    case Type::Int: return std::to_string(i);
    case Type::Float: return formatFloat(f);
    case Type::String: return s;
    case Type::Vector: return join(fa, formatFloat);
    case Type::IntArray: return join(ia, [](long long v) { return std::to_string(v); });
    case Type::FloatArray: return join(fa, formatFloat);
    case Type::StringArray: return join(sa, [](const std::string& v) { return v; });
    // Components run on in one flat list, so two vectors print as six numbers.
    case Type::VectorArray: return join(fa, formatFloat);
  }
  return "";
}

double Value::asFloat() const {
  switch (type) {
    case Type::Int: return static_cast<double>(i);
    case Type::Float: return f;
    case Type::String: return stringToFloat(s);
    case Type::Vector: return magnitude();
    default: return 0.0;
  }
}

long long Value::asInt() const {
  switch (type) {
    case Type::Int: return i;
    case Type::Float: return clampToInt(f);
    case Type::String: return stringToInt(s);
    // Truncates the length, not the components: <<1, 1, 1>> has length 1.73 and gives 1.
    case Type::Vector: return clampToInt(magnitude());
    default: return 0;
  }
}

Value Value::asVector() const {
  switch (type) {
    case Type::Vector: return *this;
    case Type::Int:
    case Type::Float: {
      const double n = asFloat();
      return makeVector(n, n, n);
    }
    case Type::String: {
      double c[3] = {0.0, 0.0, 0.0};
      size_t p = 0;
      for (double& component : c) {
        while (p < s.size() &&
               (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r' || s[p] == ',')) {
          ++p;
        }
        const size_t n = numberPrefix(s, p, true);
        // Stops at the first thing that is not a number, leaving the rest 0: "1 x 3" gives <<1, 0,
        // 0>>. No separator is required, so "1-2" gives <<1, -2, 0>>.
        if (n == 0) break;
        component = std::strtod(s.substr(p, n).c_str(), nullptr);
        p += n;
      }
      return makeVector(c[0], c[1], c[2]);
    }
    default: return makeVector(0.0, 0.0, 0.0);
  }
}

const char* typeName(Type t) {
  switch (t) {
    case Type::Void: return "void";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    case Type::Vector: return "vector";
    case Type::IntArray: return "int[]";
    case Type::FloatArray: return "float[]";
    case Type::StringArray: return "string[]";
    case Type::VectorArray: return "vector[]";
  }
  return "?";
}

}  // namespace halodeck::mel
