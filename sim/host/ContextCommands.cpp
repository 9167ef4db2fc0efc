/*
 * Gives each plug-in context command a MEL command of its own and runs its create, edit and query
 * forms. The MEL command that add defines sends each call to invoke, which either makes a new
 * command object and context or finds an existing pair by context name. The pairs stay in their
 * registration's `made` list, and destroy frees them when the command is removed, its owner's
 * commands are removed, or this object goes away.
 */
#include "host/ContextCommands.h"

#include <halodeck/ContextAccess.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>

#include "host/Simulator.h"

#include <memory>

namespace halodeck::sim {

using mel::Arg;
using mel::Invocation;
using mel::MelError;
using mel::Value;

namespace {

// Text is filled for numbers too; for anything else `kind` keeps its default.
ArgValue argValue(const Value& v) {
  ArgValue a;
  a.text = v.asString();
  if (v.isNumber()) {
    a.kind = ArgValue::Number;
    a.number = v.asFloat();
  }
  return a;
}

// Reads the invocation against the command's syntax, leniently: a flag whose
// argument is missing or of the wrong type still reaches the command, whose own
// reading of the argument then fails. Returns the positional arguments.
std::vector<Value> parse(const std::string& name, const Invocation& inv, ParsedArgs& out) {
  std::vector<Value> positional;
  for (size_t i = 0; i < inv.args.size(); ++i) {
    const Arg& a = inv.args[i];
    if (!a.isFlag) {
      positional.push_back(a.value);
      continue;
    }
    // hasMode has already read the mode flags, so they skip the syntax lookup.
    if (a.text == "e" || a.text == "edit" || a.text == "q" || a.text == "query") continue;
    const FlagSpec* flagDef = out.syntax ? out.syntax->find(a.text) : nullptr;
    if (!flagDef) throw MelError{name + ": invalid flag \"-" + a.text + "\""};
    ParsedFlag flag;
    flag.shortName = flagDef->shortName;
    // A queried flag takes no arguments, so what follows it stays positional: with a one-argument
    // flag, "-q -sl ctx" leaves ctx as the context name, while "-e -sl 1 ctx" gives 1 to the flag.
    const size_t wanted = out.query ? 0 : flagDef->argTypes.size();
    while (flag.args.size() < wanted && i + 1 < inv.args.size() && !inv.args[i + 1].isFlag)
      flag.args.push_back(argValue(inv.args[++i].value));
    out.flags.push_back(flag);
  }
  return positional;
}

// Looks through the whole call before parse runs, because the mode decides which command object,
// and so which syntax, parse reads against.
bool hasMode(const Invocation& inv, const char* shortName, const char* longName) {
  for (const Arg& a : inv.args)
    if (a.isFlag && (a.text == shortName || a.text == longName)) return true;
  return false;
}

}  // namespace

// destroy calls into the simulator, so the simulator must still be usable at this point.
ContextCommands::~ContextCommands() {
  for (auto& [name, reg] : commands_) destroy(reg);
}

// Refuses a name already held by a MEL command or procedure. The current owner_ is stored with the
// registration so that removeOwnedBy can find it later.
MStatus ContextCommands::add(const std::string& name, ContextCommandCreator creator) {
  if (commands_.count(name) || sim_.mel().hasCommand(name) || sim_.mel().hasProcedure(name))
    return MS::kFailure;
  Registered reg;
  reg.creator = creator;
  reg.owner = owner_;
  commands_[name] = reg;
  // The handler keeps only the name and looks the registration up at each call, so the MEL command
  // and the entry in commands_ must be removed together.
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
      // Must come before the erase, which ends the life of the key it reads.
      sim_.mel().removeCommand(it->first);
      it = commands_.erase(it);
    } else {
      ++it;
    }
  }
}

// Each name leaves the simulator while its context is still alive; then the context goes, and the
// command object that made it last.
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
  if (edit && query) throw MelError{name + ": -edit and -query cannot be used together"};

  if (!edit && !query) {
    void* raw = reg.creator();
    if (!raw) throw MelError{name + ": the plug-in could not create its command object"};
    // Owned here until its context is made and recorded; any error before that frees it.
    std::unique_ptr<MPxContextCommand> command(static_cast<MPxContextCommand*>(raw));
    ContextCommandState& state = ContextAccess::state(*command);
    if (!command->appendSyntax())
      throw MelError{name + ": the command's syntax could not be set up"};
    const std::vector<Value> positional = parse(name, inv, state.args);
    if (positional.size() > 1)
      throw MelError{name + ": too many arguments; only a context name may follow the flags"};
    std::string contextName;
    if (positional.empty()) {
      // Counts on past names in use: with the counter at 2 and name + "3" taken, the new context
      // gets name + "4".
      do contextName = name + std::to_string(++reg.counter);
      while (sim_.isTool(contextName));
    } else {
      contextName = positional[0].asString();
    }
    // A generated name has passed both tests already; this one guards a name given by the caller.
    if (contextName.empty() || sim_.isTool(contextName))
      throw MelError{name + ": a tool named \"" + contextName + "\" exists already"};
    MPxContext* context = command->makeObj();
    if (!context) throw MelError{name + ": the plug-in could not make its context"};
    MPxContextCommand* maker = command.release();
    reg.made.push_back({contextName, maker, context});
    sim_.addContext(contextName, context);
    // Runs once the context is recorded, so a failure here raises an error but leaves the context
    // registered until destroy.
    if (!maker->doEditFlags()) throw MelError{name + ": setting the flags failed"};
    return Value::makeString(contextName);
  }

  // Edit and query act on the command object that made the named context.
  std::string contextName;
  // Looks at the last argument alone. When that is a flag the name stays empty, which no context
  // can have, and the lookup below fails.
  for (auto it = inv.args.rbegin(); it != inv.args.rend(); ++it) {
    if (!it->isFlag) contextName = it->value.asString();
    break;
  }
  Made* made = nullptr;
  for (Made& m : reg.made)
    if (m.contextName == contextName) made = &m;
  if (!made)
    throw MelError{name + ": no context named \"" + contextName + "\" was made by this command"};
  ContextCommandState& state = ContextAccess::state(*made->command);
  // The same command object serves every later call, so the previous call's flags and result are
  // cleared first. The query mode must be set before parse, which reads it to decide how many
  // arguments a flag takes.
  state.args = ParsedArgs();
  state.args.syntax = &state.syntax;
  state.args.edit = edit;
  state.args.query = query;
  state.result = CommandResult();
  std::vector<Value> positional = parse(name, inv, state.args);
  // An edit flag short of its argument swallows the context name, as in "-e -sl ctx", and is
  // caught here.
  if (positional.size() != 1)
    throw MelError{name + ": expected the context name after the flags"};
  if (edit) {
    GestureHooks& hooks = sim_.hooks();
    if (hooks.onEdit) hooks.onEdit(contextName, state.args, false);
    const bool ok = bool(made->command->doEditFlags());
    // Called even when doEditFlags reports failure, so that a watcher's before and after calls
    // stay paired; the error is raised afterwards.
    if (hooks.onEdit) hooks.onEdit(contextName, state.args, true);
    if (!ok) throw MelError{name + ": -edit failed"};
    return Value();
  }
  if (!made->command->doQueryFlags()) throw MelError{name + ": -query failed"};
  switch (state.result.kind) {
    case CommandResult::Number: return Value::makeFloat(state.result.number);
    case CommandResult::Text: return Value::makeString(state.result.text);
    case CommandResult::None: break;
  }
  return Value();
}

}  // namespace halodeck::sim
