// The seam between the SDK stand-in and the host that serves it. The stand-in
// library forwards every host call of a plug-in to the installed backend; the
// simulator is one such backend. With no backend installed, commands fail and
// every other call does nothing.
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
  virtual void notice(const HostNotice& notice) = 0;
  virtual MStatus registerContextCommand(const std::string& name,
                                         ContextCommandCreator creator) = 0;
  virtual MStatus deregisterContextCommand(const std::string& name) = 0;

  // The desktop, as the operating system reports it.
  virtual void cursorPosition(int& x, int& y) = 0;
  virtual bool buttonDown(int virtualKey) = 0;      // the state read
  virtual bool buttonPressed(int virtualKey) = 0;   // the asynchronous read
};

// Installs the backend that serves every later call; null removes it.
HALODECK_SDK_API void setHostBackend(HostBackend* backend);
HALODECK_SDK_API HostBackend* hostBackend();

}  // namespace halodeck
