/*
 * Builds the simulated MEL world of the ring tests, sends pointer events to a context registered
 * there as a tool, and reads the outcome back from the trace and the UI model. The constructor
 * leaves the tool current and the trace empty; a test then adds icons and menus, delivers events
 * and compares what was recorded. The simulator holds the state that all helpers share. Expected
 * commands are compared as exact text, so the command strings kept here must match the context's
 * own, character for character.
 */
#include "RingFixture.h"

#include <cstdio>

#include "RingScript.h"

namespace ringtest {

// Three statements in one string, because they are expected as a single trace entry. -tlc takes
// top before left, so "-50 0" is the corner that corner() reports as (0, -50).
const char* const kHideOverlays =
    "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
    "iconTextButton -e -visible 0 OVKOptionActiveButton;";
const char* const kHideEditWheel = "window -e -tlc -50 0 OVKEditWheelWindow";
const char* const kHideOption = "iconTextButton -e -visible 0 OVKOptionActiveButton";
const char* const kRestoreQuery = "$fakeInt = ( `currentCtx` == $gHD_Ctx ) ";
const char* const kRestore = "setToolTo $gBeforeOVKMTool;";

namespace {

const char* const kRingWindows[] = {"InfoTextWindow", "OVKActiveWindow", "OVKEditWheelWindow"};

}  // namespace

std::vector<std::string> strings(const MStringArray& array) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < array.length(); ++i) out.push_back(array[i].asChar());
  return out;
}

std::vector<int> ints(const MIntArray& array) {
  std::vector<int> out;
  for (unsigned int i = 0; i < array.length(); ++i) out.push_back(array[i]);
  return out;
}

// Seventeen significant digits are enough to restore any IEEE double: 0.1 is written as
// 0.10000000000000001. The longest result takes 24 characters, well within the buffer.
std::string num(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string offScreen(int slot) {
  return "window -e -tlc -50 0 OVK_ContainerWindow" + std::to_string(slot);
}

namespace {

// The ring's world with every window on screen, and menu procedures that say what
// they were called with and in which tool.
std::string ringWorld() {
  // Windows start on screen, so a test that finds one off screen knows that a command moved it.
  return halodeck::testsupport::ringScript(halodeck::testsupport::RingStart::OnScreen,
                                           "selectSuperContext") +
         "global proc popUpEditMarkingMenu(string $menu) {\n"
         "  print (\"edit \" + $menu + \" in \" + `currentCtx` + \"\\n\");\n"
         "}\n"
         "global proc OVK_LinkMenu(string $menu) {\n"
         "  print (\"link \" + $menu + \" in \" + `currentCtx` + \"\\n\");\n"
         "}\n";
}

}  // namespace

// The order matters: the context has to be registered before setToolTo can find it by name, and
// the trace is cleared last so that no set-up call shows in a test's expectations.
RingTest::RingTest() {
  mel(ringWorld());
  sim.addContext("haloDeckContext1", &ctx);
  mel("setToolTo haloDeckContext1;");
  ctx.setLeftMenu("main");
  ctx.setMiddleMenu("middle");
  sim.desktop().setButton(halodeck::sim::Button::Left, true);
  clearTrace();
}

// Members are destroyed in reverse order, ctx before sim, so the simulator has to let go of its
// pointer to ctx here.
RingTest::~RingTest() { sim.removeContext("haloDeckContext1"); }

void RingTest::mel(const std::string& source) {
  const halodeck::mel::Outcome outcome = sim.run(source);
  // A fatal assertion returns from this function only; the caller carries on, with the test
  // already marked as failed.
  ASSERT_TRUE(outcome.ok) << "line " << outcome.line << ": " << outcome.message << "\nin:\n"
                          << source;
}

void RingTest::addIcon(int slot, const Icon& icon) {
  mel(halodeck::testsupport::iconScript(slot, icon.name, icon.command, icon.docTag, icon.label,
                                        false));
}

void RingTest::setMenu(const std::string& name, const std::vector<std::string>& entries) {
  mel(halodeck::testsupport::menuScript(name, entries));
}

// An icon's slot window has to agree with its index in the menu array. iconTools and iconPaint
// share window 1 because their menus are shown in turn. No menu "other" is set here, so a test
// that enters it sets it first.
void RingTest::useMainMenu() {
  addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
  addIcon(1, {"iconTools", "PopupSubMenu_tools", "None", "Tools"});
  addIcon(1, {"iconPaint", "print \"paint ran\\n\"", "print \"paint options\\n\"", "Paint"});
  addIcon(3, {"iconNest", "PopupSubMenu_other", "None", "Nest"});
  setMenu("main", {"", "iconTools", "iconMove", "", "", "", "", ""});
  setMenu("tools", {"", "iconPaint", "", "iconNest", "", "", "", ""});
  clearTrace();
}

void RingTest::deliver(const char* event, int x, int y, double time) {
  if (sim.currentTool() != "haloDeckContext1") sim.setTool("haloDeckContext1");
  // Cursor and time are set before the event, since the handler reads both while it runs.
  mel("simCursor " + std::to_string(x) + " " + std::to_string(y) + "; simTime " + num(time) +
      "; simEvent " + event + ";");
}

void RingTest::press(int x, int y, double time) { deliver("press", x, y, time); }
void RingTest::drag(int x, int y, double time) { deliver("drag", x, y, time); }
void RingTest::hold(int x, int y, double time) { deliver("hold", x, y, time); }
void RingTest::release(int x, int y, double time) { deliver("release", x, y, time); }

std::vector<std::string> RingTest::calls() const {
  std::vector<std::string> out;
  for (const halodeck::sim::TraceEntry& e : sim.trace().entries()) {
    if (e.op == "help") continue;
    if (e.op == "exec") {
      std::string mark;
      if (e.display) mark += "[display] ";
      if (e.undo) mark += "[undo] ";
      out.push_back(mark + e.text);
    } else {
      out.push_back(e.op + ": " + e.text);
    }
  }
  return out;
}

// ADD_FAILURE does not stop the test, so a value is still needed; (0, 0) cannot be mistaken for
// the off-screen corner (0, -50).
std::pair<int, int> RingTest::corner(const std::string& window) const {
  const halodeck::mel::Window* w = sim.ui().findWindow(window);
  if (!w) {
    ADD_FAILURE() << "no window " << window;
    return {0, 0};
  }
  return {w->left, w->top};
}

bool RingTest::visible(const std::string& control) const {
  const halodeck::mel::Control* c = sim.ui().findControl(control);
  if (!c) {
    ADD_FAILURE() << "no control " << control;
    return false;
  }
  return c->visible;
}

std::string RingTest::global(const std::string& name) const {
  const halodeck::mel::Value* v = sim.mel().variable(name);
  // The marker text tells a variable that was never declared from one that holds an empty string.
  return v ? v->asString() : "<undeclared>";
}

std::vector<std::string> RingTest::globalArray(const std::string& name) const {
  const halodeck::mel::Value* v = sim.mel().variable(name);
  return v ? v->sa : std::vector<std::string>{"<undeclared>"};
}

void RingTest::expectGestureOver() const {
  const std::pair<int, int> offScreenCorner(0, -50);
  for (int i = 0; i < kSlotCount; ++i) {
    const std::string w = "OVK_ContainerWindow" + std::to_string(i);
    EXPECT_EQ(corner(w), offScreenCorner) << w;
  }
  for (const char* w : kRingWindows) EXPECT_EQ(corner(w), offScreenCorner) << w;
  EXPECT_FALSE(visible("OVKOptionActiveButton"));
  EXPECT_EQ(ctx.optionArmed, 0.0);
  EXPECT_EQ(ctx.editWheelMode, 0.0);
  EXPECT_EQ(ctx.buttonDown, 0);
}

}  // namespace ringtest
