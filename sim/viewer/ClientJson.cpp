/*
 * Reads client text into JSON under a depth limit and writes JSON back as compact text. Both kinds
 * of parse failure end in an empty optional with the reason in error, so callers need not catch
 * them.
 */
#include "viewer/ClientJson.h"

namespace halodeck::viewer {

namespace {

struct TooDeep {};

}  // namespace

std::optional<nlohmann::json> parseClientJson(const char* first, const char* last,
                                              std::string& error) {
  // Throwing from the parser's callback stops it at once, before the deeper levels are built.
  const auto limit = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxClientJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(first, last, limit);
  } catch (const TooDeep&) {
    error = "nests deeper than " + std::to_string(kMaxClientJsonDepth) + " levels";
  } catch (const nlohmann::json::exception& e) {
    error = std::string("is not JSON: ") + e.what();
  }
  return std::nullopt;
}

std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string errorJson(const std::string& message) {
  // Building a JSON value first gets quotes and control characters in the message escaped.
  return jsonText(nlohmann::json{{"error", message}});
}

}  // namespace halodeck::viewer
