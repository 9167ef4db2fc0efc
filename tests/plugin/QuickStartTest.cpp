// The quick-start menu (examples/menus/quickStart.mel), the guide's first example:
// the menu check finds nothing in it, its windows hide off screen with every control
// inside them, and a gesture of either button on it runs the command chosen, with
// undo and a recent-command entry, and gives the tool back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/Simulator.h"
#include "check/MenuCheck.h"
#include "context/SlotCount.h"

using halodeck::mel::Outcome;
using halodeck::mel::Rect;
using halodeck::sim::Simulator;
using halodeck::test::ProcessResult;
using halodeck::test::runSim;
using halodeck::test::TempDir;

namespace {

const std::string kQuickStart = std::string(HALODECK_EXAMPLES_DIR) + "/menus/quickStart.mel";

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// it, as source() does.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GoogleTest builds a new fixture for each test, so no context, window or variable carries over
// from one TEST_F to the next. The plug-in path is set in the constructor, before a script can
// load the plug-in by name.
struct QuickStart : ::testing::Test {
  Simulator sim;
  QuickStart() { sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH); }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on with
  // whatever state the script reached. The same holds for run().
  void source() {
    const std::string script = readFile(kQuickStart);
    ASSERT_FALSE(script.empty()) << "cannot read " << kQuickStart;
    const Outcome o = sim.run(script);
    ASSERT_TRUE(o.ok) << o.message << "\n" << sim.output();
  }
  void run(const std::string& mel) {
    const Outcome o = sim.run(mel);
    ASSERT_TRUE(o.ok) << mel << ": " << o.message << "\n" << sim.output();
  }
  // The ok flag is not looked at here: a command that fails shows up only as an unexpected value
  // in the caller's comparison.
  std::string value(const std::string& mel) { return sim.run(mel).value.asString(); }
};

TEST(QuickStartCheck, TheMenuCheckFindsNothing) {
  Simulator sim;
  sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
  const halodeck::check::CheckResult result = halodeck::check::checkScripts(sim, {kQuickStart});
  // An empty list of findings means something only if the script was read, hence this check first.
  // The findings are then compared as text, so a failure prints what they say and not just a
  // count.
  EXPECT_EQ(result.unreadable, "");
  std::vector<std::string> found;
  for (const halodeck::check::Finding& f : result.findings) found.push_back(f.text());
  EXPECT_EQ(found, std::vector<std::string>{});
}

TEST(QuickStartCheck, HalodeckSimCheckPassesWithNoOutput) {
  TempDir dir;
  const ProcessResult r = runSim({"--check", kQuickStart}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(QuickStart, WindowsHideOffScreenAndIconsStayPutWhicheverMarkersShow) {
  source();
  ASSERT_EQ(sim.ui().windows.size(), 11u);  // eight slots, the frame, the label, the wheel
  for (const auto& [name, w] : sim.ui().windows) {
    SCOPED_TRACE(name);
    // With its top at -50, a window 50 pixels high ends exactly at 0; one of 51 would leave a row
    // of pixels on the screen.
    EXPECT_LE(w.height, 50) << "top -50 would not hide it";
    EXPECT_EQ(w.top, -50);
    EXPECT_EQ(w.left, 0);
  }
  for (const std::string icon : {"QS_sphere", "QS_cube"}) {
    SCOPED_TRACE(icon);
    EXPECT_EQ(value("control -q -vis " + icon), "0");
    const int slot = icon == "QS_sphere" ? 0 : 2;
    const std::string marker = "OVK_Container" + std::to_string(slot);
    run("control -e -vis 1 " + icon);
    // Measured before the markers are shown, as the reference for the second measurement: showing
    // a marker must not make the layout shift the icon.
    const Rect alone = *sim.ui().controlRect(icon);
    EXPECT_EQ(alone.left, 0);
    EXPECT_EQ(alone.top, 0);
    run("picture -e -vis 1 " + marker + "OptionBoxIcon; picture -e -vis 1 " + marker +
        "SubMenuIcon");
    EXPECT_EQ(*sim.ui().controlRect(icon), alone);
    for (const std::string& m : {marker + "OptionBoxIcon", marker + "SubMenuIcon"}) {
      const Rect r = *sim.ui().controlRect(m);
      EXPECT_GE(r.top, alone.top + alone.height) << m << " lies over the icon";
      EXPECT_LE(r.top + r.height,
                sim.ui().findWindow("OVK_ContainerWindow" + std::to_string(slot))->height)
          << m << " lies outside its window";
    }
  }
  // The edit wheel's choices lie in the bands the tool reads (edit up to 8 pixels
  // above the centre, which is 22 pixels down the window; leave across it; link below).
  EXPECT_EQ(*sim.ui().controlRect("OVKEditButton"), (Rect{0, 0, 40, 14}));
  // The centre is at 22, so the leave band runs from 22 - 8 = 14 to 22 + 8 = 30. The heights 14,
  // 16 and 14 stack up to 44 with no gap or overlap between the three buttons.
  EXPECT_EQ(*sim.ui().controlRect("OVKQuitButton"), (Rect{0, 14, 40, 16}));
  EXPECT_EQ(*sim.ui().controlRect("OVKLinkButton"), (Rect{0, 30, 40, 14}));
  // The label follows the width the tool gives the label window.
  run("window -e -w 88 InfoTextWindow");
  EXPECT_EQ(sim.ui().controlRect("InfoTextWindowTextButton")->width, 88);
}

TEST(QuickStartGesture, AFlickOfEitherButtonRunsTheIconChosenAndGivesTheToolBack) {
  struct Case {
    const char* name;
    const char* button;
    int dx, dy;                    // the move from the press
    std::vector<std::string> ran;  // the undo record afterwards
    const char* icon;              // queued for "repeat last", or nullptr
    const char* scene;             // `ls -tr`, joined by blanks
  };
  const Case cases[] = {
      {"left, up onto the sphere", "left", 0, -70, {"polySphere"}, "QS_sphere", "pSphere1"},
      {"left, right onto the cube", "left", 70, 0, {"polyCube"}, "QS_cube", "pCube1"},
      {"middle, up onto the sphere", "middle", 0, -70, {"polySphere"}, "QS_sphere", "pSphere1"},
      {"left, down over the empty slot 4", "left", 0, 70, {}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A simulator per case keeps the undo record and the scene free of what earlier cases did;
    // with a shared one, the third case would find the first sphere still there.
    Simulator fresh;
    fresh.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    const std::string script = readFile(kQuickStart);
    // Chosen before the script is sourced, because the tool current at that moment is the one the
    // gesture must give back.
    ASSERT_TRUE(fresh.run("setToolTo moveSuperContext;").ok);
    ASSERT_TRUE(fresh.run(script).ok) << fresh.output();
    ASSERT_EQ(fresh.currentTool(), "haloDeckContext1");
    const size_t before = fresh.trace().entries().size();  // the gesture's calls come after
    const std::string b = c.button;
    // The button and the cursor are set before the event that has to report them. Y grows
    // downwards, so in the first case the cursor goes from 500 400 to 500 330, which is up.
    const Outcome o = fresh.run("simTime 10; simCursor 500 400; simButton " + b +
                                " 1; simEvent press;\n"
                                "simCursor " +
                                std::to_string(500 + c.dx) + " " + std::to_string(400 + c.dy) +
                                "; simEvent drag; simEvent drag;\n"
                                "simButton " +
                                b + " 0; simEvent release;");
    ASSERT_TRUE(o.ok) << o.message << "\n" << fresh.output();
    EXPECT_EQ(fresh.undoRecord(), c.ran);
    std::vector<std::string> queued;
    const auto& entries = fresh.trace().entries();
    for (size_t i = before; i < entries.size(); ++i) {
      const std::string& t = entries[i].text;
      // With position 0, rfind matches at the start only, so a command that merely mentions the
      // queue further on is not counted.
      if (entries[i].op == "exec" && t.rfind("addToRecentCommandQueue", 0) == 0)
        queued.push_back(t);
    }
    std::vector<std::string> expectedQueue;
    if (c.icon) {
      expectedQueue.push_back(
          std::string("addToRecentCommandQueue (string2MelString(`iconTextButton -q -c ") + c.icon +
          "`)) \"OVK\" ");
    }
    EXPECT_EQ(queued, expectedQueue);
    EXPECT_EQ(fresh.run("stringArrayToString(`ls -tr`, \" \")").value.asString(), c.scene);
    EXPECT_EQ(fresh.currentTool(), "moveSuperContext");
    EXPECT_EQ(fresh.output().find("Error"), std::string::npos) << fresh.output();
  }
}

// The second sourcing happens while haloDeckContext1 is itself the current tool. If the script
// stored the current tool again, the menu's own context would become the tool to return to.
TEST_F(QuickStart, SourcedTwiceItKeepsOneContextAndTheToolToReturnTo) {
  run("setToolTo moveSuperContext");
  source();
  source();
  EXPECT_EQ(sim.currentTool(), "haloDeckContext1");
  EXPECT_FALSE(sim.isTool("haloDeckContext2"));
  EXPECT_EQ(sim.mel().variable("$gBeforeOVKMTool")->asString(), "moveSuperContext");
  EXPECT_EQ(value("haloDeckContext -q -mlb haloDeckContext1"), "quick");
  EXPECT_EQ(value("haloDeckContext -q -mmb haloDeckContext1"), "quick");
  EXPECT_EQ(sim.ui().windows.size(), 11u);
  EXPECT_EQ(sim.output().find("Warning"), std::string::npos) << sim.output();
}

TEST_F(QuickStart, SourcedAgainAfterThePlugInWasReloadedItMakesANewContext) {
  source();
  run("unloadPlugin haloDeckContext; loadPlugin haloDeckContext");
  // After the reload, the name held in $gHD_Ctx does not belong to a tool, so the script cannot
  // decide from a filled variable alone that its context still exists.
  EXPECT_FALSE(sim.isTool(sim.mel().variable("$gHD_Ctx")->asString()));
  source();
  const std::string made = sim.mel().variable("$gHD_Ctx")->asString();
  EXPECT_TRUE(sim.isTool(made)) << made;
  EXPECT_EQ(sim.currentTool(), made);
  EXPECT_EQ(value("haloDeckContext -q -mlb " + made), "quick");
  EXPECT_EQ(sim.output().find("Error"), std::string::npos) << sim.output();
}

}  // namespace

namespace {

TEST_F(QuickStart, SourcedAgainAfterThePluginWasReloadedItMakesANewToolThatWorks) {
  source();
  run("unloadPlugin \"haloDeckContext\"; loadPlugin \"haloDeckContext\";");
  source();
  const std::string tool = sim.mel().variable("$gHD_Ctx")->asString();
  EXPECT_EQ(value("contextInfo -exists " + tool), "1");
  EXPECT_EQ(sim.currentTool(), tool);
  EXPECT_EQ(value("haloDeckContext -q -mlb " + tool), "quick");
  // The same upward flick of 70 pixels as in the sphere cases above, now sent to the context made
  // after the reload: the new tool has to answer events, not merely exist.
  run("simTime 10; simCursor 500 400; simButton left 1; simEvent press;"
      "simCursor 500 330; simEvent drag; simEvent drag; simButton left 0; simEvent release;");
  EXPECT_EQ(sim.undoRecord(), std::vector<std::string>{"polySphere"});
  EXPECT_EQ(sim.output().find("Error"), std::string::npos) << sim.output();
}

}  // namespace
