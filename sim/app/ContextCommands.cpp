#include "app/ContextCommands.h"

#include <halodeck/ContextAccess.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

#include "app/Simulator.h"
#include "mel/CommandErrors.h"

#include <memory>

namespace halodeck::sim {

using mel::Arg;
using mel::Invocation;
using mel::Value;

namespace {

ArgValue argValue(const Value& v) {
  ArgValue a;
  a.text = v.asString();
  if (v.isNumber()) {
    a.kind = ArgValue::Number;
    a.number = v.asFloat();
  }
  return a;
}

bool isModeSwitch(const Arg& a) {
  return a.isFlag && (a.text == "e" || a.text == "edit" || a.text == "q" || a.text == "query");
}

constexpr size_t kNoName = static_cast<size_t>(-1);

// Where the context's name stands among the arguments: the last word, unless (when
// creating) a flag still wants that word as its argument; kNoName for none.
// `wanting` is set to the flag that still wanted an argument when that word came.
size_t nameIndex(const Invocation& inv, const SyntaxData* syntax, bool creating, bool query,
                 std::string& wanting) {
  wanting.clear();
  if (inv.args.empty() || inv.args.back().isFlag) return kNoName;
  size_t remaining = 0;
  std::string flag;
  for (size_t i = 0; i + 1 < inv.args.size(); ++i) {
    const Arg& a = inv.args[i];
    if (!a.isFlag) {
      if (remaining > 0) --remaining;
      continue;
    }
    const FlagSpec* flagDef = isModeSwitch(a) || !syntax ? nullptr : syntax->find(a.text);
    remaining = flagDef && !query ? flagDef->argTypes.size() : 0;
    flag = flagDef ? "-" + a.text : "";
  }
  if (remaining > 0) wanting = flag;
  return creating && remaining > 0 ? kNoName : inv.args.size() - 1;
}

// Reads the invocation against the command's syntax, leniently: a flag whose
// argument is missing or of the wrong type still reaches the command, whose own
// reading of the argument then fails; so does a word too many after a flag's
// arguments, handed to the flag as one argument more. The word at `nameAt` is the
// context's name. Returns the words that belong to no flag (none, in a good call).
std::vector<Value> parse(const std::string& name, const Invocation& inv, size_t nameAt,
                         ParsedArgs& out) {
  std::vector<Value> stray;
  ParsedFlag* current = nullptr;
  for (size_t i = 0; i < inv.args.size(); ++i) {
    const Arg& a = inv.args[i];
    if (i == nameAt) continue;
    if (!a.isFlag) {
      // In a query the flags take no values: any word beside the name is stray.
      if (current && !out.query) current->args.push_back(argValue(a.value));
      else stray.push_back(a.value);
      continue;
    }
    if (isModeSwitch(a)) {
      current = nullptr;
      continue;
    }
    const FlagSpec* flagDef = out.syntax ? out.syntax->find(a.text) : nullptr;
    if (!flagDef) mel::failInvalidFlag(name, a.text);
    ParsedFlag flag;
    flag.shortName = flagDef->shortName;
    out.flags.push_back(flag);
    current = &out.flags.back();
  }
  return stray;
}

bool hasMode(const Invocation& inv, const char* shortName, const char* longName) {
  for (const Arg& a : inv.args)
    if (a.isFlag && (a.text == shortName || a.text == longName)) return true;
  return false;
}

}  // namespace

ContextCommands::~ContextCommands() {
  for (auto& [name, reg] : commands_) destroy(reg);
}

MStatus ContextCommands::add(const std::string& name, ContextCommandCreator creator) {
  if (commands_.count(name) || sim_.mel().hasCommand(name) || sim_.mel().hasProcedure(name))
    return MS::kFailure;
  Registered reg;
  reg.creator = creator;
  reg.owner = owner_;
  commands_[name] = reg;
  sim_.mel().defineCommand(name, [this, name](Invocation& inv) { return invoke(name, inv); });
  return MS::kSuccess;
}

MStatus ContextCommands::remove(const std::string& name) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return MS::kFailure;
  destroy(it->second);
  commands_.erase(it);
  sim_.mel().removeCommand(name);
  return MS::kSuccess;
}

void ContextCommands::removeOwnedBy(const void* owner) {
  for (auto it = commands_.begin(); it != commands_.end();) {
    if (it->second.owner == owner) {
      destroy(it->second);
      sim_.mel().removeCommand(it->first);
      it = commands_.erase(it);
    } else {
      ++it;
    }
  }
}

void ContextCommands::destroy(Registered& reg) {
  for (Made& m : reg.made) {
    sim_.removeContext(m.contextName);
    delete m.context;
    delete m.command;
  }
  reg.made.clear();
}

Value ContextCommands::invoke(const std::string& name, Invocation& inv) {
  Registered& reg = commands_.at(name);
  const bool edit = hasMode(inv, "e", "edit");
  const bool query = hasMode(inv, "q", "query");
  if (edit && query) mel::fail(name + ": -edit and -query cannot be used together");

  if (!edit && !query) {
    void* raw = reg.creator();
    if (!raw) mel::fail(name + ": the plug-in could not create its command object");
    // Owned here until its context is made and recorded; any error before that frees it.
    std::unique_ptr<MPxContextCommand> command(static_cast<MPxContextCommand*>(raw));
    ContextCommandState& state = ContextAccess::state(*command);
    if (!command->appendSyntax()) mel::fail(name + ": the command's syntax could not be set up");
    std::string wanting;
    const size_t nameAt = nameIndex(inv, &state.syntax, true, false, wanting);
    const std::vector<Value> stray = parse(name, inv, nameAt, state.args);
    if (!stray.empty())
      mel::fail(name + ": too many arguments; only a context name may follow the flags");
    std::string contextName;
    if (nameAt == kNoName) {
      do contextName = name + std::to_string(++reg.counter);
      while (sim_.isTool(contextName));
    } else {
      contextName = inv.args[nameAt].value.asString();
    }
    if (contextName.empty() || sim_.isTool(contextName))
      mel::fail(name + ": a tool named \"" + contextName + "\" exists already");
    MPxContext* context = command->makeObj();
    if (!context) mel::fail(name + ": the plug-in could not make its context");
    MPxContextCommand* maker = command.release();
    reg.made.push_back({contextName, maker, context});
    sim_.addContext(contextName, context);
    if (!maker->doEditFlags()) mel::fail(name + ": setting the flags failed");
    return Value::makeString(contextName);
  }

  // Edit and query act on the command object that made the named context. Every
  // command object of one registration has the same syntax.
  const std::string mode = edit ? " -edit" : " -query";
  const SyntaxData* syntax =
      reg.made.empty() ? nullptr : &ContextAccess::state(*reg.made.front().command).syntax;
  std::string wanting;
  const size_t nameAt = nameIndex(inv, syntax, false, query, wanting);
  if (nameAt == kNoName) mel::fail(name + mode + " needs the name of a context after the flags");
  const std::string contextName = inv.args[nameAt].value.asString();
  Made* made = nullptr;
  for (Made& m : reg.made)
    if (m.contextName == contextName) made = &m;
  if (!made && !wanting.empty())
    mel::fail(name + mode + " needs the name of a context after the flags; \"" + contextName +
              "\" stands where " + wanting + " takes its argument");
  if (!made)
    mel::fail(name + ": no context named \"" + contextName + "\" was made by this command");
  ContextCommandState& state = ContextAccess::state(*made->command);
  state.args = ParsedArgs();
  state.args.syntax = &state.syntax;
  state.args.edit = edit;
  state.args.query = query;
  state.result = CommandResult();
  const std::vector<Value> stray = parse(name, inv, nameAt, state.args);
  if (!stray.empty())
    mel::fail(
        name + mode + ": \"" + stray.front().asString() + "\" is a word too many; " +
        (query ? "a queried flag takes no value" : "only the context's name may follow the flags"));
  if (edit) {
    GestureHooks& hooks = sim_.hooks();
    if (hooks.onEdit) hooks.onEdit(contextName, state.args, false);
    const bool ok = bool(made->command->doEditFlags());
    if (hooks.onEdit) hooks.onEdit(contextName, state.args, true);
    if (!ok) mel::fail(name + ": -edit failed");
    return Value();
  }
  if (!made->command->doQueryFlags()) mel::fail(name + ": -query failed");
  switch (state.result.kind) {
    case CommandResult::Number: return Value::makeFloat(state.result.number);
    case CommandResult::Text: return Value::makeString(state.result.text);
    case CommandResult::None: break;
  }
  return Value();
}

}  // namespace halodeck::sim
