// What a host needs of the SDK objects' insides: the parsed arguments and result of
// a context command, its syntax, and the settings a context has given itself.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MArgParser.h>
#include <maya/MPxContext.h>
#include <maya/MPxContextCommand.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

namespace halodeck {

struct FlagSpec {
  std::string shortName;  // without the minus
  std::string longName;
  std::vector<MSyntax::MArgType> argTypes;  // the types before the first kNoArg
};

struct HALODECK_SDK_API SyntaxData {
  std::vector<FlagSpec> flags;
  const FlagSpec* find(const std::string& name) const;  // short or long, no minus
};

// One argument as written on the command line.
struct ArgValue {
  enum Kind { Number, Text };
  Kind kind = Text;
  double number = 0.0;
  std::string text;
};

struct ParsedFlag {
  std::string shortName;
  std::vector<ArgValue> args;
};

struct HALODECK_SDK_API ParsedArgs {
  const SyntaxData* syntax = nullptr;
  bool edit = false;
  bool query = false;
  std::vector<ParsedFlag> flags;
  const ParsedFlag* find(const std::string& name) const;  // short or long, with or without minus
};

struct CommandResult {
  enum Kind { None, Number, Text };
  Kind kind = None;
  double number = 0.0;
  std::string text;
};

struct ContextCommandState {
  SyntaxData syntax;
  ParsedArgs args;
  CommandResult result;
};

struct HALODECK_SDK_API ContextAccess {
  static ContextCommandState& state(MPxContextCommand& command) { return *command.state_; }
  static MSyntax syntaxOf(SyntaxData& data) { return MSyntax(&data); }
  static const MString& title(const MPxContext& c) { return c.title_; }
  static const MString& help(const MPxContext& c) { return c.help_; }
  static const MString& image(const MPxContext& c, int index) { return c.images_[index]; }
  static const char* cursor(const MPxContext& c) { return c.cursor_; }
};

}  // namespace halodeck
