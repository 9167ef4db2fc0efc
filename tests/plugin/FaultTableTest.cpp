// One failed host call at a time, through the real module and the example menus:
// each row names a gesture and the call of the plug-in that fails in it (by
// simFault, the scenario command), and shows through the trace and the screen that
// the plug-in took the safe path: it cancels the user's choice or keeps to it,
// never runs another.
#include <gtest/gtest.h>

#include <halodeck/ContextAccess.h>

#include <functional>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/Simulator.h"

using halodeck::mel::Outcome;
using halodeck::sim::Simulator;
using halodeck::sim::TraceEntry;

namespace {

const std::string kMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";
const std::string kHideOverlays =
    "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
    "iconTextButton -e -visible 0 OVKOptionActiveButton;";
const std::string kRestoreQuery = "$fakeInt = ( `currentCtx` == $gHD_Ctx ) ";
const std::string kRestore = "setToolTo $gBeforeOVKMTool;";

// Gestures with the example menus (left: main, middle: tools), as in examples/.
const std::string kFlickUp =
    "simTime 10; simCursor 500 400; simButton left 1; simEvent press;"
    "simCursor 500 330; simEvent drag; simEvent drag; simButton left 0; simEvent release;";
const std::string kSlowSelection =
    "simTime 20; simCursor 500 400; simButton left 1; simEvent press;"
    "simTime 20.2; simEvent hold; simCursor 470 400; simTime 20.3; simEvent drag;"
    "simCursor 440 400; simTime 20.4; simEvent drag; simTime 20.5; simButton left 0;"
    "simEvent release;";
const std::string kRestOnCube =
    "simTime 10; simCursor 500 400; simButton left 1; simEvent press;"
    "simCursor 525 400; simTime 10.05; simEvent drag; simCursor 550 400; simTime 10.1;"
    "simEvent drag; simTime 10.2; simEvent hold; simTime 10.8; simEvent hold;"
    "simTime 10.9; simButton left 0; simEvent release;";
// A release 40 pixels down, over "More shapes": too near to enter its sub-menu.
const std::string kReleaseOnSubMenuIcon =
    "simTime 30; simCursor 500 400; simButton left 1; simEvent press; simTime 30.1;"
    "simEvent hold; simCursor 500 420; simEvent drag; simCursor 500 440; simTime 30.2;"
    "simEvent drag; simButton left 0; simEvent release;";
// Into the sub-menu "shapes" at (500, 460), then right onto Plane and let go.
const std::string kPickInSubMenu =
    "simTime 30; simCursor 500 400; simButton left 1; simEvent press; simTime 30.1;"
    "simEvent hold; simCursor 500 430; simTime 30.2; simEvent drag; simCursor 500 460;"
    "simTime 30.3; simEvent drag; simCursor 560 460; simTime 30.5; simEvent drag;"
    "simTime 30.6; simButton left 0; simEvent release;";
// Middle button: the edit wheel comes up, and a release 12 pixels below links.
const std::string kLinkOnEditWheel =
    "simTime 50; simCursor 500 400; simButton middle 1; simEvent press; simTime 50.2;"
    "simEvent hold; simTime 51.5; simEvent hold; simCursor 500 412; simTime 51.6;"
    "simButton middle 0; simEvent release;";
// Left button: the edit wheel comes up, and a drag 12 pixels up lights "edit".
const std::string kEditOnEditWheel =
    "simTime 40; simCursor 500 400; simButton left 1; simEvent press; simTime 40.2;"
    "simEvent hold; simTime 41.5; simEvent hold; simCursor 500 388; simTime 41.6;"
    "simEvent drag; simTime 41.7; simEvent drag; simTime 41.8; simButton left 0;"
    "simEvent release;";
// A tap 0.4 s long that ends 10 pixels above the centre, with no drag.
const std::string kTap =
    "simTime 60; simCursor 500 400; simButton left 1; simEvent press; simTime 60.2;"
    "simEvent hold; simCursor 500 390; simTime 60.4; simButton left 0; simEvent release;";
// The next press, with the middle button, and a hold.
const std::string kNextPress =
    "setToolTo $gHD_Ctx; simTime 70; simCursor 300 300; simButton middle 1; simEvent press;"
    "simTime 70.1; simEvent hold;";

struct World {
  Simulator sim;
  size_t gestureStart = 0;

  World() {
    sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    mel(halodeck::test::readText(kMenus));
  }
  void mel(const std::string& source) {
    const Outcome outcome = sim.run(source);
    ASSERT_TRUE(outcome.ok) << outcome.message << "\n" << sim.output();
  }
  // The exec texts since the gesture began, "[undo] " marking undo.
  std::vector<std::string> commands(size_t from) const {
    std::vector<std::string> out;
    const std::vector<TraceEntry>& t = sim.trace().entries();
    for (size_t i = from; i < t.size(); ++i)
      if (t[i].op == "exec") out.push_back((t[i].undo ? "[undo] " : "") + t[i].text);
    return out;
  }
  bool issued(const std::string& command, size_t from) const {
    for (const std::string& c : commands(from))
      if (c == command) return true;
    return false;
  }
  const halodeck::mel::Window& window(const std::string& name) {
    const halodeck::mel::Window* w = sim.ui().findWindow(name);
    EXPECT_NE(w, nullptr) << name;
    static const halodeck::mel::Window none;
    return w ? *w : none;
  }
};

struct Row {
  const char* name;
  std::string before;                 // after the menus, before the counted calls
  std::string gesture;                // its plug-in calls are counted from its start
  std::string call;                   // the description of the call that fails
  int occurrence;                     // which call of that description: 1 the first, -1 the last
  std::vector<std::string> absent;    // commands the faulty gesture does not issue
  std::vector<std::string> present;   // commands it does issue
  std::string after;                  // MEL run after the gesture, not counted
  std::function<void(World&)> check;  // the state afterwards
};

// The number, counted from the gesture's start, of the call to fail.
long long callNumber(const Row& row) {
  World probe;
  probe.mel(row.before);
  probe.sim.faults().keepLog(true);
  probe.sim.faults().arm(0);
  probe.mel(row.gesture);
  const std::vector<std::string>& log = probe.sim.faults().log();
  long long found = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] != row.call) continue;
    found = static_cast<long long>(i) + 1;
    if (row.occurrence == 1) break;
  }
  return found;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"the cursor read at the release: nothing runs, not the icon of another slot",
       "",
       kFlickUp,
       "cursor read (GetCursorPos)",
       -1,
       {"[undo] OVKDemo_Run sphere", "[undo] OVKDemo_Run torus",
        "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c OVK_main0`)) \"OVK\" "},
       {kRestoreQuery, kRestore},
       "",
       nullptr},
      {"the edit wheel's second cursor read: it takes the position the release measured",
       "",
       kLinkOnEditWheel,
       "cursor read (GetCursorPos)",
       -1,
       {"evalDeferred(\"popUpEditMarkingMenu tools\")", ""},
       {"OVK_LinkMenu tools"},
       "",
       nullptr},
      {"the cursor read at the press: an empty ring, not one around a stale centre",
       "",
       kSlowSelection,
       "cursor read (GetCursorPos)",
       1,
       {"string $fakeStringArray[] =$gOVK_main", "window -e -tlc 380 425 OVK_ContainerWindow6",
        "window -e -tlc 320 484 OVK_ContainerWindow0",
        "[undo] print \"Hello from the left-button menu\\n\""},
       {"window -e -tlc -50 0 OVK_ContainerWindow6", kRestore},
       "",
       nullptr},
      {"the left button's read at the press: no menu that may be the wrong one",
       "",
       kFlickUp,
       "button read GetKeyState(VK_LBUTTON)",
       1,
       {"string $fakeStringArray[] =$gOVK_tools", "string $fakeStringArray[] =$gOVK_main",
        "[undo] OVKDemo_PickTool moveSuperContext", "[undo] OVKDemo_Run sphere"},
       {kRestore},
       "",
       nullptr},
      {"the doc-tag query: no option box, and the rest meant for it runs nothing",
       "",
       kRestOnCube,
       "exec \"control -q -dtg OVK_main2\"",
       1,
       {"picture -e -vis 1 OVK_Container2OptionBoxIcon",
        "iconTextButton -e -visible 1 OVKOptionActiveButton;", "OVKDemo_Options cube",
        "[undo] OVKDemo_Run cube", "", "[undo] "},
       {"picture -e -vis 0 OVK_Container2OptionBoxIcon", kRestore},
       "",
       nullptr},
      {"the command query at the press: nothing runs with undo and nothing is queued",
       "",
       kFlickUp,
       "exec \"iconTextButton -q -c OVK_main0\"",
       1,
       {"[undo] ", "[undo] OVKDemo_Run sphere",
        "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c OVK_main0`)) \"OVK\" "},
       {kRestore},
       "",
       nullptr},
      {"the marker query at the release: the sub-menu icon's text is not run",
       "",
       kReleaseOnSubMenuIcon,
       "exec \"picture -q -vis OVK_Container4SubMenuIcon\"",
       -1,
       {"[undo] PopupSubMenu:shapes",
        "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c OVK_main4`)) \"OVK\" "},
       {kRestore},
       "",
       nullptr},
      {"the marker's show at the press: the sub-menu icon's text is not run",
       "",
       kReleaseOnSubMenuIcon,
       "exec \"picture -e -vis 1 OVK_Container4SubMenuIcon\"",
       1,
       {"[undo] PopupSubMenu:shapes",
        "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c OVK_main4`)) \"OVK\" "},
       {kRestore},
       "",
       nullptr},
      {"the command query of the drag that enters: no half entry, nothing runs",
       "",
       kPickInSubMenu,
       "exec \"iconTextButton -q -c OVK_main4\"",
       -1,
       {"$gOVKMCurrentMenu =\"shapes\"", "$gOVKCurrentIcon = $gOVK_shapes",
        "[undo] OVKDemo_Run plane", "[undo] OVKDemo_Run cylinder"},
       {kRestore},
       "",
       nullptr},
      {"the sub-menu's array read: an empty sub-menu, not the parent's icons under its name",
       "",
       kPickInSubMenu,
       "exec \"$gOVKCurrentIcon = $gOVK_shapes\"",
       1,
       {"[undo] OVKDemo_Run plane", "[undo] OVKDemo_Run cylinder", "[undo] OVKDemo_Run cube",
        "control -e -vis 1 OVK_shapes2"},
       {"$gOVKMCurrentMenu =\"shapes\"", "control -e -vis 0 OVK_main2", kRestore},
       "",
       nullptr},
      {"the restore check: the tool is given back all the same",
       "",
       kFlickUp,
       "exec \"" + kRestoreQuery + "\"",
       1,
       {},
       {"[undo] OVKDemo_Run sphere", kRestore},
       "",
       [](World& w) { EXPECT_EQ(w.sim.currentTool(), "selectSuperContext"); }},
      {"the press's timer read: no edit wheel, and the tap runs nothing",
       kFlickUp + "setToolTo $gHD_Ctx;",
       kTap,
       "exec \"timerX\"",
       1,
       {"window -e -tlc 378 480 OVKEditWheelWindow", "evalDeferred(\"popUpEditMarkingMenu main\")"},
       {kRestore},
       "",
       nullptr},
      {"the option-box button's show: not armed, and the rest runs nothing",
       "",
       kRestOnCube,
       "exec \"iconTextButton -e -visible 1 OVKOptionActiveButton;\"",
       1,
       {"OVKDemo_Options cube", "[undo] OVKDemo_Run cube"},
       {kRestore},
       "",
       nullptr},
      {"the edit wheel's show: not up, and its choice is not run",
       "",
       kEditOnEditWheel,
       "exec \"window -e -tlc 378 480 OVKEditWheelWindow\"",
       1,
       {"evalDeferred(\"popUpEditMarkingMenu main\")",
        "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
        "symbolCheckBox -e -v 0 OVKQuitButton ; "},
       {kRestore},
       "",
       nullptr},
      // The two failures that outlive the gesture: a hide that failed at a release
      // stays on screen until the next press, which issues it again.
      {"the overlays' hide at the release: issued again at the next press",
       "",
       kSlowSelection,
       "exec \"" + kHideOverlays + "\"",
       -1,
       {},
       {"[undo] print \"Hello from the left-button menu\\n\""},
       "",
       [](World& w) {
         EXPECT_EQ(w.window("OVKActiveWindow").top, 377);  // left where the release found it
         const size_t from = w.sim.trace().entries().size();
         w.mel(kNextPress);
         const std::vector<std::string> next = w.commands(from);
         ASSERT_FALSE(next.empty());
         EXPECT_EQ(next.front(), kHideOverlays);
         EXPECT_EQ(w.window("OVKActiveWindow").top, -50);
         EXPECT_EQ(w.window("InfoTextWindow").top, -50);
       }},
      {"an icon control's hide at the release: issued again at the next press",
       "",
       kSlowSelection,
       "exec \"control -e -vis 0 OVK_main6\"",
       -1,
       {},
       {},
       "",
       [](World& w) {
         EXPECT_TRUE(w.sim.ui().findControl("OVK_main6")->visible);
         const size_t from = w.sim.trace().entries().size();
         w.mel(kNextPress);  // the tools menu: its slot 6 window is on screen again
         EXPECT_EQ(w.commands(from).front(), "control -e -vis 0 OVK_main6");
         EXPECT_FALSE(w.sim.ui().findControl("OVK_main6")->visible);
         EXPECT_TRUE(w.sim.ui().findControl("OVK_tools6")->visible);
       }},
      {"the edit wheel's hide at the release: issued again at the next press",
       "",
       kLinkOnEditWheel,
       "exec \"window -e -tlc -50 0 OVKEditWheelWindow\"",
       -1,
       {},
       {"OVK_LinkMenu tools"},
       "",
       [](World& w) {
         EXPECT_EQ(w.window("OVKEditWheelWindow").top, 378);
         w.mel(kNextPress);
         EXPECT_EQ(w.window("OVKEditWheelWindow").top, -50);
       }},
  };
  return table;
}

TEST(FailedHostCalls, EachFailureTakesTheSafePath) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    const long long call = callNumber(row);
    ASSERT_GT(call, 0) << "the gesture makes no call " << row.call;

    World world;
    world.mel(row.before);
    world.gestureStart = world.sim.trace().entries().size();
    world.mel("simFault " + std::to_string(call) + ";" + row.gesture);
    EXPECT_NE(world.sim.output().find("// Fault: the host failed call " + std::to_string(call) +
                                      " of the plug-in: " + row.call),
              std::string::npos)
        << world.sim.output();
    for (const std::string& command : row.absent)
      EXPECT_FALSE(world.issued(command, world.gestureStart)) << "issued: " << command;
    for (const std::string& command : row.present)
      EXPECT_TRUE(world.issued(command, world.gestureStart)) << "not issued: " << command;
    if (!row.after.empty()) world.mel(row.after);
    if (row.check) row.check(world);
  }
}

// The context command hands back the status of a setter that the host refused.
TEST(FailedHostCalls, TheContextCommandReportsARefusedSetter) {
  struct Case {
    const char* name;
    std::string command;
    std::string message;
  };
  const Case cases[] = {
      {"the image", "haloDeckContext -e -i \"other.bmp\" $gHD_Ctx",
       "setImage failed; the tool's image was not set."},
      {"a query's result", "haloDeckContext -q -mlb $gHD_Ctx",
       "setResult failed; the query has no result."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    world.mel("global string $gHD_Ctx; simFault 1 setter;");
    const Outcome outcome = world.sim.run(c.command);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(world.sim.output().find("// Error: haloDeckContext: " + c.message), std::string::npos)
        << world.sim.output();
    // Nothing was stored: the image is the one the context set itself.
    MPxContext* context = world.sim.context("haloDeckContext1");
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(halodeck::ContextAccess::image(*context, 0).asChar(), "Tesk/OVK/OVKCtxIcon.bmp");
    // Without a fault the same command succeeds.
    EXPECT_TRUE(world.sim.run(c.command).ok);
  }
}

}  // namespace
