// Parses a whole MEL source into a Program, or throws SyntaxError.
#pragma once

#include <string_view>

#include "Ast.h"
#include "Lexer.h"

namespace halodeck::mel::detail {

// maxNesting caps how deeply blocks, parentheses and operators may nest, so
// that neither the parser nor the evaluator can exhaust the stack.
Program parseProgram(std::string_view source, int maxNesting);

}  // namespace halodeck::mel::detail
