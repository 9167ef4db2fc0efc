/*
 * Serves a plug-in's calls to its host from simulated state. Commands go through the interpreter,
 * cursor and button reads come from the desktop, and messages become script-editor output.
 * Commands, setters and desktop reads also ask the fault plan whether this call is to fail; if so,
 * the failure is reported in the output and the caller gets false. A tool is a name: one found in
 * contexts_ has an object to set up and clean up, a built-in one need not. The interpreter's
 * callbacks reach into PluginErrors, so construction and teardown keep to a fixed order.
 */
#include "app/Simulator.h"

#include <algorithm>

#include <cstdint>
#include <cstdio>

#include <maya/MEvent.h>
#include <maya/MPxContext.h>

#include "app/ContextCommands.h"
#include "app/PluginErrors.h"
#include "app/PluginLoader.h"
#include "mel/BuiltinFlags.h"
#include "mel/CommandErrors.h"

namespace halodeck::sim {

using mel::Arg;
using mel::Invocation;
using mel::Value;

namespace {

// The first entry is also the tool that becomes current when the current context is removed.
const char* const kBuiltinTools[] = {"selectSuperContext", "moveSuperContext", "rotateSuperContext",
                                     "scaleSuperContext"};

// Takes the value's contents: the outcome is not used after this.
MelReply replyOf(Value&& v) {
  MelReply r;
  switch (v.type) {
    case mel::Type::Void: r.kind = MelReply::None; break;
    case mel::Type::Int:
      r.kind = MelReply::Int;
      r.intValue = v.i;
      break;
    case mel::Type::Float:
      r.kind = MelReply::Double;
      r.doubleValue = v.f;
      break;
    case mel::Type::String:
      r.kind = MelReply::String;
      r.text = std::move(v.s);
      break;
    // A vector, a float array and a vector array all arrive as plain doubles; the reply does not
    // tell which of them it was.
    case mel::Type::Vector:
      r.kind = MelReply::DoubleArray;
      r.doubles = std::move(v.fa);
      break;
    case mel::Type::IntArray:
      r.kind = MelReply::IntArray;
      r.ints = std::move(v.ia);
      break;
    case mel::Type::FloatArray:
    case mel::Type::VectorArray:
      r.kind = MelReply::DoubleArray;
      r.doubles = std::move(v.fa);
      break;
    case mel::Type::StringArray:
      r.kind = MelReply::StringArray;
      r.strings = std::move(v.sa);
      break;
  }
  return r;
}

}  // namespace

// The interpreter comes first because PluginErrors keeps a reference to it. The UI model can be
// passed in already, being declared before mel_ and so built before it.
Simulator::Simulator() : mel_(std::make_unique<mel::Interpreter>(ui_)) {
  pluginErrors_ = std::make_unique<PluginErrors>(*mel_, ui_);
  mel_->writeErrorOf = [this](const mel::Outcome& o) { return pluginErrors_->write(o); };
  // Puts the count of repeated errors ahead of whatever is written next, so the output keeps its
  // order.
  mel_->beforeWrite = [this] { pluginErrors_->flush(); };
  contextCommands_ = std::make_unique<ContextCommands>(*this);
  plugins_ = std::make_unique<PluginLoader>(*this);
  defineHostCommands();
  defineScenarioCommands();
}

Simulator::~Simulator() {
  // Modules go first: their contexts and commands live in their code.
  plugins_->unloadAll();
  contextCommands_.reset();
  // Members are destroyed in reverse order of declaration, pluginErrors_ before mel_, so the
  // interpreter must not keep callbacks that reach through that pointer.
  mel_->writeErrorOf = nullptr;
  mel_->beforeWrite = nullptr;
}

void Simulator::flushErrors() { pluginErrors_->flush(); }

// Joins the held line to a copy without writing it, so reading the output does not end the run of
// repeats.
std::string Simulator::outputSoFar() const { return mel_->output() + pluginErrors_->heldBack(); }

std::string Simulator::outputHeldBack() const { return pluginErrors_->heldBack(); }

// Unlike executeCommand, this adds no trace entry or undo record, consults no fault plan and does
// not mark the source as a plug-in's command.
mel::Outcome Simulator::run(std::string_view source) { return mel_->run(source); }

// ---- tools

void Simulator::addContext(const std::string& name, MPxContext* context) {
  // Stores the bare pointer and takes no ownership; a name used again points to the new context.
  contexts_[name] = context;
}

// An unknown name is ignored. For the current tool, the clean-up runs while the context is still
// registered and current, and the first built-in tool then takes over without any set-up call.
void Simulator::removeContext(const std::string& name) {
  auto it = contexts_.find(name);
  if (it == contexts_.end()) return;
  if (currentTool_ == name) {
    it->second->toolOffCleanup();
    currentTool_ = kBuiltinTools[0];
  }
  contexts_.erase(it);
}

MPxContext* Simulator::context(const std::string& name) const {
  auto it = contexts_.find(name);
  return it == contexts_.end() ? nullptr : it->second;
}

bool Simulator::isTool(const std::string& name) const {
  for (const char* builtin : kBuiltinTools)
    if (name == builtin) return true;
  return contexts_.count(name) != 0;
}

MPxContext* Simulator::currentContext() const { return context(currentTool_); }

// The name is checked first, so an unknown one leaves the current tool untouched. Choosing the
// tool that is already current runs its clean-up and then its set-up.
void Simulator::setTool(const std::string& name) {
  if (!isTool(name)) mel::fail("setToolTo: no tool context named \"" + name + "\"");
  // Must come before currentTool_ changes, since currentContext() looks the object up by that
  // name. MEL run during the clean-up thus still sees the old tool, and MEL run during the set-up
  // sees the new one.
  if (MPxContext* leaving = currentContext()) leaving->toolOffCleanup();
  currentTool_ = name;
  if (MPxContext* entering = currentContext()) {
    MEvent event;
    entering->toolOnSetup(event);
  }
}

// ---- host backend

namespace {

// Returns how many entries went. With kept at 100, a log of 200 is left alone and one of 201 loses
// 101. Waiting for double the size means that each costly erase from the front is paid for by more
// than `kept` additions.
template <typename T>
size_t dropOldest(std::vector<T>& log, size_t kept) {
  if (log.size() <= 2 * kept) return 0;
  const size_t gone = log.size() - kept;
  log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(gone));
  return gone;
}

}  // namespace

void Simulator::keepLogs(size_t kept) {
  // The same rule as dropOldest, written out because the trace removes its own entries.
  if (trace_.entries().size() > 2 * kept) {
    const size_t gone = trace_.entries().size() - kept;
    trace_.dropOldest(gone);
    dropped_.trace += gone;
  }
  dropped_.recentCommands += dropOldest(ui_.recentCommands, kept);
  dropped_.undo += dropOldest(undo_, kept);
  // The output's lines are counted as it grows; whole lines are let go.
  const std::string& out = mel_->output();
  if (outputScanned_ > out.size()) outputScanned_ = outputLines_ = 0;  // cleared meanwhile
  // Counts newlines just in the bytes added since the last call, so a long output is not scanned
  // again each time.
  outputLines_ += static_cast<size_t>(
      std::count(out.begin() + static_cast<std::ptrdiff_t>(outputScanned_), out.end(), '\n'));
  outputScanned_ = out.size();
  if (outputLines_ <= 2 * kept) return;
  const size_t goneLines = outputLines_ - kept;
  size_t at = 0;
  // With kept at 2 and the output "a\nb\nc\nd\ne\n", 5 lines exceed 4, so 3 go: `at` moves to 2, 4
  // and 6, and "d\ne\n" stays. find() cannot miss here, as at least goneLines newlines were
  // counted. An unfinished last line is kept.
  for (size_t line = 0; line < goneLines; ++line) at = out.find('\n', at) + 1;
  mel_->dropOutput(at);
  dropped_.outputLines += goneLines;
  dropped_.outputBytes += at;
  outputLines_ = kept;
  // Read afresh, because the output is now shorter by `at` bytes.
  outputScanned_ = mel_->output().size();
}

// Call it right after fails() has returned true: the number and the text are those of the last
// failed call.
void Simulator::reportFault() {
  mel_->write("// Fault: the host failed call " + std::to_string(faults_.failedAt()) +
              " of the plug-in: " + faults_.lastFailedCall() + "\n");
}

// The order matters: the call is traced even if the fault plan then fails it, and the undo record
// and the echo come before the run, so both are there even when the MEL itself fails. The result
// is true when the command ran without error.
bool Simulator::executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                               MelReply& reply) {
  trace_.add(TraceEntry{"exec", command, display ? 1 : 0, undo ? 1 : 0});
  // A failed command does not run: no undo record, no output, the reply untouched.
  if (faults_.armed() && faults_.fails(kFaultExec, [&] { return "exec \"" + command + "\""; })) {
    reportFault();
    return false;
  }
  if (undo) undo_.push_back(command);
  if (display) mel_->write(command + "\n");
  // Its errors name the icon concerned; ended however the run ends.
  struct Running {
    PluginErrors& errors;
    // A command can lead the plug-in to run another one, so begin and end must pair up; the
    // destructor sees to that even if the run throws.
    Running(PluginErrors& e, const std::string& command) : errors(e) { errors.begin(command); }
    ~Running() { errors.end(); }
  };
  mel::Outcome outcome;
  {
    const Running running(*pluginErrors_, command);
    outcome = mel_->run(command);
  }
  if (!outcome.ok) return false;
  // The reply is filled in on success and on request; otherwise the caller's object keeps what it
  // held.
  if (wantResult) reply = replyOf(std::move(outcome.value));
  return true;
}

namespace {

// The setter behind a notice, as the fault report names it; null for notices that
// are not setters.
const char* setterName(HostNotice::Op op) {
  switch (op) {
    case HostNotice::Title: return "setTitleString";
    case HostNotice::Help: return "setHelpString";
    case HostNotice::Image: return "setImage";
    case HostNotice::Cursor: return "setCursor";
    case HostNotice::Result: return "setResult";
    default: return nullptr;
  }
}

}  // namespace

// Output and trace come before the fault check, so a setter that is made to fail still shows in
// the trace. Notices without a setter name, such as info or dirty, do not count towards the fault
// plan and return true.
bool Simulator::notice(const HostNotice& n) {
  TraceEntry entry;
  switch (n.op) {
    case HostNotice::Info:
      entry.op = "info";
      // Adds a newline unless the text ends in one. The size is tested first because back() on an
      // empty string is undefined; empty text writes a blank line.
      mel_->write(n.text.size() && n.text.back() == '\n' ? n.text : n.text + "\n");
      break;
    case HostNotice::Warning:
      entry.op = "warning";
      mel_->write("// Warning: " + n.text + "\n");
      break;
    case HostNotice::Error:
      entry.op = "error";
      mel_->write("// Error: " + n.text + "\n");
      break;
    case HostNotice::Dirty: entry.op = "dirty"; break;
    case HostNotice::Title: entry.op = "title"; break;
    case HostNotice::Help: entry.op = "help"; break;
    case HostNotice::Image:
      entry.op = "image";
      entry.index = n.index;
      break;
    case HostNotice::Cursor: entry.op = "cursor"; break;
    case HostNotice::Result:
      entry.op = "result";
      entry.numeric = n.numeric;
      entry.number = n.number;
      break;
  }
  if (entry.op != "dirty") entry.text = n.text;
  trace_.add(std::move(entry));
  const char* setter = setterName(n.op);
  // The text names the call as the report shows it: a numeric result of 0.5 reads setResult 0.5,
  // and a title Move reads setTitleString "Move". %g gives six significant digits, which fit in
  // the buffer even with sign and exponent.
  if (setter && faults_.armed() && faults_.fails(kFaultSetter, [&] {
        char number[32];
        std::snprintf(number, sizeof number, "%g", n.number);
        const std::string value = n.op == HostNotice::Result && n.numeric ? std::string(number)
                                                                          : "\"" + n.text + "\"";
        return std::string(setter) + " " + value;
      })) {
    reportFault();
    return false;
  }
  return true;
}

// Traced before the outcome is known, so a registration that is refused appears in the trace as
// well.
MStatus Simulator::registerContextCommand(const std::string& name, ContextCommandCreator creator) {
  TraceEntry entry;
  entry.op = "register";
  entry.text = name;
  trace_.add(entry);
  return contextCommands_->add(name, creator);
}

MStatus Simulator::deregisterContextCommand(const std::string& name) {
  TraceEntry entry;
  entry.op = "deregister";
  entry.text = name;
  trace_.add(entry);
  return contextCommands_->remove(name);
}

// A failed desktop read still takes its place in a scripted path (the reads after it
// see what they would have seen without the failure): a fault never changes the
// input, only what the plug-in is told of it.

bool Simulator::cursorPosition(int& x, int& y) {
  const auto [cx, cy] = desktop_.readCursor();
  if (faults_.armed() &&
      faults_.fails(kFaultCursor, [] { return std::string("cursor read (GetCursorPos)"); })) {
    reportFault();
    return false;
  }
  // Assigned after the fault check, so a failed read leaves the caller's coordinates unchanged.
  x = cx;
  y = cy;
  return true;
}

namespace {

const char* buttonName(int virtualKey) {
  return virtualKey == kVirtualKeyLeftButton     ? "VK_LBUTTON"
         : virtualKey == kVirtualKeyMiddleButton ? "VK_MBUTTON"
                                                 : "another key";
}

}  // namespace

bool Simulator::buttonDown(int virtualKey, bool& down) {
  // Cleared first, so that after a failed read the caller sees a button that is up and not an old
  // value.
  down = false;
  const bool state = desktop_.readKeyState(virtualKey);
  if (faults_.armed() && faults_.fails(kFaultButton, [&] {
        return std::string("button read GetKeyState(") + buttonName(virtualKey) + ")";
      })) {
    reportFault();
    return false;
  }
  down = state;
  return true;
}

// Differs from buttonDown in the desktop query it makes, but counts as the same kind of fault:
// after "simFault 2 button", a buttonDown followed by a buttonPressed makes the latter fail.
bool Simulator::buttonPressed(int virtualKey, bool& pressed) {
  pressed = false;
  const bool state = desktop_.readKeyAsync(virtualKey);
  if (faults_.armed() && faults_.fails(kFaultButton, [&] {
        return std::string("button read GetAsyncKeyState(") + buttonName(virtualKey) + ")";
      })) {
    reportFault();
    return false;
  }
  pressed = state;
  return true;
}

// ---- MEL commands of the host

namespace {

// The flags of one of the host's commands, read against its table; the values
// that are not a flag's must number from `least` to `most`.
mel::detail::ParsedFlags readArgs(const Invocation& inv, size_t least, size_t most) {
  // The flag table is looked up by the command's own name, so a command defined below needs its
  // flags listed there.
  mel::detail::ParsedFlags p =
      mel::detail::parseFlags(inv, mel::detail::builtinFlags(inv.name), false);
  mel::checkCount(mel::quoted(inv.name), p.positional.size(), least, most);
  return p;
}

}  // namespace

void Simulator::defineHostCommands() {
  mel_->defineCommand("timerX", [this](Invocation& inv) {
    const mel::detail::ParsedFlags p = readArgs(inv, 0, 0);
    // The clock is read once for either form. At 12.5, "timerX -startTime 10" gives 2.5.
    const double now = desktop_.readTime();
    // -startTime T: the seconds since T, which an earlier timerX gave.
    if (const mel::detail::FlagUse* start = p.last("startTime"))
      return Value::makeFloat(now - start->values[0].f);
    return Value::makeFloat(now);
  });
  mel_->defineCommand("currentCtx", [this](Invocation& inv) {
    // Called for its check alone: it refuses stray arguments.
    readArgs(inv, 0, 0);
    return Value::makeString(currentTool_);
  });
  mel_->defineCommand("setToolTo", [this](Invocation& inv) {
    const mel::detail::ParsedFlags p = readArgs(inv, 1, 1);
    setTool(p.object());
    return Value();
  });
  mel_->defineCommand("loadPlugin", [this](Invocation& inv) {
    const mel::detail::ParsedFlags p = readArgs(inv, 1, mel::kAnyNumber);
    std::vector<std::string> names;
    for (const Value& v : p.positional) {
      bool alreadyLoaded = false;
      // Modules load one at a time, and an error throws out of the loop, leaving the earlier ones
      // loaded. The names collected are plug-in names and not paths, "/p/tool.so" giving "tool",
      // and include those that were loaded already.
      names.push_back(plugins_->load(v.asString(), &alreadyLoaded));
      // As the host does, a second load of a plug-in is skipped with a warning,
      // unless -quiet asks for silence.
      if (alreadyLoaded && !p.has("quiet"))
        mel_->write("// Warning: loadPlugin: the plug-in \"" + names.back() +
                    "\" is already loaded; skipped\n");
    }
    return Value::makeStringArray(std::move(names));
  });
  // contextInfo -exists NAME: whether NAME is a tool context, a built-in one or one
  // that a plug-in's command made (and that has not gone with its plug-in). Without
  // a flag it only checks that the context exists.
  mel_->defineCommand("contextInfo", [this](Invocation& inv) {
    const mel::detail::ParsedFlags p = readArgs(inv, 1, 1);
    const bool exists = isTool(p.object());
    // With -exists an unknown name is an answer, 0; without it the same name is an error.
    if (p.has("exists")) return Value::makeInt(exists ? 1 : 0);
    if (!exists) mel::fail("contextInfo: no tool context named \"" + p.object() + "\"");
    return Value();
  });
  mel_->defineCommand("unloadPlugin", [this](Invocation& inv) {
    const mel::detail::ParsedFlags p = readArgs(inv, 1, mel::kAnyNumber);
    // Unloads in the order given; if one fails, those before it stay unloaded and those after it
    // are not tried.
    for (const Value& v : p.positional) plugins_->unload(v.asString());
    return Value();
  });
}

}  // namespace halodeck::sim
