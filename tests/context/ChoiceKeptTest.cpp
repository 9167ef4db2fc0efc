// Gestures that must keep the user's choice, end to end: the edit wheel comes up only
// within its reach, an icon that cannot be shown or read is an empty slot, a quick
// release counts only a sub-menu entered in its own gesture, a sub-menu entered
// before the ring is laid out hides the icons of the menu it leaves, and a slot
// command that fails is not queued. Each table checks the trace command by command
// and the UI model afterwards.
#include <algorithm>

#include "CommandGrammar.h"
#include "RingFixture.h"
#include "mel/MelString.h"

namespace ringtest {
namespace {

using Strings = std::vector<std::string>;

const char* const kShowEditWheel = "window -e -tlc 378 480 OVKEditWheelWindow";
const char* const kHighlightQuit =
    "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
    "symbolCheckBox -e -v 1 OVKQuitButton ;";
const char* const kHighlightEdit =
    "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
    "symbolCheckBox -e -v 0 OVKQuitButton ; ";

Strings operator+(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string queued(const std::string& icon) {
  return "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c " + icon + "`)) \"OVK\" ";
}

std::string markerQuery(int slot) {
  return "picture -q -vis OVK_Container" + std::to_string(slot) + "SubMenuIcon";
}

// What hideWheel issues for these names of the menu on show and the menu left.
Strings hideWheelCommands(const Strings& shown, const Strings& left = Strings()) {
  Strings c = {kHideOverlays, kHideEditWheel};
  for (int s = 0; s < kSlotCount; ++s) {
    c.push_back(offScreen(s));
    if (size_t(s) < shown.size() && !shown[s].empty()) c.push_back("control -e -vis 0 " + shown[s]);
    if (size_t(s) < left.size() && !left[s].empty()) c.push_back("control -e -vis 0 " + left[s]);
  }
  return c;
}

Strings releaseEnd(const Strings& shown, const Strings& left = Strings()) {
  return hideWheelCommands(shown, left) + Strings{kRestoreQuery, kRestore};
}

const Strings kMain = {"iconUp", "", "iconMove", "", "iconSub", "", "", ""};
const Strings kTools = {"", "", "", "", "iconPaint", "iconNest", "", ""};
const Strings kOther = {"", "", "", "", "iconDeep", "", "", ""};

// Menus around the centre (500, 400): main has ordinary commands up (slot 0) and
// right (slot 2) and opens "tools" down (slot 4); tools opens "other" down-left
// (slot 5); the middle menu has an ordinary command down.
class ChoiceKept : public RingTest {
 protected:
  ChoiceKept() {
    addIcon(0, {"iconUp", "print \"up ran\\n\"", "None", "Up"});
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
    addIcon(4, {"iconSub", "PopupSubMenu_tools", "None", "Sub"});
    addIcon(4, {"iconPaint", "print \"paint ran\\n\"", "None", "Paint"});
    addIcon(5, {"iconNest", "PopupSubMenu_other", "None", "Nest"});
    addIcon(4, {"iconDeep", "print \"deep ran\\n\"", "None", "Deep"});
    addIcon(4, {"iconMid", "print \"mid ran\\n\"", "None", "Mid"});
    setMenu("main", kMain);
    setMenu("tools", kTools);
    setMenu("other", kOther);
    setMenu("middle", {"", "", "", "", "iconMid", "", "", ""});
    // Hidden, as menu scripts make them, so that each show and hide is seen.
    mel("control -e -vis 0 iconUp; control -e -vis 0 iconMove; control -e -vis 0 iconSub; "
        "control -e -vis 0 iconPaint; control -e -vis 0 iconNest; control -e -vis 0 iconDeep; "
        "control -e -vis 0 iconMid;");
    clearTrace();
  }
  // Press at the centre, lay the ring out, consume the first drag: Ring shown.
  void ringShown(double t) {
    press(500, 400, t);
    hold(500, 400, t + 0.125);
    drag(500, 400, t + 0.25);
  }
  // Press at the centre and consume the first drag, the ring not laid out.
  void tracking(double t) {
    press(500, 400, t);
    drag(500, 400, t + 0.125);
  }
  void expectVisible(const Strings& icons, bool shown) {
    for (const std::string& icon : icons) {
      if (icon.empty()) continue;
      EXPECT_EQ(visible(icon), shown) << icon;
    }
  }
};

// A hold more than a second after the press brings the edit wheel up only when the
// pointer rests less than 25 px from the centre, where its choice is taken; resting
// elsewhere, a release runs what lies under the pointer.
TEST_F(ChoiceKept, EditWheelComesUpOnlyWithinItsReach) {
  struct Row {
    const char* name;
    int dx, dy;
    const char* boxes;    // the check boxes the wheel comes up with, or none
    std::string action;   // the first command of the release after its timer read
    const char* printed;  // what the release's command printed
    bool queued;          // whether it went into the recent-command queue
  } rows[] = {
      {"at the centre", 0, 0, kHighlightQuit, "", "", false},
      {"24.7 px out", 24, 6, kHighlightQuit, "", "", false},
      {"12 px up", 0, -12, kHighlightEdit, "evalDeferred(\"popUpEditMarkingMenu main\")",
       "edit main in selectSuperContext\n", false},
      {"exactly 25 px out", 25, 0, nullptr, kHideOverlays, "", false},
      {"on slot 2, 60 px right", 60, 0, nullptr, markerQuery(2), "move ran\n", true},
      {"beyond slot 0, 100 px up", 0, -100, nullptr, markerQuery(0), "up ran\n", true},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    press(500, 400, t);
    hold(500, 400, t + 0.125);  // lays the ring out
    clearTrace();
    hold(500 + row.dx, 400 + row.dy, t + 1.5);
    if (row.boxes) {
      EXPECT_EQ(calls(), (Strings{"timerX", kShowEditWheel, row.boxes, "timerX", kHideOption}));
      EXPECT_EQ(ctx.editWheelMode, 1.0);
      EXPECT_EQ(corner("OVKEditWheelWindow"), std::make_pair(480, 378));
    } else {
      EXPECT_EQ(calls(), (Strings{"timerX", "timerX", kHideOption}));
      EXPECT_EQ(ctx.editWheelMode, 0.0);
      EXPECT_EQ(corner("OVKEditWheelWindow"), std::make_pair(0, -50));
    }
    sim.mel().clearOutput();
    clearTrace();
    release(500 + row.dx, 400 + row.dy, t + 1.625);
    const Strings r = calls();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], "timerX");
    EXPECT_EQ(r[1], row.action);
    EXPECT_EQ(sim.output(), row.printed);
    EXPECT_EQ(sim.ui().recentCommands.size(), row.queued ? 1u : 0u);
    sim.ui().recentCommands.clear();
    expectGestureOver();
    t += 10.0;
  }
}

// Once the pointer comes within reach, a later hold brings the wheel up, and from
// then on it behaves as before: a drag out of reach closes it.
TEST_F(ChoiceKept, EditWheelComesUpWhenThePointerReturns) {
  press(500, 400, 10.0);
  hold(500, 400, 10.125);
  hold(560, 400, 11.5);
  ASSERT_EQ(ctx.editWheelMode, 0.0);
  drag(560, 400, 11.625);  // consumed
  drag(510, 400, 11.75);   // back within reach, over no slot at 10 px
  clearTrace();
  hold(510, 400, 12.0);
  EXPECT_EQ(calls(), (Strings{"timerX", kShowEditWheel, kHighlightQuit, "timerX", kHideOption}));
  EXPECT_EQ(ctx.editWheelMode, 1.0);
  clearTrace();
  drag(530, 400, 12.125);
  const Strings d = calls();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[1], kHideEditWheel);
  EXPECT_EQ(ctx.editWheelMode, 0.0);
  release(560, 400, 12.25);
  EXPECT_EQ(sim.output(), "move ran\n");
  expectGestureOver();
}

// An icon whose control cannot be shown, or whose command cannot be read, leaves its
// slot empty for the menu: nothing more is issued for it, it is not laid out or
// highlighted, and crossing it puts nothing in doubt, so a release over a good
// icon elsewhere runs that icon.
TEST_F(ChoiceKept, IconThatCannotBeShownOrReadIsAnEmptySlot) {
  mel("setParent OVK_Container2Layout; picture picTwo; symbolCheckBox boxTwo;");
  struct Row {
    const char* name;
    std::string entry;  // slot 2 of main
    Strings slotTwo;    // what the press issues for slot 2
    bool controlLeftVisible;
  } rows[] = {
      {"names no control", "iconMvoe", {offScreen(2), "control -e -vis 1 iconMvoe"}, false},
      {"names a picture",
       "picTwo",
       {offScreen(2), "control -e -vis 1 picTwo", "iconTextButton -q -c picTwo",
        "control -e -vis 0 picTwo"},
       false},
      {"names a check box",
       "boxTwo",
       {offScreen(2), "control -e -vis 1 boxTwo", "iconTextButton -q -c boxTwo",
        "control -e -vis 0 boxTwo"},
       false},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Strings names = kMain;
    names[2] = row.entry;
    setMenu("main", names);
    clearTrace();
    press(500, 400, t);
    EXPECT_EQ(calls(), (Strings{"timerX", "string $fakeStringArray[] =$gOVK_main"} +
                        filledSlot(0, "iconUp", 0, 0) + Strings{offScreen(1)} + row.slotTwo +
                        Strings{offScreen(3)} + filledSlot(4, "iconSub", 0, 1) +
                        Strings{offScreen(5), offScreen(6), offScreen(7)}));
    EXPECT_EQ(ctx.slotCommands[2], "");
    EXPECT_EQ(ctx.slotOptionCommands[2], "");
    EXPECT_EQ(ctx.slotHasOption[2], 0);
    if (sim.ui().findControl(row.entry)) {
      EXPECT_EQ(visible(row.entry), row.controlLeftVisible);
    }

    clearTrace();
    hold(500, 400, t + 0.125);
    Strings layout;
    for (int s = 0; s < kSlotCount; ++s) {
      layout.push_back(offScreen(s));
      if (s == 0) layout.push_back("window -e -tlc 320 484 OVK_ContainerWindow0");
      if (s == 4) layout.push_back("window -e -tlc 439 485 OVK_ContainerWindow4");
    }
    EXPECT_EQ(calls(), layout + Strings({"timerX", "timerX", kHideOption}));
    EXPECT_EQ(corner("OVK_ContainerWindow2"), std::make_pair(0, -50));

    drag(500, 400, t + 0.25);  // consumed
    clearTrace();
    drag(560, 400, t + 0.375);  // 60 px out over slot 2
    EXPECT_EQ(calls(), (Strings{"timerX", kHideOverlays}));
    EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(0, -50));
    EXPECT_EQ(ctx.known.gesture, 1);
    drag(500, 340, t + 0.5);  // 60 px up over slot 0
    EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(482, 317));

    sim.mel().clearOutput();
    clearTrace();
    release(500, 340, t + 0.625);
    Strings shown = names;
    shown[2] = "";
    EXPECT_EQ(calls(),
              (Strings{"timerX", markerQuery(0), "[undo] print \"up ran\\n\"", queued("iconUp")} +
               releaseEnd(shown)));
    EXPECT_EQ(sim.output(), "up ran\n");
    expectGestureOver();
    EXPECT_EQ(ctx.pendingHides.length(), 0u);

    // Nothing of the slot is issued again at the next press.
    clearTrace();
    press(500, 400, t + 1.0);
    const Strings again = calls();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], "timerX");
    release(500, 400, t + 1.125);
    sim.ui().recentCommands.clear();
    t += 10.0;
  }
}

// A sub-menu whose name is not a plain word is shown empty, as one whose array
// cannot be fetched: the menu left is not shown again under its name (and the name
// of one whose array cannot be fetched is taken back from the shared globals).
TEST_F(ChoiceKept, SubMenuWithoutAPlainNameIsShownEmpty) {
  addIcon(4, {"iconBad", "PopupSubMenu_no such menu", "None", "Bad"});
  addIcon(4, {"iconGone", "PopupSubMenu_gone", "None", "Gone"});
  struct Row {
    const char* name;
    std::string icon;
    Strings label;  // the label window's commands for the icon
    Strings entry;  // what the entry issues between its timer read and the hide
  } rows[] = {
      {"not a plain word",
       "iconBad",
       {"iconTextButton -e -iol \"Bad\" InfoTextWindowTextButton", "window -e -w 28 InfoTextWindow",
        "window -e -tlc 388 491 InfoTextWindow"},
       {"timerX"}},
      {"no array",
       "iconGone",
       {"iconTextButton -e -iol \"Gone\" InfoTextWindowTextButton",
        "window -e -w 34 InfoTextWindow", "window -e -tlc 388 488 InfoTextWindow"},
       // The name is taken back, so that the shared globals agree.
       {"$gOVKMCurrentMenu =\"gone\"", "timerX", "$gOVKCurrentIcon = $gOVK_gone",
        "$gOVKMCurrentMenu =\"\"", "clear($gOVKCurrentIcon)"}},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Strings names = kMain;
    names[4] = row.icon;
    setMenu("main", names);
    ringShown(t);
    clearTrace();
    drag(500, 460, t + 0.375);  // 60 px down over slot 4
    Strings expected = Strings{"timerX", kHideEditWheel, "iconTextButton -q -l " + row.icon} +
                       row.label +
                       Strings{"window -e -tlc 436 482 OVKActiveWindow", markerQuery(4),
                               "iconTextButton -q -c " + row.icon} +
                       row.entry + hideWheelCommands(Strings(), names);
    for (int s = 0; s < kSlotCount; ++s) expected.push_back(offScreen(s));  // the empty table
    for (int s = 0; s < kSlotCount; ++s) expected.push_back(offScreen(s));  // the layout
    expected.push_back(kHideOverlays);
    EXPECT_EQ(calls(), expected);
    // The take-back is of the shapes the plug-in's command grammar knows.
    halodeck::grammar::CommandReader reader;
    for (const std::string& c : calls()) EXPECT_EQ(reader.read(c, false, false).problem, "") << c;
    EXPECT_EQ(ctx.iconNames.length(), 0u);
    EXPECT_EQ(strings(ctx.slotCommands), Strings(kSlotCount, ""));
    expectVisible(names, false);
    for (int s = 0; s < kSlotCount; ++s)
      EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(s)), std::make_pair(0, -50)) << s;
    sim.mel().clearOutput();
    release(500, 460, t + 0.5);
    EXPECT_EQ(sim.output(), "");
    expectGestureOver();
    t += 10.0;
  }
}

// The quick release after a sub-menu entry belongs to the gesture that entered it: a
// press starts its own gesture with no entry, so a tap at once after a flick through
// a sub-menu runs nothing.
TEST_F(ChoiceKept, QuickReleaseCountsOnlyAnEntryOfItsOwnGesture) {
  struct Row {
    const char* name;
    bool sameGesture;
    bool leftButton;    // of the tap
    Strings tapAction;  // what the tap's release issues between its timer read and the hide
    const char* printed;
  } rows[] = {
      {"tap with the middle button", false, false, {}, ""},
      {"tap with the left button", false, true, {}, ""},
      {"release in the gesture of the entry",
       true,
       true,
       {markerQuery(4), "[undo] print \"paint ran\\n\"", queued("iconPaint")},
       "paint ran\n"},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tracking(t);
    drag(500, 460, t + 0.25);  // enters "tools" through slot 4
    ASSERT_EQ(ctx.currentMenu, "tools");
    ASSERT_EQ(ctx.menuEnterTime, t + 0.25);
    Strings shown = kTools;
    Strings left = kMain;
    if (!row.sameGesture) {
      release(500, 360, t + 0.3125);  // 100 px up from the entry, over tools' empty slot 0
      sim.mel().clearOutput();
      sim.ui().recentCommands.clear();
      if (!row.leftButton) mel("simButton left 0;");
      press(500, 400, t + 0.375);
      EXPECT_LT(ctx.menuEnterTime, -1.0e29);
      shown = row.leftButton ? kMain : Strings{"", "", "", "", "iconMid", "", "", ""};
      left = Strings();
    }
    clearTrace();
    // Within 0.4 s of the entry, at the centre of the ring on show.
    release(500, row.sameGesture ? 460 : 400, t + 0.4375);
    EXPECT_EQ(calls(), (Strings{"timerX"} + row.tapAction + releaseEnd(shown, left)));
    EXPECT_EQ(sim.output(), row.printed);
    EXPECT_EQ(sim.ui().recentCommands.size(), row.tapAction.empty() ? 0u : 1u);
    expectGestureOver();
    mel("simButton left 1;");
    sim.mel().clearOutput();
    sim.ui().recentCommands.clear();
    t += 10.0;
  }
}

// A sub-menu entered before the ring is laid out hides the icons of the menu it
// leaves, slot by slot, before its own table is built; with the ring on screen the
// hide of the whole ring has done so already.
TEST_F(ChoiceKept, SubMenuBeforeTheRingHidesTheMenuItLeaves) {
  const Strings entryTools = {"timerX",
                              markerQuery(4),
                              "iconTextButton -q -c iconSub",
                              "$gOVKMCurrentMenu =\"tools\"",
                              "timerX",
                              "$gOVKCurrentIcon = $gOVK_tools"};
  const Strings toolsTable = Strings{offScreen(0), offScreen(1), offScreen(2), offScreen(3)} +
                             filledSlot(4, "iconPaint", 0, 0) + filledSlot(5, "iconNest", 0, 1) +
                             Strings{offScreen(6), offScreen(7)};
  const Strings hideMain = {"control -e -vis 0 iconUp", "control -e -vis 0 iconMove",
                            "control -e -vis 0 iconSub"};
  struct Row {
    const char* name;
    std::string mainSlotTwo;
    Strings hides;  // the hides between the fetch of tools and its table
  } rows[] = {
      {"every icon of the menu left", "iconMove", hideMain},
      {"a slot emptied at the press has no icon to hide",
       "iconMvoe",
       {"control -e -vis 0 iconUp", "control -e -vis 0 iconSub"}},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Strings names = kMain;
    names[2] = row.mainSlotTwo;
    setMenu("main", names);
    tracking(t);
    clearTrace();
    drag(500, 460, t + 0.25);
    EXPECT_EQ(calls(), entryTools + row.hides + toolsTable);
    expectVisible({"iconUp", "iconMove", "iconSub"}, false);
    expectVisible(kTools, true);
    hold(500, 460, t + 0.375);  // the ring of tools around the entry
    EXPECT_EQ(corner("OVK_ContainerWindow4"), std::make_pair(485, 499));
    expectVisible({"iconUp", "iconMove", "iconSub"}, false);

    // A second entry before the ring: the press's menu stays hidden after the release.
    release(500, 460, t + 1.0);
    tracking(t + 2.0);
    drag(500, 460, t + 2.25);
    clearTrace();
    drag(455, 505, t + 2.375);  // 63.6 px down-left over tools' slot 5
    ASSERT_EQ(ctx.currentMenu, "other");
    const Strings c = calls();
    const Strings hideTools = {"control -e -vis 0 iconPaint", "control -e -vis 0 iconNest"};
    EXPECT_NE(std::search(c.begin(), c.end(), hideTools.begin(), hideTools.end()), c.end());
    release(455, 505, t + 3.0);
    expectVisible({"iconUp", "iconMove", "iconSub"}, false);
    expectVisible(kTools, false);
    expectVisible(kOther, false);
    expectGestureOver();
    t += 10.0;
  }
}

TEST_F(ChoiceKept, SubMenuWithTheRingOnScreenHidesOnlyThroughTheRingsHide) {
  ringShown(10.0);
  clearTrace();
  drag(500, 460, 10.375);
  const Strings c = calls();
  for (const char* icon : {"iconUp", "iconMove", "iconSub"})
    EXPECT_EQ(std::count(c.begin(), c.end(), std::string("control -e -vis 0 ") + icon), 1) << icon;
  expectVisible({"iconUp", "iconMove", "iconSub"}, false);
  expectVisible(kTools, true);
}

// A slot command that fails is not added to the recent-command queue, where "repeat
// last" would offer it again; one that runs is.
TEST_F(ChoiceKept, FailedSlotCommandIsNotQueued) {
  struct Row {
    const char* name;
    const char* command;
    bool queuedAfter;
  } rows[] = {
      {"a command that runs", "print \"move ran\\n\"", true},
      {"an unknown command", "noSuchCommand 3", false},
      {"an unbalanced quote", "print \"move ran", false},
      {"an error after some of it ran", "print \"move ran\\n\"; error \"stopped\";", false},
  };
  double t = 10.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mel(std::string("iconTextButton -e -c ") + halodeck::mel::melStringLiteral(row.command) +
        " iconMove;");
    sim.ui().recentCommands.clear();
    ringShown(t);
    drag(560, 400, t + 0.375);
    clearTrace();
    release(560, 400, t + 0.5);
    Strings expected = {"timerX", markerQuery(2), std::string("[undo] ") + row.command};
    if (row.queuedAfter) expected.push_back(queued("iconMove"));
    EXPECT_EQ(calls(), expected + releaseEnd(kMain));
    EXPECT_EQ(sim.ui().recentCommands.size(), row.queuedAfter ? 1u : 0u);
    expectGestureOver();
    t += 10.0;
  }
}

}  // namespace
}  // namespace ringtest
