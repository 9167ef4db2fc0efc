// Flag parsing shared by the built-in commands.
#include "FlagParser.h"

#include <cstring>

#include "CommandErrors.h"
#include "Operators.h"

namespace halodeck::mel::detail {

namespace {

// Turns a command's raw arguments into a ParsedFlags. parseFlags finds each flag's row in a
// FlagTable, checks it against the mode the command runs in, converts the values it takes with
// convertFlagValue and keeps the remaining words as positional values. A LenientFlags put in place
// on the thread turns unknown flags and wrong modes from failures into warnings. Each FlagUse
// points into the table it was parsed with, so that table must outlive the result. storedFlagValue
// and defaultFlagValue then give a flag's set and unset values the same shape.
bool isNumericText(const std::string& s) {
  size_t p = 0;
  while (p < s.size() && s[p] == ' ') ++p;
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) ++p;
  size_t digits = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p, ++digits;
  if (p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p, ++digits;
  }
  while (p < s.size() && s[p] == ' ') ++p;
  // At least one digit is needed, so "", "-" and "." are refused while "5.", ".5" and " -3 " pass.
  // An exponent as in "1e3" stops the scan early and is refused too.
  return digits > 0 && p == s.size();
}

Value convertFlagValue(const Value& v, char kind, const std::string& flag, const std::string& cmd) {
  auto where = [&] { return "flag -" + flag + " of \"" + cmd + "\""; };  // only for errors
  // Comes before the void and array checks, so a placeholder gives the neutral value of its kind
  // instead of an error.
  if (v.isPlaceholder()) {
    if (kind == 's') return Value::makeString("");
    return kind == 'f' ? Value::makeFloat(0.0) : Value::makeInt(0);
  }
  if (v.isVoid()) fail(where() + " was given a command that returns nothing");
  if (v.isArray()) fail(where() + " was given an array");
  switch (kind) {
    case 'b':
      if (v.type == Type::String) {
        const std::string& s = v.s;
        if (s == "true" || s == "on" || s == "yes") return Value::makeInt(1);
        if (s == "false" || s == "off" || s == "no") return Value::makeInt(0);
        if (!isNumericText(s)) fail(where() + " needs a boolean, got \"" + s + "\"");
      }
      // Numeric text falls through to here. The comparison is made as a float, so 0.5 counts as
      // true.
      return Value::makeInt(v.asFloat() != 0.0 ? 1 : 0);
    case 'i':
      // Only strings are vetted; "3.7" passes too, since the check accepts a decimal point.
      if (v.type == Type::String && !isNumericText(v.s)) {
        fail(where() + " needs an integer, got \"" + v.s + "\"");
      }
      return Value::makeInt(v.asInt());
    case 'f':
      if (v.type == Type::String && !isNumericText(v.s)) {
        fail(where() + " needs a number, got \"" + v.s + "\"");
      }
      return Value::makeFloat(v.asFloat());
    default: return Value::makeString(v.asString());
  }
}

}  // namespace

FlagTable::FlagTable(std::vector<FlagSpec> flagDefs) : defs_(std::move(flagDefs)) {
  for (size_t k = 0; k < defs_.size(); ++k) {
    byName_.emplace(defs_[k].longName, k);  // emplace keeps an earlier flag's name
    byName_.emplace(defs_[k].shortName, k);
  }
}

// The result points into defs_, so it holds only while this table lives and is not assigned to.
// Null means an unknown name.
const FlagSpec* FlagTable::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &defs_[it->second];
}

// Searches from the back, so the latest use of a repeated flag wins. The name must be the long
// one: last("tlc") finds nothing even when -tlc was typed.
const FlagUse* ParsedFlags::last(std::string_view longName) const {
  for (auto it = uses.rbegin(); it != uses.rend(); ++it) {
    if (it->flagDef->longName == longName) return &*it;
  }
  return nullptr;
}

namespace {

// "create mode", "create or edit mode", ... for the modes a flag allows.
std::string modeWords(const FlagSpec& flagDef) {
  static const struct {
    char letter;
    const char* word;
  } kModes[] = {{'C', "create"}, {'Q', "query"}, {'E', "edit"}};
  std::vector<const char*> words;
  for (const auto& m : kModes) {
    if (flagDef.allows(m.letter)) words.push_back(m.word);
  }
  std::string out;
  for (size_t k = 0; k < words.size(); ++k) {
    // The last word is joined with "or", the earlier ones with commas: "CQE" gives "create, query
    // or edit mode".
    if (k) out += k + 1 == words.size() ? " or " : ", ";
    out += words[k];
  }
  return out + " mode";
}

}  // namespace

// `mode` must be a real letter: strchr also matches the terminating zero, so '\0' would be allowed
// by every flag.
bool FlagSpec::allows(char mode) const {
  return std::strchr(modes, mode) != nullptr || std::strchr(relaxed, mode) != nullptr;
}

namespace {
// Null means strict parsing. The pointer does not own its object, which must outlive the InPlace
// that set it.
thread_local LenientFlags* tLenient = nullptr;
}  // namespace

// Keeping the previous pointer lets scopes nest: an inner InPlace(nullptr) makes parsing strict
// until it ends. They must end in reverse order of creation.
LenientFlags::InPlace::InPlace(LenientFlags* flags) : saved_(tLenient) { tLenient = flags; }

LenientFlags::InPlace::~InPlace() { tLenient = saved_; }

LenientFlags* LenientFlags::current() { return tLenient; }

void LenientFlags::warn(const Invocation& inv, const std::string& flag, const std::string& what) {
  // insert reports true only for a new key, so the second "window -foo" is silent while "button
  // -foo" still warns.
  if (said_.insert(inv.name + " -" + flag).second) warn_(inv, what);
}

void LenientFlags::warn(const std::string& key, const std::string& what) {
  if (said_.insert(last_.name + " " + key).second) warn_(last_, what);
}

ParsedFlags parseFlags(const Invocation& inv, const FlagTable& flagDefs, bool queryTakesNoValues) {
  ParsedFlags out;
  // Recorded before anything below can fail. Only the name and place are copied, not the
  // arguments, so warnings by key have a command to refer to.
  if (LenientFlags* lenient = LenientFlags::current()) {
    lenient->last_.name = inv.name;
    lenient->last_.line = inv.line;
    lenient->last_.column = inv.column;
  }
  // A first pass settles the mode, because -q may stand after flags whose check depends on it.
  // Unknown flags are passed over here and dealt with in the second pass.
  size_t flags = 0;
  for (const Arg& a : inv.args) {
    if (!a.isFlag) continue;
    ++flags;
    const FlagSpec* flagDef = flagDefs.find(a.text);
    if (!flagDef || !flagDef->isModeSwitch()) continue;
    if (flagDef->longName == "query") out.query = true;
    else out.edit = true;
  }
  out.uses.reserve(flags);  // at most: one allocation each instead of regrowing
  out.positional.reserve(inv.args.size() - flags);
  bool noValues = queryTakesNoValues && out.query;
  // Query wins when both -query and -edit are given.
  const char mode = out.query ? 'Q' : out.edit ? 'E' : 'C';
  for (size_t k = 0; k < inv.args.size(); ++k) {
    const Arg& a = inv.args[k];
    if (!a.isFlag) {
      out.positional.push_back(a.value);
      continue;
    }
    const FlagSpec* flagDef = flagDefs.find(a.text);
    LenientFlags* lenient = LenientFlags::current();
    if (!flagDef && lenient) {
      // Its values, if it has any, are the words up to the next flag; a last word
      // stays the object the command acts on.
      size_t end = k + 1;
      while (end < inv.args.size() && !inv.args[end].isFlag) ++end;
      // Outside query mode, `cmd -foo 1 2 obj` has its end moved back from 4 to 3: two values are
      // skipped and obj becomes positional. `cmd -foo obj` skips none. The end > k + 1 test keeps
      // a flag with nothing after it from stepping back onto itself.
      if (end == inv.args.size() && end > k + 1 && !out.query) --end;
      const size_t skipped = end - k - 1;
      lenient->warn(
          inv, a.text,
          "flag -" + a.text + " of \"" + inv.name + "\" is not known to the simulator: skipped" +
              (skipped == 0   ? std::string()
               : skipped == 1 ? std::string(" with the value after it")
                              : " with the " + std::to_string(skipped) + " values after it") +
              " (lenient mode)");
      k = end - 1;
      continue;
    }
    if (!flagDef) failInvalidFlag(inv.name, a.text);
    if (!flagDef->isModeSwitch()) {
      if (!flagDef->allows(mode) && lenient) {
        lenient->warn(inv, a.text,
                      "flag -" + a.text + " of \"" + inv.name + "\" is used in " +
                          (mode == 'Q'   ? "query"
                           : mode == 'E' ? "edit"
                                         : "create") +
                          " mode, which the reference does not list (it lists " +
                          modeWords(*flagDef) + "): taken as given (lenient mode)");
      } else if (!flagDef->allows(mode)) {
        fail("flag -" + a.text + " of \"" + inv.name + "\" can only be used in " +
             modeWords(*flagDef));
      }
      // Compares rows rather than spellings, so -tlc after -topLeftCorner is a repeat as well.
      // Leniency does not lift this check.
      if (!flagDef->allows('M')) {
        for (const FlagUse& earlier : out.uses) {
          if (earlier.flagDef == flagDef) {
            fail("flag -" + a.text + " of \"" + inv.name + "\" can be used only once");
          }
        }
      }
    }
    FlagUse use;
    use.flagDef = flagDef;
    if (flagDef->longName == "exists") out.exists = true;
    // One letter in args is one value. When noValues is set the count is 0 for every flag, so the
    // words after it stay positional.
    size_t count = noValues ? 0 : std::strlen(flagDef->args);
    // An array gives its elements as values in turn, as the host reads it
    // (`-attachForm $edge 5` with $edge = {"b1", "top"}; `-c {"deleteUI w"}`).
    size_t at = k + 1;
    // The next element to take from the array at `at`; 0 when none of it has been used.
    size_t element = 0;
    for (size_t v = 0; v < count; ++v) {
      // Steps over empty arrays, which supply no value; an array used up below has already been
      // left behind.
      while (at < inv.args.size() && !inv.args[at].isFlag && inv.args[at].value.isArray() &&
             element >= inv.args[at].value.arraySize()) {
        ++at;
        element = 0;
      }
      if (at >= inv.args.size() || inv.args[at].isFlag) {
        fail("flag -" + a.text + " of \"" + inv.name + "\" needs " + std::to_string(count) +
             (count == 1 ? " value" : " values"));
      }
      const Value& given = inv.args[at].value;
      if (given.isArray()) {
        // With {"b1", "top"} 5 and three values wanted, the first two rounds take b1 and top, `at`
        // moves on, and the third takes 5.
        use.values.push_back(
            convertFlagValue(elementAt(given, element++), flagDef->args[v], a.text, inv.name));
        if (element >= given.arraySize()) {
          ++at;
          element = 0;
        }
      } else {
        use.values.push_back(convertFlagValue(given, flagDef->args[v], a.text, inv.name));
        ++at;
      }
    }
    // A nonzero element means that an array was only partly used, as when {"a", "b", "c"} is given
    // to a flag of two values.
    if (element > 0) {
      fail("flag -" + a.text + " of \"" + inv.name + "\" takes " + std::to_string(count) +
           (count == 1 ? " value" : " values") + ", but the array given has more");
    }
    // `at` is the first argument not used, and the loop's ++k lands on it. A flag without values
    // leaves k where it was.
    k = at - 1;
    // As the host does, a window's or control's size below zero is refused, not
    // clamped: nothing can be laid out in it.
    if (flagDef->longName == "width" || flagDef->longName == "height" ||
        flagDef->longName == "widthHeight") {
      for (const Value& v : use.values) {
        if (v.type == Type::Int && v.i < 0)
          fail("flag -" + a.text + " of \"" + inv.name + "\" takes a size of 0 or more, got " +
               std::to_string(v.i));
      }
    }
    out.uses.push_back(std::move(use));
  }
  if (!out.positional.empty()) out.lastPositional = out.positional.back().asString();
  return out;
}

Value defaultFlagValue(const FlagSpec& flagDef) {
  size_t n = std::strlen(flagDef.args);
  auto scalar = [](char kind) {
    if (kind == 's') return Value::makeString("");
    if (kind == 'f') return Value::makeFloat(0.0);
    return Value::makeInt(0);
  };
  // A flag without values reads as Int 0 when unset, the counterpart of the Int 1 that
  // storedFlagValue gives for its use.
  if (n <= 1) return scalar(n == 0 ? 'b' : flagDef.args[0]);
  bool allInts = std::strspn(flagDef.args, "ib") == n;
  if (allInts) return Value::makeIntArray(std::vector<long long>(n, 0));
  if (std::strspn(flagDef.args, "f") == n)
    return Value::makeFloatArray(std::vector<double>(n, 0.0));
  // An array holds one type, so a mixed list such as "sii" becomes an array of three strings.
  return Value::makeStringArray(std::vector<std::string>(n));
}

Value storedFlagValue(const FlagUse& use) {
  if (use.values.empty()) return Value::makeInt(1);
  if (use.values.size() == 1) return use.values[0];
  // The default has one element per letter of args, and parseFlags stores either that many values
  // or none, so index k stays in range.
  Value d = defaultFlagValue(*use.flagDef);
  for (size_t k = 0; k < use.values.size(); ++k) {
    if (d.type == Type::IntArray) d.ia[k] = use.values[k].asInt();
    else if (d.type == Type::FloatArray) d.fa[k] = use.values[k].asFloat();
    else d.sa[k] = use.values[k].asString();
  }
  return d;
}

}  // namespace halodeck::mel::detail
