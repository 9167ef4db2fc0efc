/*
 * Runs commands through the installed host backend and converts its typed reply to the type the
 * caller asked for; messages for the user go to the same host as notices. The executeCommand
 * overloads share one helper and fail when no backend is there or it reports failure. Those with a
 * result write to it only once the reply's kind is known to fit, so a failed call leaves the
 * caller's old value in place.
 */
#include <halodeck/HostBackend.h>
#include <maya/MGlobal.h>

#include "Notices.h"

using halodeck::MelReply;

namespace {

// The reply means something only when this returns true, so callers test it before they look at
// the kind.
bool run(const MString& command, bool display, bool undo, bool wantResult, MelReply& reply) {
  halodeck::HostBackend* backend = halodeck::hostBackend();
  return backend && backend->executeCommand(command.asChar(), display, undo, wantResult, reply);
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool display, bool undo) {
  MelReply reply;
  return run(command, display, undo, false, reply) ? MS::kSuccess : MS::kFailure;
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool display, bool undo) {
  MelReply reply;
  if (!run(command, display, undo, true, reply)) return MS::kFailure;
  switch (reply.kind) {
    case MelReply::Int: result = double(reply.intValue); return MS::kSuccess;
    case MelReply::Double: result = reply.doubleValue; return MS::kSuccess;
    default: return MS::kFailure;  // no number to hand back: the result stays
  }
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool display, bool undo) {
  MelReply reply;
  if (!run(command, display, undo, true, reply)) return MS::kFailure;
  switch (reply.kind) {
    case MelReply::Int: result = int(reply.intValue); return MS::kSuccess;
    case MelReply::Double:
      // Out-of-range doubles do not convert; the result stays.
      if (!(reply.doubleValue > -2147483649.0 && reply.doubleValue < 2147483648.0))
        return MS::kFailure;
      // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. NaN fails both
      // comparisons above and so never gets here.
      result = int(reply.doubleValue);
      return MS::kSuccess;
    default: return MS::kFailure;
  }
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool display, bool undo) {
  MelReply reply;
  if (!run(command, display, undo, true, reply)) return MS::kFailure;
  switch (reply.kind) {
    case MelReply::String: result = reply.text.c_str(); return MS::kSuccess;
    case MelReply::Int:
      // Emptied first because += appends: with "ab" in it, a reply of 7 would otherwise give
      // "ab7".
      result = "";
      result += int(reply.intValue);
      return MS::kSuccess;
    case MelReply::Double: result.set(reply.doubleValue); return MS::kSuccess;
    default: return MS::kFailure;
  }
}

MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool display,
                                bool undo) {
  MelReply reply;
  if (!run(command, display, undo, true, reply)) return MS::kFailure;
  // A single string is not wrapped into an array of one. The kind is tested before clear(), so a
  // mismatch leaves the caller's array whole.
  if (reply.kind != MelReply::StringArray) return MS::kFailure;
  result.clear();
  for (const std::string& s : reply.strings) result.append(MString(s.c_str()));
  return MS::kSuccess;
}

// The three display calls drop the host's answer, so a refused message goes unreported.
void MGlobal::displayInfo(const MString& text) {
  halodeck::sendNotice(halodeck::HostNotice::Info, text.asChar());
}

void MGlobal::displayWarning(const MString& text) {
  halodeck::sendNotice(halodeck::HostNotice::Warning, text.asChar());
}

void MGlobal::displayError(const MString& text) {
  halodeck::sendNotice(halodeck::HostNotice::Error, text.asChar());
}
