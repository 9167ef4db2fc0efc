// A MEL interpreter: the subset of the host's scripting language that menu scripts,
// scenarios and the plug-in's commands use, acting on a UiModel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UiModel.h"
#include "Value.h"

namespace halodeck::mel {

class FileSpace;

// How a run came to a place of an error's chain from the place after it.
enum class Via {
  Call,      // a procedure called there
  Eval,      // the text that eval was given there
  Deferred,  // the text that evalDeferred was given there, run later
  Source,    // a file that the command there ran (as `source` does)
  Command,   // MEL that the command there ran (as a plug-in's command does)
};

// One place of an error's chain: where it happened, or a place that led there.
struct SourcePlace {
  // The file; "<eval>" or "<evalDeferred>" for the text given to those; "<command>"
  // for unnamed MEL that a command ran; "" for the text given to Interpreter::run
  // without a file name, which the caller names.
  std::string file;
  int line = 0;  // 1-based; columns count characters, a tab as one
  int column = 0;
  std::string text;     // the line itself, without its line end; a part of it around
  int textColumn = 1;   // the column when it is long: the column `text` starts at
  Via via = Via::Call;  // (not for the first place) how the place before it was reached
};

// Thrown by command implementations (and the interpreter) to make the current
// command fail; the message is reported as "// Error: line L: message".
struct MelError {
  MelError() = default;
  MelError(std::string text) : message(std::move(text)) {}
  MelError(std::string text, std::vector<SourcePlace> inner, std::string innerMessage)
      : message(std::move(text)), places(std::move(inner)), cause(std::move(innerMessage)) {}

  std::string message;
  // When the command failed because MEL it ran failed: that error's chain and its
  // own message (see errorOfRun). Otherwise empty: the error is the command's own.
  std::vector<SourcePlace> places;
  std::string cause;
};

// One argument of a command invocation, as written in command form
// (`name -flag value word;`) or call form (`name(value, ...)`).
struct Arg {
  bool isFlag = false;  // "-flag": text holds the flag name without the minus
  std::string text;     // flag name, or the text of the value
  Value value;          // the value (for a flag: Void)
};

struct Invocation {
  std::string name;
  std::vector<Arg> args;
  int line = 0;  // where the command's name stands
  int column = 0;
};

using CommandFn = std::function<Value(Invocation&)>;

// Where a global variable was given its value: by a whole assignment or
// declaration, and element by element since.
struct GlobalPlaces {
  Place whole;
  std::vector<Place> elements;  // a Place with line 0: set with the whole array
  const Place& element(size_t index) const {
    return index < elements.size() && elements[index].line > 0 ? elements[index] : whole;
  }
};

struct Outcome {
  bool ok = true;
  Value value;          // value of the last statement run
  std::string message;  // error message, without the "// Error: line L: " prefix
  int line = 0;         // line and column of the error, 1-based, within the source, as the
  int column = 0;       // output reports it (an error in another file's procedure: the call)
  // The error's whole place, innermost first: where it happened, then each place
  // that led there (a procedure's call, an eval, a sourced file's `source`), out to
  // the statement of this source. Empty when the run succeeded, or for an error that
  // a catch took.
  std::vector<SourcePlace> places;
  // The message of the error where it happened: `message` less what the commands
  // between put before it (`source` reports "source: FILE:L:C: " and the cause).
  std::string cause;
};

// The error of a command that fails because MEL it ran (`inner`) failed: reported
// as `message`, it keeps the inner error's whole place and its own message.
inline MelError errorOfRun(std::string message, const Outcome& inner) {
  return MelError{std::move(message), inner.places,
                  inner.cause.empty() ? inner.message : inner.cause};
}

struct Limits {
  long long maxLoopIterations = 1'000'000;  // per outermost run
  int maxCallDepth = 200;                   // procedures, eval and nested runs together
  size_t maxStringLength = 16u << 20;
  size_t maxArrayLength = 1u << 20;
  size_t maxSourceLength = 4u << 20;
  int maxNesting = 256;                     // blocks, parentheses and operators in one source
  unsigned long long maxWork = 1ull << 28;  // characters and elements copied, per outermost run
  size_t maxCachedPrograms = 1024;          // parsed short sources kept for reuse; 0: none
};

class Interpreter {
 public:
  explicit Interpreter(UiModel& ui);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Parses the whole source, then runs its statements in order at top level,
  // stopping at the first error. Errors are also written to the output as
  // "// Error: line L: message\n". When this run is the outermost one, the
  // deferred-command queue is run after each top-level statement.
  Outcome run(std::string_view source);
  // The same, for the text of a file: what it makes records `fileName` as its place.
  Outcome run(std::string_view source, std::string_view fileName);

  // Commands that the simulator or a loaded plug-in adds; they override nothing
  // built in. A command may call run() again (nested).
  void defineCommand(const std::string& name, CommandFn fn);
  void removeCommand(const std::string& name);
  bool hasCommand(const std::string& name) const;
  bool hasProcedure(const std::string& name) const;
  // The number of parameters of a procedure, or -1 when there is none of that name.
  int procedureParameterCount(const std::string& name) const;

  // Script-editor output: print, errors, and what write() is given.
  void write(std::string_view text);
  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }
  // Lets the first `bytes` of the output go.
  void dropOutput(size_t bytes) {
    output_.erase(0, bytes);
    outputDropped_ += bytes;
  }
  // Bytes written to the output since the start, those let go included.
  size_t outputWritten() const { return outputDropped_ + output_.size(); }
  std::function<void(std::string_view)> onOutput;
  // Called with each error as it is written to the output ("// Error: ..."), with its
  // whole place, also for runs that nobody sees fail (a deferred command, a
  // plug-in's command); not for an error that a catch takes.
  std::function<void(const Outcome&)> onError;
  // When set, called with each error before it is written; when it returns true it
  // has written the error itself (the simulator names the icon whose command failed).
  std::function<bool(const Outcome&)> writeErrorOf;
  // When set, called before each text is written to the output.
  std::function<void()> beforeWrite;

  // Variables, for tests and the simulator: a global or top-level variable.
  const Value* variable(const std::string& nameWithDollar) const;
  // Where a global variable was assigned, or null when it never was.
  const GlobalPlaces* globalPlaces(const std::string& nameWithDollar) const;

  Limits limits;
  // Lenient mode: a command or procedure that nobody defined is reported once
  // per name as a warning and gives an empty value instead of failing, so that
  // a script written for the host runs past the host's scene commands.
  bool lenient = false;
  UiModel& ui() { return ui_; }
  // The folder of the file commands and the environment scripts see.
  FileSpace& files() { return *files_; }

 private:
  struct Impl;
  std::unique_ptr<FileSpace> files_;  // before impl_: the commands use it until they are gone
  std::unique_ptr<Impl> impl_;
  UiModel& ui_;
  std::string output_;
  size_t outputDropped_ = 0;
};

}  // namespace halodeck::mel
