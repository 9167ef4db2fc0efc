#include "HostMel.h"

#include <maya/MGlobal.h>

namespace HaloDeckHost {

namespace {
const bool kDisplay = false;
const bool kUndo = false;
}  // namespace

MStatus runMel(const MString& command) { return MGlobal::executeCommand(command, kDisplay, kUndo); }

MStatus runMel(const MString& command, double& result) {
  return MGlobal::executeCommand(command, result, kDisplay, kUndo);
}

MStatus runMel(const MString& command, int& result) {
  return MGlobal::executeCommand(command, result, kDisplay, kUndo);
}

MStatus runMel(const MString& command, MString& result) {
  return MGlobal::executeCommand(command, result, kDisplay, kUndo);
}

MStatus runMel(const MString& command, MStringArray& result) {
  return MGlobal::executeCommand(command, result, kDisplay, kUndo);
}

MStatus runMelUndoable(const MString& command) {
  return MGlobal::executeCommand(command, kDisplay, true);
}

MStatus readTimer(double& seconds) {
  static const MString timer("timerX");
  return runMel(timer, seconds);
}

void showInfo(const MString& text) { MGlobal::displayInfo(text); }

}  // namespace HaloDeckHost
