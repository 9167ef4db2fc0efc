/*
 * Answers host calls without running any MEL. A call that wants no result succeeds whatever its
 * text, while a query takes its reply from the scripted clock or from the table that the answer
 * functions fill beforehand. Both entry points count the call first and, while recording is on,
 * append it to one shared list, so commands and info lines keep their relative order.
 */
#include "NullHost.h"

#include <utility>

namespace halodeck::testsupport {

NullHost::NullHost() = default;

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
  // The move hands over the list without copying it; startRecording() clears the member before it
  // is used again.
  return std::move(record_);
}

bool NullHost::executeCommand(const std::string& command, bool, bool undo, bool wantResult,
                              MelReply& reply) {
  ++commands;
  MelReply::Kind kind = MelReply::None;
  bool ok = true;
  if (wantResult) {
    // Tested ahead of the table, so an answer stored under this text is never used.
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
  if (recording_) record_.push_back({command, kind, undo, false});
  return ok;
}

bool NullHost::notice(const HostNotice& n) {
  ++notices;
  // Other notices are counted but leave no entry in the recording.
  if (recording_ && n.op == HostNotice::Info) {
    record_.push_back({n.text, MelReply::None, false, true});
  }
  return true;
}

}  // namespace halodeck::testsupport
