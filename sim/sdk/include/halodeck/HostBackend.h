// The seam between the SDK stand-in and the host that serves it. The stand-in
// library forwards every host call of a plug-in to the installed backend; the
// simulator is one such backend. With no backend installed, commands fail, the
// desktop reads fail (no position, no button pressed), setters store their value
// and every other call does nothing.
//
// Every call may fail, as the host's may: a command that cannot run, a cursor the
// operating system cannot report, a setting the host refuses. What a failure
// leaves is fixed here, so that every backend agrees:
// - executeCommand: false; the reply is left as it was and the command has not run.
// - notice: false for a setter (title, help, image, cursor, result) that the host
//   refused; the stand-in then returns a failure and stores nothing. Other notices
//   (info, warning, error, dirty) cannot fail; their result is ignored.
// - cursorPosition: false; x and y are left as they were.
// - buttonDown, buttonPressed: false; the button then reads as not pressed (the
//   value stored is false). On Windows these reads have no failure of their own.
// No call re-enters the plug-in except executeCommand, whose command may run any
// MEL, the plug-in's own commands included.
#pragma once

#include <halodeck/Desktop.h>
#include <maya/MApiExport.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

class MPxContext;
class MPxContextCommand;

namespace halodeck {

// The value of a MEL command, in the host's own terms.
struct MelReply {
  enum Kind { None, Int, Double, String, IntArray, DoubleArray, StringArray };
  Kind kind = None;
  long long intValue = 0;
  double doubleValue = 0.0;
  std::string text;
  std::vector<long long> ints;
  std::vector<double> doubles;
  std::vector<std::string> strings;
};

// The calls of a plug-in that change nothing but the host's record of it.
struct HostNotice {
  enum Op { Info, Warning, Error, Dirty, Title, Help, Image, Cursor, Result };
  Op op = Info;
  std::string text;          // message, title, help, image path or cursor name
  int index = 0;             // image index, 1-based
  bool numeric = false;      // Result: a number rather than text
  double number = 0.0;       // Result: the number
  const void* source = nullptr;  // the context or command that made the call
};

using ContextCommandCreator = void* (*)();

class HALODECK_SDK_API HostBackend {
 public:
  virtual ~HostBackend();

  virtual bool executeCommand(const std::string& command, bool display, bool undo,
                              bool wantResult, MelReply& reply) = 0;
  virtual bool notice(const HostNotice& notice) = 0;
  virtual MStatus registerContextCommand(const std::string& name,
                                         ContextCommandCreator creator) = 0;
  virtual MStatus deregisterContextCommand(const std::string& name) = 0;

  // The desktop, as the operating system reports it; each read returns whether it
  // succeeded (see above for what a failed one leaves).
  virtual bool cursorPosition(int& x, int& y) = 0;
  virtual bool buttonDown(int virtualKey, bool& down) = 0;        // the state read
  virtual bool buttonPressed(int virtualKey, bool& pressed) = 0;  // the asynchronous read
};

// Installs the backend that serves every later call; null removes it.
HALODECK_SDK_API void setHostBackend(HostBackend* backend);
HALODECK_SDK_API HostBackend* hostBackend();

}  // namespace halodeck
