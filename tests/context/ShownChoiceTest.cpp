// What the screen shows is what a release runs: the first hold that lays the ring
// out highlights the slot under the pointer, the edit wheel comes up with the check
// box of the choice a release there would make, and an icon without a doc tag has
// no option box. End to end through simEvent, checked against the trace and the UI
// model.
#include <algorithm>

#include "RingFixture.h"

namespace ringtest {
namespace {

using Strings = std::vector<std::string>;

const char* const kShowOption = "iconTextButton -e -visible 1 OVKOptionActiveButton;";
const char* const kOptionGivesBack = "if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;";
const char* const kHighlightEdit =
    "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
    "symbolCheckBox -e -v 0 OVKQuitButton ; ";
const char* const kHighlightLink =
    "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 1 OVKLinkButton ; "
    "symbolCheckBox -e -v 0 OVKQuitButton ; ";
const char* const kHighlightQuit =
    "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
    "symbolCheckBox -e -v 1 OVKQuitButton ;";

bool has(const Strings& calls, const std::string& command) {
  return std::find(calls.begin(), calls.end(), command) != calls.end();
}

Strings tail(const Strings& calls, size_t n) {
  return calls.size() < n ? calls : Strings(calls.end() - static_cast<long>(n), calls.end());
}

// The ring around (500, 400): slot 0 up has an option box, 2 right is a plain
// command, 4 down opens a sub-menu, 6 left has an option box; 1, 3, 5 and 7 are empty.
class ShownChoice : public RingTest {
 protected:
  ShownChoice() {
    addIcon(0, {"iconUp", "print \"up ran\\n\"", "print \"up options\\n\"", "Up"});
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
    addIcon(4, {"iconSub", "PopupSubMenu_tools", "None", "Sub"});
    addIcon(6, {"iconOpt", "print \"opt ran\\n\"", "print \"opt options\\n\"", "Opt"});
    addIcon(4, {"iconPaint", "print \"paint ran\\n\"", "None", "Paint"});
    setMenu("main", {"iconUp", "", "iconMove", "", "iconSub", "", "iconOpt", ""});
    setMenu("tools", {"", "", "", "", "iconPaint", "", "", ""});
    ctx.setOptionBoxDelay(0.25);
    clearTrace();
  }
};

// The commands with which highlightSlot frames a slot whose label is `label`, the
// ring centred on (500, 400).
Strings highlightCommands(const std::string& icon, const std::string& label, int frameLeft,
                          int frameTop) {
  const int width = static_cast<int>(label.size()) * 6 + 10;
  const int left = 500 - width / 2 + 5;
  return {kHideEditWheel,
          "iconTextButton -q -l " + icon,
          "iconTextButton -e -iol \"" + label + "\" InfoTextWindowTextButton",
          "window -e -w " + std::to_string(width) + " InfoTextWindow",
          "window -e -tlc 388 " + std::to_string(left) + " InfoTextWindow",
          "window -e -tlc " + std::to_string(frameTop) + " " + std::to_string(frameLeft) +
              " OVKActiveWindow"};
}

struct FirstHoldRow {
  const char* name;
  int dx, dy;
  const char* icon;  // the slot highlighted, or null for none
  const char* label;
  int frameLeft, frameTop;
};

// A press, a quick move out (only drag events, so the ring is not laid out yet),
// then the first hold a little further out: it lays the ring out with the slot under the pointer
// framed and labelled, as a drag there would have; the hover restart follows as before.
TEST_F(ShownChoice, FirstHoldHighlightsTheSlotUnderThePointer) {
  const FirstHoldRow rows[] = {
      {"50 px right, over Move", 50, 0, "iconMove", "Move", 542, 377},
      {"21 px right", 21, 0, "iconMove", "Move", 542, 377},
      {"exactly 20 px right", 20, 0, nullptr, "", 0, 0},
      {"at the centre", 0, 0, nullptr, "", 0, 0},
      {"over an empty slot", 35, -35, nullptr, "", 0, 0},
      {"60 px down, over a sub-menu icon", 0, 60, "iconSub", "Sub", 482, 436},
      {"40 px left, over an option box", -40, 0, "iconOpt", "Opt", 422, 377},
  };
  double t = 10.0;
  for (const FirstHoldRow& row : rows) {
    SCOPED_TRACE(row.name);
    press(500, 400, t);
    drag(500 + row.dx / 2, 400 + row.dy / 2, t + 0.0625);  // consumed
    // Three quarters of the way, so that no drag goes beyond 50 px into a sub-menu.
    drag(500 + row.dx * 3 / 4, 400 + row.dy * 3 / 4, t + 0.125);
    clearTrace();
    hold(500 + row.dx, 400 + row.dy, t + 0.25);
    const Strings c = calls();
    Strings expected;
    if (row.icon) expected = highlightCommands(row.icon, row.label, row.frameLeft, row.frameTop);
    const Strings rest = {"timerX", "timerX", kHideOption};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(tail(c, expected.size()), expected);
    // The highlight comes after the whole layout, and only once.
    EXPECT_EQ(std::count(c.begin(), c.end(), kHideEditWheel), row.icon ? 1 : 0);
    if (row.icon) {
      EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(row.frameLeft, row.frameTop));
    }
    // A hold enters no sub-menu, and does not even ask for the marker.
    EXPECT_EQ(ctx.currentMenu, "main");
    EXPECT_FALSE(has(c, "picture -q -vis OVK_Container4SubMenuIcon"));
    EXPECT_EQ(ctx.wheelShown, 1);
    release(500, 400, t + 0.375);
    expectGestureOver();
    t += 1.0;
  }
}

TEST_F(ShownChoice, LaterHoldsDoNotHighlight) {
  press(500, 400, 10.0);
  hold(500, 400, 10.125);  // lays the ring out at the centre
  clearTrace();
  hold(550, 400, 10.25);
  EXPECT_EQ(calls(), (Strings{"timerX", "timerX", kHideOption}));
}

// The example's fault: a quick move onto an icon with an option box and a rest. The
// option-box button now comes up inside a frame that stands on screen round the
// slot, with the label at the centre, and the release runs the command shown.
TEST_F(ShownChoice, OptionBoxIsArmedInSight) {
  press(500, 400, 10.0);
  drag(480, 400, 10.05);  // consumed
  drag(450, 400, 10.1);   // 50 px left, over Opt; the ring is not laid out yet
  hold(450, 400, 10.2);   // lays the ring out; the rest on Opt starts now
  clearTrace();
  hold(450, 400, 10.5);  // more than the 0.25 s delay
  EXPECT_EQ(calls(), (Strings{"timerX", kShowOption}));
  EXPECT_EQ(ctx.optionArmed, 1.0);
  EXPECT_TRUE(visible("OVKOptionActiveButton"));
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(422, 377));
  EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(491, 388));
  EXPECT_EQ(sim.ui().findControl("InfoTextWindowTextButton")->overlayLabel, "Opt");
  clearTrace();
  release(450, 400, 10.6);
  const Strings r = calls();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[1], kOptionGivesBack);
  EXPECT_EQ(r[2], "print \"opt options\\n\"");
  EXPECT_EQ(sim.output(), "opt options\n");
  EXPECT_TRUE(sim.undoRecord().empty());
  expectGestureOver();
}

struct WheelRow {
  const char* name;
  int dx, dy;
  const char* boxes;  // the command right after the wheel is shown
  int edit, link, quit;
  std::string action;  // what a release at the same place runs first
};

// The wheel comes up with the check box of the band under the pointer ticked,
// whatever an earlier gesture left ticked; it stays up. (Beyond its reach it does not
// come up at all: ChoiceKeptTest.)
TEST_F(ShownChoice, EditWheelShowsTheChoiceOfItsHold) {
  const WheelRow rows[] = {
      {"12 px up: edit", 0, -12, kHighlightEdit, 1, 0, 0,
       "evalDeferred(\"popUpEditMarkingMenu main\")"},
      {"at the centre: quit", 0, 0, kHighlightQuit, 0, 0, 1, ""},
      {"12 px down: link", 0, 12, kHighlightLink, 0, 1, 0, "OVK_LinkMenu main"},
      {"24.7 px out, level: quit", 24, 6, kHighlightQuit, 0, 0, 1, ""},
  };
  double t = 10.0;
  for (const WheelRow& row : rows) {
    SCOPED_TRACE(row.name);
    // What a previous gesture over "edit" left behind.
    mel("symbolCheckBox -e -v 1 OVKEditButton; symbolCheckBox -e -v 0 OVKLinkButton; "
        "symbolCheckBox -e -v 0 OVKQuitButton;");
    press(500, 400, t);
    hold(500, 400, t + 0.125);  // lays the ring out
    clearTrace();
    hold(500 + row.dx, 400 + row.dy, t + 1.5);
    EXPECT_EQ(calls(), (Strings{"timerX", "window -e -tlc 378 480 OVKEditWheelWindow", row.boxes,
                                "timerX", kHideOption}));
    EXPECT_EQ(sim.ui().findControl("OVKEditButton")->value, row.edit);
    EXPECT_EQ(sim.ui().findControl("OVKLinkButton")->value, row.link);
    EXPECT_EQ(sim.ui().findControl("OVKQuitButton")->value, row.quit);
    EXPECT_EQ(ctx.editWheelMode, 1.0);
    EXPECT_EQ(corner("OVKEditWheelWindow"), std::make_pair(480, 378));
    clearTrace();
    release(500 + row.dx, 400 + row.dy, t + 1.625);
    const Strings r = calls();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1], row.action);
    EXPECT_TRUE(sim.undoRecord().empty());
    expectGestureOver();
    t += 10.0;
  }
}

struct DocTagRow {
  const char* docTag;
  bool option;
};

// Only an empty doc tag joins "None" as no option box; every other text, other
// spellings of "None" included, is the icon's option-box command.
TEST_F(ShownChoice, EmptyDocTagMeansNoOptionBox) {
  const DocTagRow rows[] = {{"", false}, {"None", false}, {"none", true}, {"None ", true}};
  double t = 10.0;
  int n = 0;
  for (const DocTagRow& row : rows) {
    SCOPED_TRACE(std::string("doc tag \"") + row.docTag + "\"");
    const std::string icon = "iconTag" + std::to_string(n++);
    addIcon(6, {icon, "print \"tag ran\\n\"", row.docTag, "Tag"});
    setMenu("main", {"", "", "", "", "", "", icon, ""});
    sim.mel().clearOutput();
    press(500, 400, t);
    EXPECT_EQ(ctx.slotHasOption[6], row.option ? 1 : 0);
    EXPECT_EQ(visible("OVK_Container6OptionBoxIcon"), row.option);
    hold(460, 400, t + 0.125);  // lays out and records slot 6
    hold(460, 400, t + 0.5);    // past the delay
    EXPECT_EQ(ctx.optionArmed, row.option ? 1.0 : 0.0);
    EXPECT_EQ(visible("OVKOptionActiveButton"), row.option);
    clearTrace();
    const size_t undoBefore = sim.undoRecord().size();
    release(460, 400, t + 0.625);
    const Strings r = calls();
    if (row.option) {
      EXPECT_TRUE(has(r, kOptionGivesBack));
      EXPECT_TRUE(has(r, row.docTag));
      EXPECT_EQ(sim.undoRecord().size(), undoBefore);
    } else {
      EXPECT_FALSE(has(r, kOptionGivesBack));
      EXPECT_TRUE(has(r, "[undo] print \"tag ran\\n\""));
      EXPECT_EQ(sim.undoRecord().size(), undoBefore + 1);
      EXPECT_NE(sim.output().find("tag ran\n"), std::string::npos);
    }
    expectGestureOver();
    t += 1.0;
  }
}

}  // namespace
}  // namespace ringtest
