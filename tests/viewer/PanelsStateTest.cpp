// What the state gives the page's panels: the scene model after each gesture, the
// images that cannot be drawn among the problems (placed at the control that named
// them), and the check's notes apart from the problems.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

namespace fs = std::filesystem;
using halodeck::viewer::Session;
using halodeck::viewer::SessionOptions;
using nlohmann::json;

const std::string kQuickStart = std::string(HALODECK_EXAMPLES_DIR) + "/menus/quickStart.mel";
using Strings = std::vector<std::string>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of `text` (counting from 1) that first holds `part`; 0 when none does.
int lineOf(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.find(part) != std::string::npos) return n;
  }
  return 0;
}

SessionOptions optionsFor(const std::string& menus, double& now, std::ostream* log = nullptr) {
  SessionOptions options;
  options.menus = menus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
  options.log = log;
  return options;
}

json stateOf(Session& session) { return json::parse(session.state("", "page").body); }

// A flick from (500, 400) by (dx, dy) with `button`, at 0.1 s a step.
void flick(Session& session, double& now, int dx, int dy, const std::string& button) {
  const auto event = [&](const std::string& type, int x, int y) {
    now += 0.1;
    const halodeck::viewer::Reply reply = session.event(
        json{{"type", type}, {"x", x}, {"y", y}, {"button", button}}.dump(), "", "page");
    ASSERT_EQ(reply.status, 200) << reply.body;
  };
  event("press", 500, 400);
  event("drag", 500 + dx, 400 + dy);  // only noted
  event("drag", 500 + dx, 400 + dy);
  event("release", 500 + dx, 400 + dy);
}

TEST(ViewerPanels, TheSceneAfterEachGestureWithItsSelection) {
  double now = 100.0;
  Session session(optionsFor(kQuickStart, now));
  EXPECT_EQ(stateOf(session)["scene"],
            (json{{"objects", json::array()}, {"selection", json::array()}}));
  flick(session, now, 0, -70, "left");
  EXPECT_EQ(stateOf(session)["scene"],
            (json{{"objects", {{{"name", "pSphere1"}, {"type", "polySphere"}}}},
                  {"selection", {"pSphere1"}}}));
  flick(session, now, 70, 0, "middle");
  EXPECT_EQ(stateOf(session)["scene"], (json{{"objects",
                                              {{{"name", "pSphere1"}, {"type", "polySphere"}},
                                               {{"name", "pCube1"}, {"type", "polyCube"}}}},
                                             {"selection", {"pCube1"}}}));
  // A fresh simulator has a fresh scene.
  session.reload("page");
  EXPECT_EQ(stateOf(session)["scene"]["objects"], json::array());
}

TEST(ViewerPanels, TheQuickStartHasNoProblemAndNoNote) {
  double now = 100.0;
  std::ostringstream log;
  Session session(optionsFor(kQuickStart, now, &log));
  const json state = stateOf(session);
  EXPECT_EQ(state["problems"], json::array());
  EXPECT_EQ(state["notes"], json::array());
  EXPECT_EQ(log.str(), "");
}

TEST(ViewerPanels, MissingImagesAreProblemsAndAnUnboundButtonIsANote) {
  const fs::path dir = fs::temp_directory_path() /
                       ("halodeck-viewer-panels-" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The quick start away from its images, with only the left button bound, and one
  // icon given an image of another name at run time.
  std::string script = readFile(kQuickStart);
  const std::string bound = "-mlb quick -mmb quick";
  ASSERT_NE(script.find(bound), std::string::npos);
  script.replace(script.find(bound), bound.size(), "-mlb quick");
  const std::string menus = (dir / "menus.mel").string();
  std::ofstream(menus) << script;
  const std::string at = menus + ":";
  const auto line = [&](const std::string& part) { return std::to_string(lineOf(script, part)); };
  const std::string notFound = "not found in " + dir.string();

  double now = 100.0;
  std::ostringstream log;
  halodeck::sim::Simulator* sim = nullptr;
  SessionOptions options = optionsFor(menus, now, &log);
  options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
  Session session(options);
  ASSERT_NE(sim, nullptr);
  json state = stateOf(session);
  const Strings problems = state["problems"].get<Strings>();
  ASSERT_EQ(problems.size(), 11u) << state["problems"];
  EXPECT_EQ(
      problems[0],
      at + line("QS_sphere;") +
          ": warning: image \"OVK_sphere.bmp\" cannot be drawn, a placeholder shows instead: " +
          notFound + " (named by iconTextButton \"QS_sphere\")");
  EXPECT_EQ(
      problems[2],
      at + line("OptionBoxIcon\")") +
          ": warning: image \"OVK_optionBox.bmp\" cannot be drawn, a placeholder shows instead: " +
          notFound + " (named by picture \"OVK_Container0OptionBoxIcon\" and 7 more controls)");
  EXPECT_EQ(problems[5], at + line("QS_FrameTop;") +
                             ": warning: image \"OVK_frameAcross.bmp\" cannot be drawn, a "
                             "placeholder shows instead: " +
                             notFound + " (named by picture \"QS_FrameTop\" and 1 more control)");
  EXPECT_EQ(problems[10],
            at + line("OVKLinkButton;") +
                ": warning: image \"OVK_link.bmp\" cannot be drawn, a placeholder shows instead: " +
                notFound + " (named by symbolCheckBox \"OVKLinkButton\")");
  const Strings notes = state["notes"].get<Strings>();
  EXPECT_EQ(notes, (Strings{at + line("$gHD_Ctx = `") +
                            ": note: no menu is bound to the middle button (-mmb): a press with it "
                            "shows an empty ring"}));
  // The terminal has them all: the problems, then the notes.
  std::string logged;
  for (const std::string& p : problems) logged += p + "\n";
  EXPECT_EQ(log.str(), logged + notes[0] + "\n");

  // An image named after the load (a command may set an icon's image) takes the
  // place of the old one among the problems once it is drawn: here when the ring
  // comes up.
  ASSERT_TRUE(sim->run("iconTextButton -e -i1 \"OVK_other.bmp\" QS_cube;").ok);
  for (const char* type : {"press", "hold"}) {
    now += 0.1;
    ASSERT_EQ(
        session.event(json{{"type", type}, {"x", 500}, {"y", 400}, {"button", "left"}}.dump(), "")
            .status,
        200);
  }
  state = stateOf(session);
  ASSERT_EQ(state["problems"].size(), 11u) << state["problems"];
  EXPECT_EQ(
      state["problems"][1],
      at + line("QS_cube;") +
          ": warning: image \"OVK_other.bmp\" cannot be drawn, a placeholder shows instead: " +
          notFound + " (named by iconTextButton \"QS_cube\")");

  // With the images found, only the note stays.
  SessionOptions found = optionsFor(menus, now);
  found.iconFolders = {std::string(HALODECK_EXAMPLES_DIR) + "/icons"};
  Session withImages(found);
  state = stateOf(withImages);
  EXPECT_EQ(state["problems"], json::array());
  EXPECT_EQ(state["notes"].get<Strings>(), notes);
  fs::remove_all(dir);
}

}  // namespace
