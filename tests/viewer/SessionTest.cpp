// The viewer's session without HTTP: what its requests leave in the state.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

using halodeck::viewer::Reply;
using halodeck::viewer::Session;
using halodeck::viewer::SessionOptions;
using nlohmann::json;

const std::string kExampleMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

std::string event(const std::string& type, int x, int y) {
  return json{{"type", type}, {"x", x}, {"y", y}, {"button", "left"}}.dump();
}

TEST(ViewerSession, ARefusedReleaseLeavesNoButtonHeld) {
  halodeck::sim::Simulator* sim = nullptr;
  double now = 100.0;
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
  options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
  Session session(options);
  ASSERT_NE(sim, nullptr);

  Reply reply = session.event(event("press", 500, 400), "");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(json::parse(reply.body)["buttons"]["left"].get<bool>());
  // Something else takes the tool away while the button is down.
  ASSERT_TRUE(sim->run("setToolTo selectSuperContext;").ok);

  now = 100.2;
  reply = session.event(event("release", 510, 400), "");
  EXPECT_EQ(reply.status, 409) << reply.body;
  const json state = json::parse(session.state("").body);
  EXPECT_FALSE(state["buttons"]["left"].get<bool>());
  // Nothing else moved: the cursor stands where the press put it.
  EXPECT_EQ(state["cursor"], json({{"x", 500}, {"y", 400}}));

  // A refused hold changes nothing at all.
  const std::string before = session.state("").body;
  reply = session.event(event("hold", 520, 400), "");
  EXPECT_EQ(reply.status, 409) << reply.body;
  EXPECT_EQ(session.state("").body, before);
}

}  // namespace

// What a person does to the controls of a window the menu scripts opened: each call
// and what it does, or the status and error it is refused with.
TEST(ViewerSession, ControlCallsClickAndSetValuesAndRefuseWhatCannotBeUsed) {
  halodeck::sim::Simulator* sim = nullptr;
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [] { return 5.0; };
  options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
  Session session(options);
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(sim->run("popUpEditMarkingMenu main;").ok) << sim->output();

  auto text = [&](const std::string& control) {
    const halodeck::mel::Control* c = sim->ui().findControl(control);
    return c ? c->text : std::string("(none)");
  };
  struct Case {
    const char* name;
    json body;
    int status;
    std::string error;  // part of it, for a refusal
  };
  const Case cases[] = {
      {"a click on a slot of the editor",
       {{"control", "OVKEditSlot2"}, {"action", "click"}},
       200,
       ""},
      {"a typed label", {{"control", "OVKEditLabel"}, {"value", "Big \"cube\""}}, 200, ""},
      {"a picked line", {{"control", "OVKEditImageList"}, {"value", "OVK_plane.bmp"}}, 200, ""},
      {"a number as a value", {{"control", "OVKEditCommand"}, {"value", 12}}, 200, ""},
      {"a line the list lacks",
       {{"control", "OVKEditImageList"}, {"value", "nope.bmp"}},
       409,
       "has no line \"nope.bmp\""},
      {"a control that is not there",
       {{"control", "noSuchControl"}, {"action", "click"}},
       409,
       "control \"noSuchControl\" not found"},
      {"a hidden control", {{"control", "OVK_main2"}, {"action", "click"}}, 409, "is hidden"},
      {"a click on a field",
       {{"control", "OVKEditLabel"}, {"action", "click"}},
       409,
       "which cannot be clicked"},
      {"no control named", {{"action", "click"}}, 400, "needs \"control\""},
      {"both an action and a value",
       {{"control", "OVKEditLabel"}, {"action", "click"}, {"value", 1}},
       400,
       "not both"},
      {"another action",
       {{"control", "OVKEditLabel"}, {"action", "drag"}},
       400,
       "\"action\" must be \"click\""},
      {"a value that is no text",
       {{"control", "OVKEditLabel"}, {"value", json::array()}},
       400,
       "must be a string, a number or true/false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = text("OVKEditLabel");
    const Reply reply = session.control(c.body.dump(), "", "page");
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.status != 200) {
      EXPECT_NE(json::parse(reply.body)["error"].get<std::string>().find(c.error),
                std::string::npos)
          << reply.body;
      EXPECT_EQ(text("OVKEditLabel"), before);
    }
  }
  // The click picked slot 2 (Cube); the typing and the pick ran their callbacks.
  EXPECT_EQ(text("OVKEditLabel"), "Big \"cube\"");
  EXPECT_EQ(text("OVKEditImage"), "OVK_plane.bmp");
  EXPECT_EQ(text("OVKEditCommand"), "12");
  const std::string svg = json::parse(session.state("", "").body)["svg"].get<std::string>();
  EXPECT_NE(svg.find("data-control=\"OVKEditLabel\" data-type=\"textFieldGrp\""),
            std::string::npos);
  EXPECT_NE(svg.find("data-line=\"8\" data-text=\"OVK_plane.bmp\" data-selected=\"1\""),
            std::string::npos);
}
