// The viewer's session without HTTP: what its requests leave in the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

using halodeck::viewer::Reply;
using halodeck::viewer::Session;
using halodeck::viewer::SessionOptions;
using nlohmann::json;

const std::string kExampleMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

// The example menus, with the plug-in, on a clock the test sets.
SessionOptions exampleMenus(const double& now) {
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
  return options;
}

std::string event(const std::string& type, int x, int y) {
  return json{{"type", type}, {"x", x}, {"y", y}, {"button", "left"}}.dump();
}

TEST(ViewerSession, ARefusedReleaseLeavesNoButtonHeld) {
  halodeck::sim::Simulator* sim = nullptr;
  double now = 100.0;
  SessionOptions options = exampleMenus(now);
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

// A gesture that runs the Cube icon (slot 2): it prints "ran cube", runs the
// command with undo and adds it to the recent-command queue. The state it answers.
json runCube(Session& session, double& now, const std::string& since) {
  json state;
  const std::pair<const char*, int> steps[] = {
      {"press", 500}, {"hold", 500}, {"drag", 520}, {"drag", 540}, {"release", 540}};
  for (const auto& [type, x] : steps) {
    now += 0.1;
    const Reply reply = session.event(event(type, x, 400), since);
    EXPECT_EQ(reply.status, 200) << reply.body;
    state = json::parse(reply.body);
  }
  return state;
}

std::string sinceOf(const json& state) {
  return "trace:" + std::to_string(state["traceLength"].get<size_t>()) +
         ",output:" + std::to_string(state["outputLength"].get<size_t>()) +
         ",recentCommands:" + std::to_string(state["recentCommandsLength"].get<size_t>()) +
         ",undo:" + std::to_string(state["undoLength"].get<size_t>());
}

TEST(ViewerSession, EachLogIsListedFromTheCallersCount) {
  double now = 100.0;
  halodeck::sim::Simulator* sim = nullptr;
  SessionOptions options = exampleMenus(now);
  options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
  Session session(options);
  const json first = runCube(session, now, "");
  ASSERT_EQ(first["undo"], json({"OVKDemo_Run cube"}));
  ASSERT_EQ(first["recentCommands"].size(), 1u);

  const json next = runCube(session, now, sinceOf(first));
  EXPECT_EQ(next["output"], "ran cube\n");
  EXPECT_EQ(next["outputFrom"], first["outputLength"]);
  EXPECT_EQ(next["undo"], json({"OVKDemo_Run cube"}));
  EXPECT_EQ(next["undoFrom"], 1);
  EXPECT_EQ(next["undoLength"], 2);
  EXPECT_EQ(next["recentCommands"],
            json::array({{{"command", "OVKDemo_Run cube"}, {"label", "OVK"}}}));
  EXPECT_EQ(next["recentCommandsFrom"], 1);
  EXPECT_EQ(next["dropped"],
            json({{"trace", 0}, {"output", 0}, {"recentCommands", 0}, {"undo", 0}}));

  // Asked for nothing it has, the state lists every log whole; a bare count is the
  // trace's.
  const json whole = json::parse(session.state("7").body);
  EXPECT_EQ(whole["traceFrom"], 7);
  // Each trace entry as the trace file writes it.
  const std::vector<halodeck::sim::TraceEntry>& entries = sim->trace().entries();
  ASSERT_EQ(whole["trace"].size(), entries.size() - 7);
  for (size_t i = 7; i < entries.size(); ++i)
    EXPECT_EQ(whole["trace"][i - 7], json::parse(entries[i].json())) << entries[i].json();
  EXPECT_EQ(whole["undo"], json({"OVKDemo_Run cube", "OVKDemo_Run cube"}));
  EXPECT_EQ(whole["outputFrom"], 0);
  EXPECT_EQ(whole["output"].get<std::string>().size(), next["outputLength"].get<size_t>());
  // Nothing new since the last answer: empty logs.
  const json none = json::parse(session.state(sinceOf(next)).body);
  EXPECT_EQ(none["trace"], json::array());
  EXPECT_EQ(none["output"], "");
  EXPECT_EQ(none["undo"], json::array());
  EXPECT_EQ(none["recentCommands"], json::array());

  // The scene comes while it differs from the revision the caller names.
  const size_t revision = next["sceneRevision"];
  EXPECT_TRUE(next.contains("scene"));
  const json same =
      json::parse(session.state(sinceOf(next) + ",scene:" + std::to_string(revision)).body);
  EXPECT_FALSE(same.contains("scene"));
  EXPECT_EQ(same["sceneRevision"], revision);
  const json made = runCube(session, now, sinceOf(next) + ",scene:" + std::to_string(revision));
  ASSERT_TRUE(made.contains("scene"));
  EXPECT_GT(made["sceneRevision"].get<size_t>(), revision);
  EXPECT_EQ(made["scene"]["objects"].size(), 3u);  // a cube at each gesture
  // The page's view lists the newest 200 objects and counts them all.
  ASSERT_TRUE(sim->run("int $i; for ($i = 0; $i < 202; $i++) polySphere;").ok);
  const json page = json::parse(session.state("", "page").body);
  ASSERT_EQ(page["scene"]["objects"].size(), 200u);
  EXPECT_EQ(page["scene"]["objects"].back()["name"], "pSphere202");
  EXPECT_EQ(page["sceneObjects"], 205);
  EXPECT_EQ(json::parse(session.state("").body)["scene"]["objects"].size(), 205u);

  for (const char* bad : {"abc", "trace:", "trace:1,", "output:x", "redo:2", "trace:1;undo:2",
                          "scene:x", "picture:", "picture:-1"}) {
    SCOPED_TRACE(bad);
    const Reply reply = session.state(bad);
    EXPECT_EQ(reply.status, 400);
    const std::string error = json::parse(reply.body)["error"];
    EXPECT_EQ(error.rfind("\"since\" must be a count", 0), 0u) << error;
  }
}

// The windows of an answer, by name: their drawing, or "" for one sent by name alone.
std::map<std::string, std::string> windowsOf(const json& state) {
  std::map<std::string, std::string> windows;
  for (const json& w : state.at("picture").at("windows")) {
    const auto svg = w.find("svg");
    windows[w.at("name").get<std::string>()] = svg == w.end() ? std::string()
                                                              : svg->get<std::string>();
  }
  return windows;
}

TEST(ViewerSession, AWindowTheCallerHasDrawnAsItIsComesByItsNameAlone) {
  double now = 100.0;
  SessionOptions options = exampleMenus(now);
  Session session(options);
  const auto call = [&](const char* type, int x, const std::string& since) {
    now += 0.1;
    const Reply reply = session.event(event(type, x, 400), since, "page");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return json::parse(reply.body);
  };
  call("press", 500, "");
  const json ring = call("hold", 500, "");  // the ring is laid out
  const std::map<std::string, std::string> slots = windowsOf(ring);
  ASSERT_FALSE(slots.empty());
  for (const auto& [name, svg] : slots) EXPECT_FALSE(svg.empty()) << name;
  const std::string drawn = "picture:" + std::to_string(ring["pictureRevision"].get<size_t>());

  // Nothing changed: every window by name, and the same revision.
  const json same = json::parse(session.state(drawn, "page").body);
  EXPECT_EQ(same["pictureRevision"], ring["pictureRevision"]);
  for (const auto& [name, svg] : windowsOf(same)) EXPECT_EQ(svg, "") << name;
  // The cursor alone moves; the highlight on Cube brings the windows it changed.
  call("drag", 520, drawn);
  const json highlighted = call("drag", 540, drawn);
  EXPECT_GT(highlighted["pictureRevision"].get<size_t>(), ring["pictureRevision"].get<size_t>());
  size_t sent = 0;
  for (const auto& [name, svg] : windowsOf(highlighted)) {
    const auto before = slots.find(name);
    if (before == slots.end()) {
      EXPECT_FALSE(svg.empty()) << name << " is new";
      ++sent;
    } else if (!svg.empty()) {
      EXPECT_NE(svg, before->second) << name << " came although the caller has it";
      ++sent;
    }
  }
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, windowsOf(highlighted).size());
  // A caller that has drawn nothing, or an older picture, gets every window whole.
  for (const std::string& since : {std::string(), std::string("picture:0")}) {
    for (const auto& [name, svg] : windowsOf(json::parse(session.state(since, "page").body)))
      EXPECT_FALSE(svg.empty()) << since << " " << name;
  }

  // The ring goes with the release and comes back with the next press: drawn as it
  // was, its windows come whole again, since the caller let them go meanwhile.
  const json released = call("release", 540, drawn);
  EXPECT_TRUE(windowsOf(released).empty());
  const std::string after = "picture:" + std::to_string(released["pictureRevision"].get<size_t>());
  call("press", 500, after);
  const json again = call("hold", 500, after);
  EXPECT_EQ(windowsOf(again), slots);
}

TEST(ViewerSession, TheLogsKeepTheirNewestEntriesAndCountThoseDropped) {
  double now = 100.0;
  SessionOptions options = exampleMenus(now);
  options.logsKept = 3;
  Session session(options);
  json state = json::parse(session.state("").body);
  const size_t outputAtStart = state["outputLength"];
  const int gestures = 7;
  for (int i = 0; i < gestures; ++i) state = runCube(session, now, sinceOf(state));
  // Every log's counts go on from the start; the state keeps at most twice the
  // window and lists what the caller lacks.
  EXPECT_EQ(state["undoLength"], gestures);
  EXPECT_EQ(state["recentCommandsLength"], gestures);
  EXPECT_EQ(state["undo"], json({"OVKDemo_Run cube"}));
  EXPECT_EQ(state["outputLength"], outputAtStart + gestures * std::string("ran cube\n").size());

  const json whole = json::parse(session.state("").body);
  // 7 entries: trimmed to 3 at the seventh (more than 6), 4 let go.
  EXPECT_EQ(whole["dropped"]["undo"], 4);
  EXPECT_EQ(whole["undoFrom"], 4);
  EXPECT_EQ(whole["undo"], json({"OVKDemo_Run cube", "OVKDemo_Run cube", "OVKDemo_Run cube"}));
  EXPECT_EQ(whole["dropped"]["recentCommands"], 4);
  EXPECT_EQ(whole["recentCommands"].size(), 3u);
  EXPECT_GT(whole["dropped"]["trace"].get<size_t>(), 0u);
  EXPECT_LE(whole["trace"].size(), 6u);
  EXPECT_EQ(whole["traceFrom"].get<size_t>() + whole["trace"].size(),
            whole["traceLength"].get<size_t>());
  EXPECT_EQ(whole["traceFrom"], whole["dropped"]["trace"]);
  // The output keeps whole lines: its oldest kept starts a line.
  const std::string out = whole["output"];
  EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 6);
  EXPECT_EQ(out.substr(out.size() - 9), "ran cube\n");
  EXPECT_EQ(whole["outputFrom"].get<size_t>() + out.size(), whole["outputLength"].get<size_t>());
  EXPECT_GT(whole["dropped"]["output"].get<size_t>(), 0u);
  // A count from before the window lists from its oldest entry kept.
  const json old = json::parse(session.state("trace:1,undo:1").body);
  EXPECT_EQ(old["undoFrom"], 4);
  EXPECT_EQ(old["traceFrom"], whole["traceFrom"]);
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
