// The JSON the viewer reads from its clients and writes back to them.
//
// A client's requests nest three levels deep at most; deeper input is refused
// rather than read, since writing a value out again (as an error message does) goes
// one call deeper for each level, and a body of brackets alone could take the
// stack.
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

// The value as compact JSON text; text that is not UTF-8 comes out with U+FFFD in
// place of what cannot be read, rather than as an exception.
std::string jsonText(const nlohmann::json& value);

// {"error": message}
std::string errorJson(const std::string& message);

}  // namespace halodeck::viewer
