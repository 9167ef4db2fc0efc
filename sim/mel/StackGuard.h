// Protects the recursive parser and evaluator from running out of C++ stack:
// they stop with an error when the current thread's stack is nearly used up.
#pragma once

namespace halodeck::mel::detail {

bool stackNearlyFull();

}  // namespace halodeck::mel::detail
