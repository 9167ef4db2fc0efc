// The engine behind Interpreter: variables and scopes, procedures, command
// dispatch, the call stack, limits and the deferred-command queue.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Ast.h"
#include "ParseCache.h"
#include "RunBudget.h"
#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

// A runtime error with the position of the node it came from.
struct EvalError {
  std::string message;
  int line = 0;
  int column = 0;
  bool reported = false;            // already written to the output by a nested run
  std::vector<SourcePlace> places;  // its whole place, as Outcome::places
  std::string cause;                // as Outcome::cause
};

using BuiltinFn = std::function<Value(const Invocation&)>;
// A built-in whose last argument is an array variable that it fills: it leaves
// the array's new value in that argument's value.
using OutputCommand = std::function<Value(Invocation&)>;

// Thrown by commands that ran MEL which failed and already reported it.
struct ReportedError : MelError {};

struct Scope {
  std::map<std::string, Value> locals;
  std::map<std::string, Value*> globals;  // globals this scope declared with `global`
};

// Where a frame was entered from: a place in the code of the frame below it (the
// name of that code's source, its program, the line and column) and how the code
// there led here. Its pointers stay valid while the frame is on the stack.
struct Entry {
  const std::string* label;
  const Program* program;
  int line;
  int column;
  Via via;
};

// One frame of the call stack. The one stack both runs the code (the innermost
// frame's variables, procedure and source are what the code running now uses) and
// tells an error's place (the entries of the frames, innermost first, are the
// places that led to it). A frame is one of:
// - the base, below every run;
// - a run of code at top level: a source handed to the interpreter, the text of an
//   eval or of a deferred command, MEL that a command runs; its variables are the
//   top level's;
// - a procedure call, with variables of its own;
// - a command defined from outside the interpreter, which may run MEL: it runs no
//   code of its own and sees what the frame below it sees.
// A frame holds only small values and pointers, so that pushing one costs little:
// the variables and the return value it points at are kept by whoever runs it.
struct Frame {
  // Its variables, innermost scope last: a procedure call's own, or the top
  // level's. A deque, so pointers to outer scopes stay valid.
  std::deque<Scope>* scopes = nullptr;
  bool topLevel = false;
  const Node* proc = nullptr;  // the ProcDef being run
  Value* returned = nullptr;   // a procedure call's: where its return value goes
  Value* last = nullptr;       // where statement values go (top level only)
  int sourceId = 0;
  // What the code running in this frame is, for the places of errors: the name of
  // its source (SourcePlace::file, kept by the evaluator) and its program, owned by
  // whoever runs the frame.
  const std::string* label = nullptr;
  const std::shared_ptr<const Program>* program = nullptr;
  bool call = false;           // a procedure call
  bool command = false;        // a command that may run MEL
  int callerSource = 0;        // a procedure call's: the source it was called from
  std::optional<Entry> entry;  // none for the base and for a run that nothing led to
                               // (the outermost, or one a command runs: its frame has it)
  int runs = 0;                // how many runs deep its code is
  int calls = 0;               // runs and procedure calls deep: the call depth
};

struct Procedure {
  const Node* def = nullptr;
  std::shared_ptr<const Program> program;  // keeps `def` alive
  int sourceId = 0;                        // the run that defined it
  const std::string* label = nullptr;      // the name of that run's source
};

// When a deferred command runs: normal ones first, then low priority, then lowest
// (evalDeferred -lowPriority/-low, -lowestPriority/-lp).
enum class DeferPriority { Normal, Low, Lowest };

// Longer sources (menu scripts, scenarios) are run once or rarely: not cached.
constexpr size_t kMaxCachedSourceLength = 1024;

class Evaluator {
 public:
  Evaluator(Interpreter& host, UiModel& ui);

  // Parses and runs at top level. Errors are written to the output. A file name
  // is recorded as the place of what the source makes.
  Outcome run(std::string_view source, std::string_view fileName = {});
  // For eval (invoked as `at`): runs `source` nested and returns its value, or
  // throws ReportedError when it failed.
  Value evalNested(std::string_view source, const Invocation& at);
  // For evalDeferred (invoked as `at`): runs `command` when the statement running
  // now has finished.
  void defer(std::string command, DeferPriority priority, const Invocation& at);

  void write(std::string_view text) { host_.write(text); }
  const Limits& limits() const { return host_.limits; }
  UiModel& ui() { return ui_; }
  FileSpace& files() { return host_.files(); }

  // Built-in commands read their invocation only, so a shared one can be handed over.
  std::unordered_map<std::string, BuiltinFn> builtins;
  std::unordered_map<std::string, std::shared_ptr<CommandFn>> userCommands;
  std::unordered_map<std::string, OutputCommand> outputCommands;
  std::map<std::string, Procedure> procedures;

  const Value* topLevelVariable(const std::string& name) const;
  const GlobalPlaces* globalPlaces(const std::string& name) const;

  // The place of a statement at `line` of the code running now.
  Place placeAt(int line) const;

  // The flags of `inv` read against `flagDefs`, as parseFlags reads them. A
  // literal call's flags are read once and kept with it; others go to `scratch`.
  const ParsedFlags& readFlags(const Invocation& inv, const FlagTable& flagDefs,
                               bool queryTakesNoValues, ParsedFlags& scratch);

  // Counts data a script makes the interpreter copy or scan; throws MelError
  // when the run's work limit is exceeded.
  void charge(size_t units);

 private:
  enum class Flow { Normal, Break, Continue, Return };

  Flow exec(const Node& n);
  Flow execNode(const Node& n);
  Flow execBlock(const Node& n);
  Flow execLoop(const Node& n);
  Flow execForIn(const Node& n);
  Flow execSwitch(const Node& n);
  void execDeclaration(const Node& n);
  Flow execReturn(const Node& n);

  Value eval(const Node& n);
  Value evalNode(const Node& n);
  Value evalArray(const Node& n);
  Value evalUnary(const Node& n);
  Value evalAssign(const Node& n);
  Value evalIncDec(const Node& n);
  Value evalIndex(const Node& n);
  Value evalCatch(const Node& n);
  Value evalInvocation(const Node& n);
  bool canTakeLiteralCall(const LiteralCall& literal) const;

  Value call(const std::string& name, Invocation& inv, const Node& at);
  Value callProcedure(const std::string& name, const Invocation& inv, const Node& at);
  Value callWithOutput(const OutputCommand& command, Invocation& inv, const Node& at);

  Value* findVariable(const std::string& name);
  Value* declareImplicit(const std::string& name, Type t);
  size_t arrayIndex(const Value& v, const std::string& var) const;
  void setLast(Value v);

  void tick();  // one loop iteration or call
  void checkStack();
  // Fails for a limit that stops a runaway script: not caught by catch.
  [[noreturn]] void stop(std::string message);
  void flushDeferred();
  void defineProcedures(const std::shared_ptr<const Program>& program, int sourceId,
                        const std::string* label);
  void report(const Outcome& o);
  // "// Error: line L: message", unless catchQuiet keeps it quiet.
  void writeError(int line, const std::string& message);
  // Runs at top level, `label` naming the source for the places of errors (null:
  // the file name, or none), `entry` the place that led to the run (null: none, or
  // the command that runs it).
  Outcome runLabelled(std::string_view source, std::string_view fileName, const std::string* label,
                      const Entry* entry = nullptr);
  // The whole place of an error at `line` and `column` of the code running now, or
  // of `first`: it, then every place that led there. Empty inside a catch, which
  // never shows it.
  std::vector<SourcePlace> placesHere(int line, int column) const;
  std::vector<SourcePlace> placesFrom(SourcePlace first) const;
  // An error from `e` at node `n`: its whole place is the one it brings, or here.
  EvalError errorAt(const Node& n, MelError&& e, bool reported) const;
  const std::string* intern(std::string_view label);
  // The innermost frame of the call stack: the code running now.
  Frame& frame() { return frames_.back(); }
  const Frame& frame() const { return frames_.back(); }
  int runDepth() const { return frames_.back().runs; }
  const Program* programHere() const { return frame().program ? frame().program->get() : nullptr; }
  // The place of the code running now at `line` and `column`, reached by `via`.
  Entry entryHere(int line, int column, Via via) const {
    return Entry{frame().label, programHere(), line, column, via};
  }
  // Records where a global variable (`slot` being its value) got its value; element
  // -1 for the whole variable.
  void noteGlobal(const std::string& name, const Value* slot, int line, long long element);
  const std::string& sourceName(int sourceId) const;

  struct FrameGuard;

  // A command evalDeferred queued, with the place of that evalDeferred.
  struct Deferred {
    std::string command;
    const std::string* label;
    std::shared_ptr<const Program> program;
    int line;
    int column;
  };

  Interpreter& host_;
  UiModel& ui_;
  std::map<std::string, Value> globals_;
  std::deque<Scope> topScopes_;  // the variables of the code at top level
  std::vector<Frame> frames_;    // the call stack, innermost last; the base first
  RunBudget budget_{host_.limits};
  std::deque<Deferred> deferred_[3];  // by DeferPriority
  ParseCache parses_{0, kMaxCachedSourceLength};
  const LiteralCall* literalInFlight_ = nullptr;  // handed to the built-in running now
  int nextSourceId_ = 0;
  std::map<int, std::string> sourceNames_;     // of the runs given a file name
  std::set<std::string, std::less<>> labels_;  // every source name a place has used
  const std::string* unnamedLabel_;            // ""
  const std::string* commandLabel_;            // "<command>"
  const std::string* evalLabel_;               // "<eval>"
  const std::string* deferredLabel_;           // "<evalDeferred>"
  int catchDepth_ = 0;  // catch or catchQuiet around what runs now: errors' places are not needed
  std::map<std::string, GlobalPlaces> globalPlaces_;
  int quietDepth_ = 0;                   // catchQuiet around what runs now: errors are not written
  std::set<std::string> warnedUnknown_;  // unknown commands already warned of (lenient mode)
  LenientFlags lenientFlags_;            // flags read leniently, in lenient mode
};

}  // namespace halodeck::mel::detail
