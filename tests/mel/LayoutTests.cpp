// Where controls stand in their windows (UiModel::controlRect), form layouts'
// attachments, and the window preferences the host keeps.
#include <optional>

#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

// Names a control and the place it must have, as left, top, width and height in pixels measured
// from its window. Scripts run by an Interpreter build the windows inside a UiModel, and the tests
// then ask that model where things stand through controlRect, or what is visible through
// shownControls. Later scripts edit, hide or delete controls in the same model, so the checks
// after them depend on the earlier steps.
struct RectCase {
  const char* control;
  std::optional<Rect> expected;
};

void expectRects(const UiModel& ui, const std::vector<RectCase>& cases) {
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.control);
    std::optional<Rect> r = ui.controlRect(c.control);
    // An empty expectation means the name has no place in a layout, as for a window or an unknown
    // control. The check is fatal because the lines below read both rectangles once one is
    // present.
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (!r) continue;
    EXPECT_EQ(r->left, c.expected->left);
    EXPECT_EQ(r->top, c.expected->top);
    EXPECT_EQ(r->width, c.expected->width);
    EXPECT_EQ(r->height, c.expected->height);
  }
}

// Heights add up over shown children only. With Marker hidden, Icon is at 0 and Under at 32;
// showing Marker moves both down by its 10 pixels.
TEST(ControlRect, AColumnStacksItsShownChildrenSoAShownMarkerPushesTheIconDown) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("window -wh 34 44 W; columnLayout L;"
                      "picture -w 10 -h 10 -vis 0 Marker; iconTextButton Icon; picture -h 6 Under;")
                  .ok)
      << mel.output();
  expectRects(ui, {{"L", Rect{0, 0, 34, 44}},
                   {"Marker", Rect{0, 0, 10, 10}},  // hidden: where it would stand, taking no room
                   {"Icon", Rect{0, 0, 32, 32}},
                   {"Under", Rect{0, 32, 32, 6}},
                   {"NoSuchControl", std::nullopt},
                   {"W", std::nullopt}});
  ASSERT_TRUE(mel.run("picture -e -vis 1 Marker").ok);
  expectRects(ui, {{"Icon", Rect{0, 10, 32, 32}}, {"Under", Rect{0, 42, 32, 6}}});
  // The spacing goes between neighbours: Icon starts at 10 + 2 = 12 and Under at 12 + 32 + 2 = 46.
  ASSERT_TRUE(mel.run("columnLayout -e -rs 2 L").ok);
  expectRects(ui, {{"Icon", Rect{0, 12, 32, 32}}, {"Under", Rect{0, 46, 32, 6}}});
}

// An attachment fixes one edge and the child's own size gives the opposite one; a child attached
// on both sides is stretched between them.
TEST(ControlRect, AFormPlacesEachChildByItsAttachments) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run(R"MEL(
window -wh 34 44 W;
formLayout -nd 100 F;
  iconTextButton Icon;
  picture -w 10 -h 10 Option;
  picture -w 10 -h 10 Arrow;
  picture -h 4 Bar;
  picture -w 8 -h 8 Next;
  picture Loose;
formLayout -e
    -af Icon top 1 -af Icon left 1
    -af Option bottom 1 -af Option left 1
    -af Arrow bottom 1 -af Arrow right 1
    -ap Bar left 0 25 -ap Bar right 0 75 -af Bar top 0
    -ac Next left 2 Option -af Next bottom 0
    -af Loose top 3 -an Loose top
    F;
)MEL")
                  .ok)
      << mel.output();
  // The form is 34 by 44. Arrow's left is 34 - 1 - 10 = 23 and Option's top is 44 - 1 - 10 = 33.
  // Bar runs from 8.5 to 25.5, cut to 8 and 25, so it is 17 wide. Next starts 2 pixels after
  // Option's right edge at 11, which gives 13.
  expectRects(ui, {{"F", Rect{0, 0, 34, 44}},
                   {"Icon", Rect{1, 1, 32, 32}},
                   {"Option", Rect{1, 33, 10, 10}},
                   {"Arrow", Rect{23, 33, 10, 10}},
                   {"Bar", Rect{8, 0, 17, 4}},  // from 25% to 75% of 34 pixels
                   {"Next", Rect{13, 36, 8, 8}},
                   {"Loose", Rect{0, 0, 32, 32}}});  // -attachNone let go of the top
}

// A waits for B's edge and B for A's, so following attachments blindly would never end. Only the
// sizes are checked; where the circle is broken is left open.
TEST(ControlRect, AttachmentsThatGoRoundInACircleStillGiveAPlace) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("window -wh 50 50 W; formLayout F; picture -w 5 -h 5 A; picture -w 5 -h 5 B;"
                      "formLayout -e -ac A left 1 B -ac B left 1 A F")
                  .ok)
      << mel.output();
  std::optional<Rect> a = ui.controlRect("A");
  std::optional<Rect> b = ui.controlRect("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->width, 5);
  EXPECT_EQ(b->width, 5);
}

TEST(ControlRect, NestedLayoutsAddUpAndARowPutsChildrenSideBySide) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("window -wh 100 60 W; columnLayout C; picture -h 8 Top;"
                      "rowLayout -nc 2 -h 20 R; picture -w 30 -h 20 One; picture -w 10 -h 20 Two;")
                  .ok)
      << mel.output();
  // Places are relative to the window and not to the parent: One and Two sit at the row's top of
  // 8, and Two starts after One's 30 pixels.
  expectRects(
      ui, {{"R", Rect{0, 8, 100, 20}}, {"One", Rect{0, 8, 30, 20}}, {"Two", Rect{30, 8, 10, 20}}});
}

// A row is as high as its tallest shown child, which is why R2 starts at 12 and R3 at 44.
TEST(ControlRect, ARowGivesEachChildItsColumnAndTheAdjustableColumnTheRest) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run(R"MEL(
window -wh 200 100 W;
columnLayout C;
  rowLayout -nc 3 -cw3 50 0 30 -ad3 2 -cl3 "left" "left" "right" R;
    picture -w 10 -h 10 A;
    picture -h 12 B;
    picture -w 10 -h 10 D;
  setParent ..;
  rowLayout -nc 2 -cw2 40 40 -ct2 "both" "right" -co2 5 3 R2;
    button -l "x" P1;
    picture -w 10 P2;
  setParent ..;
  rowLayout -nc 2 R3;
    text -l "Name" T1;
    textField T2;
)MEL")
                  .ok)
      << mel.output();
  // P1's column is 40 wide, less 5 on each side, leaving 30. P2's column ends at 80, and 80 - 3 -
  // 10 puts it at 67.
  expectRects(ui, {{"R", Rect{0, 0, 200, 12}},
                   {"A", Rect{0, 0, 10, 10}},    // narrower than its column, at the left
                   {"B", Rect{50, 0, 120, 12}},  // the adjustable column: 200 - 50 - 30
                   {"D", Rect{190, 0, 10, 10}},  // at the right of its column
                   {"R2", Rect{0, 12, 200, 32}},
                   {"P1", Rect{5, 12, 30, 24}},   // attached both sides, 5 pixels in
                   {"P2", Rect{67, 12, 10, 32}},  // 3 pixels off the right of its column
                   {"T1", Rect{0, 44, 32, 18}},   // text and field at their own sizes
                   {"T2", Rect{32, 44, 100, 22}}});
  // Column 1 grows to 60, so the adjustable column shrinks to 200 - 60 - 30 = 110. The width of 10
  // given to column 2 has no effect, as that column takes whatever is left.
  ASSERT_TRUE(mel.run("rowLayout -e -cw 1 60 -cw 2 10 R").ok) << mel.output();
  expectRects(ui, {{"B", Rect{60, 0, 110, 12}}, {"D", Rect{190, 0, 10, 10}}});
}

// Each container takes its own decoration off the space it passes on, and these numbers fix how
// much.
TEST(ControlRect, FramesTabsGridsAndScrollsHoldTheirChildrenAsTheHostDraws) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run(R"MEL(
window -menuBar true -wh 200 150 W;
menu -label "File";
frameLayout -label "F" -mw 5 -mh 4 Fr;
  columnLayout Col;
    button -l "Go" Bt;
window -wh 100 80 T;
tabLayout Tb;
  columnLayout One; setParent ..;
  columnLayout Two; setParent ..;
window -wh 300 200 G;
rowColumnLayout -nc 2 -cw 1 50 -rh 2 30 -cs 2 4 Gr;
  picture -w 20 -h 10 a;
  picture -w 60 -h 15 b;
  picture -w 10 -h 5 c;
  picture -w 10 -h 5 d;
  picture -w 10 -h 5 e;
window -wh 100 100 S;
scrollLayout -cr 1 Sc;
  columnLayout In;
    button -l "Go" InBt;
)MEL")
                  .ok)
      << mel.output();
  EXPECT_EQ(ui.menuBarHeight("W"), 20);
  EXPECT_EQ(ui.menuBarHeight("T"), 0);
  // Col's top is 20 for the menu bar, 20 for the frame's title and 4 of margin, 44 in all, and its
  // height is 150 - 44 - 4 = 102. Tabs take 22 of the window's 80 pixels. In the grid, row 1 is as
  // high as its tallest child, 15, so e starts at 15 + 30 = 45.
  expectRects(ui, {{"Fr", Rect{0, 20, 200, 130}},   // below the menu bar
                   {"Col", Rect{5, 44, 190, 102}},  // below the title, within the margins
                   {"Bt", Rect{5, 44, 40, 24}},
                   {"Tb", Rect{0, 0, 100, 80}},
                   {"One", Rect{0, 22, 100, 58}},  // below the tabs
                   {"Two", Rect{0, 22, 100, 58}},
                   {"a", Rect{0, 0, 20, 10}},
                   {"b", Rect{54, 0, 60, 15}},  // column 2 after its 4 pixels of spacing
                   {"c", Rect{0, 15, 10, 5}},
                   {"d", Rect{54, 15, 10, 5}},
                   {"e", Rect{0, 45, 10, 5}},    // row 2 is 30 high
                   {"In", Rect{0, 0, 100, 24}},  // -childResizable: the scroll's width
                   {"InBt", Rect{0, 0, 40, 24}}});

  // Lists what is visible, parents before their children. This differs from controlRect, which
  // gives a place even to controls on a tab that is not selected.
  auto shown = [&ui](const char* window) {
    std::vector<std::string> names;
    for (const auto& [c, r] : ui.shownControls(window)) names.push_back(c->name);
    return names;
  };
  EXPECT_EQ(shown("T"), (std::vector<std::string>{"Tb", "One"}));
  EXPECT_EQ(shown("W"), (std::vector<std::string>{"Fr", "Col", "Bt"}));  // menus apart
  // Tab numbers count from 1, so 2 selects Two.
  ASSERT_TRUE(mel.run("tabLayout -e -sti 2 Tb; frameLayout -e -cl 1 Fr").ok) << mel.output();
  EXPECT_EQ(shown("T"), (std::vector<std::string>{"Tb", "Two"}));
  EXPECT_EQ(shown("W"), (std::vector<std::string>{"Fr"}));  // a collapsed frame hides its child
  EXPECT_TRUE(sameValue(mel.run("scrollLayout -q -saw Sc").value, I(84)));
  EXPECT_FALSE(ui.controlRect("menu1").has_value());  // no layout places a menu
}

// What shows is found from indexes kept as controls are made, shown, hidden and
// deleted: after each change the shown controls and their places are those that
// the model's controlRect (which lays out every child) gives.
TEST(ShownControls, FollowEveryShowHideMakeAndDeleteAfterTheFirstLayout) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run(R"MEL(
window -wh 200 300 W;
  columnLayout Col;
    button -l "A" -vis 0 A;
    button -l "B" B;
    formLayout F;
      picture -w 10 -h 10 -vis 0 P;
      picture -w 10 -h 10 Q;
      formLayout -e -attachForm P "top" 5 -attachControl Q "top" 2 P F;
)MEL")
                  .ok)
      << mel.output();
  // Gives the visible names in order and checks each place against controlRect on the way, so
  // every call compares the two ways of finding a layout.
  auto shown = [&ui] {
    std::vector<std::string> out;
    for (const auto& [c, r] : ui.shownControls("W")) {
      const std::optional<Rect> alone = ui.controlRect(c->name);
      EXPECT_TRUE(alone.has_value()) << c->name;
      // A fatal assertion cannot be used in a lambda that returns a value, so the failed lookup is
      // guarded against here.
      if (alone) {
        EXPECT_EQ(r.left, alone->left) << c->name;
        EXPECT_EQ(r.top, alone->top) << c->name;
        EXPECT_EQ(r.width, alone->width) << c->name;
        EXPECT_EQ(r.height, alone->height) << c->name;
      }
      out.push_back(c->name);
    }
    return out;
  };
  using Names = std::vector<std::string>;
  // This first call has to come before the changes, so that the steps below act on a layout
  // already worked out.
  EXPECT_EQ(shown(), (Names{"Col", "B", "F", "Q"}));
  // The steps build on each other and cannot be reordered. setParent Col is needed before each new
  // button because the form was the last layout made, and deleting F takes P and Q with it.
  const struct {
    const char* mel;
    Names shown;
  } steps[] = {
      {"control -e -vis 1 A", {"Col", "A", "B", "F", "Q"}},
      {"control -e -vis 0 B", {"Col", "A", "F", "Q"}},
      {"control -e -vis 1 P", {"Col", "A", "F", "P", "Q"}},  // Q hangs below P
      {"setParent Col; button -l C C", {"Col", "A", "F", "P", "Q", "C"}},
      {"control -e -vis 1 B; control -e -vis 0 A", {"Col", "B", "F", "P", "Q", "C"}},
      {"deleteUI F", {"Col", "B", "C"}},
      {"setParent Col; button -l D -vis 0 D; control -e -vis 1 D", {"Col", "B", "C", "D"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mel);
    ASSERT_TRUE(mel.run(step.mel).ok) << mel.output();
    EXPECT_EQ(shown(), step.shown);
  }
}

// Deleting a window stores its last place and size under its name, and a later window of that name
// takes them in preference to its own flags.
TEST(WindowPref, TheHostPutsARememberedWindowBackWhereItWasUntilItsPrefIsRemoved) {
  UiModel ui;
  Interpreter mel(ui);
  // The edit changes the width only, so the kept size is 90 by the original 20.
  ASSERT_TRUE(mel.run("window -tlc -50 0 -wh 60 20 Label; window -e -tlc 300 400 -w 90 Label;"
                      "deleteUI Label;")
                  .ok)
      << mel.output();
  EXPECT_TRUE(sameValue(mel.run("windowPref -exists Label").value, I(1)));
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -tlc Label").value, IA({300, 400})));
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -wh Label").value, IA({90, 20})));

  ASSERT_TRUE(mel.run("window -tlc -50 0 -wh 60 20 Label").ok);
  const Window* w = ui.findWindow("Label");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->top, 300);  // remembered, over -tlc and -wh
  EXPECT_EQ(w->width, 90);

  // The window is deleted before its preference is removed, since deleting stores the place again;
  // the other order would bring back 300.
  ASSERT_TRUE(
      mel.run("deleteUI Label; windowPref -remove Label; window -tlc -50 0 -wh 60 20 Label").ok);
  EXPECT_EQ(ui.findWindow("Label")->top, -50);
  EXPECT_EQ(ui.findWindow("Label")->width, 60);
  EXPECT_TRUE(sameValue(mel.run("windowPref -ex Label").value, I(0)));

  // A preference can be made without a window, and editing its width leaves the height of 8 alone.
  ASSERT_TRUE(mel.run("windowPref -tlc 5 6 -wh 7 8 Other; windowPref -e -w 9 Other").ok)
      << mel.output();
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -wh Other").value, IA({9, 8})));
  ASSERT_TRUE(mel.run("windowPref -removeAll").ok);
  EXPECT_TRUE(ui.windowPrefs.empty());
  // Asking about a window with no preference is an error, unlike -exists, which answers 0.
  Outcome o = mel.run("windowPref -q -tlc Other");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "\"windowPref\": no preferences are kept for the window \"Other\"");
  o = mel.run("windowPref -ex");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "\"windowPref\" needs a window name");
  EXPECT_TRUE(mel.run("windowPref -remove NeverSeen").ok);  // nothing to forget is no error
}

// Turning the preferences off stops new windows from using them but erases nothing.
TEST(WindowPref, EnableAllOffLetsAWindowTakeItsOwnPlace) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(
      mel.run("window -tlc 10 20 -wh 60 20 Label; window -e -tlc 300 400 Label; deleteUI Label;"
              "windowPref -enableAll false; window -tlc 10 20 -wh 60 20 Label")
          .ok)
      << mel.output();
  EXPECT_EQ(ui.findWindow("Label")->top, 10);  // the kept place is not taken
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -tlc Label").value, IA({300, 400})));  // but kept
  // The window stands at 10 when it is deleted, which replaces the stored 300. Without that
  // replacement the new window would open at 300.
  ASSERT_TRUE(mel.run("windowPref -ea true; deleteUI Label; window -tlc 10 20 -wh 60 20 Label").ok);
  EXPECT_EQ(ui.findWindow("Label")->top, 10);  // deleted again at 10: kept anew
  ASSERT_TRUE(mel.run("windowPref -e -max true Label").ok);
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -max Label").value, I(1)));
  EXPECT_TRUE(mel.run("windowPref -saveAll; windowPref -loadAll").ok);
}

}  // namespace
}  // namespace halodeck::mel::testing
