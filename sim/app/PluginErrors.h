// Errors of the MEL that the plug-in runs, written so that a user can tell what
// failed: an error of an icon's command (or option-box command, or of a command of
// the tool's that names an icon) names the menu, the slot and the icon and where the
// icon was made, and the place inside a procedure where it failed, instead of
// "line 1" of the command's text. The same error again with nothing written in
// between is held back and counted; the count is written before the next output.
//
// It reads only what a host sees: the text of each command the plug-in runs (the
// menu on show is the one whose array the tool's latest fetch named) and the UI
// model; never the plug-in's own state.
#pragma once

#include <string>
#include <vector>

#include "mel/Interpreter.h"
#include "mel/UiModel.h"

namespace halodeck::sim {

class PluginErrors {
 public:
  PluginErrors(mel::Interpreter& mel, const mel::UiModel& ui);
  PluginErrors(const PluginErrors&) = delete;
  PluginErrors& operator=(const PluginErrors&) = delete;

  // Around each command the plug-in runs (they may nest).
  void begin(const std::string& command);
  void end();

  // Writes the error of a run if it is one of the plug-in's commands; false when it
  // is not, and the interpreter writes it as usual.
  bool write(const mel::Outcome& outcome);
  // Writes the count of the repeats held back, if any.
  void flush();
  // The line flush() would write, or "".
  std::string heldBack() const;

  // What the error of `command` is written as, after "// Error: " ("" for an error
  // the interpreter writes as usual).
  std::string describe(const std::string& command, const mel::Outcome& outcome) const;

 private:
  const mel::Control* iconOf(const std::string& command, std::string& role) const;
  int slotOf(const std::string& icon) const;

  mel::Interpreter& mel_;
  const mel::UiModel& ui_;
  std::vector<const std::string*> running_;
  std::string menu_;  // the menu whose array the tool fetched last
  std::string last_;  // the error written last
  size_t outputAfterLast_ = 0;
  int repeats_ = 0;  // times the last error came again since it was written
  bool writing_ = false;
};

}  // namespace halodeck::sim
