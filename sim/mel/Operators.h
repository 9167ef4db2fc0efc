// Type conversions and arithmetic of MEL values. Failures throw MelError.
#pragma once

#include <cstddef>
#include <string>

#include "mel/Value.h"

namespace halodeck::mel::detail {

Value emptyValue(Type t);
Type elementType(Type arrayType);  // Int for IntArray, ...; Void for scalars
Type arrayTypeOf(Type scalar);     // IntArray for Int, ...; StringArray for String

// Converts for assignment to a variable of type `target` (int <-> float <->
// string <-> vector, arrays element by element). Scalar <-> array and void fail;
// a placeholder becomes the empty value of `target`.
Value convertValue(const Value& v, Type target);

// Binary operators other than && and ||. `maxString` caps concatenation.
Value binaryOp(const std::string& op, const Value& a, const Value& b, size_t maxString);

// Element `index` of an array, or the element type's empty value past the end.
Value elementAt(const Value& array, size_t index);
// Sets element `index` (growing the array), converting `v` to the element type.
void setElement(Value& array, size_t index, const Value& v);

// Truth of a condition: non-zero numbers and vectors, non-empty strings; a
// placeholder is false.
bool truthy(const Value& v);

// A rough size of a value, used to bound how much data a script may copy.
size_t valueCost(const Value& v);

}  // namespace halodeck::mel::detail
