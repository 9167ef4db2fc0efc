// Protects the recursive parser and evaluator from running out of C++ stack:
// they stop with an error when the current thread's stack is nearly used up.
#pragma once

#include <cstdint>

namespace halodeck::mel::detail {

bool stackNearlyFull();

// The stack grows down from here as calls nest; the difference between two
// positions is the stack used in between.
std::uintptr_t stackPosition();
// Whether the stack would count as nearly full once it reached `position`.
bool stackNearlyFullAt(std::uintptr_t position);

}  // namespace halodeck::mel::detail
