/*
 * Turns a recorded list of host calls into ready MStrings once, in the constructor, so that each
 * later run pays for the MGlobal calls and not for building text.
 */
#include "Floor.h"

#include <maya/MGlobal.h>

namespace bench {

using halodeck::MelReply;

Floor::Floor(const std::vector<NullHost::Call>& calls) {
  calls_.reserve(calls.size());
  for (const NullHost::Call& c : calls) {
    calls_.push_back({MString(c.command.c_str()), c.result, c.undo, c.info});
    // Info lines are replayed too, but do not count as commands.
    if (!c.info) ++commandCount_;
  }
}

void Floor::run() {
  for (const Prepared& c : calls_) {
    if (c.info) {
      MGlobal::displayInfo(c.text);
      continue;
    }
    // The recorded kind picks the overload; None, a call without a result, takes the default.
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
