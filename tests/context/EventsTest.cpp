// The pointer handlers end to end: scenarios delivered with simEvent, the trace
// checked command by command and the UI model afterwards.
#include <algorithm>
#include <cmath>

#include "RingFixture.h"

namespace ringtest {
namespace {

using Strings = std::vector<std::string>;

// Matches the whole command text, so a command that differs by one space counts as absent.
bool has(const Strings& calls, const std::string& command) {
  return std::find(calls.begin(), calls.end(), command) != calls.end();
}

// Counts trace entries that carry the "[undo] " mark. Slot commands run with undo while option and
// edit wheel commands do not, so this tells how many slot commands an event ran.
size_t undoCount(const Strings& calls) {
  return size_t(std::count_if(calls.begin(), calls.end(),
                              [](const std::string& c) { return c.rfind("[undo] ", 0) == 0; }));
}

const char* const kShowOption = "iconTextButton -e -visible 1 OVKOptionActiveButton;";
// Being a power of two, it can be added to or taken from times such as 2.25 without rounding, so a
// test can step just before or just past a limit.
const double kTick = 1.0 / 1024.0;  // a time step that doubles hold exactly

// Menus for gestures around the centre (500, 400). Slot directions: 0 up, 2 right,
// 4 down, 5 down-left, 6 left, 7 up-left.
class Gesture : public RingTest {
 protected:
  // Slot 4 gets three icons because each belongs to a different menu: iconSub to main, iconPaint
  // to tools and iconMid to middle. Their commands print different words, so the output tells
  // which menu a release used. Slots 1 and 3 of main stay empty.
  Gesture() {
    // The option command prints `currentCtx`, which makes the order visible: it shows whether the
    // tool had been given back by the time the command ran.
    addIcon(0, {"iconUp", "print \"up ran\\n\"",
                "print (\"up options in \" + `currentCtx` + \"\\n\")", "Up"});
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
    addIcon(4, {"iconSub", "PopupSubMenu_tools", "None", "Sub"});
    addIcon(5, {"iconSub5", "PopupSubMenu_tools", "None", "Sub5"});
    addIcon(6, {"iconOpt", "print \"opt ran\\n\"", "print \"opt options\\n\"", "Opt"});
    addIcon(7, {"iconSub7", "PopupSubMenu_tools", "None", "Sub7"});
    addIcon(4, {"iconPaint", "print \"paint ran\\n\"", "None", "Paint"});
    addIcon(5, {"iconNest", "PopupSubMenu_other", "None", "Nest"});
    addIcon(4, {"iconMid", "print \"mid ran\\n\"", "None", "Mid"});
    setMenu("main", {"iconUp", "", "iconMove", "", "iconSub", "iconSub5", "iconOpt", "iconSub7"});
    setMenu("tools", {"", "", "", "", "iconPaint", "iconNest", "", ""});
    setMenu("middle", {"", "", "", "", "iconMid", "", "", ""});
    setMenu("other", {"", "", "", "", "", "", "", ""});
    // A quarter second is exact in binary, so the tests can hit the delay exactly as well as one
    // tick either side of it.
    ctx.setOptionBoxDelay(0.25);
    clearTrace();
  }
  // Press at the centre, lay the ring out, consume the first drag: Ring shown.
  void ringShown(double t) {
    press(500, 400, t);
    hold(500, 400, t + 0.125);
    // The first drag after a press only sets dragArmed. Without it here, the first drag of a test
    // would be swallowed and nothing would be highlighted.
    drag(500, 400, t + 0.25);
  }
  // Searches all the output gathered so far. A test that repeats gestures has to call
  // clearOutput() between them, or an earlier run satisfies the search.
  bool ran(const std::string& what) const {
    return sim.output().find(what + " ran") != std::string::npos;
  }
};

// The gesture traced in full: a press, two holds, three drags and a release over an
// ordinary command in slot 2.
class WorkedTrace : public RingTest {
 protected:
  // With slot 2 alone filled, the other slots each contribute one parking command, which keeps the
  // expected traces short enough to list in full.
  WorkedTrace() {
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
    setMenu("main", {"", "", "iconMove", "", "", "", "", ""});
    clearTrace();
  }
  // The edit wheel and the option box must stay out of this gesture altogether, so both are
  // checked as 0 at each stage instead of being passed in.
  void expectFlags(int buttonDown, int dragArmed, int wheelShown) {
    EXPECT_EQ(ctx.buttonDown, buttonDown);
    EXPECT_EQ(ctx.dragArmed, dragArmed);
    EXPECT_EQ(ctx.wheelShown, wheelShown);
    EXPECT_EQ(ctx.editWheelMode, 0.0);
    EXPECT_EQ(ctx.optionArmed, 0.0);
  }
  // The press reads the time and the menu's array, then goes through the slots in order. Each
  // window is parked, and a filled slot also has its control shown, its command and tag read and
  // its two marker pictures set. No window is placed yet; that waits for the first hold.
  static Strings pressCommands() {
    Strings c = {"timerX",
                 "string $fakeStringArray[] =$gOVK_main",
                 offScreen(0),
                 offScreen(1),
                 offScreen(2),
                 "control -e -vis 1 iconMove",
                 "iconTextButton -q -c iconMove",
                 "control -q -dtg iconMove",
                 "picture -e -vis 0 OVK_Container2OptionBoxIcon",
                 "picture -e -vis 0 OVK_Container2SubMenuIcon"};
    for (int s = 3; s < kSlotCount; ++s) c.push_back(offScreen(s));
    return c;
  }
  // Order matters here: the slot's command runs and is queued while the ring is still up, then the
  // ring is hidden, and the tool is given back last. kRestoreQuery comes first because the restore
  // is issued only while this tool is the current one.
  static Strings releaseCommands() {
    Strings c = {"timerX",
                 "picture -q -vis OVK_Container2SubMenuIcon",
                 "[undo] print \"move ran\\n\"",
                 "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c iconMove`)) "
                 "\"OVK\" ",
                 kHideOverlays,
                 kHideEditWheel,
                 offScreen(0),
                 offScreen(1),
                 offScreen(2),
                 "control -e -vis 0 iconMove"};
    for (int s = 3; s < kSlotCount; ++s) c.push_back(offScreen(s));
    c.push_back(kRestoreQuery);
    c.push_back(kRestore);
    return c;
  }
  // Checks the effects of the command rather than its text: one undo record, one queue entry, the
  // printed output and the tool that is current afterwards.
  void expectCommandRan() {
    EXPECT_EQ(sim.undoRecord(), (Strings{"print \"move ran\\n\""}));
    ASSERT_EQ(sim.ui().recentCommands.size(), 1u);
    EXPECT_EQ(sim.ui().recentCommands[0].command, "print \\\"move ran\\\\n\\\"");
    EXPECT_EQ(sim.ui().recentCommands[0].label, "OVK");
    EXPECT_EQ(sim.output(), "move ran\n");
    EXPECT_EQ(sim.currentTool(), "selectSuperContext");
    expectGestureOver();
  }
};

TEST_F(WorkedTrace, PressHoldsDragsAndRelease) {
  press(500, 400, 10.00);
  EXPECT_EQ(calls(), pressCommands());
  expectFlags(1, 0, 0);
  EXPECT_EQ(ctx.pressTime, 10.00);
  EXPECT_EQ(ctx.lastMoveTime, 10.00);
  clearTrace();

  // The first hold places the ring and then restarts the hover. No slot has been dragged to, so
  // nothing is highlighted, and at 0.2 s after the press the edit wheel is still far off.
  hold(500, 400, 10.20);
  Strings layout;
  for (int s = 0; s < kSlotCount; ++s) {
    layout.push_back(offScreen(s));
    if (s == 2) layout.push_back("window -e -tlc 379 544 OVK_ContainerWindow2");
  }
  // The first timer read belongs to the hold itself. The second, with the command hiding the
  // option button, comes from setHoverSlot restarting the hover.
  const Strings restart = {"timerX", "timerX", kHideOption};
  Strings expected = layout;
  expected.insert(expected.end(), restart.begin(), restart.end());
  EXPECT_EQ(calls(), expected);
  expectFlags(1, 0, 1);
  EXPECT_EQ(corner("OVK_ContainerWindow2"), std::make_pair(544, 379));
  clearTrace();

  // With wheelShown already 1 the layout is not repeated, and only the hover restart is left.
  hold(500, 400, 10.40);
  EXPECT_EQ(calls(), restart);
  EXPECT_EQ(ctx.lastMoveTime, 10.40);
  expectFlags(1, 0, 1);
  clearTrace();

  // Arms the drag and issues nothing, not even a timer read, so lastMoveTime stays at 10.40.
  drag(510, 400, 10.50);
  EXPECT_EQ(calls(), Strings{});
  expectFlags(1, 1, 1);

  // The label Move has four characters, so the window is 10 + 4 * 6 = 34 wide with its left edge
  // at 505 - 17 = 488. One timer read is enough, as a drag sets lastMoveTime without going through
  // setHoverSlot.
  const Strings highlight = {"timerX",
                             kHideEditWheel,
                             "iconTextButton -q -l iconMove",
                             "iconTextButton -e -iol \"Move\" InfoTextWindowTextButton",
                             "window -e -w 34 InfoTextWindow",
                             "window -e -tlc 388 488 InfoTextWindow",
                             "window -e -tlc 377 542 OVKActiveWindow"};
  // At 25 pixels the pointer is past the 20 needed for a highlight and short of the 50 at which
  // the sub-menu marker would be queried.
  drag(525, 400, 10.55);
  EXPECT_EQ(calls(), highlight);
  EXPECT_EQ(ctx.lastMoveTime, 10.55);
  expectFlags(1, 1, 1);
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(542, 377));
  EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(488, 388));
  clearTrace();

  // Staying in the same slot does not shorten the trace: each tracked drag issues the full
  // highlight again.
  drag(540, 400, 10.60);
  EXPECT_EQ(calls(), highlight);
  EXPECT_EQ(ctx.lastMoveTime, 10.60);
  clearTrace();

  // A release 40 pixels out is beyond the 30 needed to run the slot. Only buttonDown goes back to
  // 0; dragArmed and wheelShown keep their values until the next press.
  release(540, 400, 10.70);
  EXPECT_EQ(calls(), releaseCommands());
  expectFlags(0, 1, 1);
  expectCommandRan();
}

// Without a hold the ring is never laid out, yet the release still finds the slot from the
// pointer's offset and runs it. The hiding commands are issued all the same, and wheelShown stays
// 0.
TEST_F(WorkedTrace, FlickRunsTheCommandWithoutTheRing) {
  press(500, 400, 10.00);
  drag(510, 400, 10.50);
  drag(540, 400, 10.60);
  release(540, 400, 10.70);
  Strings expected = pressCommands();
  expected.push_back("timerX");  // the second drag: no ring, so nothing highlighted
  const Strings release = releaseCommands();
  expected.insert(expected.end(), release.begin(), release.end());
  EXPECT_EQ(calls(), expected);
  expectFlags(0, 1, 0);
  expectCommandRan();
}

struct Step {
  char kind;  // p d h r
  int x, y;
};

// One row of the table: the steps that bring the context into a state, the event under test, and
// the flags, menu and number of slot commands expected after that event.
struct StateRow {
  const char* name;
  std::vector<Step> setup;
  Step event;
  int buttonDown, dragArmed, wheelShown;
  const char* menu;
  bool silent;  // the event issues no command
  size_t commandsRun;
};

// Crosses the states a gesture can be in with the four events. The flags persist after a release,
// so the idle rows that follow a gesture expect leftovers such as dragArmed 1.
TEST_F(Gesture, StateTable) {
  const Step press{'p', 500, 400}, hold{'h', 500, 400}, drag{'d', 500, 400};
  // Both points matter: (540, 400) is 40 pixels out over iconMove, enough to run it but not to ask
  // for a sub-menu, while (500, 460) is 60 pixels out over iconSub and so enters tools.
  const Step dragOut{'d', 540, 400}, release{'r', 540, 400}, intoSub{'d', 500, 460};
  // The first three rows must stay ahead of any row with a press. No menu has been loaded at that
  // point, which is why the idle release runs nothing, whereas after a gesture the menu is still
  // loaded and a stray release runs iconMove once more.
  const StateRow rows[] = {
      {"idle drag", {}, dragOut, 0, 1, 0, "", true, 0},
      {"idle hold", {}, hold, 0, 0, 0, "", true, 0},
      {"idle release", {}, release, 0, 0, 0, "", false, 0},
      {"idle release after a gesture runs every step",
       {press, release},
       release,
       0,
       0,
       0,
       "main",
       false,
       1},
      {"idle drag after a gesture",
       {press, hold, drag, release},
       dragOut,
       0,
       1,
       1,
       "main",
       true,
       0},
      {"idle hold after a gesture", {press, hold, release}, hold, 0, 0, 1, "main", true, 0},
      {"pressed drag", {press}, dragOut, 1, 1, 0, "main", true, 0},
      {"pressed with ring drag", {press, hold}, dragOut, 1, 1, 1, "main", true, 0},
      {"pressed hold", {press}, hold, 1, 0, 1, "main", false, 0},
      {"tracking hold", {press, drag}, hold, 1, 1, 1, "main", false, 0},
      {"tracking drag", {press, drag}, dragOut, 1, 1, 0, "main", false, 0},
      {"tracking drag into a sub-menu", {press, drag}, intoSub, 1, 1, 0, "tools", false, 0},
      {"ring shown drag", {press, hold, drag}, dragOut, 1, 1, 1, "main", false, 0},
      {"ring shown hold", {press, hold, drag}, hold, 1, 1, 1, "main", false, 0},
      {"ring shown drag into a sub-menu", {press, hold, drag}, intoSub, 1, 1, 1, "tools", false, 0},
      {"pressed release", {press}, release, 0, 0, 0, "main", false, 1},
      {"pressed with ring release", {press, hold}, release, 0, 0, 1, "main", false, 1},
      {"tracking release", {press, drag}, release, 0, 1, 0, "main", false, 1},
      {"ring shown release", {press, hold, drag}, release, 0, 1, 1, "main", false, 1},
      {"press when idle", {}, press, 1, 0, 0, "main", false, 0},
      {"press when pressed", {press}, press, 1, 0, 0, "main", false, 0},
      {"press when pressed with ring", {press, hold}, press, 1, 0, 0, "main", false, 0},
      {"press when tracking in a sub-menu",
       {press, drag, intoSub},
       press,
       1,
       0,
       0,
       "main",
       false,
       0},
      {"press when ring shown", {press, hold, drag}, press, 1, 0, 0, "main", false, 0},
  };
  double t = 100.0;
  for (const StateRow& row : rows) {
    SCOPED_TRACE(row.name);
    // One context serves all rows, so the state left by the previous row is cleared by hand. The
    // loaded icon names are not part of this reset.
    ctx.buttonDown = ctx.dragArmed = ctx.wheelShown = 0;
    ctx.currentMenu = "";
    auto deliver = [&](const Step& s) {
      // Steps of an eighth of a second keep even the longest row well under the second after which
      // a hold would bring up the edit wheel.
      t += 0.125;
      switch (s.kind) {
        // The Step constants above hide the fixture's methods of the same names, so the calls need
        // the RingTest:: prefix.
        case 'p': RingTest::press(s.x, s.y, t); break;
        case 'd': RingTest::drag(s.x, s.y, t); break;
        case 'h': RingTest::hold(s.x, s.y, t); break;
        default: RingTest::release(s.x, s.y, t); break;
      }
    };
    for (const Step& s : row.setup) deliver(s);
    // A press must switch the edit wheel off, so its mode is forced to 1 beforehand. For other
    // events the value left by the setup stands.
    ctx.editWheelMode = row.event.kind == 'p' ? 1.0 : ctx.editWheelMode;
    // Drops the trace of the setup steps, so that silence and the undo count are judged on the
    // tested event alone.
    clearTrace();
    deliver(row.event);
    const Strings c = calls();
    EXPECT_EQ(ctx.buttonDown, row.buttonDown);
    EXPECT_EQ(ctx.dragArmed, row.dragArmed);
    EXPECT_EQ(ctx.wheelShown, row.wheelShown);
    EXPECT_EQ(ctx.currentMenu, row.menu);
    EXPECT_EQ(c.empty(), row.silent);
    EXPECT_EQ(undoCount(c), row.commandsRun);
    if (row.event.kind == 'p') {
      EXPECT_EQ(ctx.editWheelMode, 0.0);
    }
    if (row.event.kind == 'r') expectGestureOver();
  }
}

// Calls the handlers directly, first with no press before them and then within a gesture. The
// doubled doDrag covers both the drag that only arms and the one that tracks.
TEST_F(Gesture, HandlersReturnSuccess) {
  MEvent event;
  EXPECT_EQ(ctx.doDrag(event), MS::kSuccess);
  EXPECT_EQ(ctx.doHold(event), MS::kSuccess);
  EXPECT_EQ(ctx.doRelease(event), MS::kSuccess);
  EXPECT_EQ(ctx.doPress(event), MS::kSuccess);
  EXPECT_EQ(ctx.doHold(event), MS::kSuccess);
  EXPECT_EQ(ctx.doDrag(event), MS::kSuccess);
  EXPECT_EQ(ctx.doDrag(event), MS::kSuccess);
  EXPECT_EQ(ctx.doRelease(event), MS::kSuccess);
}

// A pointer offset from the centre, and whether it lies on the side of the limit where the tested
// action happens.
struct Offset {
  int dx, dy;
  bool passes;
};

// Highlight beyond 20 pixels: (19, 6) is 19.92 out, (20, 0) exactly 20, (20, 1) 20.02;
// all three in slot 2.
TEST_F(Gesture, HighlightNeedsMoreThanTwentyPixels) {
  const Offset cases[] = {{19, 6, false}, {20, 0, false}, {20, 1, true}};
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    ringShown(1.0);
    // Armed by hand to tell the two paths apart: a highlight leaves the option armed, while a drag
    // that stays within 20 pixels hides the overlays and disarms it.
    ctx.optionArmed = 1.0;
    clearTrace();
    drag(500 + c.dx, 400 + c.dy, 1.5);
    const Strings d = calls();
    EXPECT_EQ(has(d, "iconTextButton -q -l iconMove"), c.passes) << c.dx << "," << c.dy;
    EXPECT_EQ(has(d, kHideOverlays), !c.passes);
    EXPECT_EQ(ctx.optionArmed, c.passes ? 1.0 : 0.0);
    // Ends the round at the centre, where a release runs no slot command.
    release(500, 400, 1.75);
  }
}

// Sub-menu entry beyond 50 pixels over slot 4: (9, 49) is 49.82 out, (0, 50) exactly
// 50, (1, 50) 50.01.
TEST_F(Gesture, SubMenuNeedsMoreThanFiftyPixels) {
  // Leaving the 50 pixels swaps the menu at once. Up to that limit the icon is merely highlighted
  // and its marker is not even queried.
  const Offset cases[] = {{9, 49, false}, {0, 50, false}, {1, 50, true}};
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    ringShown(1.0);
    clearTrace();
    drag(500 + c.dx, 400 + c.dy, 1.5);
    const Strings d = calls();
    EXPECT_EQ(has(d, "picture -q -vis OVK_Container4SubMenuIcon"), c.passes) << c.dy;
    EXPECT_EQ(has(d, "iconTextButton -q -l iconSub"), true);  // highlighted either way
    EXPECT_EQ(ctx.currentMenu, c.passes ? "tools" : "main");
    release(500, 400, 1.75);
  }
}

// The marker picture decides whether an icon opens a sub-menu. It is asked again at each drag
// beyond 50 pixels, and as it is hidden for iconMove, the icon's command is never read as a menu
// name.
TEST_F(Gesture, MarkerQueryRepeatsOverAnOrdinaryIcon) {
  ringShown(1.0);
  clearTrace();
  drag(560, 400, 1.5);
  drag(570, 400, 1.6);
  const Strings d = calls();
  EXPECT_EQ(std::count(d.begin(), d.end(), "picture -q -vis OVK_Container2SubMenuIcon"), 2);
  EXPECT_FALSE(has(d, "iconTextButton -q -c iconMove"));
  EXPECT_EQ(ctx.currentMenu, "main");
}

// The option path at a hold in slot 6: more than 30 and less than 70 pixels out.
TEST_F(Gesture, OptionBandIsOpen) {
  // The distances are 29.83, 30, 30.02, 69.87, 70 and 70.01, so both limits are tried just inside,
  // exactly on and just outside.
  const Offset cases[] = {{-29, 7, false}, {-30, 0, false}, {-30, 1, true},
                          {-69, 11, true}, {-70, 0, false}, {-70, 1, false}};
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    press(500, 400, 1.0);
    // From the second round on, slot 6 is already the hover slot when this hold arrives. It comes
    // exactly 0.25 s after the press, which is not longer than the delay, so it cannot arm the
    // option early.
    hold(500 + c.dx, 400 + c.dy, 1.25);  // records slot 6
    clearTrace();
    hold(500 + c.dx, 400 + c.dy, 1.75);
    EXPECT_EQ(ctx.hoverSlot, 6);
    // Arming reads the timer once and shows the button. Outside the band the hold falls through to
    // the hover restart, with its second timer read.
    const Strings expected = c.passes ? Strings{"timerX", kShowOption}
                                      : Strings{"timerX", "timerX", kHideOption};
    EXPECT_EQ(calls(), expected) << c.dx << "," << c.dy;
    EXPECT_EQ(ctx.optionArmed, c.passes ? 1.0 : 0.0);
    EXPECT_EQ(visible("OVKOptionActiveButton"), c.passes);
    release(500, 400, 1.875);
    expectGestureOver();
  }
}

struct Timing {
  double at;
  bool passes;
};

TEST_F(Gesture, OptionBoxWaitsLongerThanTheDelay) {
  // The hover starts at 2.0 and the delay is 0.25, so the limit is 2.25. Waiting exactly that long
  // is not enough.
  const Timing cases[] = {{2.25 - kTick, false}, {2.25, false}, {2.25 + kTick, true}};
  for (const Timing& c : cases) {
    SCOPED_TRACE(testing::Message() << "hold at " << c.at << " s");
    press(500, 400, 1.5);
    // The detour through slot 2 is needed because hoverSlot outlives a round. Without it, the hold
    // at 2.0 would find slot 6 already recorded and would not restart the hover.
    hold(540, 400, 1.75);  // slot 2
    hold(460, 400, 2.0);   // slot 6: the hover restarts at 2.0
    hold(460, 400, c.at);
    EXPECT_EQ(ctx.optionArmed, c.passes ? 1.0 : 0.0) << c.at;
    EXPECT_EQ(ctx.lastMoveTime, 2.0);  // the option path leaves the hover timer
    release(500, 400, 2.5);
  }
}

// A hold arms the option only in the slot recorded earlier. Entering slot 6 half a second after
// the last restart therefore just records it, and the delay counts from 1.75.
TEST_F(Gesture, HoldInAnotherSlotOnlyRecordsIt) {
  press(500, 400, 1.0);
  hold(540, 400, 1.25);  // slot 2
  clearTrace();
  hold(460, 400, 1.75);  // slot 6, in its band, long after the delay
  EXPECT_EQ(calls(), (Strings{"timerX", "timerX", kHideOption}));
  EXPECT_EQ(ctx.hoverSlot, 6);
  EXPECT_EQ(ctx.lastMoveTime, 1.75);
  EXPECT_EQ(ctx.optionArmed, 0.0);
  hold(460, 400, 1.75 + 0.25 + kTick);
  EXPECT_EQ(ctx.optionArmed, 1.0);
}

// A press restarts the time but keeps hoverSlot. At 2.5 the pointer is back in slot 6 and 0.5 s
// have passed since the press, so the very first hold arms the option.
TEST_F(Gesture, HoverSlotCarriesOverToTheNextPress) {
  press(500, 400, 1.0);
  hold(460, 400, 1.25);
  release(500, 400, 1.5);
  press(500, 400, 2.0);
  hold(460, 400, 2.5);  // first hold: lays out, then the option path at once
  EXPECT_EQ(ctx.optionArmed, 1.0);
}

TEST_F(Gesture, DragsRestartTheDelay) {
  ringShown(1.0);
  hold(460, 400, 1.5);  // records slot 6
  // At 45 pixels out this drag highlights slot 6 and moves lastMoveTime to 1.625, from which the
  // delay now counts.
  drag(455, 400, 1.625);
  clearTrace();
  hold(455, 400, 1.625 + 0.25);
  // A hold in the recorded slot and inside the band that comes too early reads the time and does
  // nothing else. Restarting the hover here would put the delay off with every hold, and the
  // option could never be reached.
  EXPECT_EQ(calls(), Strings{"timerX"});
  EXPECT_EQ(ctx.optionArmed, 0.0);
  hold(455, 400, 1.625 + 0.25 + kTick);
  EXPECT_EQ(ctx.optionArmed, 1.0);
}

// The elapsed time must exceed the delay, so with a delay of 0 a second hold at the same instant
// still does not arm, and one tick later does.
TEST_F(Gesture, ZeroDelayArmsAsSoonAsTimeMoves) {
  ctx.setOptionBoxDelay(0.0);
  press(500, 400, 1.0);
  hold(460, 400, 1.25);
  hold(460, 400, 1.25);
  EXPECT_EQ(ctx.optionArmed, 0.0);
  hold(460, 400, 1.25 + kTick);
  EXPECT_EQ(ctx.optionArmed, 1.0);
}

// Armed in slot 6, then dragged onto another filled slot and released there.
TEST_F(Gesture, ArmedOptionFollowsDragsToAnotherSlot) {
  // printed is null for a slot without an option command. Slot 0 has one and slot 2 has "None".
  struct Case {
    int x, y;
    const char* printed;
  } cases[] = {{500, 350, "up options in selectSuperContext"}, {550, 400, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
    ringShown(1.0);
    hold(460, 400, 1.5);
    hold(460, 400, 1.875);
    ASSERT_EQ(ctx.optionArmed, 1.0);
    // Either target is exactly 50 pixels out, which highlights the new slot without asking for its
    // sub-menu marker. The option stays armed and from then on refers to the slot under the
    // pointer.
    drag(c.x, c.y, 1.9375);
    EXPECT_EQ(ctx.optionArmed, 1.0);
    sim.mel().clearOutput();
    clearTrace();
    release(c.x, c.y, 2.0);
    const Strings r = calls();
    EXPECT_EQ(undoCount(r), 0u);
    if (c.printed) {
      EXPECT_EQ(sim.output(), std::string(c.printed) + "\n");
      const Strings option = {"if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;",
                              "print (\"up options in \" + `currentCtx` + \"\\n\")"};
      // The tool is given back before the option command runs, as the printed context confirms, so
      // the restore at the end of the release finds another tool current and stops after its
      // query.
      ASSERT_GE(r.size(), 4u);
      EXPECT_EQ(Strings(r.begin() + 1, r.begin() + 3), option);
      EXPECT_EQ(r.back(), kRestoreQuery);  // the tool is back already
    } else {
      // An armed release over a slot without options runs neither the options nor the slot's own
      // command, and the tool goes back in the ordinary last step.
      EXPECT_EQ(sim.output(), "");
      EXPECT_FALSE(has(r, "if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;"));
      EXPECT_EQ(r.back(), kRestore);
    }
    EXPECT_EQ(sim.currentTool(), "selectSuperContext");
    expectGestureOver();
  }
}

// The edit wheel comes up at a hold more than 1.0 second after the press, when the
// pointer rests outside the option path within the wheel's reach of the centre.
TEST_F(Gesture, EditWheelAfterOneSecond) {
  const Timing cases[] = {{9.0 - kTick, false}, {9.0, false}, {9.0 + kTick, true}};
  // The third number tells whether the place is within reach: 20 and 24 pixels out are, 25 is not.
  // The places 100 pixels out lie beyond the option band as well, so nothing but the distance
  // keeps the wheel away there.
  const int places[][3] = {{500, 400, 1}, {520, 400, 1}, {500, 376, 1},
                           {600, 400, 0}, {500, 300, 0}, {525, 400, 0}};
  for (const auto& p : places) {
    for (const Timing& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "hold at " << p[0] << ", " << p[1] << ", " << c.at << " s");
      const bool shown = c.passes && p[2] != 0;
      press(500, 400, 8.0);
      clearTrace();
      hold(p[0], p[1], c.at);
      EXPECT_EQ(has(calls(), "window -e -tlc 378 480 OVKEditWheelWindow"), shown);
      EXPECT_EQ(ctx.editWheelMode, shown ? 1.0 : 0.0) << p[0] << "," << p[1] << " " << c.at;
      // The wheel is placed around the press point, 20 left of it and 22 above, wherever within
      // reach the pointer rests.
      if (shown) {
        EXPECT_EQ(corner("OVKEditWheelWindow"), std::make_pair(480, 378));
      }
      release(500, 400, 9.5);
      expectGestureOver();
    }
  }
}

// editWheelMode being 1 keeps a later hold from placing the wheel again, so just the hover restart
// remains.
TEST_F(Gesture, EditWheelIsShownOnce) {
  press(500, 400, 8.0);
  hold(500, 400, 9.5);
  clearTrace();
  hold(500, 400, 9.75);
  EXPECT_EQ(calls(), (Strings{"timerX", "timerX", kHideOption}));
}

// The pointer's y, the check box values expected of the three buttons, and the command and output
// expected when the button is released there.
struct Band {
  int y;
  int edit, link, quit;
  std::string action;
  std::string printed;
};

TEST_F(Gesture, EditWheelBands) {
  // The bands split at 8 pixels above and below the centre: 392 edits, 393 to 407 quits, 408
  // links. The printed tool shows the timing, since the deferred edit command runs after the tool
  // is given back and the link command runs while it is still current.
  const Band bands[] = {
      {392, 1, 0, 0, "evalDeferred(\"popUpEditMarkingMenu main\")",
       "edit main in selectSuperContext\n"},
      {393, 0, 0, 1, "", ""},
      {400, 0, 0, 1, "", ""},
      {407, 0, 0, 1, "", ""},
      {408, 0, 1, 0, "OVK_LinkMenu main", "link main in haloDeckContext1\n"},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.y);
    ringShown(8.0);
    hold(500, 400, 9.5);
    ASSERT_EQ(ctx.editWheelMode, 1.0);
    clearTrace();
    // All these points are within 20 pixels of the centre, so the drag highlights a choice and the
    // wheel stays up for the release.
    drag(500, b.y, 9.625);
    const Strings d = calls();
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[1].rfind("symbolCheckBox -e -v ", 0), 0u) << d[1];
    EXPECT_EQ(sim.ui().findControl("OVKEditButton")->value, b.edit);
    EXPECT_EQ(sim.ui().findControl("OVKLinkButton")->value, b.link);
    EXPECT_EQ(sim.ui().findControl("OVKQuitButton")->value, b.quit);
    EXPECT_EQ(ctx.editWheelMode, 1.0);

    sim.mel().clearOutput();
    clearTrace();
    release(500, b.y, 9.75);
    const Strings r = calls();
    ASSERT_GE(r.size(), 3u);
    // Quitting still issues a command, an empty one, so the choice occupies the same place in the
    // trace for all three bands.
    EXPECT_EQ(r[1], b.action);
    EXPECT_EQ(r[2], kHideOverlays);  // the choice runs before the ring is hidden
    EXPECT_EQ(r.back(), kRestore);
    EXPECT_EQ(undoCount(r), 0u);
    EXPECT_EQ(sim.output(), b.printed);
    expectGestureOver();
  }
}

TEST_F(Gesture, EditWheelHighlightTexts) {
  // The texts are compared exactly, down to the trailing space that the quit text lacks.
  const std::pair<int, const char*> texts[] = {
      {392,
       "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
       "symbolCheckBox -e -v 0 OVKQuitButton ; "},
      {400,
       "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
       "symbolCheckBox -e -v 1 OVKQuitButton ;"},
      {408,
       "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
       "symbolCheckBox -e -v 0 OVKQuitButton ; "}};
  ctx.centerX = 500;
  ctx.centerY = 400;
  for (const auto& t : texts) {
    SCOPED_TRACE(testing::Message() << "pointer at y " << t.first);
    // editWheelChoice takes the vertical position from the host's cursor; the distance handed to
    // it does not select the band.
    mel("simCursor 500 " + std::to_string(t.first) + ";");
    clearTrace();
    ctx.editWheelChoice(8.0, 1);
    EXPECT_EQ(calls(), Strings{t.second});
  }
}

// The wheel's reach: a distance of 25 or more closes it and runs nothing.
TEST_F(Gesture, EditWheelReachIsBelowTwentyFive) {
  // nextafter gives the doubles right below and right above 25, so the limit is tested as tightly
  // as the type allows. The cursor stays at the centre, which shows that the reach is judged by
  // the distance passed in.
  const double distances[] = {std::nextafter(25.0, 0.0), 25.0, std::nextafter(25.0, 26.0)};
  ctx.centerX = 500;
  ctx.centerY = 400;
  mel("simCursor 500 400;");
  for (int highlightOnly = 0; highlightOnly < 2; ++highlightOnly) {
    for (double d : distances) {
      SCOPED_TRACE(testing::Message() << "highlightOnly " << highlightOnly << ", distance " << d);
      ctx.editWheelMode = 1.0;
      clearTrace();
      ctx.editWheelChoice(d, highlightOnly);
      const Strings c = calls();
      // Each call issues one command in either mode: the hide when out of reach, otherwise the
      // highlight or the empty command of the quit band.
      ASSERT_EQ(c.size(), 1u);
      EXPECT_EQ(c[0] == kHideEditWheel, d >= 25.0) << d;
      EXPECT_EQ(ctx.editWheelMode, d >= 25.0 ? 0.0 : 1.0);
    }
  }
}

// The wheel came up at the centre; the release comes with no drag in between.
TEST_F(Gesture, ReleaseAfterTheWheelShowedRunsNothingWhenOutOfReach) {
  // (24, 6) is 24.74 out and only 6 below the centre, so it falls in the quit band and issues the
  // empty command. (100, 0) would normally run iconMove, but with the wheel up the release merely
  // closes it.
  const Offset cases[] = {{24, 6, true}, {25, 0, false}, {25, 1, false}, {100, 0, false}};
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    press(500, 400, 1.0);
    hold(500, 400, 2.5);
    ASSERT_EQ(ctx.editWheelMode, 1.0);
    clearTrace();
    release(500 + c.dx, 400 + c.dy, 2.75);
    const Strings r = calls();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1], c.passes ? "" : kHideEditWheel) << c.dx;
    EXPECT_EQ(undoCount(r), 0u);
    EXPECT_FALSE(ran("move"));
    expectGestureOver();
  }
}

// Within 20 pixels the wheel stays and its choice follows the pointer; between 20
// and 25 over a filled slot the choice is highlighted, then the slot closes it.
TEST_F(Gesture, DragsInsideTheWheel) {
  ringShown(8.0);
  hold(500, 400, 9.5);
  clearTrace();
  // At 22 pixels both paths apply: the distance is below 25, so the choice is highlighted, and
  // above 20, so slot 2 is highlighted too, and a highlight starts by hiding the wheel.
  drag(522, 400, 9.625);
  const Strings d = calls();
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[1].rfind("symbolCheckBox", 0), 0u);
  EXPECT_EQ(d[2], kHideEditWheel);
  EXPECT_EQ(ctx.editWheelMode, 0.0);
}

TEST_F(Gesture, DragsWithinTwentyKeepTheWheel) {
  ringShown(8.0);
  hold(500, 400, 9.5);
  clearTrace();
  // Exactly 20 pixels is not beyond the highlight limit, so slot 0 is ignored. Hiding the overlays
  // does not touch the edit wheel, which stays in mode 1.
  drag(500, 380, 9.625);  // 20 out, over slot 0
  EXPECT_EQ(calls(), (Strings{"timerX",
                              "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 "
                              "OVKLinkButton ; symbolCheckBox -e -v 0 OVKQuitButton ; ",
                              kHideOverlays}));
  EXPECT_EQ(ctx.editWheelMode, 1.0);
}

TEST_F(Gesture, FirstDragIsConsumedEvenOverASubMenuIcon) {
  press(500, 400, 1.0);
  clearTrace();
  drag(500, 480, 1.25);
  EXPECT_EQ(calls(), Strings{});
  EXPECT_EQ(ctx.dragArmed, 1);
  // A consumed drag does not count as movement, so the hover time is still that of the press.
  EXPECT_EQ(ctx.lastMoveTime, 1.0);
  EXPECT_EQ(ctx.currentMenu, "main");
  // The same point now enters the sub-menu, and the pointer's position becomes the new centre,
  // hence centerY 480.
  drag(500, 480, 1.5);
  EXPECT_EQ(ctx.currentMenu, "tools");
  EXPECT_EQ(ctx.lastPopupSlot, 4);
  EXPECT_EQ(ctx.centerY, 480);
}

TEST_F(Gesture, SubMenuEntryWithTheRingLaysItOutAgainAndHidesTheOverlays) {
  ringShown(1.0);
  clearTrace();
  drag(500, 460, 1.5);
  const Strings d = calls();
  ASSERT_GE(d.size(), 2u);
  // The ring is centred on (500, 460) now, so the window of slot 4 has its top at 439 + 60 = 499.
  EXPECT_TRUE(has(d, "window -e -tlc 499 485 OVK_ContainerWindow4"));
  EXPECT_EQ(d[d.size() - 2], offScreen(7));  // the layout ends with the last slot
  EXPECT_EQ(d.back(), kHideOverlays);
  EXPECT_EQ(corner("OVK_ContainerWindow4"), std::make_pair(485, 499));
  EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(0, -50));
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(0, -50));
  // Entering swaps the controls as well: the icons of tools are shown and those of main are
  // hidden.
  EXPECT_TRUE(visible("iconPaint"));
  EXPECT_FALSE(visible("iconSub"));
}

TEST_F(Gesture, SubMenuBeforeTheRingIsLaidOutAtTheNextHold) {
  press(500, 400, 1.0);
  drag(500, 400, 1.125);
  drag(500, 480, 1.25);
  // Entering a sub-menu before any hold loads its icons but places no window, so all eight are
  // still parked.
  for (int s = 0; s < kSlotCount; ++s)
    EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(s)), std::make_pair(0, -50));
  hold(500, 480, 1.5);
  // Laid out around y 480, slots 4 and 5 move down by 80 from their places at y 400: 439 becomes
  // 519 and 422 becomes 502. Slot 2 is empty in tools and stays parked.
  EXPECT_EQ(corner("OVK_ContainerWindow4"), std::make_pair(485, 519));
  EXPECT_EQ(corner("OVK_ContainerWindow5"), std::make_pair(442, 502));
  EXPECT_EQ(corner("OVK_ContainerWindow2"), std::make_pair(0, -50));
}

// A quick release near the new centre runs the sub-menu's icon in the slot through
// which it was entered.
TEST_F(Gesture, QuickReleaseAfterASubMenuEntry) {
  // Guards the boundary row below: if the subtraction rounded to anything but the double written
  // 0.4, the release at 0.9 would no longer test the exact limit.
  ASSERT_EQ(0.9 - 0.5, 0.4);
  // A quick release needs less than 0.4 s since the entry and less than 30 pixels from the new
  // centre. The marker query is null where no slot is tried, as with an empty one.
  struct Case {
    int enterX, enterY;  // through slot 4, 5 or 7
    int releaseDx, releaseDy;
    double at;
    const char* runs;
    const char* markerQuery;  // the sub-menu test of the slot run, if any
  } cases[] = {
      {500, 460, 0, 0, 0.9 - kTick, "paint", "picture -q -vis OVK_Container4SubMenuIcon"},
      {500, 460, 0, 0, 0.9, nullptr, nullptr},
      {500, 460, 0, 0, 0.9 + kTick, nullptr, nullptr},
      {500, 460, 29, 7, 0.75, "paint", "picture -q -vis OVK_Container4SubMenuIcon"},  // 29.83
      {500, 460, 30, 0, 0.75, nullptr, nullptr},  // 30 out: neither release
      {500, 460, 30, 1, 0.75, nullptr, nullptr},  // 30.02 out over tools' empty slot 2
      // tools' slot 5 is a sub-menu icon
      {455, 445, 0, 0, 0.75, nullptr, "picture -q -vis OVK_Container5SubMenuIcon"},
      {455, 355, 0, 0, 0.75, nullptr, nullptr},  // tools' slot 7 is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enterX) + "," + std::to_string(c.enterY) + " " + num(c.at));
    press(500, 400, 0.25);
    // Consumed to arm the tracking, so that the next drag can enter the sub-menu.
    drag(500, 400, 0.375);
    drag(c.enterX, c.enterY, 0.5);
    ASSERT_EQ(ctx.currentMenu, "tools");
    // The time limit is measured from here and not from the press at 0.25.
    ASSERT_EQ(ctx.menuEnterTime, 0.5);
    sim.mel().clearOutput();
    clearTrace();
    release(c.enterX + c.releaseDx, c.enterY + c.releaseDy, c.at);
    EXPECT_EQ(sim.output(), c.runs ? std::string(c.runs) + " ran\n" : std::string());
    const Strings r = calls();
    EXPECT_EQ(undoCount(r), c.runs ? 1u : 0u);
    ASSERT_GE(r.size(), 2u);
    // A slot that is tried has its sub-menu marker queried before anything else, so the command
    // after the timer read tells whether the release picked a slot at all.
    EXPECT_EQ(r[1], c.markerQuery ? c.markerQuery : kHideOverlays);
    expectGestureOver();
  }
}

// The entry does not carry over: a tap at the next press, within 0.4 s of it, runs
// nothing of that press's menu.
TEST_F(Gesture, QuickReleaseDoesNotCarryOverToTheNextPress) {
  press(500, 400, 0.25);
  drag(500, 400, 0.375);
  drag(500, 460, 0.5);
  release(560, 460, 0.5625);  // far out over an empty slot: nothing
  EXPECT_EQ(sim.output(), "");
  mel("simButton left 0;");
  // The release that follows comes 0.25 s after the entry at 0.5 and at the centre. If the press
  // kept the entry, both limits would be met and slot 4 would print "mid ran".
  press(500, 400, 0.625);  // the middle menu, slot 4 an ordinary command
  release(500, 400, 0.75);
  EXPECT_EQ(sim.output(), "");
  expectGestureOver();
}

struct Buttons {
  bool left, middle;
  const char* menu;
};

TEST_F(Gesture, MenuFollowsTheLeftButtonState) {
  // The left button wins when both are down, and with neither down the press falls back to the
  // middle menu.
  const Buttons cases[] = {{true, false, "main"},
                           {true, true, "main"},
                           {false, true, "middle"},
                           {false, false, "middle"}};
  for (const Buttons& b : cases) {
    SCOPED_TRACE(testing::Message() << "left " << b.left << ", middle " << b.middle);
    // Sets the button state on the desktop rather than in the event, because that state is what
    // the press looks at.
    sim.desktop().setButton(halodeck::sim::Button::Left, b.left);
    sim.desktop().setButton(halodeck::sim::Button::Middle, b.middle);
    clearTrace();
    press(500, 400, 1.0);
    const Strings c = calls();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[1], std::string("string $fakeStringArray[] =$gOVK_") + b.menu);
    EXPECT_EQ(ctx.currentMenu, b.menu);
    release(500, 400, 1.25);
  }
}

TEST_F(Gesture, MenuChangedDuringAPressTakesEffectAtTheNext) {
  press(500, 400, 1.0);
  // The new name is only noted for later. The release below must still run iconMove, which exists
  // in main and not in middle.
  ctx.setLeftMenu("middle");
  EXPECT_EQ(ctx.currentMenu, "main");
  release(540, 400, 1.25);
  EXPECT_TRUE(ran("move"));
  press(500, 400, 2.0);
  EXPECT_EQ(ctx.currentMenu, "middle");
}

TEST_F(Gesture, EmptyMenuStillEndsTheGesture) {
  // Empties all slots, so every step of the gesture meets a slot with no icon; the tool must be
  // given back even so.
  setMenu("main", {"", "", "", "", "", "", "", ""});
  press(500, 400, 1.0);
  hold(500, 400, 1.125);
  drag(500, 400, 1.25);
  drag(560, 400, 1.375);
  hold(560, 400, 1.5);
  release(560, 400, 1.625);
  EXPECT_EQ(undoCount(calls()), 0u);
  EXPECT_EQ(sim.currentTool(), "selectSuperContext");
  expectGestureOver();
}

TEST_F(Gesture, ReleaseAtThirtyRunsNothing) {
  // 29.83, exactly 30 and 30.02 pixels out, all over slot 2. The limit is open here too, so 30
  // itself runs nothing.
  const Offset cases[] = {{29, 7, false}, {30, 0, false}, {30, 1, true}};
  for (const Offset& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    press(500, 400, 1.0);
    // Needed because ran() searches the whole output, and text from an earlier round would count
    // as a run.
    sim.mel().clearOutput();
    release(500 + c.dx, 400 + c.dy, 1.25);
    EXPECT_EQ(ran("move"), c.passes) << c.dx << "," << c.dy;
    EXPECT_EQ(sim.currentTool(), "selectSuperContext");
    expectGestureOver();
  }
}

}  // namespace
}  // namespace ringtest
