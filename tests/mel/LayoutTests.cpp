// Where controls stand in their windows (UiModel::controlRect), form layouts'
// attachments, and the window preferences the host keeps.
#include <optional>

#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

struct RectCase {
  const char* control;
  std::optional<Rect> expected;
};

void expectRects(const UiModel& ui, const std::vector<RectCase>& cases) {
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.control);
    std::optional<Rect> r = ui.controlRect(c.control);
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (!r) continue;
    EXPECT_EQ(r->left, c.expected->left);
    EXPECT_EQ(r->top, c.expected->top);
    EXPECT_EQ(r->width, c.expected->width);
    EXPECT_EQ(r->height, c.expected->height);
  }
}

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
  ASSERT_TRUE(mel.run("columnLayout -e -rs 2 L").ok);
  expectRects(ui, {{"Icon", Rect{0, 12, 32, 32}}, {"Under", Rect{0, 46, 32, 6}}});
}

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
  expectRects(ui, {{"F", Rect{0, 0, 34, 44}},
                   {"Icon", Rect{1, 1, 32, 32}},
                   {"Option", Rect{1, 33, 10, 10}},
                   {"Arrow", Rect{23, 33, 10, 10}},
                   {"Bar", Rect{8, 0, 17, 4}},  // from 25% to 75% of 34 pixels
                   {"Next", Rect{13, 36, 8, 8}},
                   {"Loose", Rect{0, 0, 32, 32}}});  // -attachNone let go of the top
}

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
  expectRects(ui, {{"R", Rect{0, 8, 100, 20}}, {"One", Rect{0, 8, 30, 20}}, {"Two", Rect{30, 8, 10, 20}}});
}

TEST(WindowPref, TheHostPutsARememberedWindowBackWhereItWasUntilItsPrefIsRemoved) {
  UiModel ui;
  Interpreter mel(ui);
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

  ASSERT_TRUE(mel.run("deleteUI Label; windowPref -remove Label; window -tlc -50 0 -wh 60 20 Label").ok);
  EXPECT_EQ(ui.findWindow("Label")->top, -50);
  EXPECT_EQ(ui.findWindow("Label")->width, 60);
  EXPECT_TRUE(sameValue(mel.run("windowPref -ex Label").value, I(0)));

  ASSERT_TRUE(mel.run("windowPref -tlc 5 6 -wh 7 8 Other; windowPref -e -w 9 Other").ok) << mel.output();
  EXPECT_TRUE(sameValue(mel.run("windowPref -q -wh Other").value, IA({9, 8})));
  ASSERT_TRUE(mel.run("windowPref -removeAll").ok);
  EXPECT_TRUE(ui.windowPrefs.empty());
  Outcome o = mel.run("windowPref -q -tlc Other");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "\"windowPref\": no preferences are kept for the window \"Other\"");
  o = mel.run("windowPref -ex");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "\"windowPref\" needs a window name");
  EXPECT_TRUE(mel.run("windowPref -remove NeverSeen").ok);  // nothing to forget is no error
}

}  // namespace
}  // namespace halodeck::mel::testing
