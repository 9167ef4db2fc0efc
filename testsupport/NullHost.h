// A host that costs next to nothing: commands are counted and dropped, queries are
// answered from a table, the clock and the desktop are the scripted desktop of
// ScriptedHost. The benchmarks run the plug-in against it, and the floor they set it
// against (bench/Floor.h) hands the same command strings to the same host. It keeps
// the host contract of halodeck/HostBackend.h: a query it has no answer for fails
// with the reply untouched, a context command name is taken once, and no call
// re-enters the plug-in (it makes no contexts and runs no MEL). It installs itself
// for as long as it lives.
#pragma once

#include <halodeck/HostBackend.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ScriptedHost.h"

namespace halodeck::testsupport {

class NullHost : public ScriptedHost {
 public:
  NullHost();
  ~NullHost() override;

  // The reply to a query, by the command's exact text. "timerX" reads the clock.
  void answerInt(const std::string& command, long long value);
  void answerDouble(const std::string& command, double value);
  void answerString(const std::string& command, const std::string& value);
  void answerStrings(const std::string& command, const std::vector<std::string>& values);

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
  bool notice(const HostNotice& notice) override;

 private:
  std::unordered_map<std::string, MelReply> table_;
  bool recording_ = false;
  std::vector<Call> record_;
  ScopedHostBackend installed_{this};
};

}  // namespace halodeck::testsupport
