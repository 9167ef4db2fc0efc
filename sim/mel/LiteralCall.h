// Builds the invocation of a command or call whose arguments are all literals.
#pragma once

#include <memory>

#include "Ast.h"

namespace halodeck::mel::detail {

// What evaluating the arguments of `call` (a Command or Call node) gives every
// time, charge included; null when an argument is not a literal.
std::unique_ptr<const LiteralCall> makeLiteralCall(const Node& call);

}  // namespace halodeck::mel::detail
