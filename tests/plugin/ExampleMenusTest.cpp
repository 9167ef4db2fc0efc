// The example menu script in the simulated host with the real module: its windows
// and controls laid out as the host lays them out, its images, and sourcing it twice.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "context/SlotCount.h"

using halodeck::mel::Control;
using halodeck::mel::Outcome;
using halodeck::mel::Rect;
using halodeck::mel::Window;
using halodeck::sim::Simulator;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kExamples = HALODECK_EXAMPLES_DIR;

struct ExampleMenus : ::testing::Test {
  Simulator sim;
  std::string script = readFile(kExamples + "/menus/haloDeckMenus.mel");

  ExampleMenus() { sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH); }

  void source() {
    ASSERT_FALSE(script.empty()) << "cannot read the example menus";
    const Outcome o = sim.run(script);
    ASSERT_TRUE(o.ok) << o.message << "\n" << sim.output();
  }

  // The window that holds a control, directly or through its layouts.
  const Window* windowOf(const Control& c) {
    std::string name = c.parent;
    for (int steps = 0; steps < 64; ++steps) {
      if (const Window* w = sim.ui().findWindow(name)) return w;
      const Control* parent = sim.ui().findControl(name);
      if (!parent) return nullptr;
      name = parent->parent;
    }
    return nullptr;
  }
};

// The width and height an XPM file declares; false when it is not an XPM.
bool xpmSize(const std::string& path, int& width, int& height) {
  std::istringstream in(readFile(path));
  std::string line;
  if (!std::getline(in, line) || line.rfind("/* XPM */", 0) != 0) return false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '"') continue;
    std::istringstream values(line.substr(1));
    int colours = 0;
    int charsPerPixel = 0;
    return bool(values >> width >> height >> colours >> charsPerPixel) && width > 0 && height > 0;
  }
  return false;
}

TEST_F(ExampleMenus, EveryWindowHidesOffScreenAndEveryControlFitsInItsWindow) {
  source();
  ASSERT_GE(sim.ui().windows.size(), 11u);  // eight slots, the frame, the label, the wheel
  for (const auto& [name, w] : sim.ui().windows) {
    SCOPED_TRACE(name);
    EXPECT_LE(w.height, 50) << "top -50 would not hide it";
    EXPECT_EQ(w.top, -50);
  }
  for (const auto& [name, c] : sim.ui().controls) {
    SCOPED_TRACE(name);
    const Window* w = windowOf(c);
    ASSERT_NE(w, nullptr);
    const std::optional<Rect> r = sim.ui().controlRect(name);
    ASSERT_TRUE(r.has_value());
    EXPECT_GE(r->left, 0);
    EXPECT_GE(r->top, 0);
    EXPECT_LE(r->left + r->width, w->width);
    EXPECT_LE(r->top + r->height, w->height);
  }
}

TEST_F(ExampleMenus, IconsStayInPlaceWhicheverMarkersShowAndMarkersLieBesideThem) {
  source();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const std::string form = "OVK_Container" + std::to_string(slot) + "Form";
    const std::string option = "OVK_Container" + std::to_string(slot) + "OptionBoxIcon";
    const std::string subMenu = "OVK_Container" + std::to_string(slot) + "SubMenuIcon";
    std::vector<std::string> icons;
    for (const Control* c : sim.ui().childrenOf(form))
      if (c->type == "iconTextButton") icons.push_back(c->name);
    for (const std::string& icon : icons) {
      SCOPED_TRACE(icon);
      ASSERT_TRUE(sim.run("control -e -vis 1 " + icon).ok);
      const Rect alone = *sim.ui().controlRect(icon);
      EXPECT_EQ(alone, (Rect{1, 1, 32, 32}));
      ASSERT_TRUE(sim.run("picture -e -vis 1 " + option + "; picture -e -vis 1 " + subMenu).ok);
      EXPECT_EQ(*sim.ui().controlRect(icon), alone);
      for (const std::string& marker : {option, subMenu}) {
        const Rect m = *sim.ui().controlRect(marker);
        EXPECT_GE(m.top, alone.top + alone.height) << marker << " lies over the icon";
      }
      ASSERT_TRUE(sim.run("picture -e -vis 0 " + option + "; picture -e -vis 0 " + subMenu +
                          "; control -e -vis 0 " + icon)
                      .ok);
    }
  }
  // The armed option-box button covers the option-box marker of the slot framed.
  const Rect button = *sim.ui().controlRect("OVKOptionActiveButton");
  const Rect marker = *sim.ui().controlRect("OVK_Container3OptionBoxIcon");
  EXPECT_EQ(button.left - 3, marker.left);
  EXPECT_EQ(button.top - 3, marker.top);
  EXPECT_EQ(button.width, marker.width);
  // The edit wheel's choices lie in the bands the tool reads: edit up to 8 pixels
  // above the centre (22 pixels down the window), quit across it, link below.
  EXPECT_EQ(*sim.ui().controlRect("OVKEditButton"), (Rect{0, 0, 40, 14}));
  EXPECT_EQ(*sim.ui().controlRect("OVKQuitButton"), (Rect{0, 14, 40, 16}));
  EXPECT_EQ(*sim.ui().controlRect("OVKLinkButton"), (Rect{0, 30, 40, 14}));
  // The label button follows the label window's width, which the tool sets.
  ASSERT_TRUE(sim.run("window -e -w 88 InfoTextWindow").ok);
  EXPECT_EQ(sim.ui().controlRect("InfoTextWindowTextButton")->width, 88);
}

// The width and height of a 24-bit uncompressed BMP file, the kind the host's
// Windows builds of its era read; false when the file is not one, or is cut short.
bool bmpSize(const std::string& path, int& width, int& height) {
  const std::string b = readFile(path);
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return false;
  auto le = [&b](size_t at, size_t bytes) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= std::uint32_t(std::uint8_t(b[at + i])) << (8 * i);
    return v;
  };
  width = static_cast<std::int32_t>(le(18, 4));
  height = static_cast<std::int32_t>(le(22, 4));
  const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) / 4 * 4;
  return le(14, 4) == 40 && le(28, 2) == 24 && le(30, 4) == 0 && width > 0 && height > 0 &&
         le(10, 4) == 54 && b.size() == 54 + std::size_t(rowBytes) * std::uint32_t(height);
}

TEST_F(ExampleMenus, EveryImageNamedIsABmpOfTheExamplesThatFitsItsControl) {
  source();
  int named = 0;
  for (const auto& [name, c] : sim.ui().controls) {
    if (c.image.empty()) continue;
    SCOPED_TRACE(name + ": " + c.image);
    ++named;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(bmpSize(kExamples + "/icons/" + c.image, width, height))
        << "not a 24-bit BMP file in examples/icons";
    // The XPM beside it is the same drawing.
    const std::string stem = c.image.substr(0, c.image.size() - 4);
    int xpmWidth = 0;
    int xpmHeight = 0;
    ASSERT_TRUE(xpmSize(kExamples + "/icons/" + stem + ".xpm", xpmWidth, xpmHeight));
    EXPECT_EQ(xpmWidth, width);
    EXPECT_EQ(xpmHeight, height);
    const Rect r = *sim.ui().controlRect(name);
    EXPECT_EQ(height, r.height);
    // The label background is wider than the window, which the tool cuts to the label.
    if (name == "InfoTextWindowTextButton") EXPECT_GE(width, r.width);
    else EXPECT_EQ(width, r.width);
  }
  EXPECT_GT(named, 20);  // the overlays and markers of eight slots, and the icons
}

TEST_F(ExampleMenus, SourcedTwiceItKeepsOneContextAndTheToolToReturnTo) {
  ASSERT_TRUE(sim.run("setToolTo moveSuperContext").ok);
  source();
  source();
  EXPECT_EQ(sim.currentTool(), "haloDeckContext1");
  EXPECT_FALSE(sim.isTool("haloDeckContext2"));
  EXPECT_EQ(sim.mel().variable("$gBeforeOVKMTool")->asString(), "moveSuperContext");
  EXPECT_EQ(sim.output().find("Warning"), std::string::npos) << sim.output();
  int registered = 0;
  for (const auto& e : sim.trace().entries()) registered += e.op == "register";
  EXPECT_EQ(registered, 1);
  // The context made first has the menus, and the windows made anew are off screen.
  EXPECT_EQ(sim.run("haloDeckContext -q -mlb haloDeckContext1").value.asString(), "main");
  EXPECT_EQ(sim.ui().findWindow("InfoTextWindow")->width, 60);
}

TEST_F(ExampleMenus, SourcedAgainAfterThePlugInWasReloadedItMakesANewContext) {
  source();
  ASSERT_TRUE(sim.run("unloadPlugin haloDeckContext; loadPlugin haloDeckContext").ok);
  EXPECT_FALSE(sim.isTool(sim.mel().variable("$gHD_Ctx")->asString()));
  source();
  const std::string made = sim.mel().variable("$gHD_Ctx")->asString();
  EXPECT_TRUE(sim.isTool(made)) << made;
  EXPECT_EQ(sim.currentTool(), made);
  EXPECT_EQ(sim.run("haloDeckContext -q -mmb " + made).value.asString(), "tools");
  EXPECT_EQ(sim.output().find("Error"), std::string::npos) << sim.output();
}

TEST_F(ExampleMenus, WindowsMovedByAGestureComeBackOffScreenWhenSourcedAgain) {
  source();
  // Where the tool left the label window, as the host would remember it.
  ASSERT_TRUE(sim.run("window -e -tlc 300 400 -w 90 InfoTextWindow").ok);
  source();
  const Window* label = sim.ui().findWindow("InfoTextWindow");
  EXPECT_EQ(label->top, -50);
  EXPECT_EQ(label->left, 0);
  EXPECT_EQ(label->width, 60);
}

TEST(LoadPlugin, ASecondLoadWarnsUnlessQuiet) {
  Simulator sim;
  sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
  ASSERT_TRUE(sim.run("loadPlugin haloDeckContext").ok);
  EXPECT_EQ(sim.output(), "");
  const Outcome again = sim.run("loadPlugin haloDeckContext");
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_EQ(again.value.sa, std::vector<std::string>{"haloDeckContext"});
  EXPECT_EQ(sim.output(),
            "// Warning: loadPlugin: the plug-in \"haloDeckContext\" is already loaded; skipped\n");
  sim.mel().clearOutput();
  ASSERT_TRUE(sim.run("loadPlugin -quiet haloDeckContext; loadPlugin -qt haloDeckContext").ok);
  EXPECT_EQ(sim.output(), "");
  int registered = 0;
  for (const auto& e : sim.trace().entries()) registered += e.op == "register";
  EXPECT_EQ(registered, 1);
}

}  // namespace

namespace {

// The editor's check of a command before it is applied: what it refuses, and that
// checking runs nothing of what it checks.
TEST_F(ExampleMenus, TheEditorRefusesCommandsThatDoNotParseAndRunsNoneWhileChecking) {
  source();
  struct Case {
    const char* command;
    const char* problem;  // "" when the command may be applied
  };
  const Case cases[] = {
      {"print \"ran\\n\"", ""},
      {"if (1) { print \"{\"; }", ""},
      {"print \"/* inside a string */\"", ""},
      {"print 1; // a } in a comment", ""},
      {"OVKDemo_Run cube", ""},
      {"print (\"x\"", "does not parse as MEL"},
      {"} print \"ran while checking\\n\"; {", "does not parse as MEL"},
      {"print 1; }", "does not parse as MEL"},
      {"print 1; /* a block comment */", "has a block comment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    sim.ui().scene = {};
    const std::string before = sim.output();
    std::string quoted;
    for (const char* p = c.command; *p; ++p) {
      if (*p == '"' || *p == '\\') quoted += '\\';
      quoted += *p;
    }
    const Outcome o = sim.run("OVK_CommandProblem(\"command\", \"" + quoted + "\");");
    ASSERT_TRUE(o.ok) << o.message;
    const std::string problem = o.value.asString();
    if (std::string(c.problem).empty()) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // Nothing ran: no output but a parse error, no shape made.
    const std::string printed = sim.output().substr(before.size());
    EXPECT_EQ(printed.find("ran"), std::string::npos) << printed;
    EXPECT_TRUE(sim.ui().scene.objects.empty());
  }
}

}  // namespace
