// The viewer's session without HTTP: what its requests leave in the state.
#include <gtest/gtest.h>

#include <algorithm>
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
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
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

  for (const char* bad : {"abc", "trace:", "trace:1,", "output:x", "redo:2", "trace:1;undo:2"}) {
    SCOPED_TRACE(bad);
    const Reply reply = session.state(bad);
    EXPECT_EQ(reply.status, 400);
    const std::string error = json::parse(reply.body)["error"];
    EXPECT_EQ(error.rfind("\"since\" must be a count", 0), 0u) << error;
  }
}

TEST(ViewerSession, TheLogsKeepTheirNewestEntriesAndCountThoseDropped) {
  double now = 100.0;
  SessionOptions options;
  options.menus = kExampleMenus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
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
