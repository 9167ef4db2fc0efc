// The trace's JSON Lines form: one object a call, with the fields of each kind.
#include <gtest/gtest.h>

#include "app/Trace.h"

using halodeck::sim::Trace;
using halodeck::sim::TraceEntry;

namespace {

// Sets only the kind and the text; the other fields keep their defaults, and a test that needs
// them sets them on the entry it gets back.
TraceEntry entry(const char* op, const char* text = "") {
  TraceEntry e;
  e.op = op;
  e.text = text;
  return e;
}

TEST(TraceTest, EachKindOfCallHasItsFields) {
  // The text holds quotes and backslashes of its own, so both must be escaped again in the JSON:
  // \" inside the command becomes \\\" there.
  TraceEntry exec = entry("exec", "iconTextButton -e -iol \"a \\\"b\\\"\" X");
  exec.undo = 1;
  TraceEntry image = entry("image", "Tesk/OVK/OVKCtxIcon.bmp");
  image.index = 1;
  TraceEntry number = entry("result");
  // The numeric flag chooses what "value" holds: with it the number is written bare, as 0.25;
  // without it the text is written in quotes, as "main".
  number.numeric = true;
  number.number = 0.25;
  struct Case {
    TraceEntry e;
    const char* json;
  };
  const Case cases[] = {
      {exec,
       R"({"op":"exec","cmd":"iconTextButton -e -iol \"a \\\"b\\\"\" X","display":0,"undo":1})"},
      {entry("info", "doRelease\n"), R"({"op":"info","text":"doRelease\n"})"},
      {entry("error", "image flag parsing failed."),
       R"({"op":"error","text":"image flag parsing failed."})"},
      {entry("dirty"), R"({"op":"dirty"})"},
      {entry("title", "OVK Tool"), R"({"op":"title","text":"OVK Tool"})"},
      {entry("help", ""), R"({"op":"help","text":""})"},
      {image, R"({"op":"image","path":"Tesk/OVK/OVKCtxIcon.bmp","index":1})"},
      {entry("cursor", "crossHair"), R"({"op":"cursor","name":"crossHair"})"},
      {number, R"({"op":"result","value":0.25})"},
      {entry("result", "main"), R"({"op":"result","value":"main"})"},
      {entry("register", "haloDeckContext"), R"({"op":"register","name":"haloDeckContext"})"},
      {entry("deregister", "haloDeckContext"), R"({"op":"deregister","name":"haloDeckContext"})"},
      {entry("info", "tab\tcr\r\x01"), R"({"op":"info","text":"tab\tcr\r\u0001"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(c.e.json(), c.json);
  }
}

TEST(TraceTest, JsonLinesKeepOrderAndCommandsListsOnlyExecs) {
  // The title comes first and must appear in the lines but not in commands(). Each line ends with
  // a newline, the last one included.
  Trace trace;
  trace.add(entry("title", "OVK Tool"));
  trace.add(entry("exec", "timerX"));
  trace.add(entry("exec", "window -e -tlc -50 0 OVK_ContainerWindow0"));
  EXPECT_EQ(trace.jsonLines(),
            "{\"op\":\"title\",\"text\":\"OVK Tool\"}\n"
            "{\"op\":\"exec\",\"cmd\":\"timerX\",\"display\":0,\"undo\":0}\n"
            "{\"op\":\"exec\",\"cmd\":\"window -e -tlc -50 0 OVK_ContainerWindow0\","
            "\"display\":0,\"undo\":0}\n");
  EXPECT_EQ(trace.commands(),
            (std::vector<std::string>{"timerX", "window -e -tlc -50 0 OVK_ContainerWindow0"}));
}

}  // namespace
