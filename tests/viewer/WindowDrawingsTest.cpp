// Windows' drawings kept from one picture to the next: a picture drawn with them is
// the picture drawn from nothing, whatever a script changed in between, and a window
// that only moved is not drawn again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempDir.h"
#include "app/Simulator.h"
#include "viewer/ImageLibrary.h"
#include "viewer/Svg.h"
#include "viewer/WindowDrawings.h"

namespace {

namespace fs = std::filesystem;
using halodeck::viewer::ImageLibrary;
using halodeck::viewer::renderPicture;
using halodeck::viewer::SvgOptions;
using halodeck::viewer::WindowDrawings;

class WindowDrawingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.width = 800;
    options_.height = 600;
    options_.images = std::make_shared<ImageLibrary>(
        std::vector<std::string>{std::string(HALODECK_TEST_IMAGES_DIR)});
    ASSERT_TRUE(run(R"(
      window -tlc 40 60 -wh 240 200 Tools;
      columnLayout col;
        iconTextButton -st "iconAndTextHorizontal" -i "rgb24.bmp" -l "Red" paint;
        checkBox -l "Snap" -v 0 snap;
        rowLayout -nc 2 -cw2 80 80 row;
          button -l "Apply" apply;
          text -l "Ready" status;
        setParent ..;
        optionMenu -l "Mode" mode;
          menuItem -l "Fast";
          menuItem -l "Fine";
      showWindow Tools;
      window -tlc 300 300 -wh 60 60 Other;
      columnLayout;
        button -l "Go" go;
      showWindow Other;)"));
  }

  bool run(const std::string& mel) { return sim_.run(mel).ok; }

  // The picture with the kept drawings, which must be the one drawn from nothing.
  std::string pictureMatchingAFreshOne() {
    const std::string kept = renderPicture(sim_.ui(), options_, &drawings_).whole();
    EXPECT_EQ(kept, renderPicture(sim_.ui(), options_).whole());
    return kept;
  }

  halodeck::sim::Simulator sim_;
  SvgOptions options_;
  WindowDrawings drawings_;
};

TEST_F(WindowDrawingsTest, WhateverAScriptChangesThePictureIsTheOneDrawnFromNothing) {
  pictureMatchingAFreshOne();
  // Each changes something a window's drawing is made from.
  const char* changes[] = {
      "iconTextButton -e -l \"Crimson\" paint;",
      "iconTextButton -e -i \"blue.bmp\" paint;",
      "iconTextButton -e -st \"iconOnly\" paint;",
      "checkBox -e -v 1 snap;",
      "control -e -vis 0 apply;",
      "control -e -vis 1 apply;",
      "text -e -l \"Busy\" status;",
      "rowLayout -e -cw 1 120 row;",
      "optionMenu -e -sl 2 mode;",
      "menuItem -p mode -l \"Draft\";",
      "window -e -wh 260 220 Tools;",
      "setParent col; button -l \"Later\" later;",
      "deleteUI later;",
      "deleteUI -window Other;",
      "window -tlc 300 300 -wh 60 60 Other; columnLayout; button -l \"Again\" go2; showWindow "
      "Other;",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    ASSERT_TRUE(run(change));
    pictureMatchingAFreshOne();
  }
}

TEST_F(WindowDrawingsTest, AWindowThatOnlyMovedIsNotDrawnAgain) {
  pictureMatchingAFreshOne();
  const size_t drawn = drawings_.drawn();
  ASSERT_TRUE(run("window -e -tlc 10 20 Tools; window -e -tlc 300 300 Other;"));
  const std::string moved = pictureMatchingAFreshOne();
  EXPECT_NE(moved.find("translate(20,10)"), std::string::npos);
  EXPECT_EQ(drawings_.drawn(), drawn);
  // Off the screen and back, as the ring's windows go at every press.
  ASSERT_TRUE(run("window -e -tlc -50 0 Tools;"));
  pictureMatchingAFreshOne();
  ASSERT_TRUE(run("window -e -tlc 40 60 Tools;"));
  pictureMatchingAFreshOne();
  EXPECT_EQ(drawings_.drawn(), drawn);
  // The same edit again changes nothing either; another value is drawn.
  ASSERT_TRUE(run("checkBox -e -v 0 snap;"));
  pictureMatchingAFreshOne();
  EXPECT_EQ(drawings_.drawn(), drawn);
  ASSERT_TRUE(run("checkBox -e -v 1 snap;"));
  pictureMatchingAFreshOne();
  EXPECT_EQ(drawings_.drawn(), drawn + 1);
}

TEST_F(WindowDrawingsTest, ImagesFoundAnewAreDrawnAnew) {
  ASSERT_TRUE(run("iconTextButton -e -i \"later.bmp\" paint;"));
  const halodeck::test::TempDir folder;
  const std::string missing = pictureMatchingAFreshOne();
  EXPECT_NE(missing.find("data-missing-image=\"later.bmp\""), std::string::npos);
  fs::copy_file(fs::path(HALODECK_TEST_IMAGES_DIR) / "rgb24.bmp", folder / "later.bmp");
  options_.images->addFolders({folder.path().string()});
  const std::string found = pictureMatchingAFreshOne();
  EXPECT_EQ(found.find("data-missing-image=\"later.bmp\""), std::string::npos);
}

TEST_F(WindowDrawingsTest, AWindowHoldingTooManyControlsToCompareIsDrawnAnewEveryTime) {
  // Hundreds of icons, all hidden: what shows is drawn, not all that is held.
  ASSERT_TRUE(
      run("setParent col; int $i; for ($i = 0; $i < 300; $i++) "
          "iconTextButton -vis 0 -i \"rgb24.bmp\" (\"hidden\" + $i);"));
  pictureMatchingAFreshOne();
  const size_t drawn = drawings_.drawn();
  pictureMatchingAFreshOne();
  EXPECT_EQ(drawings_.drawn(), drawn + 1);  // Tools anew; Other given again
  ASSERT_TRUE(run("control -e -vis 1 hidden299;"));
  EXPECT_NE(pictureMatchingAFreshOne().find("data-control=\"hidden299\""), std::string::npos);
}

TEST_F(WindowDrawingsTest, AControlThatHoldsItselfIsDrawnAnewEveryTime) {
  // Named as its window and held by that name: no script makes one, but the model
  // is plain data, and the walk through what the window holds must end.
  halodeck::mel::UiModel& ui = sim_.ui();
  halodeck::mel::Control& self = ui.controls["Tools"];
  self.name = "Tools";
  self.type = "columnLayout";
  self.parent = "Tools";
  ui.creationOrder.push_back("Tools");
  ui.structureChanged();
  pictureMatchingAFreshOne();
  const size_t drawn = drawings_.drawn();
  pictureMatchingAFreshOne();
  EXPECT_EQ(drawings_.drawn(), drawn + 1);
}

}  // namespace
