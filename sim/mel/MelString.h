// Text written for a double-quoted MEL string, as string2MelString writes it, for
// everything that builds MEL source from text: the interpreter, the test support.
#pragma once

#include <string>

namespace halodeck::mel {

// `text` with a backslash before each backslash and double quote, and line feeds,
// tabs and carriage returns as \n, \t and \r: read back between double quotes, it
// is the same text.
std::string escapedForMel(const std::string& text);

// `text` as a MEL string literal: escapedForMel between double quotes.
std::string melStringLiteral(const std::string& text);

}  // namespace halodeck::mel
