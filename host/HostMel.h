// The one seam through which the plug-in runs MEL: every user-interface action is a
// command string run with echo and undo off; only a menu icon's own command is run
// with undo on.
#pragma once

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace HaloDeckHost {

MStatus runMel(const MString& command);
MStatus runMel(const MString& command, double& result);
MStatus runMel(const MString& command, int& result);
MStatus runMel(const MString& command, MString& result);
MStatus runMel(const MString& command, MStringArray& result);

// Runs the command with undo on, so the host records it for undo.
MStatus runMelUndoable(const MString& command);

// Reads the host's MEL timer ("timerX"), in seconds.
MStatus readTimer(double& seconds);

void showInfo(const MString& text);

}  // namespace HaloDeckHost
