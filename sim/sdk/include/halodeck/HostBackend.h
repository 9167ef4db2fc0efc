// The host contract: the seam between the SDK stand-in and the host that serves it.
//
// The stand-in library forwards every call that a plug-in makes into the host to
// the one installed HostBackend. Three backends serve it, and each keeps every rule
// below: the simulator (sim/app/Simulator), the benchmarks' null host
// (testsupport/NullHost) and the gesture fuzzer's model host (fuzz/ModelHost), the
// last two on one scripted-host base (testsupport/ScriptedHost). What the stand-in
// does with no backend installed is part of the contract too (the table in
// tests/sdk/NoBackendTest.cpp holds it to that).
//
// For every call:
// - Who calls it: the plug-in, through the SDK stand-in, on the host's one
//   user-interface thread. No call is made from another thread, and none is queued:
//   each returns only when the host is done with it.
// - Failure: any call may fail, as the host's may. A failed call leaves what the
//   caller handed in as it was, with one exception: a failed button read gives
//   "not pressed" (below).
// - Re-entry: only executeCommand and deregisterContextCommand may call back into
//   the plug-in before they return; the others never do.
//
// ---- executeCommand(command, display, undo, wantResult, reply)
//   Called by every MGlobal::executeCommand overload: from the context's
//   constructor (the option-box delay query), its pointer handlers, the start loop
//   and the context command's flags.
//   Runs one MEL command. `display` on echoes the command in the script-editor
//   output first; `undo` on records it for undo. With `wantResult`, a command that
//   succeeds leaves its value in `reply` (kind None for a command without a value).
//   Returns true when the command ran to its end without a MEL error.
//   A failed command returns false and leaves `reply` exactly as it was handed in.
//   It fails in one of two ways:
//   - the host refused the call (a fault, simFault exec): the command did not run
//     at all: no echo, no entry in the undo record, no output but the host's own
//     note of the fault;
//   - the command ran and stopped at a MEL error: its message is in the output, what
//     it did before the error stands, and a command run with undo on stays in the
//     undo record (the host keeps the part that ran undoable).
//   Re-entry: yes. The command may run any MEL: the plug-in's own context command
//   (its creator, makeObj, doEditFlags, doQueryFlags), setToolTo (toolOffCleanup of
//   the tool left, toolOnSetup of the one made current), loadPlugin and
//   unloadPlugin. A command queued with evalDeferred runs once the host's current
//   top-level statement is done, never inside this call.
//
//   What the plug-in sees, in MGlobal::executeCommand: kSuccess, or kFailure with
//   its result argument left untouched. kFailure also comes back, result untouched,
//   when the command succeeded but its value does not fit the result asked for:
//   - double: an int or a float value;
//   - int: an int value, or a float within the int range (truncated toward zero);
//   - MString: a string value, or an int or float as its decimal text;
//   - MStringArray: a string array value only; it replaces the array's contents.
//   With no backend installed every executeCommand fails that way.
//
// ---- notice(notice)
//   The plug-in's calls that leave a record in the host and run no MEL:
//   - Info, Warning, Error: MGlobal::displayInfo / displayWarning / displayError, and
//     MStatus::perror (an Error with the message given). Written to the script-editor
//     output. They cannot fail: the return value is ignored, and backends return true.
//   - Dirty: MToolsInfo::setDirtyFlag, from the context's menu setters (in the
//     context command's -edit). Cannot fail, as above.
//   - Title, Help, Image, Cursor: the MPxContext setters. Title and Cursor come from
//     the context's constructor (inside the context command's create mode), Help
//     from toolOnSetup, Image from the constructor and the -image flag.
//   - Result: MPxContextCommand::setResult, from doQueryFlags.
//   For these five setters, false means the host refused the setting: the stand-in
//   returns kFailure and stores nothing, so the getter (getImage, the command's
//   result) still gives the value from before. With no backend installed a setter
//   succeeds and stores its value: a context or command works on its own, as in a
//   unit test.
//   Re-entry: never.
//
// ---- registerContextCommand(name, creator)
//   Called by MFnPlugin::registerContextCommand, from the plug-in's initializePlugin
//   (inside loadPlugin). The stand-in fails an empty name or a null creator itself
//   (kFailure) without asking the backend.
//   On success the name becomes a MEL command whose create mode calls the creator.
//   Fails with kFailure, registering nothing, when the name is taken: a context
//   command already registered under it (in the simulator also any MEL command or
//   procedure of that name). With no backend installed: kFailure.
//   Re-entry: never; the creator is called later, when the command runs.
//
// ---- deregisterContextCommand(name)
//   Called by MFnPlugin::deregisterContextCommand, from the plug-in's
//   uninitializePlugin (inside unloadPlugin, or when the host unloads every module).
//   Fails with kFailure, changing nothing, when no context command is registered
//   under the name. With no backend installed: kFailure.
//   Re-entry: yes. The host discards every context and command object that the
//   command made: toolOffCleanup of one that is the current tool, then their
//   destructors.
//
// ---- cursorPosition(x, y)
//   Called through halodeck::desktopCursorPosition (Desktop.h), by the plug-in's
//   host layer, from the pointer handlers and the start loop: GetCursorPos.
//   Success: x and y are the cursor's screen position in pixels, x to the right, y
//   downward. Failure: false, x and y left as they were; a failed read still takes its
//   place in a scripted sequence of positions, as time goes on while a read fails
//   (the next read gets the position it would have had without the failure). With no backend
//   installed every read fails. Re-entry: never.
//
// ---- buttonDown(virtualKey, down), buttonPressed(virtualKey, pressed)
//   Called through halodeck::desktopButtonDown / desktopButtonPressed, by the
//   plug-in's host layer: GetKeyState (the state read) from doPress, which reads
//   the left button to choose the menu; GetAsyncKeyState (the asynchronous read)
//   from the start loop, for the left and middle buttons. virtualKey
//   is kVirtualKeyLeftButton or kVirtualKeyMiddleButton; any other key reads as not
//   pressed.
//   Success: the value is the button's state. Failure: false, and the value is false
//   (not pressed): the one out-argument a failure does change. The stand-in stores
//   false before it asks, and a backend stores the state only when it succeeds. A
//   failed read still takes its place in a scripted sequence of states. On Windows these
//   reads have no failure of their own; a simulated host can fail them. With no
//   backend installed every read fails.
//   Re-entry: never.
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
  std::string text;              // message, title, help, image path or cursor name
  int index = 0;                 // image index, 1-based
  bool numeric = false;          // Result: a number rather than text
  double number = 0.0;           // Result: the number
  const void* source = nullptr;  // the context or command that made the call
};

using ContextCommandCreator = void* (*)();

// A host, as the SDK stand-in sees it. Each call is specified at the top of this
// file.
class HALODECK_SDK_API HostBackend {
 public:
  virtual ~HostBackend();

  virtual bool executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                              MelReply& reply) = 0;
  virtual bool notice(const HostNotice& notice) = 0;
  virtual MStatus registerContextCommand(const std::string& name,
                                         ContextCommandCreator creator) = 0;
  virtual MStatus deregisterContextCommand(const std::string& name) = 0;

  virtual bool cursorPosition(int& x, int& y) = 0;
  virtual bool buttonDown(int virtualKey, bool& down) = 0;        // the state read
  virtual bool buttonPressed(int virtualKey, bool& pressed) = 0;  // the asynchronous read
};

// Installs the backend that serves every later call; null removes it. Hosts install
// themselves with ScopedHostBackend rather than with this.
HALODECK_SDK_API void setHostBackend(HostBackend* backend);
HALODECK_SDK_API HostBackend* hostBackend();

// Installs a backend for as long as it lives, and then puts back the one that was
// installed before it. Guards may end out of turn: one that ends while a later
// guard's backend is installed hands its predecessor on to that later guard, so the
// chain never points at a backend that is gone.
class HALODECK_SDK_API ScopedHostBackend {
 public:
  explicit ScopedHostBackend(HostBackend* backend);
  ~ScopedHostBackend();
  ScopedHostBackend(const ScopedHostBackend&) = delete;
  ScopedHostBackend& operator=(const ScopedHostBackend&) = delete;

  HostBackend* backend() const { return backend_; }

 private:
  HostBackend* backend_;
  HostBackend* previous_;
};

}  // namespace halodeck
