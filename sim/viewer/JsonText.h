// JSON text written straight into a string, for the answers made at every pointer
// event: the same text as nlohmann::json's jsonText() gives for the same values
// (no spaces, keys as the caller orders them, invalid UTF-8 replaced), without
// building a tree of values first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halodeck::viewer {

class JsonText {
 public:
  // Objects and arrays; a key goes before each value of an object. The caller
  // gives an object's keys in the order jsonText() would write them (sorted),
  // where the text must be the same as its.
  JsonText& beginObject() { return open('{'); }
  JsonText& endObject() { return close('}'); }
  JsonText& beginArray() { return open('['); }
  JsonText& endArray() { return close(']'); }
  JsonText& key(std::string_view name);

  JsonText& value(std::string_view text);
  JsonText& value(const char* text) { return value(std::string_view(text)); }
  JsonText& value(const std::string& text) { return value(std::string_view(text)); }
  JsonText& value(bool b);
  JsonText& value(long long n);
  JsonText& value(unsigned long long n);
  JsonText& value(int n) { return value(static_cast<long long>(n)); }
  JsonText& value(size_t n) { return value(static_cast<unsigned long long>(n)); }
  JsonText& value(double d);
  JsonText& null();
  // Any other value, as jsonText() writes it.
  JsonText& value(const nlohmann::json& v);
  // A value already written as JSON text (by quoted(), say).
  JsonText& raw(std::string_view json);

  // The string as a JSON value: kept by callers that write the same long string
  // into many answers.
  static std::string quoted(std::string_view text);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  JsonText& open(char bracket);
  JsonText& close(char bracket);

  std::string out_;
  bool comma_ = false;  // a value has been written where another may follow
};

}  // namespace halodeck::viewer
