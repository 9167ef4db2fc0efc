/*
 * Builds benchmark menus as plain data and turns the same data into two worlds: canned query
 * answers for the null host, or a menu script run in the simulator. Each scene constructor
 * prepares its host, creates the context, binds the world's one menu to both the left and middle
 * buttons, and leaves the left button down. Pointer methods then set cursor and clock before
 * calling the context's handler, so the handler reads the position and time of its own event.
 * Cursor paths are set once and restarted before each replay.
 */
#include "Scenes.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "RingScript.h"

namespace bench {

namespace {

const char* const kContextName = "haloDeckContext1";
// Fill order by slot number: mainMenu(3) fills slots 2, 0 and 4 and leaves the other five empty.
const int kFillOrder[kSlotCount] = {2, 0, 4, 6, 1, 3, 5, 7};
const char* const kShapes[kSlotCount] = {"sphere", "cone",     "cube", "torus",
                                         "plane",  "cylinder", "disc", "prism"};

Icon shapeIcon(const std::string& menu, int slot) {
  Icon icon;
  icon.name = menu + "Icon" + std::to_string(slot);
  icon.command = std::string("OVKBench_Run ") + kShapes[slot];
  icon.label = std::string("Make a ") + kShapes[slot];
  // Only slot 3 gets a doc tag other than "None": shapeIcon("main", 3) is mainIcon3, running
  // "OVKBench_Run torus", with "OVKBench_Options torus" as its option-box command.
  if (slot == 3) icon.docTag = std::string("OVKBench_Options ") + kShapes[slot];
  return icon;
}

// The ring's world with every window off screen, the option-box delay, and menu
// procedures that cost next to nothing. The tool returns to itself, so that every
// release runs the whole restore.
std::string benchWorld() {
  return halodeck::testsupport::ringScript(halodeck::testsupport::RingStart::OffScreen,
                                           kContextName) +
         "optionVar -fv OVKOptionBoxDelayRelease 0.5;\n"
         "global int $gOVKBenchRuns = 0;\n"
         "global proc OVKBench_Run(string $what) { global int $gOVKBenchRuns; $gOVKBenchRuns++; }\n"
         "global proc OVKBench_Options(string $what) { global int $gOVKBenchRuns; "
         "$gOVKBenchRuns++; }\n"
         "global proc popUpEditMarkingMenu(string $menu) {}\n"
         "global proc OVK_LinkMenu(string $menu) {}\n";
}

std::string menuScript(const Menu& menu) {
  std::string s;
  std::vector<std::string> entries;
  for (size_t slot = 0; slot < menu.slots.size(); ++slot) {
    const Icon& icon = menu.slots[slot];
    // The name goes in before the skip, even when empty, so that an entry's index stays equal to
    // its slot number.
    entries.push_back(icon.name);
    if (icon.name.empty()) continue;
    s += halodeck::testsupport::iconScript(static_cast<int>(slot), icon.name, icon.command,
                                           icon.docTag, icon.label, true);
  }
  // The icons' script comes first, then the script that gets the menu's name and entries.
  return s + halodeck::testsupport::menuScript(menu.name, entries);
}

}  // namespace

World mainMenu(int filled) {
  Menu menu{"main", std::vector<Icon>(kSlotCount)};
  // The second bound guards kFillOrder: a count above eight fills all eight slots, and zero or
  // less leaves eight empty ones.
  for (int k = 0; k < filled && k < kSlotCount; ++k) {
    const int slot = kFillOrder[k];
    menu.slots[slot] = shapeIcon("main", slot);
  }
  World world;
  world.menus.push_back(menu);
  return world;
}

World subMenuPair() {
  Menu main{"main", std::vector<Icon>(kSlotCount)};
  Menu sub{"sub", std::vector<Icon>(kSlotCount)};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    main.slots[slot] = shapeIcon("main", slot);
    sub.slots[slot] = shapeIcon("sub", slot);
  }
  // "PopupSubMenu_" is 13 characters long, so the menu name "sub" starts at index 13, where
  // sub-menu names are read.
  main.slots[2].command = "PopupSubMenu_sub";
  main.slots[2].opensSubMenu = true;
  sub.slots[6].command = "PopupSubMenu_main";
  sub.slots[6].opensSubMenu = true;
  World world;
  world.menus.push_back(main);
  world.menus.push_back(sub);
  return world;
}

// ---- null host

NullScene::NullScene(const World& world) {
  host.answerDouble("optionVar -q OVKOptionBoxDelayRelease", 0.5);
  host.answerInt("$fakeInt = ( `currentCtx` == $gHD_Ctx ) ", 1);
  // Marker pictures belong to slots, not to menus, so one answer is registered per slot. With
  // subMenuPair(), slots 2 and 6 both answer 1, whichever menu is on show.
  bool subMenuMarker[kSlotCount] = {};
  for (const Menu& menu : world.menus) {
    std::vector<std::string> names;
    for (size_t slot = 0; slot < menu.slots.size(); ++slot) {
      const Icon& icon = menu.slots[slot];
      names.push_back(icon.name);
      if (icon.name.empty()) continue;
      host.answerString("iconTextButton -q -c " + icon.name, icon.command);
      host.answerString("control -q -dtg " + icon.name, icon.docTag);
      host.answerString("iconTextButton -q -l " + icon.name, icon.label);
      if (icon.opensSubMenu) subMenuMarker[slot] = true;
    }
    // The same names answer two query texts: one reads a menu's array, the other also assigns it
    // to $gOVKCurrentIcon.
    host.answerStrings("string $fakeStringArray[] =$gOVK_" + menu.name, names);
    host.answerStrings("$gOVKCurrentIcon = $gOVK_" + menu.name, names);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    host.answerInt("picture -q -vis OVK_Container" + std::to_string(slot) + "SubMenuIcon",
                   subMenuMarker[slot] ? 1 : 0);
  }
  host.desktop.setButton(halodeck::sim::Button::Left, true);
  ctx = std::make_unique<HaloDeckContext>();
  ctx->setLeftMenu(world.leftMenu.c_str());
  ctx->setMiddleMenu(world.leftMenu.c_str());
}

// Ends the context while the host and the event member still exist.
NullScene::~NullScene() { ctx.reset(); }

void NullScene::at(int x, int y, double time) {
  host.desktop.setCursor(x, y);
  // Passes the current step back, so that placing an event changes the time but not the step set
  // by restartCursorPath().
  host.desktop.setTime(time, host.desktop.timeStep());
}

void NullScene::press(int x, int y, double time) {
  at(x, y, time);
  ctx->doPress(event);
}
void NullScene::drag(int x, int y, double time) {
  at(x, y, time);
  ctx->doDrag(event);
}
void NullScene::hold(int x, int y, double time) {
  at(x, y, time);
  ctx->doHold(event);
}
void NullScene::release(int x, int y, double time) {
  at(x, y, time);
  ctx->doRelease(event);
}

void NullScene::setCursorPath(const CursorPath& path) {
  host.desktop.scriptCursor(std::deque<std::pair<int, int>>(path.begin(), path.end()));
}

void NullScene::restartCursorPath(double time, double step) {
  host.desktop.replayCursorScript();
  host.desktop.setTime(time, step);
}

// ---- simulated host

SimScene::SimScene(const World& world) {
  std::string script = benchWorld();
  for (const Menu& menu : world.menus) script += menuScript(menu);
  const halodeck::mel::Outcome outcome = sim.run(script);
  // A world built halfway would still yield timings, but of the wrong work, so a failed script
  // ends the program.
  if (!outcome.ok) {
    std::fprintf(stderr, "bench: the menu script failed at line %d: %s\n", outcome.line,
                 outcome.message.c_str());
    std::abort();
  }
  ctx = std::make_unique<HaloDeckContext>();
  // The simulator gets a raw pointer while the scene keeps ownership. The context is registered
  // before setTool() because the tool is chosen by that name.
  sim.addContext(kContextName, ctx.get());
  sim.setTool(kContextName);
  ctx->setLeftMenu(world.leftMenu.c_str());
  ctx->setMiddleMenu(world.leftMenu.c_str());
  sim.desktop().setButton(halodeck::sim::Button::Left, true);
  // Comes last so that the records of the set-up do not count in commandsTraced().
  forget();
}

SimScene::~SimScene() {
  // Unregisters the context before destroying it, or the simulator would be left with a dangling
  // pointer.
  sim.removeContext(kContextName);
  ctx.reset();
}

void SimScene::at(int x, int y, double time) {
  sim.desktop().setCursor(x, y);
  sim.desktop().setTime(time, 0.0);
}

void SimScene::press(int x, int y, double time) {
  at(x, y, time);
  ctx->doPress(event);
}
void SimScene::drag(int x, int y, double time) {
  at(x, y, time);
  ctx->doDrag(event);
}
void SimScene::hold(int x, int y, double time) {
  at(x, y, time);
  ctx->doHold(event);
}
void SimScene::release(int x, int y, double time) {
  at(x, y, time);
  ctx->doRelease(event);
}

void SimScene::setCursorPath(const CursorPath& path) { path_ = path; }

void SimScene::restartCursorPath(double time, double step) {
  // Hands over a fresh copy of the stored path at each restart, so every replay begins at the
  // first point.
  sim.desktop().scriptCursor(std::deque<std::pair<int, int>>(path_.begin(), path_.end()));
  sim.desktop().setTime(time, step);
}

long long SimScene::commandsTraced() {
  long long n = 0;
  for (const halodeck::sim::TraceEntry& e : sim.trace().entries())
    if (e.op == "exec") ++n;
  return n;
}

void SimScene::forget() {
  sim.trace().clear();
  sim.ui().recentCommands.clear();
  sim.mel().clearOutput();
}

}  // namespace bench
