// A host that costs next to nothing: commands are counted and dropped, queries are
// answered from a table, the clock and the desktop are the simulator's scripted
// desktop. Both sides of every comparison run against it: the plug-in's handlers,
// and the floor, which hands the same command strings, built beforehand, to the
// same host. It keeps the host contract of halodeck/HostBackend.h: a query it has
// no answer for fails with the reply untouched, a context command name is taken
// once, and no call re-enters the plug-in (it makes no contexts and runs no MEL).
#pragma once

#include <halodeck/HostBackend.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Desktop.h"

namespace bench {

using halodeck::MelReply;

class NullHost : public halodeck::HostBackend {
 public:
  NullHost();
  ~NullHost() override;
  NullHost(const NullHost&) = delete;
  NullHost& operator=(const NullHost&) = delete;

  // The reply to a query, by the command's exact text. "timerX" reads the clock.
  void answerInt(const std::string& command, long long value);
  void answerDouble(const std::string& command, double value);
  void answerString(const std::string& command, const std::string& value);
  void answerStrings(const std::string& command, const std::vector<std::string>& values);

  // The clock that "timerX" reads, the cursor and the buttons.
  halodeck::sim::Desktop desktop;

  long long commands = 0;  // commands handed in
  long long notices = 0;   // info lines, title, dirty flag and the like

  // One host call as the floor repeats it.
  struct Call {
    std::string command;
    MelReply::Kind result = MelReply::None;  // the result the caller asked for
    bool undo = false;
    bool info = false;  // an info line rather than a command
  };
  // While recording, every command and info line is also kept, in order.
  void startRecording();
  std::vector<Call> stopRecording();

  bool executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                      MelReply& reply) override;
  bool notice(const halodeck::HostNotice& notice) override;
  MStatus registerContextCommand(const std::string& name,
                                 halodeck::ContextCommandCreator creator) override;
  MStatus deregisterContextCommand(const std::string& name) override;
  bool cursorPosition(int& x, int& y) override;
  bool buttonDown(int virtualKey, bool& down) override;
  bool buttonPressed(int virtualKey, bool& pressed) override;

 private:
  std::unordered_map<std::string, MelReply> table_;
  std::set<std::string> registered_;  // context command names
  bool recording_ = false;
  std::vector<Call> record_;
  halodeck::ScopedHostBackend installed_{this};
};

// The floor: a recorded run of host calls, each command an MString built
// beforehand, handed to MGlobal in the same order with the same result type.
class Floor {
 public:
  explicit Floor(const std::vector<NullHost::Call>& calls);
  void run();
  size_t commands() const { return commandCount_; }

 private:
  struct Prepared {
    MString text;
    MelReply::Kind result;
    bool undo;
    bool info;
  };
  std::vector<Prepared> calls_;
  size_t commandCount_ = 0;
  double number_ = 0.0;
  int integer_ = 0;
  MString string_;
  MStringArray strings_;
};

}  // namespace bench
