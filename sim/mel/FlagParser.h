// Reads the flags of a command invocation against a table of the flags the
// command knows, converting each flag's values to the types it expects.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

// `args` lists the flag's value types in order: 'b' bool (as Int 0/1), 'i' int,
// 'f' float, 's' string; "" for a flag without values.
struct FlagSpec {
  std::string_view longName;  // views of literals, so that comparing sizes comes first
  std::string_view shortName;
  const char* args;
};

// The flags a command knows, found by long or short name without a scan. When
// two flags share a name, the first listed wins, as in a scan from the front.
class FlagTable {
 public:
  FlagTable() = default;
  FlagTable(std::initializer_list<FlagSpec> flagDefs) : FlagTable(std::vector<FlagSpec>(flagDefs)) {}
  FlagTable(std::vector<FlagSpec> flagDefs);  // not explicit: a table reads as its list

  const FlagSpec* find(std::string_view name) const;

 private:
  std::vector<FlagSpec> defs_;
  // Names view the flags' string literals; positions survive copies of the table.
  std::unordered_map<std::string_view, size_t> byName_;
};

struct FlagUse {
  const FlagSpec* flagDef = nullptr;
  std::vector<Value> values;
};

struct ParsedFlags {
  std::vector<FlagUse> uses;      // in the order given
  std::vector<Value> positional;  // values that are not a flag's
  bool query = false;             // -query/-q was given
  bool edit = false;              // -edit/-e was given
  bool exists = false;            // -exists/-ex was given
  std::string lastPositional;     // the last positional value as a string, or ""

  bool has(std::string_view longName) const { return last(longName) != nullptr; }
  const FlagUse* last(std::string_view longName) const;
  // The object the command acts on: the last positional value, or "".
  const std::string& object() const { return lastPositional; }
};

// Flags read from an invocation that never changes, kept for its later runs.
struct FlagMemo {
  const FlagTable* flagDefs = nullptr;
  bool queryTakesNoValues = false;
  ParsedFlags flags;
};

// When `queryTakesNoValues` is set and -query/-q is present, flags name what to
// query and take no values (as in `window -q -tlc name`).
ParsedFlags parseFlags(const Invocation& inv, const FlagTable& flagDefs, bool queryTakesNoValues);

// The value a flag reads as before it is ever set: 0, 0.0, "" or an array of those.
Value defaultFlagValue(const FlagSpec& flagDef);
// The value to store for one use of a flag: its value, an array of its values,
// or Int 1 for a flag without values.
Value storedFlagValue(const FlagUse& use);

}  // namespace halodeck::mel::detail
