// The plumbing that every scripted host of the bench, the fuzzer and the tests
// shares, so that they keep the host contract of halodeck/HostBackend.h alike where
// their worlds meet:
//
// - the desktop is the simulator's scripted desktop (cursor, buttons, clock), and
//   the cursor and button reads answer from it and never fail;
// - the context command names are a registry in which a name is taken once and
//   freed once; no registration runs the creator or re-enters the plug-in.
//
// What a host does with commands and notices is its own (NullHost drops them and
// answers queries from a table, the fuzzer's ModelHost checks each against the
// command grammar and a model of the ring).
#pragma once

#include <halodeck/HostBackend.h>

#include <set>
#include <string>

#include "app/Desktop.h"

namespace halodeck::testsupport {

class ScriptedHost : public HostBackend {
 public:
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // The cursor, the buttons and the clock that "timerX" reads. The left button
  // starts down, so that a press chooses the left menu.
  sim::Desktop desktop;

  // While peeking, a cursor read takes nothing from the cursor script: checks made
  // between events read the cursor without moving the gesture on.
  void peek(bool on) { peeking_ = on; }

  MStatus registerContextCommand(const std::string& name, ContextCommandCreator creator) override;
  MStatus deregisterContextCommand(const std::string& name) override;
  bool cursorPosition(int& x, int& y) override;
  bool buttonDown(int virtualKey, bool& down) override;
  bool buttonPressed(int virtualKey, bool& pressed) override;

 protected:
  ScriptedHost();
  ~ScriptedHost() override;

 private:
  std::set<std::string> registered_;  // context command names
  bool peeking_ = false;
};

}  // namespace halodeck::testsupport
