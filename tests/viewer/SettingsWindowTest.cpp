// A window-building script as users write them (tests/data/settingsWindow.mel:
// menus, a form with a frame of labelled fields, a check box, an option menu and
// buttons) runs in the simulated host and shows its window in the viewer's
// picture, where the UI model's layouts place it; a person's clicks and typing
// (simClick, simSetValue) run its callbacks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "SvgText.h"
#include "app/Simulator.h"
#include "viewer/Svg.h"

namespace {

using halodeck::test::element;
using halodeck::test::group;
using halodeck::viewer::renderSvg;

// Where a control stands in its window: the translate of its group.
std::string placeOf(const std::string& svg, const std::string& control) {
  const std::string tag = element(svg, "data-control", control);
  const size_t at = tag.find("translate(");
  return at == std::string::npos ? "" : tag.substr(at + 10, tag.find(')', at) - at - 10);
}

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::stringstream script;
    script << std::ifstream(HALODECK_TEST_DATA_DIR "/settingsWindow.mel").rdbuf();
    ASSERT_FALSE(script.str().empty());
    const halodeck::mel::Outcome made = sim_.run(script.str() + "\nstudioSettingsWindow();");
    ASSERT_TRUE(made.ok) << made.message << "\n" << sim_.output();
  }

  halodeck::sim::Simulator sim_;
};

TEST_F(SettingsWindow, ShowsItsWindowWithItsMenuBarFrameFieldsAndButtons) {
  const std::string svg = renderSvg(sim_.ui());
  const std::string window = group(svg, "data-window", "studioSettingsWindow");
  ASSERT_FALSE(window.empty()) << svg;
  EXPECT_NE(element(svg, "data-window", "studioSettingsWindow").find("translate(80,60)"),
            std::string::npos);

  // The menu bar, with the menus' labels in order.
  const std::string bar = group(window, "data-menu-bar", "studioSettingsWindow");
  ASSERT_FALSE(bar.empty()) << window;
  EXPECT_LT(bar.find("data-label=\"File\""), bar.find("data-label=\"Options\""));

  // Each control drawn where the layouts put it (in the window, below the 20-pixel
  // menu bar): the frame attached to the form 4 pixels in, above the buttons; the
  // buttons along the bottom, splitting the width at the middle.
  const std::pair<const char*, const char*> places[] = {
      {"studioFrame", "4,24"},
      {"studioApplyButton", "4,222"},    // 250 - 4 - 24: attached to the bottom
      {"studioCloseButton", "162,222"},  // 2 pixels right of the middle
      {"studioNameField", "78,48"},      // 4 + 4 margin + the 70-pixel label column; 24 + 20 + 4
  };
  for (const auto& [control, place] : places) {
    SCOPED_TRACE(control);
    EXPECT_EQ(placeOf(window, control), place);
  }
  EXPECT_NE(group(window, "data-control", "studioFrame").find(">Object</text>"), std::string::npos);
  EXPECT_NE(group(window, "data-control", "studioApplyButton").find(">Apply</text>"),
            std::string::npos);
  EXPECT_NE(element(window, "data-control", "studioNameField").find("data-value=\"untitled\""),
            std::string::npos);
  EXPECT_NE(group(window, "data-control", "studioScaleField").find(">1.00</text>"),
            std::string::npos);
  EXPECT_NE(element(window, "data-control", "studioSnapBox").find("data-value=\"0\""),
            std::string::npos);
  EXPECT_NE(group(window, "data-control", "studioAxisMenu").find(">X</text>"), std::string::npos);
  EXPECT_NE(group(window, "data-control", "studioAxisMenu").find(">Axis</text>"),
            std::string::npos);
  // Menu items are in the menus, not on the window.
  EXPECT_TRUE(element(window, "data-control", "studioApplyItem").empty());
}

TEST_F(SettingsWindow, ClicksAndTypingRunItsCallbacksAndThePictureFollows) {
  const halodeck::mel::Outcome used = sim_.run(
      "simSetValue studioNameField \"crate\";\n"
      "simSetValue studioCountField 120;\n"
      "simClick studioSnapBox;\n"
      "simSetValue studioAxisMenu \"Z\";\n"
      "simClick studioSnapItem;\n"
      "simClick studioApplyButton;\n");
  ASSERT_TRUE(used.ok) << used.message << "\n" << sim_.output();
  const halodeck::mel::Value* log = sim_.mel().variable("$gStudioSettingsLog");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->sa, (std::vector<std::string>{"name crate", "snap box 1", "axis Z", "snap 1",
                                               "apply crate 99 1 1 Z"}));
  const std::string svg = renderSvg(sim_.ui());
  EXPECT_NE(element(svg, "data-control", "studioNameField").find("data-value=\"crate\""),
            std::string::npos);
  EXPECT_NE(group(svg, "data-control", "studioAxisMenu").find(">Z</text>"), std::string::npos);
  EXPECT_NE(element(svg, "data-control", "studioSnapBox").find("data-value=\"1\""),
            std::string::npos);

  // The frame folds up: what it holds is no longer drawn.
  ASSERT_TRUE(sim_.run("simClick studioFrame").ok) << sim_.output();
  const std::string folded = renderSvg(sim_.ui());
  EXPECT_FALSE(element(folded, "data-control", "studioFrame").empty());
  EXPECT_TRUE(element(folded, "data-control", "studioNameField").empty());

  // The menu's Reset item puts the fields back; Close deletes the window.
  ASSERT_TRUE(sim_.run("simClick studioFrame; simClick studioResetItem").ok) << sim_.output();
  EXPECT_NE(element(renderSvg(sim_.ui()), "data-control", "studioNameField")
                .find("data-value=\"untitled\""),
            std::string::npos);
  ASSERT_TRUE(sim_.run("simClick studioCloseButton").ok) << sim_.output();
  EXPECT_TRUE(element(renderSvg(sim_.ui()), "data-window", "studioSettingsWindow").empty());
}

}  // namespace
