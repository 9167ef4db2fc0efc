// The SVG picture of the screen: which windows are drawn, where, and with which of
// their controls.
#include <gtest/gtest.h>

#include <string>

#include "SvgText.h"
#include "viewer/Svg.h"

namespace {

using halodeck::mel::Control;
using halodeck::mel::UiModel;
using halodeck::mel::Window;
using halodeck::test::element;
using halodeck::test::group;
using halodeck::viewer::renderSvg;
using halodeck::viewer::SvgOptions;

void addWindow(UiModel& ui, const std::string& name, int top, int left, int width, int height,
               bool shown = true) {
  Window w;
  w.name = name;
  w.top = top;
  w.left = left;
  w.width = width;
  w.height = height;
  w.shown = shown;
  ui.windows[name] = w;
}

Control& addControl(UiModel& ui, const std::string& name, const std::string& type,
                    const std::string& parent) {
  Control c;
  c.name = name;
  c.type = type;
  c.parent = parent;
  ui.controls[name] = c;
  ui.creationOrder.push_back(name);
  return ui.controls[name];
}

TEST(Svg, DrawsShownWindowsOnTheScreenAtTheirCornerWithTheirSize) {
  UiModel ui;
  addWindow(ui, "Ring", 20, 30, 100, 60);
  addWindow(ui, "Hidden", -50, 0, 34, 44);         // the off-screen position
  addWindow(ui, "PartlyUp", -10, 400, 40, 44);     // its lower part shows
  addWindow(ui, "PastRight", 10, 1000, 40, 40);    // just right of a 1000-wide screen
  addWindow(ui, "NeverShown", 100, 100, 40, 40, false);
  SvgOptions options;
  options.width = 1000;
  options.height = 700;
  const std::string svg = renderSvg(ui, options);

  const std::string ring = element(svg, "data-window", "Ring");
  ASSERT_FALSE(ring.empty()) << svg;
  EXPECT_NE(ring.find("data-top=\"20\""), std::string::npos) << ring;
  EXPECT_NE(ring.find("data-left=\"30\""), std::string::npos) << ring;
  EXPECT_NE(ring.find("data-width=\"100\""), std::string::npos) << ring;
  EXPECT_NE(ring.find("data-height=\"60\""), std::string::npos) << ring;
  EXPECT_NE(ring.find("translate(30,20)"), std::string::npos) << ring;
  EXPECT_FALSE(element(svg, "data-window", "PartlyUp").empty());
  EXPECT_TRUE(element(svg, "data-window", "Hidden").empty());
  EXPECT_TRUE(element(svg, "data-window", "PastRight").empty());
  EXPECT_TRUE(element(svg, "data-window", "NeverShown").empty());
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 1000 700\""), std::string::npos);
}

TEST(Svg, DrawsOnlyTheVisibleControlsOfAWindow) {
  UiModel ui;
  addWindow(ui, "Slot", 100, 100, 34, 44);
  addControl(ui, "Column", "columnLayout", "Slot");
  Control& option = addControl(ui, "OptionMarker", "picture", "Column");
  option.image = "OVK_optionBox.png";
  Control& sub = addControl(ui, "SubMarker", "picture", "Column");
  sub.image = "OVK_subMenu.png";
  sub.visible = false;
  Control& cube = addControl(ui, "CubeIcon", "iconTextButton", "Column");
  cube.label = "Cube";
  cube.image = "icons/OVK_main_2.png";
  cube.command = "OVKDemo_Run cube";
  Control& other = addControl(ui, "OtherIcon", "iconTextButton", "Column");
  other.label = "Other";
  other.visible = false;
  addControl(ui, "Folded", "columnLayout", "Column").visible = false;
  addControl(ui, "Inside", "iconTextButton", "Folded").label = "Inside";
  const std::string slot = group(renderSvg(ui), "data-window", "Slot");
  ASSERT_FALSE(slot.empty());

  const std::string icon = group(slot, "data-control", "CubeIcon");
  ASSERT_FALSE(icon.empty()) << slot;
  EXPECT_NE(icon.find(">Cube</text>"), std::string::npos) << icon;
  EXPECT_NE(icon.find(">OVK_main_2</text>"), std::string::npos) << icon;
  EXPECT_NE(icon.find("data-command=\"OVKDemo_Run cube\""), std::string::npos) << icon;
  // The visible marker is a badge with the option-box glyph.
  const std::string badge = group(slot, "data-control", "OptionMarker");
  ASSERT_FALSE(badge.empty()) << slot;
  EXPECT_NE(badge.find(">+</text>"), std::string::npos) << badge;
  EXPECT_TRUE(group(slot, "data-control", "SubMarker").empty());
  EXPECT_TRUE(group(slot, "data-control", "OtherIcon").empty());
  EXPECT_TRUE(group(slot, "data-control", "Inside").empty());
}

TEST(Svg, ShowsCheckBoxValuesAndTheOverlayLabel) {
  UiModel ui;
  addWindow(ui, "Wheel", 300, 300, 40, 44);
  addControl(ui, "Edit", "symbolCheckBox", "Wheel").value = 1;
  addControl(ui, "Quit", "symbolCheckBox", "Wheel").value = 0;
  addWindow(ui, "Label", 400, 400, 46, 20);
  Control& text = addControl(ui, "LabelButton", "iconTextButton", "Label");
  text.overlayLabel = "Torus";
  text.image = "OVK_label.png";
  const std::string svg = renderSvg(ui);

  const std::string edit = group(svg, "data-control", "Edit");
  const std::string quit = group(svg, "data-control", "Quit");
  EXPECT_NE(edit.find("data-value=\"1\""), std::string::npos) << edit;
  EXPECT_NE(quit.find("data-value=\"0\""), std::string::npos) << quit;
  // Only a set box carries the tick.
  EXPECT_NE(edit.find("<path"), std::string::npos) << edit;
  EXPECT_EQ(quit.find("<path"), std::string::npos) << quit;
  const std::string label = group(svg, "data-control", "LabelButton");
  EXPECT_NE(label.find(">Torus</text>"), std::string::npos) << label;
}

TEST(Svg, EscapesTextAndDrawsTheCursor) {
  UiModel ui;
  addWindow(ui, "W<1>", 10, 10, 80, 40);
  addControl(ui, "B", "iconTextButton", "W<1>").label = "a<b & \"c\"";
  SvgOptions options;
  options.cursor = std::make_pair(123, 45);
  const std::string svg = renderSvg(ui, options);
  EXPECT_EQ(svg.find("a<b"), std::string::npos);
  EXPECT_NE(svg.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-window=\"W&lt;1&gt;\""), std::string::npos) << svg;
  const std::string cursor = element(svg, "class", "cursor");
  EXPECT_NE(cursor.find("translate(123,45)"), std::string::npos) << svg;
}

}  // namespace
