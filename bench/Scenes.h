// The menus the benchmarks run on, and the two hosts they run in: the null host,
// whose query table is filled from the menus, and the simulated host, whose MEL
// world is built from the same menus by a menu script. A scene owns one host and one
// context that is the current tool, and delivers pointer events to it.
#pragma once

#include <maya/MEvent.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NullHost.h"
#include "app/Simulator.h"
#include "context/HaloDeckContext.h"

namespace bench {

using halodeck::testsupport::NullHost;

struct Icon {
  std::string name;  // "" for an empty slot
  std::string command;
  std::string docTag = "None";
  std::string label;
  bool opensSubMenu = false;  // the slot's sub-menu marker is shown
};

struct Menu {
  std::string name;
  std::vector<Icon> slots;  // kSlotCount entries
};

struct World {
  std::vector<Menu> menus;
  std::string leftMenu = "main";
};

// "main" with the given number of filled slots (slot 2 first, then 0, 4, 6, 1, 3, 5,
// 7): ordinary commands, slot 3 with an option box.
World mainMenu(int filled);
// "main" with eight filled slots, slot 2 opening "sub"; "sub" with eight filled
// slots, slot 6 opening "main" again, so that a pointer moving back and forth enters
// a sub-menu at every drag event.
World subMenuPair();

using CursorPath = std::vector<std::pair<int, int>>;

class NullScene {
 public:
  explicit NullScene(const World& world);
  ~NullScene();

  void at(int x, int y, double time);
  void press(int x, int y, double time);
  void drag(int x, int y, double time);
  void hold(int x, int y, double time);
  void release(int x, int y, double time);
  // The cursor follows the path read by read, then stays at its end; the clock
  // starts at `time` and moves on by `step` at every read.
  void setCursorPath(const CursorPath& path);
  void restartCursorPath(double time, double step);

  NullHost host;
  std::unique_ptr<HaloDeckContext> ctx;
  MEvent event;
};

class SimScene {
 public:
  explicit SimScene(const World& world);
  ~SimScene();

  void at(int x, int y, double time);
  void press(int x, int y, double time);
  void drag(int x, int y, double time);
  void hold(int x, int y, double time);
  void release(int x, int y, double time);
  void setCursorPath(const CursorPath& path);
  void restartCursorPath(double time, double step);
  // Commands the plug-in has run since the trace was last cleared.
  long long commandsTraced();
  // Drops what the host keeps of past commands (trace, recent-command queue, output).
  void forget();

  halodeck::sim::Simulator sim;
  std::unique_ptr<HaloDeckContext> ctx;
  MEvent event;

 private:
  CursorPath path_;
};

}  // namespace bench
