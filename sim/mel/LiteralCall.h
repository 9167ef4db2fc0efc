// Builds the invocation of a command or call whose arguments are all literals.
#pragma once

#include <memory>
#include <string>

#include "Ast.h"

namespace halodeck::mel::detail {

// What evaluating the arguments of `call` (a Command or Call node) gives every
// time, charge included; null when an argument is not a literal.
std::unique_ptr<const LiteralCall> makeLiteralCall(const Node& call);

// The text a command receives for a value argument `arg` of `call`: a literal in
// command form as written, anything else as its value prints.
std::string argumentText(const Node& call, const Node& arg, const Value& value);

}  // namespace halodeck::mel::detail
