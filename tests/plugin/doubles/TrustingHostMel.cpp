// The plug-in's MEL seam for the planted-fault doubles of the sweep's own test: the
// real one, except that a failed command beginning with HALODECK_TRUSTED_COMMAND is
// reported as run. A double built with it acts on that failure as if the command
// had worked, as a careless plug-in would; the sweep must catch each.
#include <maya/MGlobal.h>

#include <string.h>

#include "host/HostMel.h"

namespace HaloDeckHost {

namespace {

const bool kDisplay = false;
const bool kUndo = false;

MStatus trusted(const MString& command, MStatus status) {
  const char* prefix = HALODECK_TRUSTED_COMMAND;
  if (!status && strncmp(command.asChar(), prefix, strlen(prefix)) == 0) return MS::kSuccess;
  return status;
}

}  // namespace

MStatus runMel(const MString& command) {
  return trusted(command, MGlobal::executeCommand(command, kDisplay, kUndo));
}

MStatus runMel(const MString& command, double& result) {
  return trusted(command, MGlobal::executeCommand(command, result, kDisplay, kUndo));
}

MStatus runMel(const MString& command, int& result) {
  return trusted(command, MGlobal::executeCommand(command, result, kDisplay, kUndo));
}

MStatus runMel(const MString& command, MString& result) {
  return trusted(command, MGlobal::executeCommand(command, result, kDisplay, kUndo));
}

MStatus runMel(const MString& command, MStringArray& result) {
  return trusted(command, MGlobal::executeCommand(command, result, kDisplay, kUndo));
}

MStatus runMelUndoable(const MString& command) {
  return trusted(command, MGlobal::executeCommand(command, kDisplay, true));
}

MStatus readTimer(double& seconds) {
  static const MString timer("timerX");
  return runMel(timer, seconds);
}

void showInfo(const MString& text) { MGlobal::displayInfo(text); }

}  // namespace HaloDeckHost
