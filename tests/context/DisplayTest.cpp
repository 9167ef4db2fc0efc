// Ring display: slot windows, highlight frame, label window, edit wheel, overlays.
#include "RingFixture.h"

namespace ringtest {
namespace {

// Fills all the slots with icons named icon0 upward and puts the centre at (500, 400), so each
// expected corner below can be worked out from that one point.
class Display : public RingTest {
 protected:
  Display() {
    for (int i = 0; i < kSlotCount; ++i) {
      const std::string name = "icon" + std::to_string(i);
      addIcon(i, {name, "print " + std::to_string(i), "None", "Label" + std::to_string(i)});
      ctx.iconNames.append(name.c_str());
    }
    ctx.centerX = 500;
    ctx.centerY = 400;
    // Drops whatever the setup traced, so calls() in a test begins with what the test itself
    // triggers.
    clearTrace();
  }
  // Writes the label straight into the simulated UI, so no command lands in the trace. The slot's
  // control must exist already, since the lookup result is dereferenced.
  void setLabel(int slot, const std::string& label) {
    sim.ui().findControl("icon" + std::to_string(slot))->label = label;
  }
  const halodeck::mel::Window& window(const std::string& name) {
    return *sim.ui().findWindow(name);
  }
};

TEST_F(Display, WorkedExampleOfOneSlot) {
  ctx.iconNames.clear();
  for (int i = 0; i < kSlotCount; ++i) ctx.iconNames.append(i == 3 ? "icon3" : "");
  setLabel(3, "Rotate");
  ctx.layoutWheel();
  ctx.highlightSlot(3);
  ctx.showEditWheel(1);
  std::vector<std::string> expected;
  // The layout parks each slot's window off screen first and then places the filled ones, so slot
  // 3 accounts for two commands and every other slot for one.
  for (int s = 0; s < kSlotCount; ++s) {
    expected.push_back(offScreen(s));
    if (s == 3) expected.push_back("window -e -tlc 422 527 OVK_ContainerWindow3");
  }
  // A highlight begins by hiding the edit wheel, so showEditWheel has to follow it for the wheel
  // to end up shown. The label window is 10 + 6 * 6 = 46 wide for the six letters of Rotate, and
  // its left edge is 505 - 46 / 2 = 482.
  const std::vector<std::string> rest = {
      kHideEditWheel,
      "iconTextButton -q -l icon3",
      "iconTextButton -e -iol \"Rotate\" InfoTextWindowTextButton",
      "window -e -w 46 InfoTextWindow",
      "window -e -tlc 388 482 InfoTextWindow",
      "window -e -tlc 419 524 OVKActiveWindow",
      "window -e -tlc 378 480 OVKEditWheelWindow"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(ctx.slotLeftText, "527");
  EXPECT_EQ(ctx.slotTopText, "422");
  EXPECT_EQ(sim.ui().findControl("InfoTextWindowTextButton")->overlayLabel, "Rotate");
  EXPECT_EQ(window("InfoTextWindow").width, 46);
  // corner() gives (left, top) while -tlc takes top first, so "388 482" in the command reads back
  // as (482, 388).
  EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(482, 388));
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(524, 419));
  EXPECT_EQ(corner("OVKEditWheelWindow"), std::make_pair(480, 378));
  EXPECT_EQ(corner("OVK_ContainerWindow3"), std::make_pair(527, 422));
  EXPECT_EQ(corner("OVK_ContainerWindow2"), std::make_pair(0, -50));
  EXPECT_EQ(ctx.editWheelMode, 1.0);
}

struct SlotCorners {
  int slot;
  std::pair<int, int> window, frame;
};

TEST_F(Display, SlotWindowsAndHighlightFramesAroundTheCentre) {
  // The offset between window and frame differs by slot: (2, 3) for slot 0 but (3, 3) for slot 1.
  // One shared offset therefore cannot replace the two sets of corners.
  const SlotCorners table[] = {{0, {484, 320}, {482, 317}}, {1, {527, 337}, {524, 334}},
                               {2, {544, 379}, {542, 377}}, {3, {527, 422}, {524, 419}},
                               {4, {485, 439}, {482, 436}}, {5, {442, 422}, {439, 419}},
                               {6, {425, 380}, {422, 377}}, {7, {442, 337}, {439, 334}}};
  ctx.layoutWheel();
  for (const SlotCorners& c : table) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot);
    ctx.highlightSlot(c.slot);
    EXPECT_EQ(corner("OVK_ContainerWindow" + std::to_string(c.slot)), c.window) << c.slot;
    EXPECT_EQ(corner("OVKActiveWindow"), c.frame) << c.slot;
  }
}

// Around a centre y of 400 the frame of slot 0 has its top at 317, seemingly 83 above. Around y 15
// that would give -68, but the position is fractional and truncation toward zero gives -67.
// Rounding down instead would shift the frame by a pixel once it crosses the screen's edge.
TEST_F(Display, NegativeCornersTruncateTowardZero) {
  ctx.centerX = 10;
  ctx.centerY = 15;
  ctx.showEditWheel(1);
  ctx.highlightSlot(0);
  const std::vector<std::string> c = calls();
  // One command comes from showEditWheel and six from highlightSlot, the last of which places the
  // frame.
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], "window -e -tlc -7 -10 OVKEditWheelWindow");
  EXPECT_EQ(c[6], "window -e -tlc -67 -7 OVKActiveWindow");
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(-7, -67));
}

struct LabelCase {
  std::string label;
  int width, left;
};

TEST_F(Display, LabelWindowWidthAndPlace) {
  // The width is 10 plus 6 per character and the left edge is 505 - width / 2: no text gives 10
  // and 500, seven characters give 52 and 479.
  const LabelCase cases[] = {{"", 10, 500}, {"Rotate", 46, 482}, {"Rotate7", 52, 479}};
  for (const LabelCase& c : cases) {
    SCOPED_TRACE("label \"" + c.label + "\"");
    setLabel(4, c.label);
    clearTrace();
    ctx.showInfoText(4);
    const std::vector<std::string> expected = {
        "iconTextButton -q -l icon4",
        "iconTextButton -e -iol \"" + c.label + "\" InfoTextWindowTextButton",
        "window -e -w " + std::to_string(c.width) + " InfoTextWindow",
        "window -e -tlc 388 " + std::to_string(c.left) + " InfoTextWindow"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(window("InfoTextWindow").width, c.width);
    EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(c.left, 388));
  }
}

struct EscapeCase {
  std::string label, literal;
};

// The label enters the command as one MEL string literal: the host shows exactly
// the label's text and runs none of it.
TEST_F(Display, LabelsAreWrittenAsStringLiterals) {
  const EscapeCase cases[] = {
      {"a\\b", "\"a\\\\b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"two\nlines", "\"two\\nlines\""},
      {"tab\there", "\"tab\\there\""},
      {"cr\rhere", "\"cr\\rhere\""},
      {"\"; print \"owned\"; \"", "\"\\\"; print \\\"owned\\\"; \\\"\""},
      {"\\\"; print \"owned\\n\"; //", "\"\\\\\\\"; print \\\"owned\\\\n\\\"; //\""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE("label \"" + c.label + "\"");
    setLabel(5, c.label);
    // A known old text makes the last check of the round prove that the command replaced it.
    sim.ui().findControl("InfoTextWindowTextButton")->overlayLabel = "before";
    clearTrace();
    ctx.showInfoText(5);
    const std::vector<std::string> made = calls();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[1], "iconTextButton -e -iol " + c.literal + " InfoTextWindowTextButton");
    EXPECT_EQ(sim.ui().findControl("InfoTextWindowTextButton")->overlayLabel, c.label);
  }
  EXPECT_EQ(sim.output().find("owned"), std::string::npos) << sim.output();
}

TEST_F(Display, HideOverlaysIsOneCommandOfThreeStatements) {
  mel("window -e -tlc 10 10 InfoTextWindow; window -e -tlc 10 10 OVKActiveWindow;"
      "iconTextButton -e -vis 1 OVKOptionActiveButton;");
  clearTrace();
  ctx.hideOverlays();
  // The comparison is against a single trace entry, so splitting the statements over several calls
  // would fail here even though the end state is the same.
  EXPECT_EQ(calls(), (std::vector<std::string>{kHideOverlays}));
  EXPECT_EQ(corner("InfoTextWindow"), std::make_pair(0, -50));
  EXPECT_EQ(corner("OVKActiveWindow"), std::make_pair(0, -50));
  EXPECT_FALSE(visible("OVKOptionActiveButton"));
}

TEST_F(Display, EditWheelCommandsRunEvenWhenAlreadyInPlace) {
  ctx.showEditWheel(0);
  // Sets the mode by hand while the window is already off screen; the second call must still bring
  // it back to 0.
  ctx.editWheelMode = 1.0;
  ctx.showEditWheel(0);
  EXPECT_EQ(ctx.editWheelMode, 0.0);
  ctx.showEditWheel(1);
  ctx.showEditWheel(1);
  EXPECT_EQ(ctx.editWheelMode, 1.0);
  EXPECT_EQ(calls(), (std::vector<std::string>{kHideEditWheel, kHideEditWheel,
                                               "window -e -tlc 378 480 OVKEditWheelWindow",
                                               "window -e -tlc 378 480 OVKEditWheelWindow"}));
}

TEST_F(Display, HideWheelHidesBothMenusControls) {
  // hideWheel parks all eight windows but hides a control only where one of the two name lists has
  // a non-empty entry. icon1 is found through previousIconNames, and missing entries count as
  // empty.
  ctx.iconNames.clear();
  ctx.iconNames.append("icon0");
  ctx.iconNames.append("");
  ctx.iconNames.append("icon2");  // entries 3 to 7 missing
  ctx.previousIconNames.append("");
  ctx.previousIconNames.append("icon1");
  ctx.editWheelMode = 1.0;
  ctx.wheelShown = 1;
  ctx.layoutWheel();
  clearTrace();
  ctx.hideWheel();
  const std::vector<std::string> expected = {kHideOverlays, kHideEditWheel,
                                             offScreen(0),  "control -e -vis 0 icon0",
                                             offScreen(1),  "control -e -vis 0 icon1",
                                             offScreen(2),  "control -e -vis 0 icon2",
                                             offScreen(3),  offScreen(4),
                                             offScreen(5),  offScreen(6),
                                             offScreen(7)};
  EXPECT_EQ(calls(), expected);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(visible("icon" + std::to_string(i))) << i;
  EXPECT_TRUE(visible("icon3"));
  EXPECT_EQ(corner("OVK_ContainerWindow0"), std::make_pair(0, -50));
  EXPECT_EQ(ctx.editWheelMode, 0.0);
  // Hiding leaves wheelShown as it was; a later press is what sets it back to 0.
  EXPECT_EQ(ctx.wheelShown, 1);
}

}  // namespace
}  // namespace ringtest
