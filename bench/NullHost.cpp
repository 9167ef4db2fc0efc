/*
 * Answers host calls from memory and, between startRecording and stopRecording, logs commands and
 * info lines in call order. A query is looked up by its text in the table that the answer
 * functions fill, while time, cursor and buttons come from the scripted desktop. Floor takes such
 * a log, turns each text into an MString once, and its run replays the log through MGlobal with
 * the same kinds of result.
 */
#include "NullHost.h"

#include <maya/MGlobal.h>

namespace bench {

NullHost::NullHost() { desktop.setButton(halodeck::sim::Button::Left, true); }

NullHost::~NullHost() = default;

void NullHost::answerInt(const std::string& command, long long value) {
  MelReply r;
  r.kind = MelReply::Int;
  r.intValue = value;
  table_[command] = r;
}

void NullHost::answerDouble(const std::string& command, double value) {
  MelReply r;
  r.kind = MelReply::Double;
  r.doubleValue = value;
  table_[command] = r;
}

void NullHost::answerString(const std::string& command, const std::string& value) {
  MelReply r;
  r.kind = MelReply::String;
  r.text = value;
  table_[command] = r;
}

void NullHost::answerStrings(const std::string& command, const std::vector<std::string>& values) {
  MelReply r;
  r.kind = MelReply::StringArray;
  r.strings = values;
  table_[command] = r;
}

void NullHost::startRecording() {
  record_.clear();
  recording_ = true;
}

std::vector<NullHost::Call> NullHost::stopRecording() {
  recording_ = false;
  // Moves the log out instead of copying it; startRecording clears record_ before it is filled
  // again.
  return std::move(record_);
}

bool NullHost::executeCommand(const std::string& command, bool, bool undo, bool wantResult,
                              MelReply& reply) {
  ++commands;
  MelReply::Kind kind = MelReply::None;
  bool ok = true;
  // Without a wanted result nothing is looked up and the clock is not read: the reply stays as it
  // was, the kind stays None and the call succeeds.
  if (wantResult) {
    if (command == "timerX") {
      reply.kind = MelReply::Double;
      reply.doubleValue = desktop.readTime();
    } else {
      const auto it = table_.find(command);
      if (it == table_.end()) {
        ok = false;
      } else {
        reply = it->second;
      }
    }
    // The recorded result type is the one the caller gets back; a failed query is
    // repeated as a number query, which fails the same way.
    kind = ok ? reply.kind : MelReply::Double;
  }
  // Logged after the lookup, because the kind is known only then. Failed queries are logged as
  // well, so the floor makes as many calls as the plug-in did.
  if (recording_) record_.push_back({command, kind, undo, false});
  return ok;
}

bool NullHost::notice(const halodeck::HostNotice& n) {
  ++notices;
  // Other notices are counted but not logged, so the floor does not repeat them.
  if (recording_ && n.op == halodeck::HostNotice::Info) {
    record_.push_back({n.text, MelReply::None, false, true});
  }
  return true;
}

MStatus NullHost::registerContextCommand(const std::string& name, halodeck::ContextCommandCreator) {
  // The set refuses a name it already holds, so a second registration fails and changes nothing.
  return registered_.insert(name).second ? MS::kSuccess : MS::kFailure;
}

MStatus NullHost::deregisterContextCommand(const std::string& name) {
  return registered_.erase(name) ? MS::kSuccess : MS::kFailure;
}

bool NullHost::cursorPosition(int& x, int& y) {
  const std::pair<int, int> at = desktop.readCursor();
  x = at.first;
  y = at.second;
  return true;
}

bool NullHost::buttonDown(int virtualKey, bool& down) {
  down = desktop.readKeyState(virtualKey);
  return true;
}

bool NullHost::buttonPressed(int virtualKey, bool& pressed) {
  pressed = desktop.readKeyAsync(virtualKey);
  return true;
}

Floor::Floor(const std::vector<NullHost::Call>& calls) {
  calls_.reserve(calls.size());
  for (const NullHost::Call& c : calls) {
    calls_.push_back({MString(c.command.c_str()), c.result, c.undo, c.info});
    if (!c.info) ++commandCount_;
  }
}

void Floor::run() {
  for (const Prepared& c : calls_) {
    if (c.info) {
      MGlobal::displayInfo(c.text);
      continue;
    }
    // Results land in members that are reused from call to call, so run declares no result objects
    // of its own.
    switch (c.result) {
      case MelReply::Int: MGlobal::executeCommand(c.text, integer_, false, c.undo); break;
      case MelReply::Double: MGlobal::executeCommand(c.text, number_, false, c.undo); break;
      case MelReply::String: MGlobal::executeCommand(c.text, string_, false, c.undo); break;
      case MelReply::StringArray: MGlobal::executeCommand(c.text, strings_, false, c.undo); break;
      default: MGlobal::executeCommand(c.text, false, c.undo); break;
    }
  }
}

}  // namespace bench
