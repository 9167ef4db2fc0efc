// JSON written straight into text: the same text the library writes for the same
// values, whatever the strings hold.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "viewer/ClientJson.h"
#include "viewer/JsonText.h"

namespace {

using halodeck::viewer::jsonText;
using halodeck::viewer::JsonText;
using nlohmann::json;

// Builds JSON with the streaming writer and compares it, byte for byte, with the text of the same
// values held as library objects. Strings go through one at a time; numbers, nesting and a
// ready-made library value go into one document built by chained calls.
TEST(JsonText, StringsAreWrittenAsTheLibraryWritesThem) {
  // The explicit length 10 keeps the text after the embedded zero.
  const std::string strings[] = {
      "",
      "plain",
      "<g class=\"window\" data-window=\"A\"/>",
      "back\\slash",
      "lines\nand\ttabs\r\b\f",
      std::string("nul\0and\x01\x1f\x7f", 10),
      "caf\xc3\xa9 \xe2\x9c\x93",  // UTF-8
      "bad \xff byte, cut \xc3",   // not UTF-8: replaced
      "\xed\xa0\x80 surrogate",
  };
  for (const std::string& s : strings) {
    SCOPED_TRACE(s);
    JsonText j;
    j.value(s);
    EXPECT_EQ(j.text(), jsonText(json(s)));
  }
}

TEST(JsonText, NumbersAndNestedValuesAreTheLibrarysToo) {
  JsonText j;
  j.beginObject();
  j.key("a").beginArray().value(0).value(-7).value(std::numeric_limits<long long>::min());
  j.value(std::numeric_limits<unsigned long long>::max()).value(size_t{42}).endArray();
  j.key("b").beginObject().key("c").value(true).key("d").value(false).key("e").null().endObject();
  // A whole double keeps its fraction, 60.0 and not 60.
  j.key("f").value(0.5).key("g").value(60.0).key("h").value(1e-7);
  j.key("i").beginArray().beginObject().endObject().beginArray().endArray().endArray();
  j.key("j").value(json{{"x", {1, 2}}, {"y", "z"}});
  j.endObject();
  // The library sorts an object's keys while the writer keeps call order, so keys above must be
  // written in alphabetical order for the texts to match.
  const json expected = {
      {"a",
       {0, -7, std::numeric_limits<long long>::min(),
        std::numeric_limits<unsigned long long>::max(), 42}},
      {"b", {{"c", true}, {"d", false}, {"e", nullptr}}},
      {"f", 0.5},
      {"g", 60.0},
      {"h", 1e-7},
      {"i", json::array({json::object(), json::array()})},
      {"j", {{"x", {1, 2}}, {"y", "z"}}},
  };
  EXPECT_EQ(j.text(), jsonText(expected));
}

}  // namespace
