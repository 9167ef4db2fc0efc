// The public face of the interpreter; the work is done by detail::Evaluator.
#include "mel/Interpreter.h"

#include "Evaluator.h"
#include "mel/FileSpace.h"

namespace halodeck::mel {

// Forwards the public interpreter calls to a detail::Evaluator held behind Impl, while the output
// text is kept here. Runs, commands, procedures and variables all live in the Evaluator; write()
// is the one place here that adds to the output and calls its hooks.
struct Interpreter::Impl {
  detail::Evaluator ev;
  Impl(Interpreter& host, UiModel& ui) : ev(host, ui) {}
};

// Impl is built before ui_ and output_ are initialised, so the Evaluator's constructor must not
// use them through `host`.
Interpreter::Interpreter(UiModel& ui)
    : files_(std::make_unique<FileSpace>()), impl_(std::make_unique<Impl>(*this, ui)), ui_(ui) {}

// Defined here because destroying the unique_ptrs needs the complete types Impl and FileSpace.
Interpreter::~Interpreter() = default;

Outcome Interpreter::run(std::string_view source) { return impl_->ev.run(source); }

Outcome Interpreter::run(std::string_view source, std::string_view fileName) {
  return impl_->ev.run(source, fileName);
}

void Interpreter::defineCommand(const std::string& name, CommandFn fn) {
  // A second definition under the same name replaces the first.
  impl_->ev.userCommands[name] = std::make_shared<CommandFn>(std::move(fn));
}

void Interpreter::removeCommand(const std::string& name) { impl_->ev.userCommands.erase(name); }

bool Interpreter::hasCommand(const std::string& name) const {
  const detail::Evaluator& ev = impl_->ev;
  return ev.builtins.count(name) != 0 || ev.outputCommands.count(name) != 0 ||
         ev.userCommands.count(name) != 0;
}

bool Interpreter::hasProcedure(const std::string& name) const {
  return impl_->ev.procedures.count(name) != 0;
}

int Interpreter::procedureParameterCount(const std::string& name) const {
  auto it = impl_->ev.procedures.find(name);
  // The definition's ival holds its parameter count.
  return it == impl_->ev.procedures.end() ? -1 : static_cast<int>(it->second.def->ival);
}

void Interpreter::write(std::string_view text) {
  // The order matters: beforeWrite sees the output without this text, onOutput sees it with the
  // text.
  if (beforeWrite) beforeWrite();
  output_.append(text.data(), text.size());
  if (onOutput) onOutput(text);
}

const Value* Interpreter::variable(const std::string& nameWithDollar) const {
  std::string name = nameWithDollar;
  // The dollar sign is optional: "$x" and "x" name the same variable.
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
  return impl_->ev.topLevelVariable(name);
}

const GlobalPlaces* Interpreter::globalPlaces(const std::string& nameWithDollar) const {
  std::string name = nameWithDollar;
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
  return impl_->ev.globalPlaces(name);
}

}  // namespace halodeck::mel
