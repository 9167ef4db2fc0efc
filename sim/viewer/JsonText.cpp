/*
 * Builds JSON text by appending to one string, with the flag comma_ telling whether a comma is
 * due. Writing a value or closing a bracket sets it; separate() uses and clears it before the next
 * item. Nesting is not tracked, so callers must pair their brackets themselves.
 */
#include "viewer/JsonText.h"

#include <charconv>

#include "viewer/ClientJson.h"

namespace halodeck::viewer {

void JsonText::separate() {
  if (comma_) out_ += ',';
  comma_ = false;
}

JsonText& JsonText::open(char bracket) {
  separate();
  out_ += bracket;
  return *this;
}

JsonText& JsonText::close(char bracket) {
  out_ += bracket;
  comma_ = true;
  return *this;
}

// The flag is cleared so that no comma follows the colon: {"a":1,"b":2} gets its one comma from
// the second key().
JsonText& JsonText::key(std::string_view name) {
  value(name);
  out_ += ':';
  comma_ = false;
  return *this;
}

JsonText& JsonText::value(std::string_view text) {
  separate();
  // Taken after separate(), so that the resize below drops the opening quote and what follows it
  // but keeps the comma.
  const size_t start = out_.size();
  out_.reserve(start + text.size() + 2);
  out_ += '"';
  size_t plain = 0;  // where the run of characters written as they are begins
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) continue;
    if (c >= 0x80) {
      // Text that is not plain ASCII goes through the library, which checks and
      // replaces its UTF-8 as jsonText() does.
      out_.resize(start);
      out_ += jsonText(nlohmann::json(std::string(text)));
      comma_ = true;
      return *this;
    }
    out_.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default: {
        static const char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out_.append(escape, sizeof escape);
      }
    }
  }
  out_.append(text.data() + plain, text.size() - plain);
  out_ += '"';
  comma_ = true;
  return *this;
}

std::string JsonText::quoted(std::string_view text) {
  JsonText j;
  j.value(text);
  return j.take();
}

// json must be one complete value, as it is not checked.
JsonText& JsonText::raw(std::string_view json) {
  separate();
  out_ += json;
  comma_ = true;
  return *this;
}

JsonText& JsonText::value(bool b) { return raw(b ? "true" : "false"); }

JsonText& JsonText::value(long long n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars does not run out of
  // room.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, n);
  return raw(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

JsonText& JsonText::value(unsigned long long n) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, n);
  return raw(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
}

JsonText& JsonText::value(double d) { return value(nlohmann::json(d)); }

JsonText& JsonText::null() { return raw("null"); }

JsonText& JsonText::value(const nlohmann::json& v) { return raw(jsonText(v)); }

}  // namespace halodeck::viewer
