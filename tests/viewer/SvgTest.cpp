// The SVG picture of the screen: which windows are drawn, where, and with which of
// their controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "SvgText.h"
#include "viewer/ImageLibrary.h"
#include "viewer/Svg.h"

namespace {

namespace fs = std::filesystem;
using halodeck::mel::Control;
using halodeck::mel::UiModel;
using halodeck::mel::Window;
using halodeck::test::element;
using halodeck::test::group;
using halodeck::viewer::ImageLibrary;
using halodeck::viewer::renderSvg;
using halodeck::viewer::SvgOptions;

// Stores the window under its name, so a second call with the same name replaces the first. Top
// comes before left here, the reverse of the x,y order that a translate in the SVG uses.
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

// Stores a copy of the control and returns a reference to that copy, so a test sets the remaining
// fields on the model itself. The parent is given by name and may be a window or another control.
// Each test is done with one reference before it adds the next control, so none depends on what a
// later insertion does to it.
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

// Each window covers one reason to be drawn or left out. Hidden ends at -50 + 44 = -6, above the
// screen, while PartlyUp ends at -10 + 44 = 34 and so shows 34 rows. PastRight starts at x = 1000,
// one past the last column, 999. NeverShown lies well inside the screen and is left out by its
// flag alone.
TEST(Svg, DrawsShownWindowsOnTheScreenAtTheirCornerWithTheirSize) {
  UiModel ui;
  addWindow(ui, "Ring", 20, 30, 100, 60);
  addWindow(ui, "Hidden", -50, 0, 34, 44);       // the off-screen position
  addWindow(ui, "PartlyUp", -10, 400, 40, 44);   // its lower part shows
  addWindow(ui, "PastRight", 10, 1000, 40, 40);  // just right of a 1000-wide screen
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
  // The translate takes x first, so left 30 stands before top 20.
  EXPECT_NE(ring.find("translate(30,20)"), std::string::npos) << ring;
  EXPECT_FALSE(element(svg, "data-window", "PartlyUp").empty());
  EXPECT_TRUE(element(svg, "data-window", "Hidden").empty());
  EXPECT_TRUE(element(svg, "data-window", "PastRight").empty());
  EXPECT_TRUE(element(svg, "data-window", "NeverShown").empty());
  // With a start position of 0, rfind can match only at the very beginning, so this says that the
  // picture starts with the svg tag and has nothing before it.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 1000 700\""), std::string::npos);
}

// Visibility is checked at two levels: SubMarker and OtherIcon are hidden by their own flags,
// while Inside keeps its default flag and must vanish because the layout holding it is hidden.
TEST(Svg, DrawsOnlyTheVisibleControlsOfAWindow) {
  UiModel ui;
  addWindow(ui, "Slot", 100, 100, 34, 44);
  addControl(ui, "Column", "columnLayout", "Slot");
  Control& sub = addControl(ui, "SubMarker", "picture", "Column");
  sub.image = "OVK_subMenu.png";
  sub.visible = false;
  Control& cube = addControl(ui, "CubeIcon", "iconTextButton", "Column");
  cube.label = "Cube";
  cube.command = "OVKDemo_Run cube";
  Control& other = addControl(ui, "OtherIcon", "iconTextButton", "Column");
  other.label = "Other";
  other.visible = false;
  addControl(ui, "Folded", "columnLayout", "Column").visible = false;
  addControl(ui, "Inside", "iconTextButton", "Folded").label = "Inside";
  // The whole group is taken, not just its opening tag, because the controls are nested in it.
  // Looking for them in this text also proves that they are drawn inside their own window.
  const std::string slot = group(renderSvg(ui), "data-window", "Slot");
  ASSERT_FALSE(slot.empty());

  const std::string icon = group(slot, "data-control", "CubeIcon");
  ASSERT_FALSE(icon.empty()) << slot;
  EXPECT_NE(icon.find(">Cube</text>"), std::string::npos) << icon;
  EXPECT_NE(icon.find("data-command=\"OVKDemo_Run cube\""), std::string::npos) << icon;
  EXPECT_TRUE(group(slot, "data-control", "SubMarker").empty());
  EXPECT_TRUE(group(slot, "data-control", "OtherIcon").empty());
  EXPECT_TRUE(group(slot, "data-control", "Inside").empty());
  // The controls are clipped to the window.
  EXPECT_NE(slot.find("<svg width=\"34\" height=\"44\" overflow=\"hidden\">"), std::string::npos)
      << slot;
}

// Where a control stands: the translate of its group.
std::string placeOf(const std::string& svg, const std::string& control) {
  // Skips the 10 characters of "translate(" and takes what stands before the next bracket, so
  // "translate(0,35)" gives "0,35". A control that is not drawn has an empty tag and gives "",
  // which equals no expected place.
  const std::string tag = element(svg, "data-control", control);
  const size_t at = tag.find("translate(");
  return at == std::string::npos ? "" : tag.substr(at + 10, tag.find(')', at) - at - 10);
}

// Places count from the corner of the window's contents: the window stands at 10,10, yet its first
// control is at 0,0. They also include the offsets of enclosing layouts, so a control in the row
// carries the row's own 56.
TEST(Svg, LayoutsPlaceTheirShownChildrenAsTheHostDoes) {
  UiModel ui;
  addWindow(ui, "W", 10, 10, 200, 200);
  Control& column = addControl(ui, "Column", "columnLayout", "W");
  column.looks["rowSpacing"] = halodeck::mel::Value::makeInt(3);
  addControl(ui, "Marker", "picture", "Column").image = "missing.xpm";  // 32 x 32
  // A hidden child must add neither its height nor a row spacing. Were only the spacing counted,
  // Text would stand at 32 + 3 + 3 = 38 instead of 35.
  Control& gone = addControl(ui, "Gone", "picture", "Column");
  gone.image = "missing.xpm";
  gone.visible = false;  // takes no room
  Control& text = addControl(ui, "Text", "iconTextButton", "Column");
  text.label = "Go";  // 18 high
  addControl(ui, "Row", "rowLayout", "Column");
  // The explicit 50 x 20 moves Next to x = 50 and leaves this button lower than the 32 high
  // picture beside it, so the row's height has to come from the picture.
  Control& sized = addControl(ui, "Sized", "iconTextButton", "Row");
  sized.width = 50;
  sized.height = 20;
  addControl(ui, "Next", "picture", "Row").image = "missing.xpm";
  // The two pictures overlap, so the form is 32 high and not 64. That is what puts After at 126;
  // stacked pictures would push it down to 158.
  addControl(ui, "Form", "formLayout", "Column");
  addControl(ui, "A", "picture", "Form").image = "missing.xpm";
  addControl(ui, "B", "picture", "Form").image = "missing.xpm";
  addControl(ui, "After", "iconTextButton", "Column").label = "x";
  const std::string svg = renderSvg(ui);

  const std::pair<const char*, const char*> rows[] = {
      {"Marker", "0,0"},  {"Text", "0,35"},  // 32 + 3
      {"Sized", "0,56"},                     // 35 + 18 + 3
      {"Next", "50,56"},                     // beside it in the row
      {"A", "0,91"},                         // 56 + 32 + 3: the row is as high as its highest
      {"B", "0,91"},                         // unattached children of a form stand at its corner
      {"After", "0,126"},                    // 91 + 32 + 3
  };
  for (const auto& [control, place] : rows) {
    SCOPED_TRACE(control);
    EXPECT_EQ(placeOf(svg, control), place);
  }
  EXPECT_TRUE(element(svg, "data-control", "Gone").empty());
}

// A folder with one 8 x 6 image, for the styles of icon buttons.
class SvgImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder,
    // which matters because TearDown removes the folder with all it holds.
    dir_ = fs::temp_directory_path() / ("halodeck-svg-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library is given the folder. The header "8 6 1 1" means 8 wide, 6 high, one
    // colour and one character per pixel, and must agree with the six rows of eight dots.
    std::ofstream(dir_ / "icon.xpm")
        << "/* XPM */\nstatic char *icon[] = {\"8 6 1 1\", \". c #123456\",\n"
           "\"........\", \"........\", \"........\",\n"
           "\"........\", \"........\", \"........\"};\n";
    // Copies of the options share this one library, so a test can ask it afterwards which images
    // the drawing did not find.
    options_.images = std::make_shared<ImageLibrary>(std::vector<std::string>{dir_.string()});
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  SvgOptions options_;
};

// The label is 18 wide and 18 high and the image 8 x 6, which accounts for most of the places.
// Side by side, the image is centred at (18 - 6) / 2 = 6 down and the text starts 2 past it, at
// 10. One above the other, the image is centred at (18 - 8) / 2 = 5 across and the text at 18 / 2
// = 9.
TEST_F(SvgImages, IconTextButtonsDrawTheirImageAndLabelInTheirStyle) {
  struct Row {
    const char* style;
    bool image;
    const char* imageAt;  // the <image>'s x and y
    const char* textAt;   // the label's x and y, "" for none
  };
  const Row rows[] = {
      {"iconOnly", true, "x=\"0.0\" y=\"0.0\"", ""},
      {"textOnly", false, "", "x=\"9.0\" y=\"13.0\""},
      {"iconAndTextHorizontal", true, "x=\"0.0\" y=\"6.0\"", "x=\"10.0\" y=\"13.0\""},
      {"iconAndTextVertical", true, "x=\"5.0\" y=\"0.0\"", "x=\"9.0\" y=\"17.0\""},
      {"", false, "", "x=\"9.0\" y=\"13.0\""},  // the host's default: text only
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.style);
    UiModel ui;
    addWindow(ui, "W", 10, 10, 100, 100);
    addControl(ui, "Column", "columnLayout", "W");
    Control& b = addControl(ui, "B", "iconTextButton", "Column");
    b.label = "Go";  // 2 characters: 18 pixels wide
    b.image = "icon.xpm";
    // For the row with an empty style the look is left out altogether, not set to an empty string,
    // since that row is about a button whose script named no style.
    if (*row.style) b.looks["style"] = halodeck::mel::Value::makeString(row.style);
    const std::string button = group(renderSvg(ui, options_), "data-control", "B");
    ASSERT_FALSE(button.empty());
    const size_t image = button.find("<image ");
    // Compares presence both ways: a text-only button must leave its image out even though the
    // control has one.
    EXPECT_EQ(image != std::string::npos, row.image) << button;
    if (row.image) {
      // The 7 skips "<image ", so x and y must be the tag's first attributes, in this order and
      // with one decimal. The label's check below does the same with the 6 characters of "<text ".
      EXPECT_EQ(button.substr(image + 7, std::string(row.imageAt).size()), row.imageAt) << button;
      // The image keeps its own 8 x 6 size and is embedded as PNG data, although the file in the
      // folder is an XPM.
      EXPECT_NE(button.find("width=\"8\" height=\"6\" href=\"data:image/png;base64,"),
                std::string::npos)
          << button;
    }
    const size_t text = button.find("<text ");
    EXPECT_EQ(text != std::string::npos, *row.textAt != '\0') << button;
    if (*row.textAt) {
      EXPECT_EQ(button.substr(text + 6, std::string(row.textAt).size()), row.textAt) << button;
      EXPECT_NE(button.find(">Go</text>"), std::string::npos);
    }
    EXPECT_EQ(button.find("missing-image"), std::string::npos) << button;
  }
}

// The missing image is followed through three results: the box drawn in its place, the room it
// takes in the layout, and the library's record of it. The picture after it does exist, so it must
// not be recorded.
TEST_F(SvgImages, AMissingImageIsTheHostsPlaceholderAndTheLibraryNamesIt) {
  UiModel ui;
  addWindow(ui, "W", 10, 10, 100, 100);
  addControl(ui, "Column", "columnLayout", "W");
  Control& b = addControl(ui, "B", "iconTextButton", "Column");
  b.image = "OVK_gone.xpm";
  b.looks["style"] = halodeck::mel::Value::makeString("iconOnly");
  addControl(ui, "After", "picture", "Column").image = "icon.xpm";
  const std::string svg = renderSvg(ui, options_);
  const std::string button = group(svg, "data-control", "B");
  const std::string placeholder = group(button, "data-missing-image", "OVK_gone.xpm");
  ASSERT_FALSE(placeholder.empty()) << button;
  EXPECT_NE(placeholder.find("width=\"31.0\" height=\"31.0\""), std::string::npos) << placeholder;
  // It takes the host's icon size: the next control stands 32 pixels down.
  EXPECT_EQ(placeOf(svg, "After"), "0,32");
  const auto missing = options_.images->missing();
  // This has to stop the test on failure, because the next lines index the first entry. A count of
  // one also shows that icon.xpm, which was found, is not listed.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].name, "OVK_gone.xpm");
  EXPECT_EQ(missing[0].reason, "not found in " + dir_.string());
}

// The check boxes sit directly in their window with no layout between. They still stack downwards:
// Quit stands at 0,6, just below the 6 high image of Edit.
TEST_F(SvgImages, CheckBoxesShowTheirValueAndTheOverlayLabelStandsOverTheImage) {
  UiModel ui;
  addWindow(ui, "Wheel", 300, 300, 40, 44);
  Control& edit = addControl(ui, "Edit", "symbolCheckBox", "Wheel");
  edit.image = "icon.xpm";
  edit.value = 1;
  addControl(ui, "Quit", "symbolCheckBox", "Wheel").image = "icon.xpm";
  addWindow(ui, "Label", 400, 400, 46, 20);
  Control& text = addControl(ui, "LabelButton", "iconTextButton", "Label");
  // Only the overlay label is set and the ordinary label stays empty, so the text found below can
  // come from nowhere else.
  text.overlayLabel = "Torus";
  text.image = "icon.xpm";
  // The style is needed for the image to be drawn at all, since a button without one shows only
  // text.
  text.looks["style"] = halodeck::mel::Value::makeString("iconAndTextHorizontal");
  const std::string svg = renderSvg(ui, options_);

  const std::string on = group(svg, "data-control", "Edit");
  const std::string off = group(svg, "data-control", "Quit");
  EXPECT_NE(on.find("data-value=\"1\""), std::string::npos) << on;
  EXPECT_NE(off.find("data-value=\"0\""), std::string::npos) << off;
  // Only a set box is drawn pressed in.
  EXPECT_NE(on.find("class=\"set\""), std::string::npos) << on;
  EXPECT_EQ(off.find("class=\"set\""), std::string::npos) << off;
  EXPECT_EQ(placeOf(svg, "Quit"), "0,6");
  const std::string label = group(svg, "data-control", "LabelButton");
  EXPECT_NE(label.find(">Torus</text>"), std::string::npos) << label;
  EXPECT_NE(label.find("font-weight=\"bold\""), std::string::npos) << label;
}

// The special characters are put both in a label, which becomes element text, and in a window
// name, which becomes an attribute value. Left raw, a < would open a tag and a quote would end the
// attribute early.
TEST(Svg, EscapesTextAndDrawsTheCursor) {
  UiModel ui;
  addWindow(ui, "W<1>", 10, 10, 80, 40);
  addControl(ui, "B", "iconTextButton", "W<1>").label = "a<b & \"c\"";
  SvgOptions options;
  options.cursor = std::make_pair(123, 45);
  const std::string svg = renderSvg(ui, options);
  // Searches the whole picture, so the raw text may not turn up in an attribute either.
  EXPECT_EQ(svg.find("a<b"), std::string::npos);
  EXPECT_NE(svg.find("a&lt;b &amp; &quot;c&quot;"), std::string::npos) << svg;
  EXPECT_NE(svg.find("data-window=\"W&lt;1&gt;\""), std::string::npos) << svg;
  const std::string cursor = element(svg, "class", "cursor");
  EXPECT_NE(cursor.find("translate(123,45)"), std::string::npos) << svg;
}

}  // namespace

namespace {

// The windows the script opens for the user (an editor) are drawn over the ring's,
// whatever their names, and a picture of the ring alone leaves them out.
TEST(Svg, TheScriptsOwnWindowsAreDrawnOverTheRingsAndCanBeLeftOut) {
  // SVG paints in document order, so a window further on in the text lies over the earlier ones.
  // Comparing positions in the string is therefore comparing which window is on top.
  UiModel ui;
  addWindow(ui, "AEditor", 10, 10, 200, 200);  // before every ring window by name
  addWindow(ui, "OVK_ContainerWindow2", 50, 50, 34, 44);
  addWindow(ui, "OVKActiveWindow", 47, 47, 40, 50);
  addWindow(ui, "ZSettings", 300, 300, 100, 100);
  const std::string svg = renderSvg(ui);
  const size_t slot = svg.find("data-window=\"OVK_ContainerWindow2\"");
  const size_t frame = svg.find("data-window=\"OVKActiveWindow\"");
  const size_t editor = svg.find("data-window=\"AEditor\"");
  const size_t settings = svg.find("data-window=\"ZSettings\"");
  ASSERT_NE(editor, std::string::npos);
  // Plain name order would give the reverse, as 'A' sorts before '_' in ASCII. The active window's
  // frame has to come after the slot it overlaps.
  EXPECT_LT(slot, frame);
  EXPECT_LT(frame, editor);
  EXPECT_LT(editor, settings);
  EXPECT_NE(svg.find("<g class=\"window above\" data-window=\"AEditor\""), std::string::npos);
  EXPECT_NE(svg.find("<g class=\"window\" data-window=\"OVK_ContainerWindow2\""),
            std::string::npos);

  SvgOptions ring;
  // Leaves the model as it is and changes only the option, so the editor and settings windows are
  // still shown windows when they are left out.
  ring.ringOnly = true;
  const std::string alone = renderSvg(ui, ring);
  EXPECT_EQ(alone.find("data-window=\"AEditor\""), std::string::npos);
  EXPECT_EQ(alone.find("data-window=\"ZSettings\""), std::string::npos);
  EXPECT_NE(alone.find("data-window=\"OVKActiveWindow\""), std::string::npos);
}

}  // namespace
