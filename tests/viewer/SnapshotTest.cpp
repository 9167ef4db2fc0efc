// simSnapshot: a scenario draws the screen as it stands into an SVG file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "SvgText.h"
#include "TextFiles.h"
#include "app/Simulator.h"
#include "viewer/Snapshot.h"

namespace {

using halodeck::test::readText;

namespace fs = std::filesystem;
using halodeck::test::element;
using halodeck::test::group;

// Runs simSnapshot from scripts in a simulated host and reads back the SVG files it writes. Before
// each test the fixture makes a folder, registers the command and loads the example menus into one
// simulator. The tests then compare the drawing's text with that simulator's UI model or with the
// numbers passed in, or expect the call to fail.
class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps apart the tests of one
    // process.
    dir_ = fs::temp_directory_path() /
           ("halodeck-snapshot-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    sim_.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    halodeck::viewer::defineSnapshotCommand(sim_);
    const halodeck::mel::Outcome menus =
        sim_.run(readText(std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel"));
    // A fatal failure here makes gtest skip the test body, but TearDown still removes the folder.
    ASSERT_TRUE(menus.ok) << menus.message;
  }
  void TearDown() override { fs::remove_all(dir_); }

  halodeck::sim::Simulator sim_;
  fs::path dir_;
};

TEST_F(Snapshot, DrawsTheScreenAsItStandsIntoTheFile) {
  const fs::path before = dir_ / "before.svg";
  const fs::path ring = dir_ / "ring.svg";
  // One script takes both pictures: the first before any press, the second after the drags with no
  // release sent, so the button is still down.
  const halodeck::mel::Outcome outcome =
      sim_.run("simSnapshot \"" + before.string() +
               "\";\n"
               "simTime 10; simCursor 500 400; simButton left 1; simEvent press;\n"
               "simTime 10.1; simEvent hold;\n"
               "simCursor 520 400; simEvent drag; simCursor 540 400; simTime 10.2; simEvent drag;\n"
               "simSnapshot \"" +
               ring.string() + "\";\n");
  ASSERT_TRUE(outcome.ok) << outcome.message;

  const std::string idle = readText(before);
  EXPECT_TRUE(element(idle, "data-window", "OVK_ContainerWindow2").empty()) << idle;
  const std::string svg = readText(ring);
  ASSERT_EQ(svg.rfind("<svg", 0), 0u);
  // Nothing has run since the second snapshot, so the model still holds the positions that were
  // drawn.
  const halodeck::mel::Window* slot = sim_.ui().findWindow("OVK_ContainerWindow2");
  ASSERT_NE(slot, nullptr);
  const std::string slotTag = element(svg, "data-window", "OVK_ContainerWindow2");
  EXPECT_NE(slotTag.find("translate(" + std::to_string(slot->left) + "," +
                         std::to_string(slot->top) + ")"),
            std::string::npos)
      << slotTag;
  // The highlight frame and the label window with the icon's label.
  EXPECT_FALSE(element(svg, "data-window", "OVKActiveWindow").empty());
  const std::string label = sim_.ui().findControl("OVK_main2")->label;
  const std::string labelWindow = group(svg, "data-window", "InfoTextWindow");
  EXPECT_NE(labelWindow.find(">" + label + "</text>"), std::string::npos) << labelWindow;
  EXPECT_NE(element(svg, "class", "cursor").find("translate(540,400)"), std::string::npos);
}

TEST_F(Snapshot, DrawsOnlyThePartOfTheScreenGiven) {
  const fs::path part = dir_ / "part.svg";
  // The numbers are left, top, width and height: 400 300 200 150 gives that viewBox and a 200 by
  // 150 picture.
  ASSERT_TRUE(sim_.run("simSnapshot \"" + part.string() + "\" 400 300 200 150;").ok);
  const std::string svg = readText(part);
  // Only the root tag is kept, so a nested element cannot satisfy the checks. With no '>' at all,
  // npos + 1 wraps to 0 and the empty string fails them.
  const std::string root = svg.substr(0, svg.find('>') + 1);
  EXPECT_NE(root.find("width=\"200\" height=\"150\""), std::string::npos) << root;
  EXPECT_NE(root.find("viewBox=\"400 300 200 150\""), std::string::npos) << root;
}

TEST_F(Snapshot, FailsWhenTheFileCannotBeWrittenOrIsNotGiven) {
  const halodeck::mel::Outcome missingFolder =
      sim_.run("simSnapshot \"" + (dir_ / "no-such-folder" / "x.svg").string() + "\";");
  EXPECT_FALSE(missingFolder.ok);
  EXPECT_NE(missingFolder.message.find("cannot write"), std::string::npos) << missingFolder.message;
  EXPECT_FALSE(sim_.run("simSnapshot;").ok);
  EXPECT_FALSE(sim_.run("simSnapshot \"a.svg\" \"b.svg\";").ok);
  EXPECT_FALSE(sim_.run("simSnapshot \"a.svg\" 1 2 3;").ok);
  // Four numbers, but a width of 0; the next two calls give a fractional width and a word.
  EXPECT_FALSE(sim_.run("simSnapshot \"a.svg\" 1 2 0 5;").ok);
  EXPECT_FALSE(sim_.run("simSnapshot \"a.svg\" 1 2 3.5 5;").ok);
  EXPECT_FALSE(sim_.run("simSnapshot \"a.svg\" 1 2 x 5;").ok);
  // The relative name resolves against the working directory, where a refused call must leave no
  // file.
  EXPECT_FALSE(fs::exists("a.svg"));
}

}  // namespace
