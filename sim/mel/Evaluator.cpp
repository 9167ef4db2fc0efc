// Runs parsed MEL: statements, expressions, scopes, procedures and commands.
#include "Evaluator.h"

#include <new>

#include "CommandErrors.h"
#include "Commands.h"
#include "Lexer.h"
#include "LiteralCall.h"
#include "Operators.h"
#include "StackGuard.h"

namespace halodeck::mel::detail {

namespace {

// Adds a scope to a frame's variables for the lifetime of a block.
struct ScopeGuard {
  // Adding or removing at a deque's end leaves its other elements in place, so pointers to
  // variables of outer scopes stay valid while inner blocks come and go.
  std::deque<Scope>& scopes;
  explicit ScopeGuard(std::deque<Scope>& s) : scopes(s) { scopes.emplace_back(); }
  // Runs on a break, a return and an exception alike, so the scopes are balanced however the block
  // ends.
  ~ScopeGuard() { scopes.pop_back(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
};

// Sets a variable for the lifetime of a block and puts the old value back on any exit, exceptions
// included. `saved` is read before the body assigns, so nested uses unwind in turn: a depth of 0
// goes to 1, then 2, then back to 1 and 0.
template <typename T>
struct Restore {
  T& ref;
  T saved;
  Restore(T& r, T now) : ref(r), saved(r) { ref = now; }
  ~Restore() { ref = saved; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
};

std::string withName(const std::string& message, const std::string& var) {
  return message + " (assigning to $" + var + ")";
}

// The longest part of a line that an error's place keeps.
constexpr size_t kShownLength = 160;

// A place without its line of text, for when that text cannot be found; an error report then names
// the place but shows no line.
SourcePlace bare(const std::string& file, int line, int column, Via via) {
  SourcePlace p;
  p.file = file;
  p.line = line;
  p.column = column;
  p.via = via;
  return p;
}

// The place at `line` and `column` of `text`, whose line `line` starts at `lineStart`.
SourcePlace placeIn(std::string_view text, size_t lineStart, const std::string& file, int line,
                    int column, Via via) {
  SourcePlace p = bare(file, line, column, via);
  if (lineStart > text.size()) return p;
  size_t end = text.find('\n', lineStart);
  if (end == std::string_view::npos) end = text.size();
  if (end > lineStart && text[end - 1] == '\r') --end;
  size_t from = lineStart;
  if (end - lineStart > kShownLength) {  // a part around the column
    // For a 400-character line and column 200, `at` is offset 199 and the part starts 80 before
    // it, at offset 119, and runs for 160 characters. At column 50 there are not 80 characters
    // before, so the part starts with the line.
    const size_t at = column > 0 ? lineStart + static_cast<size_t>(column - 1) : lineStart;
    from = at > lineStart + kShownLength / 2 ? at - kShownLength / 2 : lineStart;
    if (from + kShownLength < end) end = from + kShownLength;
  }
  p.text = std::string(text.substr(from, end - from));
  // 1-based column of the first character kept: 120 in the example above, 1 for a line shown from
  // its start. The caret's position is counted from it.
  p.textColumn = static_cast<int>(from - lineStart) + 1;
  return p;
}

// The same in text not parsed (a syntax error's), counting its lines.
SourcePlace placeInText(std::string_view text, const std::string& file, int line, int column,
                        Via via) {
  size_t lineStart = 0;
  for (int k = 1; k < line && lineStart != std::string_view::npos; ++k) {
    lineStart = text.find('\n', lineStart);
    if (lineStart != std::string_view::npos) ++lineStart;
  }
  if (line < 1 || lineStart == std::string_view::npos) return bare(file, line, column, via);
  return placeIn(text, lineStart, file, line, column, via);
}

// For parsed text, whose line starts are already known, so no search is needed. The program can be
// null, as in a frame whose source has not been parsed yet.
SourcePlace placeIn(const Program* program, const std::string& file, int line, int column,
                    Via via) {
  if (!program || line < 1 || static_cast<size_t>(line) > program->lineStarts.size()) {
    return bare(file, line, column, via);
  }
  return placeIn(program->source, program->lineStarts[static_cast<size_t>(line - 1)], file, line,
                 column, via);
}

}  // namespace

Evaluator::Evaluator(Interpreter& host, UiModel& ui)
    : host_(host), ui_(ui), lenientFlags_([this](const Invocation& inv, const std::string& what) {
        write("// Warning: line " + std::to_string(inv.line) + ": " + what + "\n");
      }) {
  unnamedLabel_ = intern("");
  commandLabel_ = intern("<command>");
  evalLabel_ = intern("<eval>");
  deferredLabel_ = intern("<evalDeferred>");
  // The one scope that outlives runs: every run's frame uses topScopes_, so top-level variables of
  // one run are there for the next.
  topScopes_.emplace_back();
  Frame base;
  base.scopes = &topScopes_;
  base.topLevel = true;
  base.label = unnamedLabel_;
  // A reservation, not a limit. Beyond 64 frames the vector moves its elements, so a Frame
  // reference must not be used after another frame may have been pushed.
  frames_.reserve(64);
  frames_.push_back(base);
  addCoreCommands(*this);
  addUiCommands(*this);
  addSceneCommands(*this);
  addLibraryCommands(*this);
  addDialogCommands(*this);
  addFileCommands(*this);
  addControlActions(*this);
}

// ---- running sources ----

const std::string* Evaluator::intern(std::string_view label) {
  auto it = labels_.find(label);
  if (it == labels_.end()) it = labels_.emplace(label).first;
  return &*it;
}

void Evaluator::writeError(int line, const std::string& message) {
  if (quietDepth_ > 0) return;  // inside catchQuiet
  write("// Error: line " + std::to_string(line) + ": " + message + "\n");
}

// Inside catchQuiet nothing is written and the host's writeErrorOf is not even asked. Otherwise
// the host may write the error itself, and the plain line is written only when it does not.
// onError hears of errors outside any catch only.
void Evaluator::report(const Outcome& o) {
  if (quietDepth_ == 0 && !(host_.writeErrorOf && host_.writeErrorOf(o)))
    writeError(o.line, o.message);
  if (catchDepth_ == 0 && host_.onError) host_.onError(o);
}

// Lists the error's own place, then the entries of the frames from the innermost outwards. Frames
// without an entry, such as the base one, add nothing. Inside a catch the list stays empty.
std::vector<SourcePlace> Evaluator::placesFrom(SourcePlace first) const {
  std::vector<SourcePlace> out;
  if (catchDepth_ > 0) return out;
  out.reserve(frames_.size() + 1);
  out.push_back(std::move(first));
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (const std::optional<Entry>& e = it->entry) {
      out.push_back(placeIn(e->program, *e->label, e->line, e->column, e->via));
    }
  }
  return out;
}

// Tests the catch depth itself, so that a caught error does not cut out a line of text that
// placesFrom would then drop.
std::vector<SourcePlace> Evaluator::placesHere(int line, int column) const {
  if (catchDepth_ > 0) return {};
  return placesFrom(placeIn(programHere(), *frame().label, line, column, Via::Call));
}

// Turns an error that has no position into one placed at `n`. Places and cause that came with it,
// as from a nested eval, are kept, since they point deeper than `n` does. The error `e` is moved
// from.
EvalError Evaluator::errorAt(const Node& n, MelError&& e, bool reported) const {
  EvalError out{std::move(e.message), n.line, n.column, reported, std::move(e.places),
                std::move(e.cause)};
  if (out.cause.empty()) out.cause = out.message;
  if (out.places.empty() && !reported) out.places = placesHere(n.line, n.column);
  return out;
}

Outcome Evaluator::run(std::string_view source, std::string_view fileName) {
  return runLabelled(source, fileName, nullptr);
}

// Pushes a copy of the frame and pops it on any exit, so the caller's frame is on top again even
// when an error passes through.
struct Evaluator::FrameGuard {
  std::vector<Frame>& frames;
  FrameGuard(std::vector<Frame>& f, const Frame& frame) : frames(f) { frames.push_back(frame); }
  ~FrameGuard() { frames.pop_back(); }
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
};

// The common path of the host's sources, MEL run by commands, eval and deferred commands. It
// pushes a frame, checks the limits, parses, defines the procedures and then runs the statements.
// MEL errors come back in the outcome, already reported, rather than as exceptions. `entry` tells
// what led here and is null for a run with nothing to name.
Outcome Evaluator::runLabelled(std::string_view source, std::string_view fileName,
                               const std::string* label, const Entry* entry) {
  Outcome out;
  // Read before the new frame is pushed, while the depth is still that of the caller.
  bool outermost = runDepth() == 0;
  LenientFlags::InPlace lenient(host_.lenient ? &lenientFlags_ : nullptr);
  // The name of this source in the places of errors.
  if (!fileName.empty()) {
    label = intern(fileName);
    // A file that a command runs is one it sources.
    Frame& below = frame();
    // A command's frame gets its entry in call(), so it is there to be changed. This has to come
    // before the new frame is pushed, while the command's frame is still on top.
    if (below.command && below.entry->via == Via::Command) below.entry->via = Via::Source;
  } else if (!label) {
    label = outermost ? unnamedLabel_ : commandLabel_;
  }
  // Nested runs go on spending the outermost run's budget; otherwise a loop around eval would get
  // a fresh allowance on each turn.
  if (outermost) budget_.restart();
  // The run's frame: at top level, one run deeper; its source is set once parsed.
  const int callsBelow = frame().calls;
  Frame run;
  // Also for an eval inside a procedure: its text sees the top-level variables, not the
  // procedure's locals.
  run.scopes = &topScopes_;
  run.topLevel = true;
  run.label = label;
  run.runs = runDepth() + 1;
  // A run counts as one call deeper, so text that evals itself meets the same depth limit as a
  // recursive procedure.
  run.calls = callsBelow + 1;
  if (entry) run.entry = *entry;
  FrameGuard runFrame(frames_, run);
  // Every path returns `out` itself, so that it is built in place.
  auto failed = [&](std::string message, int line, int column) {
    out.ok = false;
    out.message = std::move(message);
    out.cause = out.message;
    out.line = line;
    out.column = column;
    out.places = placesFrom(placeInText(source, *label, line, column, Via::Call));
    report(out);
  };
  if (source.size() > limits().maxSourceLength) {
    failed("source too long (" + std::to_string(source.size()) + " characters)", 1, 1);
    return out;
  }
  if (!budget_.deeper(callsBelow)) {
    // Marks the budget as stopping before reporting, so an enclosing catch passes the error on
    // instead of giving 1 and carrying on.
    budget_.stop();
    failed("call depth exceeded", 1, 1);
    return out;
  }
  if (!budget_.charge(source.size())) {
    budget_.stop();
    failed("work limit exceeded", 1, 1);
    return out;
  }

  std::shared_ptr<const Program> program;
  try {
    parses_.setMaxEntries(limits().maxCachedPrograms);
    program = parses_.parse(source, limits().maxNesting);
  } catch (const SyntaxError& e) {
    failed(e.message, e.line, e.column);
    return out;
  } catch (const std::bad_alloc&) {
    failed("out of memory", 1, 1);
    return out;
  }
  // Each run is a source of its own, even when it shares its program with another.
  const int sourceId = ++nextSourceId_;
  if (!fileName.empty()) sourceNames_[sourceId] = std::string(fileName);
  // Done before the first statement, so a script can call a procedure above its definition.
  if (program->definesProcedures) defineProcedures(program, sourceId, label);

  bool reported = false;
  {
    Frame& here = frame();
    // Statements store their value through this pointer, so the run's result is that of its last
    // statement. `program` below points to the local shared pointer, which outlives the frame's
    // use of it.
    here.last = &out.value;
    here.sourceId = sourceId;
    here.program = &program;
    for (const NodePtr& stmt : program->statements) {
      try {
        exec(*stmt);
      } catch (EvalError& e) {
        out.ok = false;
        out.message = std::move(e.message);
        out.line = e.line;
        out.column = e.column;
        out.places = std::move(e.places);
        out.cause = std::move(e.cause);
        // An error from a nested eval was already reported by that run; remembering this keeps it
        // from being written twice.
        reported = e.reported;
        // A limit that stopped the run inside a catch: placed where the output places it.
        if (out.places.empty()) out.places = placesHere(out.line, out.column);
      } catch (const std::bad_alloc&) {
        out.ok = false;
        out.message = "out of memory";
        out.line = stmt->line;
        out.column = stmt->column;
        out.places = placesHere(out.line, out.column);
      } catch (const std::exception& e) {
        out.ok = false;
        out.message = std::string("internal error: ") + e.what();
        out.line = stmt->line;
        out.column = stmt->column;
        out.places = placesHere(out.line, out.column);
      }
      if (!out.ok && out.cause.empty()) out.cause = out.message;
      // Deferred commands run between the top-level statements of the outermost run, and also
      // after a statement that failed. Nested runs leave the queues alone.
      if (outermost) flushDeferred();
      if (!out.ok) break;
    }
  }
  if (!out.ok) {
    // Drops the value of the statements before the failing one, so a failed outcome never carries
    // a partial result.
    out.value = Value();
    if (!reported) report(out);
  }
  return out;
}

Value Evaluator::evalNested(std::string_view source, const Invocation& at) {
  const Entry entry = entryHere(at.line, at.column, Via::Eval);
  Outcome o = runLabelled(source, {}, evalLabel_, &entry);
  if (!o.ok) {
    // runLabelled has reported the error already. ReportedError carries that on, so neither a
    // catch nor the outer run writes it again.
    throw ReportedError{MelError{std::move(o.message), std::move(o.places), std::move(o.cause)}};
  }
  return o.value;
}

// Keeps the program's shared pointer along with the position, so the line can still be shown if
// the command fails after its source has gone. The priority serves as the queue's index.
void Evaluator::defer(std::string command, DeferPriority priority, const Invocation& at) {
  deferred_[static_cast<size_t>(priority)].push_back(
      Deferred{std::move(command), frame().label, frame().program ? *frame().program : nullptr,
               at.line, at.column});
}

void Evaluator::flushDeferred() {
  for (;;) {
    // A command deferred by one that runs here waits behind those of its priority.
    std::deque<Deferred>* queue = nullptr;
    // Starts from the first queue again before each command, so one deferred meanwhile into an
    // earlier queue runs ahead of what waits in the later ones.
    for (std::deque<Deferred>& q : deferred_) {
      if (!q.empty()) {
        queue = &q;
        break;
      }
    }
    if (!queue) return;
    // Taken out before it runs, because the run may add to this same queue, and the local keeps
    // the text and the program alive meanwhile.
    const Deferred command = std::move(queue->front());
    queue->pop_front();
    // A command that defers itself again and again ends at the loop limit. All the queues are
    // emptied then, so nothing is left over for the next flush.
    if (!budget_.tick()) {
      for (std::deque<Deferred>& q : deferred_) q.clear();
      write("// Error: loop limit exceeded while running deferred commands\n");
      return;
    }
    const Entry entry{command.label, command.program.get(), command.line, command.column,
                      Via::Deferred};
    // Reports its own errors; the outer outcome stays as it is.
    runLabelled(command.command, {}, deferredLabel_, &entry);
  }
}

// Takes top-level definitions only, a later one replacing an earlier one of the same name. Each
// entry shares the program, since `stmt` points into its tree and must outlive the run.
void Evaluator::defineProcedures(const std::shared_ptr<const Program>& program, int sourceId,
                                 const std::string* label) {
  for (const NodePtr& stmt : program->statements) {
    if (stmt->kind == Kind::ProcDef) {
      procedures[stmt->text] = Procedure{stmt.get(), program, sourceId, label};
    }
  }
}

const std::string& Evaluator::sourceName(int sourceId) const {
  static const std::string none;
  auto it = sourceNames_.find(sourceId);
  return it == sourceNames_.end() ? none : it->second;
}

Place Evaluator::placeAt(int line) const {
  Place p;
  // The outermost procedure call of this run stands in the run's own text.
  const Frame* outermost = nullptr;
  const int runs = runDepth();
  for (auto it = frames_.rbegin(); it != frames_.rend() && it->runs == runs; ++it) {
    if (it->call) outermost = &*it;
  }
  const Frame& here = frame();
  if (outermost && here.proc) {
    p.file = sourceName(outermost->callerSource);
    p.line = outermost->entry->line;
    p.procedure = here.proc->text;
    p.procedureFile = sourceName(here.sourceId);
    p.procedureLine = line;
  } else {
    p.file = sourceName(here.sourceId);
    p.line = line;
  }
  return p;
}

// Records where a global was last assigned, as a whole when `element` is negative, else for that
// element alone. The slot's address is compared because a local of the same name may hide the
// global.
void Evaluator::noteGlobal(const std::string& name, const Value* slot, int line,
                           long long element) {
  auto g = globals_.find(name);
  if (g == globals_.end() || &g->second != slot) return;  // not a global
  GlobalPlaces& places = globalPlaces_[name];
  if (element < 0) {
    places.whole = placeAt(line);
    // Assigning the whole value overrides what was known of single elements.
    places.elements.clear();
    return;
  }
  const size_t k = static_cast<size_t>(element);
  if (k >= places.elements.size()) places.elements.resize(k + 1);
  places.elements[k] = placeAt(line);
}

const GlobalPlaces* Evaluator::globalPlaces(const std::string& name) const {
  auto it = globalPlaces_.find(name);
  return it == globalPlaces_.end() ? nullptr : &it->second;
}

// Looks in the lasting top-level scope first, locals before declared globals, then among all
// globals, so it can find a global that the top level never declared. Null means there is none.
const Value* Evaluator::topLevelVariable(const std::string& name) const {
  const Scope& top = topScopes_.front();
  if (auto l = top.locals.find(name); l != top.locals.end()) return &l->second;
  if (auto g = top.globals.find(name); g != top.globals.end()) return g->second;
  if (auto g = globals_.find(name); g != globals_.end()) return &g->second;
  return nullptr;
}

// ---- limits ----

void Evaluator::tick() {
  if (!budget_.tick()) stop("loop limit exceeded");
}

void Evaluator::charge(size_t units) {
  if (!budget_.charge(units)) stop("work limit exceeded");
}

void Evaluator::checkStack() {
  if (stackNearlyFull()) stop("nesting too deep for the stack");
}

// Marks the budget before throwing: evalCatch looks at that mark to let the error through, so a
// script cannot catch its way past a limit.
void Evaluator::stop(std::string message) {
  budget_.stop();
  fail(std::move(message));
}

// ---- statements ----

Evaluator::Flow Evaluator::exec(const Node& n) {
  try {
    checkStack();
    return execNode(n);
  } catch (ReportedError& e) {
    throw errorAt(n, std::move(e), true);
  } catch (MelError& e) {
    throw errorAt(n, std::move(e), false);
  }
}

// Break, continue and return travel up as the Flow result, not as exceptions; whoever runs a
// statement must look at it. Definitions do nothing here, since defineProcedures has already
// stored them.
Evaluator::Flow Evaluator::execNode(const Node& n) {
  switch (n.kind) {
    case Kind::Empty:
    case Kind::ProcDef: return Flow::Normal;
    case Kind::Block: return execBlock(n);
    case Kind::ExprStmt: setLast(eval(*n.kid(0))); return Flow::Normal;
    case Kind::Decl: execDeclaration(n); return Flow::Normal;
    case Kind::If:
      if (truthy(eval(*n.kid(0)))) return exec(*n.kid(1));
      return n.kid(2) ? exec(*n.kid(2)) : Flow::Normal;
    case Kind::While:
    case Kind::DoWhile:
    case Kind::For: return execLoop(n);
    case Kind::ForIn: return execForIn(n);
    case Kind::Switch: return execSwitch(n);
    case Kind::Return: return execReturn(n);
    case Kind::Break: return Flow::Break;
    case Kind::Continue: return Flow::Continue;
    default: setLast(eval(n)); return Flow::Normal;  // a command statement
  }
}

// A frame without a `last`, as callProcedure makes, ignores the value, so statements inside a
// procedure do not change the run's result.
void Evaluator::setLast(Value v) {
  if (Value* last = frame().last) *last = std::move(v);
}

Evaluator::Flow Evaluator::execBlock(const Node& n) {
  ScopeGuard scope(*frame().scopes);
  for (const NodePtr& k : n.kids) {
    Flow f = exec(*k);
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Evaluator::Flow Evaluator::execLoop(const Node& n) {
  // The children's order differs: while has condition, body; do-while has body, condition; for has
  // start, condition, step, body.
  const Node* cond = n.kind == Kind::DoWhile ? n.kid(1) : n.kid(n.kind == Kind::For ? 1 : 0);
  const Node& body = *n.kid(n.kind == Kind::For ? 3 : (n.kind == Kind::DoWhile ? 0 : 1));
  if (n.kind == Kind::For) {
    for (const NodePtr& e : n.kids[0]->kids) eval(*e->kids[0]);
  }
  bool first = true;
  for (;;) {
    // Counted before the condition is tested, so a loop with an empty body still reaches the
    // limit.
    tick();
    // do-while skips the test on its first turn only. A continue in its body therefore leads to
    // the test at the start of the next turn.
    bool testFirst = n.kind != Kind::DoWhile || !first;
    first = false;
    // A for loop without a condition has a null `cond` and runs until something else ends it.
    if (testFirst && cond && !truthy(eval(*cond))) break;
    Flow f = exec(body);
    if (f == Flow::Break) break;
    if (f == Flow::Return) return f;
    // Reached after a continue as well, so the step is not skipped by it.
    if (n.kind == Kind::For) {
      for (const NodePtr& e : n.kids[2]->kids) eval(*e->kids[0]);
    }
  }
  return Flow::Normal;
}

// Runs from the first case whose label equals the value (as == compares), or
// from 'default' when none does, through the cases after it until a break.
Evaluator::Flow Evaluator::execSwitch(const Node& n) {
  const Value subject = eval(*n.kid(0));
  const size_t cases = n.kids.size();
  size_t start = cases;
  for (size_t k = 1; k < cases && start == cases; ++k) {
    const Node* label = n.kids[k]->kid(0);
    if (label && truthy(binaryOp("==", subject, eval(*label), limits().maxStringLength))) start = k;
  }
  // Searched only when no label matched, so the position of 'default' does not matter: with case
  // 1, default, case 2 and the value 2, the run starts at case 2.
  for (size_t k = 1; k < cases && start == cases; ++k) {
    if (!n.kids[k]->kid(0)) start = k;
  }
  ScopeGuard scope(*frame().scopes);
  for (size_t k = start; k < cases; ++k) {
    const Node& c = *n.kids[k];
    for (size_t st = 1; st < c.kids.size(); ++st) {
      Flow f = exec(*c.kids[st]);
      // A break ends the switch and is used up here, while a continue or return is passed on to
      // the loop or procedure around it.
      if (f == Flow::Break) return Flow::Normal;
      if (f != Flow::Normal) return f;
    }
  }
  return Flow::Normal;
}

Evaluator::Flow Evaluator::execForIn(const Node& n) {
  // A copy, so changing the array in the body affects neither the elements visited nor their
  // number.
  Value array = eval(*n.kid(0));
  if (array.isPlaceholder()) return Flow::Normal;  // an unknown command's result: nothing to run
  if (!array.isArray())
    fail(std::string("'for ... in' needs an array, got ") + typeName(array.type));
  size_t count = array.arraySize();
  for (size_t k = 0; k < count; ++k) {
    tick();
    // Looked up anew on each turn, since the body may run any code. An existing variable keeps its
    // type and the element is converted to it; otherwise one of the element type is made in the
    // current scope.
    Value* var = findVariable(n.text);
    if (!var) var = declareImplicit(n.text, elementType(array.type));
    try {
      *var = convertValue(elementAt(array, k), var->type);
    } catch (MelError& e) {
      fail(withName(e.message, n.text));
    }
    Flow f = exec(*n.kid(1));
    if (f == Flow::Break) break;
    if (f == Flow::Return) return f;
  }
  return Flow::Normal;
}

void Evaluator::execDeclaration(const Node& d) {
  for (const NodePtr& one : d.kids) {
    const std::string& name = one->text;
    Type t = one->flag ? arrayTypeOf(d.type) : d.type;
    size_t size = 0;
    if (one->kid(0)) size = arrayIndex(eval(*one->kid(0)), name);
    bool hasInit = one->kid(1) != nullptr;
    // Evaluated before the variable exists, so in `int $x = $x + 1` inside a block the right side
    // still reads the outer $x.
    Value init;
    if (hasInit) {
      try {
        init = convertValue(eval(*one->kid(1)), t);
      } catch (MelError& e) {
        fail(withName(e.message, name));
      }
    }
    Scope& scope = frame().scopes->back();
    Value* slot = nullptr;
    auto sameType = [&](const Value& existing, const char* what) {
      if (existing.type != t) {
        fail(std::string(what) + " $" + name + " is already declared as " +
             typeName(existing.type) + ", not " + typeName(t));
      }
    };
    if (d.flag) {
      if (scope.locals.count(name)) fail("$" + name + " is already declared as a local variable");
      auto it = globals_.find(name);
      if (it == globals_.end()) {
        it = globals_.emplace(name, emptyValue(t)).first;
      } else {
        sameType(it->second, "global variable");
      }
      // The scope refers to the one shared value, so assignments through any scope reach it.
      // Pointers like this are kept, so globals_ must not move its elements. A repeated
      // declaration keeps the value.
      scope.globals[name] = &it->second;
      slot = &it->second;
    } else if (auto g = scope.globals.find(name); g != scope.globals.end()) {
      sameType(*g->second, "variable");
      slot = g->second;
    } else if (auto l = scope.locals.find(name); l != scope.locals.end()) {
      sameType(l->second, "variable");
      slot = &l->second;
    } else {
      slot = &scope.locals.emplace(name, emptyValue(t)).first->second;
    }
    // `int $a[5]` writes index 4 with the default element, which makes five elements. A redeclared
    // array that is already longer is not shortened. The work is charged before the memory is
    // taken.
    if (size > slot->arraySize()) {
      charge(size);
      setElement(*slot, size - 1, elementAt(*slot, size - 1));
    }
    if (hasInit) *slot = std::move(init);
    // A global declared without a value is noted only the first time, so procedures that merely
    // declare it do not change where it was last set.
    if (d.flag && (hasInit || !globalPlaces_.count(name))) noteGlobal(name, slot, one->line, -1);
    setLast(hasInit ? *slot : Value());
  }
}

Evaluator::Flow Evaluator::execReturn(const Node& n) {
  // Null at top level, and also in an eval that a procedure runs, because that text has a frame of
  // its own.
  const Node* def = frame().proc;
  if (!def) fail("'return' outside a procedure");
  if (n.kid(0)) {
    Value v = eval(*n.kid(0));
    if (def->type == Type::Void) {
      fail("procedure \"" + def->text + "\" has no return type, so it cannot return a value");
    }
    try {
      *frame().returned = convertValue(v, def->type);
    } catch (MelError& e) {
      fail("procedure \"" + def->text + "\" returns " + typeName(def->type) + ": " + e.message);
    }
  } else if (def->type != Type::Void) {
    fail("procedure \"" + def->text + "\" must return a value of type " + typeName(def->type));
  }
  return Flow::Return;
}

// ---- variables ----

Value* Evaluator::findVariable(const std::string& name) {
  const Frame& here = frame();
  for (auto it = here.scopes->rbegin(); it != here.scopes->rend(); ++it) {
    if (auto l = it->locals.find(name); l != it->locals.end()) return &l->second;
    if (auto g = it->globals.find(name); g != it->globals.end()) return g->second;
  }
  if (here.topLevel) {
    if (auto g = globals_.find(name); g != globals_.end()) return &g->second;
  }
  return nullptr;
}

Value* Evaluator::declareImplicit(const std::string& name, Type t) {
  // What a command that a lenient run skipped gave: the variable takes the type of
  // what it is first used as (a string, a number, an array), as the host's command
  // would have given it.
  if (t == Type::Void && host_.lenient) {
    return &frame().scopes->back().locals.emplace(name, Value::makePlaceholder()).first->second;
  }
  if (t == Type::Void) fail("cannot assign a command that returns nothing to $" + name);
  return &frame().scopes->back().locals.emplace(name, emptyValue(t)).first->second;
}

size_t Evaluator::arrayIndex(const Value& v, const std::string& var) const {
  if (!v.isNumber()) {
    fail("the index of $" + var + " must be a number, not " + typeName(v.type));
  }
  long long k = v.asInt();
  if (k < 0) fail("index " + std::to_string(k) + " of $" + var + " is out of range");
  // The cast is sound because negative values were refused above. With a limit of 10, the indices
  // 0 to 9 pass.
  if (static_cast<unsigned long long>(k) >= limits().maxArrayLength) {
    fail("index " + std::to_string(k) + " of $" + var + " is beyond the array size limit (" +
         std::to_string(limits().maxArrayLength) + ")");
  }
  return static_cast<size_t>(k);
}

// ---- expressions ----

Value Evaluator::eval(const Node& n) {
  try {
    checkStack();
    return evalNode(n);
  } catch (ReportedError& e) {
    throw errorAt(n, std::move(e), true);
  } catch (MelError& e) {
    throw errorAt(n, std::move(e), false);
  }
}

Value Evaluator::evalNode(const Node& n) {
  switch (n.kind) {
    case Kind::IntLit: return Value::makeInt(n.ival);
    case Kind::FloatLit: return Value::makeFloat(n.fval);
    case Kind::StrLit: charge(n.text.size()); return Value::makeString(n.text);
    case Kind::Var: {
      Value* v = findVariable(n.text);
      if (!v) fail("undeclared variable $" + n.text);
      // Reading a variable copies it, so a large array costs work by its size each time.
      charge(valueCost(*v));
      return *v;
    }
    case Kind::Index: return evalIndex(n);
    case Kind::ArrayLit: return evalArray(n);
    case Kind::Unary: return evalUnary(n);
    case Kind::Binary: {
      if (n.text == "&&" || n.text == "||") {
        bool left = truthy(eval(*n.kid(0)));
        // The right side is not evaluated when the left one decides: `1 || f()` gives 1 without
        // calling f. The result is 0 or 1, whatever the operands were.
        if (n.text == "&&" ? !left : left) return Value::makeInt(left ? 1 : 0);
        return Value::makeInt(truthy(eval(*n.kid(1))) ? 1 : 0);
      }
      Value a = eval(*n.kid(0));
      Value b = eval(*n.kid(1));
      Value r = binaryOp(n.text, a, b, limits().maxStringLength);
      charge(r.s.size());
      return r;
    }
    case Kind::Ternary: return truthy(eval(*n.kid(0))) ? eval(*n.kid(1)) : eval(*n.kid(2));
    case Kind::Assign: return evalAssign(n);
    case Kind::IncDec: return evalIncDec(n);
    case Kind::Call:
    case Kind::Command: return evalInvocation(n);
    case Kind::VectorLit: {
      double c[3];
      for (size_t k = 0; k < 3; ++k) {
        Value v = eval(*n.kid(k));
        if (!v.isNumber() && !v.isPlaceholder()) {
          fail(std::string("a vector's components are numbers, not ") +
               (v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
        }
        c[k] = v.asFloat();
      }
      return Value::makeVector(c[0], c[1], c[2]);
    }
    case Kind::Component: {
      Value v = eval(*n.kid(0));
      if (!v.isVector()) {
        fail("$" + n.text + " is not a vector (it is " + typeName(v.type) + "), so it has no ." +
             std::string(1, char('x' + n.ival)));
      }
      return Value::makeFloat(v.fa[static_cast<size_t>(n.ival)]);
    }
    case Kind::Cast: return convertValue(eval(*n.kid(0)), n.type);
    case Kind::Catch: return evalCatch(n);
    default: fail("this statement cannot be used as a value");
  }
}

// catch(x) runs x; an error in it is reported (not by catchQuiet) and ends x
// only: catch gives 1, and 0 when x ran without one. A limit that stops
// runaway scripts is not caught.
Value Evaluator::evalCatch(const Node& n) {
  // Set outside the try, so it still holds in the handler below and keeps writeError silent there.
  // The catch depth is raised inside the try and is back to its old value by then.
  Restore<int> quiet(quietDepth_, quietDepth_ + (n.flag ? 1 : 0));
  try {
    Restore<int> caught(catchDepth_, catchDepth_ + 1);
    eval(*n.kid(0));
  } catch (EvalError& e) {
    if (budget_.stopping()) throw;
    if (!e.reported) writeError(e.line, e.message);
    return Value::makeInt(1);
  }
  return Value::makeInt(0);
}

Value Evaluator::evalIndex(const Node& n) {
  // Evaluated before the variable is looked up, since the index may itself run code that changes
  // variables and would make an earlier pointer stale.
  Value index = eval(*n.kid(0));
  Value* v = findVariable(n.text);
  if (!v) fail("undeclared variable $" + n.text);
  if (v->isPlaceholder()) return *v;  // an element of a skipped command's result
  if (!v->isArray()) fail("$" + n.text + " is not an array (it is " + typeName(v->type) + ")");
  Value r = elementAt(*v, arrayIndex(index, n.text));
  charge(valueCost(r));
  return r;
}

Value Evaluator::evalArray(const Node& n) {
  std::vector<Value> items;
  // Starts as int and widens: {1, 2.5} becomes a float array and {1, "a", 2.5} a string array, as
  // a float widens int only. An empty literal is a string array.
  Type t = Type::Int;
  bool vectors = false;
  bool others = false;
  for (const NodePtr& k : n.kids) {
    items.push_back(eval(*k));
    const Value& v = items.back();
    if (v.isPlaceholder()) continue;  // an element of whatever type the others have
    if (v.isVoid()) fail("an array element cannot be a command that returns nothing");
    if (v.isArray())
      fail(std::string("an array element cannot be an array (") + typeName(v.type) + ")");
    // Vectors make a vector array, which holds nothing else.
    (v.isVector() ? vectors : others) = true;
    if (vectors && others) fail("an array cannot hold vectors and other values together");
    if (v.isVector()) t = Type::Vector;
    else if (v.type == Type::String) t = Type::String;
    else if (v.type == Type::Float && t == Type::Int) t = Type::Float;
  }
  if (items.empty()) t = Type::String;
  Value out = emptyValue(arrayTypeOf(t));
  for (size_t k = 0; k < items.size(); ++k) setElement(out, k, items[k]);
  return out;
}

Value Evaluator::evalUnary(const Node& n) {
  Value v = eval(*n.kid(0));
  // Comes before the number check, so `!` takes whatever truthy() takes, strings included.
  if (n.text == "!") return Value::makeInt(truthy(v) ? 0 : 1);
  if (!v.isNumber() && !v.isVector()) {
    fail("unary '" + n.text + "' needs a number, not " + std::string(typeName(v.type)));
  }
  if (n.text == "+") return v;
  if (v.isVector()) return Value::makeVector(-v.fa[0], -v.fa[1], -v.fa[2]);
  if (v.type == Type::Int) {
    // Negated as unsigned, because negating the lowest integer would overflow a signed one; here
    // it wraps to itself.
    return Value::makeInt(static_cast<long long>(0ull - static_cast<unsigned long long>(v.i)));
  }
  return Value::makeFloat(-v.f);
}

Value Evaluator::evalAssign(const Node& n) {
  const Node& target = *n.kid(0);
  const std::string& name = target.text;
  Value rhs = eval(*n.kid(1));
  // Empty for a plain assignment, else the operator's first character: "+=" gives "+".
  std::string op = n.text == "=" ? std::string() : n.text.substr(0, 1);
  size_t maxString = limits().maxStringLength;
  if (target.kind == Kind::Var) {
    Value* v = findVariable(name);
    if (!v) {
      if (!op.empty()) fail("undeclared variable $" + name);
      v = declareImplicit(name, rhs.type);
    }
    try {
      if (v->isPlaceholder()) {
        // Takes the type of what it is given (see declareImplicit).
        *v = op.empty() ? rhs : binaryOp(op, *v, rhs, maxString);
      } else if (op.empty()) {
        *v = convertValue(rhs, v->type);
      } else if (op == "+" && v->type == Type::String && !rhs.isVoid() && !rhs.isArray()) {
        // Appends in place instead of building a new string from both sides. The length is checked
        // first, so a refused append leaves the variable as it was.
        std::string add = rhs.asString();
        if (v->s.size() + add.size() > maxString) {
          fail("string too long (more than " + std::to_string(maxString) + " characters)");
        }
        v->s += add;
      } else {
        *v = convertValue(binaryOp(op, *v, rhs, maxString), v->type);
      }
    } catch (MelError& e) {
      fail(withName(e.message, name));
    }
    charge(valueCost(*v));
    noteGlobal(name, v, n.line, -1);
    return *v;
  }
  // The value comes first, then the index, then the lookup, so that code run by either cannot
  // leave a stale pointer to the variable.
  Value index = eval(*target.kid(0));
  Value* v = findVariable(name);
  if (!v) {
    // A plain assignment to an element may declare the array: with $a unknown, `$a[2] = 5` makes
    // an int array of three elements. Compound operators need an existing variable.
    const bool scalar = rhs.isNumber() || rhs.type == Type::String || rhs.isPlaceholder();
    if (!op.empty() || !scalar) fail("undeclared variable $" + name);
    v = declareImplicit(name, arrayTypeOf(rhs.type));
  }
  if (v->isPlaceholder()) *v = emptyValue(arrayTypeOf(rhs.type));
  if (!v->isArray()) fail("$" + name + " is not an array (it is " + typeName(v->type) + ")");
  size_t k = arrayIndex(index, name);
  size_t before = v->arraySize();
  try {
    if (op.empty()) {
      setElement(*v, k, rhs);
    } else {
      setElement(*v, k, binaryOp(op, elementAt(*v, k), rhs, maxString));
    }
  } catch (MelError& e) {
    fail(withName(e.message, name));
  }
  // Charges for the growth and one more for the write: setting index 9 of a three-element array
  // costs 10 - 3 + 1 = 8.
  charge(v->arraySize() - before + 1);
  noteGlobal(name, v, n.line, static_cast<long long>(k));
  // Read back from the array, so the expression's value is the element as converted to the array's
  // type, not the right side as given.
  return elementAt(*v, k);
}

Value Evaluator::evalIncDec(const Node& n) {
  const Node& target = *n.kid(0);
  const std::string& name = target.text;
  long long step = n.text == "++" ? 1 : -1;
  if (target.kind == Kind::Var) {
    Value* v = findVariable(name);
    if (!v) fail("undeclared variable $" + name);
    if (v->isPlaceholder()) *v = Value::makeInt(0);
    Value old = *v;
    if (v->type == Type::Int) {
      // Added as unsigned so that stepping past the largest or smallest integer wraps instead of
      // being undefined.
      v->i = static_cast<long long>(static_cast<unsigned long long>(v->i) +
                                    static_cast<unsigned long long>(step));
    } else if (v->type == Type::Float) {
      v->f += static_cast<double>(step);
    } else {
      fail("'" + n.text + "' needs an int or float variable, $" + name + " is " +
           typeName(v->type));
    }
    // The flag marks the prefix form: with $i at 5, `++$i` gives 6 and `$i++` gives 5, and both
    // leave 6.
    return n.flag ? *v : old;
  }
  Value index = eval(*target.kid(0));
  Value* v = findVariable(name);
  if (!v) fail("undeclared variable $" + name);
  if (v->type != Type::IntArray && v->type != Type::FloatArray) {
    fail("'" + n.text + "' needs an int or float array element, $" + name + " is " +
         typeName(v->type));
  }
  size_t k = arrayIndex(index, name);
  Value old = elementAt(*v, k);
  setElement(*v, k, binaryOp("+", old, Value::makeInt(step), 0));
  return n.flag ? elementAt(*v, k) : old;
}

// Taking a literal call's arguments at once skips the per-argument work and
// stack checks: only when none of them could fail, so that errors keep the
// position of the argument they come from.
bool Evaluator::canTakeLiteralCall(const LiteralCall& literal) const {
  constexpr std::uintptr_t kArgumentFrames = 4096;  // evaluating an argument, below here
  if (!budget_.affords(literal.work)) return false;
  const std::uintptr_t here = stackPosition();
  // Asks whether the stack would still suffice 4096 bytes further down, about where evaluating an
  // argument would have checked. The first comparison keeps the subtraction from wrapping below
  // zero.
  return here > kArgumentFrames && !stackNearlyFullAt(here - kArgumentFrames);
}

Value Evaluator::evalInvocation(const Node& n) {
  if (const LiteralCall* literal = n.literalCall.get(); literal && canTakeLiteralCall(*literal)) {
    budget_.charge(literal->work);  // afforded: within the limit
    // Looked up once per call site, and a name that is no built-in is remembered too, so the table
    // of built-ins must not change once scripts run.
    if (!literal->builtinLookedUp) {
      auto b = builtins.find(n.text);
      literal->builtin = b == builtins.end() ? nullptr : &b->second;
      literal->builtinLookedUp = true;
    }
    if (literal->builtin) {
      // Lets readFlags recognise this call by its address and reuse the flags parsed on an earlier
      // execution. It is restored afterwards, as the built-in may run further calls.
      Restore<const LiteralCall*> inFlight(literalInFlight_, literal);
      return (*literal->builtin)(literal->invocation);
    }
    Invocation own = literal->invocation;  // other commands may change what they are given
    return call(n.text, own, n);
  }
  Invocation inv;
  inv.name = n.text;
  inv.line = n.line;
  inv.column = n.column;
  inv.args.reserve(n.kids.size());
  for (const NodePtr& k : n.kids) {
    Arg a;
    if (k->kind == Kind::FlagArg) {
      a.isFlag = true;
      a.text = k->text;
    } else {
      a.value = eval(*k);
      a.text = argumentText(n, *k, a.value);
      charge(a.text.size());
    }
    inv.args.push_back(std::move(a));
  }
  return call(n.text, inv, n);
}

// Gives parsed flags, from the call site's memo when this is the literal call being run, else
// parsed into `scratch`. The reference may point to `scratch`, so the caller must keep that alive
// as long as it uses the flags.
const ParsedFlags& Evaluator::readFlags(const Invocation& inv, const FlagTable& flagDefs,
                                        bool queryTakesNoValues, ParsedFlags& scratch) {
  const LiteralCall* literal = literalInFlight_;
  if (!literal || &literal->invocation != &inv) {
    scratch = parseFlags(inv, flagDefs, queryTakesNoValues);
    return scratch;
  }
  if (!literal->flags) {  // a read that fails keeps nothing, so it fails again next time
    literal->flags = std::make_unique<const FlagMemo>(
        FlagMemo{&flagDefs, queryTakesNoValues, parseFlags(inv, flagDefs, queryTakesNoValues)});
  }
  const FlagMemo& memo = *literal->flags;
  // A memo made with another table or query rule does not fit this read, so the flags are parsed
  // afresh and the memo is left as it is.
  if (memo.flagDefs == &flagDefs && memo.queryTakesNoValues == queryTakesNoValues)
    return memo.flags;
  scratch = parseFlags(inv, flagDefs, queryTakesNoValues);
  return scratch;
}

// The order decides which meaning a name has: built-ins, then user commands, procedures and output
// commands. A procedure thus cannot replace a built-in, but it does hide an output command of the
// same name.
Value Evaluator::call(const std::string& name, Invocation& inv, const Node& at) {
  if (auto b = builtins.find(name); b != builtins.end()) return b->second(inv);
  if (auto u = userCommands.find(name); u != userCommands.end()) {
    std::shared_ptr<CommandFn> fn = u->second;  // survives removeCommand while running
    // The command's frame sees what the code that runs it sees.
    Frame command = frame();
    // Cleared because the frame is a copy, possibly of a procedure's: placeAt would otherwise take
    // this command for a procedure call.
    command.call = false;
    command.command = true;
    command.entry = entryHere(at.line, at.column, Via::Command);
    FrameGuard commandFrame(frames_, command);
    // MEL errors and lack of memory pass through unchanged. Other exceptions become MEL errors, so
    // a failing host command ends like a failing script command and can be caught.
    try {
      return (*fn)(inv);
    } catch (MelError&) {
      throw;
    } catch (EvalError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      fail("command \"" + name + "\" failed: " + e.what());
    } catch (...) {
      fail("command \"" + name + "\" failed");
    }
  }
  if (procedures.count(name)) return callProcedure(name, inv, at);
  if (auto o = outputCommands.find(name); o != outputCommands.end()) {
    return callWithOutput(o->second, inv, at);
  }
  if (host_.lenient) {
    // Warns once for each name, so a skipped command inside a loop does not flood the output.
    if (warnedUnknown_.insert(name).second) {
      write("// Warning: line " + std::to_string(at.line) + ": unknown command \"" + name +
            "\" skipped: it gives an empty value (lenient mode)\n");
    }
    return Value::makePlaceholder();
  }
  fail("unknown command \"" + name + "\"");
}

// Runs a built-in whose last argument is an array variable it fills (tokenize,
// clear), then stores what it left there in that variable.
Value Evaluator::callWithOutput(const OutputCommand& command, Invocation& inv, const Node& at) {
  const Node* target = at.kids.empty() ? nullptr : at.kids.back().get();
  if (!target || target->kind != Kind::Var || inv.args.back().isFlag) {
    fail("the last argument of \"" + inv.name + "\" must be an array variable");
  }
  // The command works on its own copy in the last argument, and the variable is looked up only
  // afterwards. If the command fails, the variable keeps its old value.
  Value result = command(inv);
  Value* v = findVariable(target->text);
  if (!v) fail("undeclared variable $" + target->text);
  try {
    *v = convertValue(inv.args.back().value, v->type);
  } catch (MelError& e) {
    fail(withName(e.message, target->text));
  }
  return result;
}

// Binds the arguments while the caller's frame is still on top, then runs the body in a frame with
// scopes of its own. The definition's children are its parameters, `ival` of them, followed by the
// body.
Value Evaluator::callProcedure(const std::string& name, const Invocation& inv, const Node& at) {
  Procedure proc = procedures.at(name);  // a copy keeps the definition alive if it is redefined
  const Node& def = *proc.def;
  tick();
  if (!budget_.deeper(frame().calls)) stop("call depth exceeded");
  size_t params = static_cast<size_t>(def.ival);
  if (inv.args.size() != params) {
    checkCount("procedure " + quoted(name), inv.args.size(), params, params);
  }
  std::deque<Scope> scopes(1);
  for (size_t k = 0; k < params; ++k) {
    const Node& p = *def.kids[k];
    const Arg& a = inv.args[k];
    // An array variable of the parameter's type is passed by reference, as the host
    // passes it: what the procedure does to it, the caller's variable has done.
    const Node* given = k < at.kids.size() ? at.kids[k].get() : nullptr;
    if (p.flag && given && given->kind == Kind::Var && !a.isFlag) {
      Value* callers = findVariable(given->text);
      if (callers && callers->type == p.type) {
        // Kept among the scope's globals because those hold pointers: findVariable then gives the
        // caller's own variable. An array of another type takes the path below and is converted
        // into a copy.
        scopes.front().globals[p.text] = callers;
        continue;
      }
    }
    // A procedure has no flags, so something like -name arrives as the string "-name".
    Value v = a.isFlag ? Value::makeString("-" + a.text) : a.value;
    try {
      scopes.front().locals[p.text] = convertValue(v, p.type);
    } catch (MelError& e) {
      fail("argument " + std::to_string(k + 1) + " of \"" + name + "\": " + e.message);
    }
  }
  const Frame& caller = frame();
  // Read out now, because pushing the new frame may move the frames and leave `caller` dangling.
  const int callerSource = caller.sourceId;
  Value returned;
  Frame f;
  f.scopes = &scopes;
  f.returned = &returned;
  f.proc = &def;
  f.sourceId = proc.sourceId;
  f.label = proc.label;
  f.program = &proc.program;
  f.call = true;
  f.callerSource = callerSource;
  f.entry = entryHere(at.line, at.column, Via::Call);
  // The call belongs to the same run but is one call deeper; placeAt relies on the first and the
  // depth limit on the second.
  f.runs = caller.runs;
  f.calls = caller.calls + 1;
  {
    FrameGuard callFrame(frames_, f);
    try {
      exec(*def.kids.back());
    } catch (EvalError& e) {
      // A line number of another source means nothing here: point at the call.
      if (proc.sourceId != callerSource) {
        e.line = at.line;
        e.column = at.column;
      }
      throw;
    }
  }
  if (def.type == Type::Void) return Value();
  // The body ended without a return statement, so the result is the empty value of the declared
  // type.
  if (returned.isVoid()) return emptyValue(def.type);
  return returned;
}

}  // namespace halodeck::mel::detail
