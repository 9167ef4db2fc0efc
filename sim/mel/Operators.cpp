// MEL's value conversions and binary operators.
#include "Operators.h"

#include <cmath>
#include <limits>

#include "CommandErrors.h"
#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

namespace {

// Signed overflow is undefined in C++, so the sum is taken in unsigned arithmetic, which wraps:
// the largest long long plus 1 gives the smallest.
long long wrapAdd(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) +
                                static_cast<unsigned long long>(b));
}
long long wrapSub(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) -
                                static_cast<unsigned long long>(b));
}
long long wrapMul(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) *
                                static_cast<unsigned long long>(b));
}

// The default case serves String; convertValue has already refused void and array targets.
Value scalarTo(const Value& v, Type target) {
  switch (target) {
    case Type::Int: return Value::makeInt(v.asInt());
    case Type::Float: return Value::makeFloat(v.asFloat());
    case Type::Vector: return v.asVector();
    default: return Value::makeString(v.asString());
  }
}

// The placeholder test comes first because a placeholder also has void type and would be refused
// here before settled could give it a value.
void needOperand(const Value& v, const std::string& op) {
  if (v.isPlaceholder()) return;
  if (v.isVoid()) fail("a command that returns nothing cannot be used with '" + op + "'");
  if (v.isArray())
    fail("operator '" + op + "' cannot be used on an array (" + typeName(v.type) + ")");
}

// Gives -1, 0 or 1. A string on either side makes both compare as text, so 10 sorts before "9".
int compare(const Value& a, const Value& b) {
  if (a.type == Type::String || b.type == Type::String) {
    std::string x = a.asString(), y = b.asString();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Two ints are not taken through double, which cannot tell apart all integers beyond 2^53.
  if (a.type == Type::Int && b.type == Type::Int) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
  double x = a.asFloat(), y = b.asFloat();
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

Value emptyValue(Type t) {
  // A vector needs its three components in place from the start, since its readers index them
  // without a size check.
  if (t == Type::Vector) return Value::makeVector(0.0, 0.0, 0.0);
  Value v;
  v.type = t;
  return v;
}

Type elementType(Type arrayType) {
  switch (arrayType) {
    case Type::IntArray: return Type::Int;
    case Type::FloatArray: return Type::Float;
    case Type::StringArray: return Type::String;
    case Type::VectorArray: return Type::Vector;
    // convertValue relies on this Void to tell scalar targets from array ones.
    default: return Type::Void;
  }
}

Type arrayTypeOf(Type scalar) {
  switch (scalar) {
    case Type::Int: return Type::IntArray;
    case Type::Float: return Type::FloatArray;
    case Type::Vector: return Type::VectorArray;
    default: return Type::StringArray;
  }
}

// Reading past the end leaves the array at its size; only setElement grows it.
Value elementAt(const Value& array, size_t index) {
  switch (array.type) {
    case Type::IntArray: return Value::makeInt(index < array.ia.size() ? array.ia[index] : 0);
    case Type::FloatArray: return Value::makeFloat(index < array.fa.size() ? array.fa[index] : 0.0);
    case Type::StringArray:
      return Value::makeString(index < array.sa.size() ? array.sa[index] : std::string());
    case Type::VectorArray: {
      // Vectors lie flat in fa, three doubles each: with six doubles, index 1 starts at fa[3] and
      // index 2 is past the end.
      if (index >= array.fa.size() / 3) return Value::makeVector(0.0, 0.0, 0.0);
      const double* c = &array.fa[3 * index];
      return Value::makeVector(c[0], c[1], c[2]);
    }
    default: return Value();
  }
}

// Writing past the end fills the gap with empty elements: index 4 of a two-element int array
// leaves 0 at 2 and 3.
void setElement(Value& array, size_t index, const Value& v) {
  if (v.isVoid() && !v.placeholder) fail("cannot store a command that returns nothing in an array");
  if (v.isArray())
    fail(std::string("cannot store an array (") + typeName(v.type) + ") in an array element");
  switch (array.type) {
    case Type::IntArray:
      if (index >= array.ia.size()) array.ia.resize(index + 1, 0);
      array.ia[index] = v.asInt();
      break;
    case Type::FloatArray:
      if (index >= array.fa.size()) array.fa.resize(index + 1, 0.0);
      array.fa[index] = v.asFloat();
      break;
    case Type::StringArray:
      if (index >= array.sa.size()) array.sa.resize(index + 1);
      array.sa[index] = v.asString();
      break;
    case Type::VectorArray: {
      // convertValue stores through here too, so a string array with elements cannot become a
      // vector array, although a single string may become a vector.
      if (v.type == Type::String) fail("cannot store a string in a vector array");
      const Value vector = v.asVector();
      if (3 * (index + 1) > array.fa.size()) array.fa.resize(3 * (index + 1), 0.0);
      for (size_t c = 0; c < 3; ++c) array.fa[3 * index + c] = vector.fa[c];
      break;
    }
    default: fail("not an array");
  }
}

Value convertValue(const Value& v, Type target) {
  // Equal types return before the void checks, so void to void passes.
  if (v.type == target) return v;
  if (v.isPlaceholder() && target != Type::Void) return emptyValue(target);
  if (v.isVoid())
    fail(std::string("cannot use a command that returns nothing as ") + typeName(target));
  // Both sides must be arrays or both scalars; a void target counts as scalar here and needs its
  // own test.
  bool toArray = elementType(target) != Type::Void;
  if (toArray != v.isArray() || target == Type::Void) {
    fail(std::string("cannot convert ") + typeName(v.type) + " to " + typeName(target));
  }
  if (!toArray) return scalarTo(v, target);
  Value out = emptyValue(target);
  size_t n = v.arraySize();
  for (size_t k = 0; k < n; ++k) setElement(out, k, elementAt(v, k));
  return out;
}

namespace {

// An operation with a vector on either side: + - / % by components (a number
// counts as <<n, n, n>>), * the dot product of two vectors or a vector scaled by
// a number, ^ the cross product, == and != by components.
Value vectorOp(const std::string& op, const Value& a, const Value& b) {
  // u and v must outlive x and y, which point into their components.
  const Value u = a.asVector(), v = b.asVector();
  const double* x = u.fa.data();
  const double* y = v.fa.data();
  if (op == "==" || op == "!=") {
    const bool same = x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
    // For != the inner test is false, so equal vectors give 0 and different ones 1.
    return Value::makeInt(same == (op == "=="));
  }
  if (op == "+") return Value::makeVector(x[0] + y[0], x[1] + y[1], x[2] + y[2]);
  if (op == "-") return Value::makeVector(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
  if (op == "*") {
    // <<1, 2, 3>> * <<4, 5, 6>> is 4 + 10 + 18 = 32. With a number on one side, asVector has
    // spread it, so the product by components scales: 2 * <<1, 2, 3>> is <<2, 4, 6>>.
    if (a.isVector() && b.isVector())
      return Value::makeFloat(x[0] * y[0] + x[1] * y[1] + x[2] * y[2]);
    return Value::makeVector(x[0] * y[0], x[1] * y[1], x[2] * y[2]);
  }
  if (op == "^") {
    // binaryOp sends a vector beside a number here as well, so both sides are checked.
    if (!a.isVector() || !b.isVector()) fail("operator '^' (cross product) needs two vectors");
    return Value::makeVector(x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                             x[0] * y[1] - x[1] * y[0]);
  }
  if (op == "/" || op == "%") {
    // One zero component on the right refuses the whole operation.
    if (y[0] == 0.0 || y[1] == 0.0 || y[2] == 0.0) fail("division by zero");
    if (op == "/") return Value::makeVector(x[0] / y[0], x[1] / y[1], x[2] / y[2]);
    return Value::makeVector(std::fmod(x[0], y[0]), std::fmod(x[1], y[1]), std::fmod(x[2], y[2]));
  }
  // The ordering operators end here, because binaryOp hands vectors over before it reaches its own
  // comparisons.
  fail("operator '" + op + "' cannot compare vectors");
}

// A placeholder (the result of a command not known, in lenient mode) as the
// other operand reads it: "" beside a string, 0 beside anything else. `held`
// keeps what it reads as; anything else is used as it is, without a copy.
const Value& settled(const Value& v, const Value& other, Value& held) {
  // The result refers to either v or held, so the caller must keep both alive while using it.
  if (!v.isPlaceholder()) return v;
  held = other.type == Type::String ? Value::makeString("") : Value::makeInt(0);
  return held;
}

}  // namespace

// The order of the stages matters: operands are checked, placeholders settled, vectors sent off,
// comparisons made, strings joined or refused, and only then is arithmetic done on plain numbers.
Value binaryOp(const std::string& op, const Value& left, const Value& right, size_t maxString) {
  needOperand(left, op);
  needOperand(right, op);
  Value heldA, heldB;
  const Value& a = settled(left, right, heldA);
  // The right side is settled against the already settled left, so two placeholders both read as
  // 0, while one beside a string reads as "".
  const Value& b = settled(right, a, heldB);
  // A vector beside a string is treated as text: + joins them and == compares their printed forms.
  const bool vectors = (a.isVector() || b.isVector()) && a.type != Type::String &&
                       b.type != Type::String;
  // ^ enters even without a vector, to get its own message instead of a later, more general one.
  if (vectors || op == "^") {
    if (!vectors) fail("operator '^' (cross product) needs two vectors");
    return vectorOp(op, a, b);
  }
  if (op == "==") return Value::makeInt(compare(a, b) == 0);
  if (op == "!=") return Value::makeInt(compare(a, b) != 0);
  if (op == "<") return Value::makeInt(compare(a, b) < 0);
  if (op == ">") return Value::makeInt(compare(a, b) > 0);
  if (op == "<=") return Value::makeInt(compare(a, b) <= 0);
  if (op == ">=") return Value::makeInt(compare(a, b) >= 0);
  if (op == "+" && (a.type == Type::String || b.type == Type::String)) {
    std::string x = a.asString(), y = b.asString();
    // The length is checked before joining, so an oversized string is never built. With a cap of
    // 10, 6 + 4 characters pass and 6 + 5 fail.
    if (x.size() + y.size() > maxString) {
      fail("string too long (more than " + std::to_string(maxString) + " characters)");
    }
    return Value::makeString(x + y);
  }
  if (a.type == Type::String || b.type == Type::String) {
    fail("operator '" + op + "' needs numbers, not a string");
  }
  // One float operand makes the arithmetic floating: 7 / 2 is 3, but 7 / 2.0 is 3.5.
  bool ints = a.type == Type::Int && b.type == Type::Int;
  if (ints) {
    long long x = a.i, y = b.i;
    if (op == "+") return Value::makeInt(wrapAdd(x, y));
    if (op == "-") return Value::makeInt(wrapSub(x, y));
    if (op == "*") return Value::makeInt(wrapMul(x, y));
    if (op == "/" || op == "%") {
      if (y == 0) fail("division by zero");
      // The smallest long long divided by -1 overflows, for / and % alike, so -1 never reaches the
      // division: the quotient is a wrapped negation and the remainder 0.
      if (y == -1) return Value::makeInt(op == "/" ? wrapSub(0, x) : 0);
      return Value::makeInt(op == "/" ? x / y : x % y);
    }
  } else {
    double x = a.asFloat(), y = b.asFloat();
    if (op == "+") return Value::makeFloat(x + y);
    if (op == "-") return Value::makeFloat(x - y);
    if (op == "*") return Value::makeFloat(x * y);
    if (op == "/" || op == "%") {
      if (y == 0.0) fail("division by zero");
      // fmod keeps the sign of the left operand, as % does for ints: -7.5 % 2 is -1.5.
      return Value::makeFloat(op == "/" ? x / y : std::fmod(x, y));
    }
  }
  fail("unknown operator '" + op + "'");
}

bool truthy(const Value& v) {
  switch (v.type) {
    case Type::Int: return v.i != 0;
    case Type::Float: return v.f != 0.0;
    case Type::String: return !v.s.empty();
    case Type::Vector: return v.magnitude() != 0.0;
    case Type::Void:
      // A placeholder has void type, so it must be let through before the failure below.
      if (v.placeholder) return false;
      fail("a command that returns nothing cannot be used as a condition");
    default: fail(std::string("an array (") + typeName(v.type) + ") cannot be used as a condition");
  }
}

size_t valueCost(const Value& v) {
  // The 1 gives even an empty value a cost. A vector costs 1 + 3 = 4, and a string array holding
  // "ab" and "" costs 1 + 3 + 1 = 5.
  size_t cost = 1 + v.s.size() + v.ia.size() + v.fa.size();
  for (const std::string& s : v.sa) cost += 1 + s.size();
  return cost;
}

}  // namespace halodeck::mel::detail
