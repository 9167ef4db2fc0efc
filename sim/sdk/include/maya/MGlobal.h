// Global host services: running MEL commands and writing to the script editor.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

class MIntArray;

class HALODECK_SDK_API MGlobal {
 public:
  // Runs one MEL command. With a result, a successful command stores its value
  // there (an array replaces the array's contents); a failed one leaves it as it was.
  // A command that succeeds with a value that does not fit the result also fails,
  // result untouched. Which values fit, and what a failure leaves in the host (the
  // undo record, the output): halodeck/HostBackend.h, executeCommand.
  static MStatus executeCommand(const MString& command, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, double& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MString& result,
                                bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MStringArray& result,
                                bool displayEnabled = false, bool undoEnabled = false);

  // Lines in the script-editor output; they cannot fail, and do nothing with no
  // host installed.
  static void displayInfo(const MString& text);
  static void displayWarning(const MString& text);
  static void displayError(const MString& text);
};
