/*
 * Holds the flag side of a context command: declaring flags, looking up parsed ones, reading their
 * arguments, and setting a result. One heap-allocated state per command owns the syntax, the
 * parsed arguments and the result, while MSyntax and MArgParser objects are thin views that point
 * into it. Flags declared through syntax() are the ones that name lookups on the parsed arguments
 * consult. Without that state the views are empty, and calls on them fail or answer false.
 */
#include <halodeck/ContextAccess.h>
#include <halodeck/HostBackend.h>
#include <maya/MArgParser.h>
#include <maya/MPxContextCommand.h>
#include <maya/MSyntax.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace halodeck {

namespace {
// Strips one minus at most: "-x" becomes "x", while "--x" becomes "-x".
std::string withoutMinus(const std::string& name) {
  return !name.empty() && name[0] == '-' ? name.substr(1) : name;
}
}  // namespace

const FlagSpec* SyntaxData::find(const std::string& name) const {
  // The name may come with or without its minus and in either form, short or long.
  const std::string bare = withoutMinus(name);
  for (const FlagSpec& f : flags)
    if (f.shortName == bare || f.longName == bare) return &f;
  return nullptr;
}

const ParsedFlag* ParsedArgs::find(const std::string& name) const {
  std::string key = withoutMinus(name);
  // Parsed flags are matched by short name, so a long name is translated first: with a flag
  // declared as "r" and "radius", asking for "-radius" looks for "r". A name the syntax does not
  // know is searched for as it stands.
  if (syntax)
    if (const FlagSpec* flagDef = syntax->find(key)) key = flagDef->shortName;
  for (const ParsedFlag& f : flags)
    if (f.shortName == key) return &f;
  return nullptr;
}

}  // namespace halodeck

using halodeck::ArgValue;
using halodeck::HostNotice;
using halodeck::ParsedFlag;

// ---- MSyntax

MSyntax::MSyntax() : data_(nullptr) {}

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType t1, MArgType t2,
                         MArgType t3, MArgType t4, MArgType t5, MArgType t6) {
  // data_ is null in a default-constructed MSyntax, which has nowhere to put a flag.
  if (!data_ || !shortName || !longName) return MS::kFailure;
  auto bare = [](const char* n) { return std::string(n[0] == '-' ? n + 1 : n); };
  const std::string shortBare = bare(shortName);
  const std::string longBare = bare(longName);
  if (shortBare.empty() || longBare.empty()) return MS::kInvalidParameter;
  // Each new name is checked against both short and long names already declared, so one spelling
  // cannot lead to two flags.
  if (data_->find(shortBare) || data_->find(longBare)) return MS::kFailure;  // already taken
  halodeck::FlagSpec flagDef;
  flagDef.shortName = shortBare;
  flagDef.longName = longBare;
  for (MArgType t : {t1, t2, t3, t4, t5, t6}) {
    // The first kNoArg ends the list, and types after it are ignored: kDouble, kNoArg, kDouble
    // declares one argument.
    if (t == kNoArg) break;
    // Leaves before push_back, so a flag with one bad type is not declared at all.
    if (t <= kInvalidArgType || t >= kLastArgType) return MS::kInvalidParameter;
    flagDef.argTypes.push_back(t);
  }
  data_->flags.push_back(flagDef);
  return MS::kSuccess;
}

// ---- MArgParser

namespace {

// Gives null alike for a missing parser, a null name, a flag that was not given and an index past
// its arguments, so the getters need one test. The pointer leads into the parsed arguments and is
// not the caller's to free.
const ArgValue* argument(const halodeck::ParsedArgs* args, const char* flag, unsigned index) {
  if (!args || !flag) return nullptr;
  const ParsedFlag* f = args->find(flag);
  if (!f || index >= f->args.size()) return nullptr;
  return &f->args[index];
}

}  // namespace

bool MArgParser::isFlagSet(const char* flag, MStatus* status) const {
  // The status says whether there is a parser to ask, not whether the flag was found: an absent
  // flag is success with false.
  if (status) *status = args_ ? MS::kSuccess : MS::kFailure;
  return args_ && flag && args_->find(flag) != nullptr;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, double& result) const {
  const ArgValue* a = argument(args_, flag, index);
  if (!a) return MS::kFailure;
  if (a->kind == ArgValue::Number) {
    result = a->number;
    return MS::kSuccess;
  }
  // Quoted text counts when all of it is a finite number.
  char* end = nullptr;
  // strtod stops at the first character it cannot use, so "12.5" is read to its end, while
  // "12.5cm" stops at "c" and is refused. "inf" is read whole but fails the finite test.
  const double value = std::strtod(a->text.c_str(), &end);
  if (a->text.empty() || !end || *end != '\0' || !std::isfinite(value)) return MS::kFailure;
  result = value;
  return MS::kSuccess;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, int& result) const {
  const ArgValue* a = argument(args_, flag, index);
  // No rounding and no reading of quoted text: 3.0 gives 3, while 3.5 and "3" in quotes fail. NaN
  // differs from its own trunc(), and infinity falls to the range test, so the cast below sees
  // only values an int can hold.
  if (!a || a->kind != ArgValue::Number || a->number != std::trunc(a->number) ||
      !(a->number > -2147483649.0 && a->number < 2147483648.0))
    return MS::kFailure;
  result = int(a->number);
  return MS::kSuccess;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, bool& result) const {
  const ArgValue* a = argument(args_, flag, index);
  if (!a) return MS::kFailure;
  if (a->kind == ArgValue::Number) {
    result = a->number != 0.0;
    return MS::kSuccess;
  }
  // The words match exactly, in lower case: "True" or a quoted "1" is a failure, and the result
  // stays as it was.
  if (a->text == "true" || a->text == "on" || a->text == "yes") {
    result = true;
    return MS::kSuccess;
  }
  if (a->text == "false" || a->text == "off" || a->text == "no") {
    result = false;
    return MS::kSuccess;
  }
  return MS::kFailure;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, MString& result) const {
  const ArgValue* a = argument(args_, flag, index);
  if (!a) return MS::kFailure;
  result = a->text.c_str();  // as written on the command line
  return MS::kSuccess;
}

bool MArgParser::isEdit() const { return args_ && args_->edit; }
bool MArgParser::isQuery() const { return args_ && args_->query; }

// ---- MPxContextCommand

MPxContextCommand::MPxContextCommand() : state_(new (std::nothrow) halodeck::ContextCommandState) {
  // Lets lookups on the parsed arguments translate long names. Both parts live in the same state,
  // so the pointer stays good as long as the arguments do. The allocation does not throw, hence
  // the null tests throughout.
  if (state_) state_->args.syntax = &state_->syntax;
}

MPxContextCommand::~MPxContextCommand() { delete state_; }

MStatus MPxContextCommand::doEditFlags() { return MS::kSuccess; }
MStatus MPxContextCommand::doQueryFlags() { return MS::kSuccess; }
MPxContext* MPxContextCommand::makeObj() { return nullptr; }
MStatus MPxContextCommand::appendSyntax() { return MS::kSuccess; }

// The view points into this command's state, so addFlag() on it changes the command itself, and it
// must not be used after the command is gone.
MSyntax MPxContextCommand::syntax() const { return state_ ? MSyntax(&state_->syntax) : MSyntax(); }

MArgParser MPxContextCommand::parser() const {
  return state_ ? MArgParser(&state_->args) : MArgParser();
}

namespace {

// Asks the host to take the result; true when it did, or when no host is installed.
bool offerResult(const MPxContextCommand* command, bool numeric, double number,
                 const std::string& text) {
  // Filled in by hand because sendNotice() carries text but no number.
  if (halodeck::HostBackend* backend = halodeck::hostBackend()) {
    HostNotice n;
    n.op = HostNotice::Result;
    n.numeric = numeric;
    n.number = number;
    n.text = text;
    n.source = command;
    return backend->notice(n);
  }
  return true;
}

}  // namespace

MStatus MPxContextCommand::setResult(double value) {
  if (!state_) return MS::kFailure;
  if (!offerResult(this, true, value, {})) return MS::kFailure;  // the result stays
  state_->result = {halodeck::CommandResult::Number, value, {}};
  return MS::kSuccess;
}

// The conversion selects the double overload; without it this would call itself. Integers and
// booleans thus end up as numbers, true as 1.0.
MStatus MPxContextCommand::setResult(int value) { return setResult(double(value)); }
MStatus MPxContextCommand::setResult(bool value) { return setResult(value ? 1.0 : 0.0); }

MStatus MPxContextCommand::setResult(const MString& value) {
  if (!state_) return MS::kFailure;
  if (!offerResult(this, false, 0.0, value.asChar())) return MS::kFailure;  // the result stays
  state_->result = {halodeck::CommandResult::Text, 0.0, value.asChar()};
  return MS::kSuccess;
}
