// A small menu world for the context's tests: the ring's windows and controls, the
// globals and procedures of the menu scripts, menus and icons that a test varies,
// and a HaloDeckContext registered as the tool "haloDeckContext1".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Simulator.h"
#include "context/HaloDeckContext.h"

namespace ringtest {

struct Icon {
  std::string name;
  std::string command;
  std::string docTag = "None";
  std::string label = "";
};

// The context, with a record of the handler calls that reach it through its
// virtual operations and of where each one starts in the trace.
class RecordingContext : public HaloDeckContext {
 public:
  struct Call {
    std::string handler;
    size_t traceStart;
  };
  explicit RecordingContext(const halodeck::sim::Trace& trace) : trace_(trace) {}
  MStatus doPress(MEvent& event) override {
    note("press");
    return HaloDeckContext::doPress(event);
  }
  MStatus doDrag(MEvent& event) override {
    note("drag");
    return HaloDeckContext::doDrag(event);
  }
  MStatus doHold(MEvent& event) override {
    note("hold");
    return HaloDeckContext::doHold(event);
  }
  MStatus doRelease(MEvent& event) override {
    note("release");
    return HaloDeckContext::doRelease(event);
  }
  std::vector<Call> handled;

 private:
  void note(const char* name) { handled.push_back({name, trace_.entries().size()}); }
  const halodeck::sim::Trace& trace_;
};

class RingTest : public ::testing::Test {
 protected:
  RingTest();
  ~RingTest() override;

  // Runs scenario MEL; a failing statement fails the test.
  void mel(const std::string& source);
  // An icon text button in slot window `slot` (created once per name).
  void addIcon(int slot, const Icon& icon);
  // The global array $gOVK_<name> with these entries.
  void setMenu(const std::string& name, const std::vector<std::string>& entries);
  // The usual left menu "main": slot 2 an ordinary command, slot 1 opens "tools".
  void useMainMenu();

  // Pointer events delivered through the host at a cursor position and time; the
  // tool is made current again first when a release gave it back.
  void press(int x, int y, double time);
  void drag(int x, int y, double time);
  void hold(int x, int y, double time);
  void release(int x, int y, double time);

  // The plug-in's calls since the last clearTrace(): an exec as its command text,
  // marked "[undo] " or "[display] " when that flag is on; any other call as
  // "<op>: <text>". The help text set when a test makes the tool current again is
  // left out.
  std::vector<std::string> calls() const;
  void clearTrace() { sim.trace().clear(); }

  // Top-left corner of a window as (left, top).
  std::pair<int, int> corner(const std::string& window) const;
  bool visible(const std::string& control) const;
  std::string global(const std::string& name) const;
  std::vector<std::string> globalArray(const std::string& name) const;

  void deliver(const char* event, int x, int y, double time);

  // What every gesture ends with: the ring and overlays off screen, flags down.
  void expectGestureOver() const;

  mutable halodeck::sim::Simulator sim;
  RecordingContext ctx{sim.trace()};
};

// The host arrays as standard vectors, for comparisons.
std::vector<std::string> strings(const MStringArray& array);
std::vector<int> ints(const MIntArray& array);

// A double as MEL reads it back exactly.
std::string num(double value);

// The command that takes slot window `slot` off screen.
std::string offScreen(int slot);
extern const char* const kHideOverlays;
extern const char* const kHideEditWheel;
extern const char* const kHideOption;
extern const char* const kRestoreQuery;
extern const char* const kRestore;

}  // namespace ringtest
