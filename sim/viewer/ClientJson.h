// Reads the JSON a client of the viewer sends. Its requests nest three levels deep
// at most; deeper input is refused rather than read, since writing a value out
// again (as an error message does) goes one call deeper for each level, and a body
// of brackets alone could take the stack.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace halodeck::viewer {

constexpr int kMaxClientJsonDepth = 32;

// The value; nothing when the text is not JSON or nests deeper than
// kMaxClientJsonDepth, with `error` saying which: "is not JSON: ..." or "nests
// deeper than 32 levels", to follow what was read ("the body ").
std::optional<nlohmann::json> parseClientJson(const char* first, const char* last,
                                              std::string& error);

}  // namespace halodeck::viewer
