// Reads the flags of a command invocation against a table of the flags the
// command knows, converting each flag's values to the types it expects.
#pragma once

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::mel::detail {

// One flag of a command, written as the host's command reference gives it:
//
//   {"topLeftCorner", "tlc", "ii", "CQE"}
//    long name        short  values modes
//
// `args` lists the flag's value types in order, one letter each: 'b' boolean (read
// as Int 0/1), 'i' int (the reference's int and uint), 'f' float (float, linear,
// angle), 's' string (string, script); "" for a flag that takes no value.
//
// `modes` lists the letters of the modes the reference allows the flag in:
//   'C' create (neither -edit nor -query given),
//   'Q' query (-query/-q given),
//   'E' edit (-edit/-e given),
//   'M' multi-use: the flag may be given more than once in one command.
// A flag used in a mode it lacks, or given twice without 'M', makes the command
// fail with a message naming the flag and the modes it allows, as the host refuses
// it. So "CQE" is a flag for every mode, "C" one for creation only (`window
// -retain`), "Q" one that only queries, and "CEM" one that may be repeated when
// creating or editing (`formLayout -attachForm`).
//
// The mode switches themselves are rows too: a command that the host lets you edit
// lists kEditFlag, one that it lets you query lists kQueryFlag (their `modes` is "",
// and they are never refused). A command whose -query takes a value of its own
// (`optionVar -q NAME`) lists its own "query" row with that value.
//
// To add a command: give its rows in BuiltinFlags.cpp, in the reference's words,
// and fetch the table with builtinFlags("name"); the test of the flag tables checks
// every row against the host's reference (tests/data/mel-flags.tsv).
//
// Where the reference and public scripts that work in the host disagree, the
// scripts win, since the host runs them: a row keeps the reference's value types
// and modes, and records beside them what the scripts show and why, in one line:
//   relaxed: modes the host accepts beyond the reference's ("Q" for `window -q -ex
//            NAME`, which the host answers as -ex);
//   since:   for a flag that the reference lacks, the later release whose reference
//            lists it (`window -nestedDockingEnabled`, "2011").
struct FlagSpec {
  std::string_view longName;  // views of literals, so that comparing sizes comes first
  std::string_view shortName;
  const char* args;
  const char* modes;
  const char* relaxed = "";
  const char* since = "";
  const char* why = "";  // the reason for `relaxed` or `since`

  bool isModeSwitch() const { return longName == "edit" || longName == "query"; }
  bool allows(char mode) const;  // mode: 'C', 'Q', 'E' or 'M'
};

inline constexpr FlagSpec kEditFlag{"edit", "e", "", ""};
inline constexpr FlagSpec kQueryFlag{"query", "q", "", ""};

// The flags a command knows, found by long or short name without a scan. When
// two flags share a name, the first listed wins, as in a scan from the front.
class FlagTable {
 public:
  FlagTable() = default;
  FlagTable(std::initializer_list<FlagSpec> flagDefs)
      : FlagTable(std::vector<FlagSpec>(flagDefs)) {}
  FlagTable(std::vector<FlagSpec> flagDefs);  // not explicit: a table reads as its list

  const FlagSpec* find(std::string_view name) const;
  const std::vector<FlagSpec>& rows() const { return defs_; }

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
  bool query = false;             // -query/-q was given (and the command has it)
  bool edit = false;              // -edit/-e was given (and the command has it)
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
// query and take no values (as in `window -q -tlc name`). Fails (MelError) on an
// unknown flag, a missing or mistyped value, a flag used in a mode it does not
// allow, and a flag given twice that is not multi-use. A value that a command
// unknown to a lenient run gave (a placeholder) reads as the flag's neutral value.
//
// While a LenientFlags is in place, what the host's behaviour cannot be told from
// is warned of instead (once per command and flag) and the command goes on: an
// unknown flag is skipped with the values after it (but for a last one, the
// object), and a flag in a mode it does not allow is used as if it allowed it.
ParsedFlags parseFlags(const Invocation& inv, const FlagTable& flagDefs, bool queryTakesNoValues);

// Lenient flag reading (the lenient mode of an interpreter): `warn` is given each
// warning's text, once per command and flag for the life of this object.
class LenientFlags {
 public:
  explicit LenientFlags(std::function<void(const Invocation&, const std::string&)> warn)
      : warn_(std::move(warn)) {}
  // The one in place on this thread, or null.
  static LenientFlags* current();
  // Warns of `what` for `inv`'s command and flag -`flag`, unless it was said before.
  void warn(const Invocation& inv, const std::string& flag, const std::string& what);
  // The same for the command whose flags were read last (`key` says what was not
  // told, once per key).
  void warn(const std::string& key, const std::string& what);

  // Puts `flags` (null: none) in place on this thread for its lifetime.
  class InPlace {
   public:
    explicit InPlace(LenientFlags* flags);
    ~InPlace();
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;

   private:
    LenientFlags* saved_;
  };

 private:
  std::function<void(const Invocation&, const std::string&)> warn_;
  std::set<std::string> said_;
  Invocation last_;  // the name and place of the command whose flags were read last
  friend ParsedFlags parseFlags(const Invocation&, const FlagTable&, bool);
};

// The value a flag reads as before it is ever set: 0, 0.0, "" or an array of those.
Value defaultFlagValue(const FlagSpec& flagDef);
// The value to store for one use of a flag: its value, an array of its values,
// or Int 1 for a flag without values.
Value storedFlagValue(const FlagUse& use);

}  // namespace halodeck::mel::detail
