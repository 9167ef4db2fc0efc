// The host's library of functions on strings, string arrays and vectors, and
// its error and warning messages: what scripts call in call form
// (`tokenize($path, "|", $parts)`) or command form (`error "no selection"`).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "CommandErrors.h"
#include "Commands.h"
#include "Evaluator.h"
#include "FlagParser.h"
#include "Operators.h"
#include "Pattern.h"

namespace halodeck::mel::detail {

namespace {

// Argument k as text: any scalar (a number as it prints); an array is refused.
std::string text(const Invocation& inv, size_t k) {
  // k counts from 0 and is not checked here, so callers run checkArguments first; the messages
  // count from 1. A placeholder is answered before the type tests and reads as empty text.
  const Value& v = inv.args[k].value;
  if (v.isPlaceholder()) return "";
  if (v.isVoid()) {
    fail("argument " + std::to_string(k + 1) + " of " + quoted(inv.name) +
         " is a command that returns nothing");
  }
  if (v.isArray()) {
    fail("argument " + std::to_string(k + 1) + " of " + quoted(inv.name) +
         " must be a string, not " + typeName(v.type));
  }
  return v.asString();
}

// Argument k as a string array.
std::vector<std::string> strings(const Invocation& inv, size_t k) {
  const Value& v = inv.args[k].value;
  if (v.isPlaceholder()) return {};
  if (v.type != Type::StringArray) {
    fail("argument " + std::to_string(k + 1) + " of " + quoted(inv.name) +
         " must be a string array, not " +
         (v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
  }
  // Returns a copy, so callers may change the list without touching the script's array.
  return v.sa;
}

// The pieces of `s` between the characters of `separators`; no empty pieces.
std::vector<std::string> split(const std::string& s, const std::string& separators) {
  // Each character of `separators` separates on its own; they are not matched as one string. For
  // "a||b" and "|", the first round adds "a", the second finds start and end both at 2 and adds
  // nothing, and the last takes "b" up to the end of the text.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find_first_of(separators, start);
    const size_t end = at == std::string::npos ? s.size() : at;
    if (end > start) out.push_back(s.substr(start, end - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

std::string caseMapped(std::string s, int (*map)(int)) {
  // The C case functions accept only unsigned char values and EOF, so a negative char must be cast
  // first. Mapping goes byte by byte, so the length never changes.
  for (char& c : s) c = static_cast<char>(map(static_cast<unsigned char>(c)));
  return s;
}

// A length equal to the limit is still allowed.
void checkLength(Evaluator& ev, size_t length) {
  const size_t most = ev.limits().maxStringLength;
  if (length > most) fail("string too long (more than " + std::to_string(most) + " characters)");
}

// tokenize(string $text, [string $separators,] string $pieces[]): fills $pieces
// with the pieces of $text between separators (blanks by default), no empty
// ones, and gives their number.
Value tokenize(Evaluator& ev, Invocation& inv) {
  checkArguments(inv, 2, 3);
  const std::string s = text(inv, 0);
  const std::string separators = inv.args.size() == 3 ? text(inv, 1) : std::string(" \t\n\r");
  // The array is the last argument in both forms, with or without separators. This is a reference
  // into the invocation, so the assignment below replaces the argument's value.
  Value& out = inv.args.back().value;
  if (out.type != Type::StringArray) {
    fail("the last argument of \"tokenize\" must be a string array, not " +
         std::string(typeName(out.type)));
  }
  // Charged by the length of the text, before the work of splitting it is done.
  ev.charge(s.size());
  // Earlier contents of the array are replaced, not added to.
  out = Value::makeStringArray(split(s, separators));
  return Value::makeInt(static_cast<long long>(out.sa.size()));
}

// clear($array): empties the array.
Value clear(Invocation& inv) {
  checkArguments(inv, 1, 1);
  Value& out = inv.args[0].value;
  if (!out.isArray()) {
    fail("\"clear\" needs an array, not " +
         std::string(out.isVoid() ? "a command that returns nothing" : typeName(out.type)));
  }
  // The empty value is made from the old type, read before the assignment overwrites it.
  out = emptyValue(out.type);
  return Value();
}

// One regular expression over `s`: match gives what it matched, substitute
// the text with that replaced.
Value regexCommand(Evaluator& ev, const Invocation& inv) {
  // Both commands share this function and are told apart by the name they were called with; a name
  // other than "substitute" behaves as match.
  const bool substitute = inv.name == "substitute";
  checkArguments(inv, substitute ? 3 : 2, substitute ? 3 : 2);
  const std::string pattern = text(inv, 0);
  const std::string s = text(inv, 1);
  // The callback charges one unit each time the matcher calls it, so the cost follows the matching
  // work rather than the length of the text.
  Regex regex(pattern, [&ev] { ev.charge(1); });
  size_t start = 0, end = 0;
  // A single search, so substitute replaces one match at most. The match is the half-open range
  // from start to end.
  const bool found = regex.search(s, start, end);
  // No match gives an empty string here, whereas substitute gives the text back unchanged.
  if (!substitute) return Value::makeString(found ? s.substr(start, end - start) : std::string());
  if (!found) return Value::makeString(s);
  const std::string replacement = text(inv, 2);
  // The length is worked out before the string is built: 3 characters with 1 matched and 3 put in
  // give 3 - 1 + 3 = 5. The replacement goes in as it stands, with no group references expanded.
  checkLength(ev, s.size() - (end - start) + replacement.size());
  return Value::makeString(s.substr(0, start) + replacement + s.substr(end));
}

// substituteAllString(string $text, string $find, string $replacement): every
// occurrence of $find (plain text, not a pattern) replaced.
Value substituteAll(Evaluator& ev, const Invocation& inv) {
  checkArguments(inv, 3, 3);
  const std::string s = text(inv, 0);
  const std::string find = text(inv, 1);
  const std::string replacement = text(inv, 2);
  // An empty string is found at every position and would never move `from` forward, so the loop
  // below would not advance.
  if (find.empty()) return Value::makeString(s);
  std::string out;
  size_t from = 0;
  // The search goes on in the original text after each match, so inserted text is not searched
  // again and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
  for (size_t at; (at = s.find(find, from)) != std::string::npos; from = at + find.size()) {
    out.append(s, from, at - from);
    out += replacement;
    // Checked at each replacement, so a result that grows quickly is stopped early.
    checkLength(ev, out.size());
  }
  out.append(s, from, std::string::npos);
  ev.charge(out.size());
  return Value::makeString(std::move(out));
}

// sort($array): a copy in ascending order (strings by character codes).
Value sortArray(const Invocation& inv) {
  checkArguments(inv, 1, 1);
  // A copy is sorted, which leaves the caller's array in its own order.
  Value v = inv.args[0].value;
  switch (v.type) {
    case Type::IntArray: std::sort(v.ia.begin(), v.ia.end()); break;
    case Type::FloatArray: std::sort(v.fa.begin(), v.fa.end()); break;
    case Type::StringArray: std::sort(v.sa.begin(), v.sa.end()); break;
    default:
      // A placeholder that reaches this case gives an empty string array instead of an error.
      if (v.isPlaceholder()) return Value::makeStringArray({});
      fail("\"sort\" needs an array, not " +
           std::string(v.isVoid() ? "a command that returns nothing" : typeName(v.type)));
  }
  return v;
}

// error and warning: the message, with the line when -showLineNumber is on.
std::string message(const Invocation& inv, bool& showLine) {
  static const FlagTable flagDefs = {{"showLineNumber", "sl", "b", "C"},
                                     {"noContext", "n", "", "C"}};
  ParsedFlags p = parseFlags(inv, flagDefs, false);
  checkCount(quoted(inv.name), p.positional.size(), 1, 1);
  const FlagUse* line = p.last("showLineNumber");
  // False when the flag is absent, and also when it is given with a value of 0.
  showLine = line && line->values[0].i != 0;
  const Value& v = p.positional[0];
  // A void value is refused as a message unless it is a placeholder.
  if (v.isArray() || (v.isVoid() && !v.placeholder)) {
    fail("the message of " + quoted(inv.name) + " must be a string");
  }
  return v.asString();
}

}  // namespace

// Commands that write to their arguments go into outputCommands, whose handlers get a changeable
// Invocation; the others go into builtins and get a const one. Many handlers hold a reference to
// ev, so it must stay in place for as long as they can be called.
void addLibraryCommands(Evaluator& ev) {
  auto& b = ev.builtins;
  auto& out = ev.outputCommands;
  out["tokenize"] = [&ev](Invocation& inv) { return tokenize(ev, inv); };
  out["clear"] = [](Invocation& inv) { return clear(inv); };

  b["substitute"] = [&ev](const Invocation& inv) { return regexCommand(ev, inv); };
  b["match"] = [&ev](const Invocation& inv) { return regexCommand(ev, inv); };
  b["substituteAllString"] = [&ev](const Invocation& inv) { return substituteAll(ev, inv); };
  b["gmatch"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    return Value::makeInt(globMatch(text(inv, 0), text(inv, 1), [&ev] { ev.charge(1); }) ? 1 : 0);
  };
  b["strcmp"] = [](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    // compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
    const int c = text(inv, 0).compare(text(inv, 1));
    return Value::makeInt(c < 0 ? -1 : (c > 0 ? 1 : 0));
  };
  b["toupper"] = [](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    return Value::makeString(caseMapped(text(inv, 0), std::toupper));
  };
  b["tolower"] = [](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    return Value::makeString(caseMapped(text(inv, 0), std::tolower));
  };
  b["startsWith"] = [](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::string s = text(inv, 0), start = text(inv, 1);
    // compare cuts the range to what s holds, so a text shorter than the prefix compares as
    // unequal and does not throw.
    return Value::makeInt(s.compare(0, start.size(), start) == 0 && s.size() >= start.size() ? 1
                                                                                             : 0);
  };
  b["endsWith"] = [](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::string s = text(inv, 0), end = text(inv, 1);
    // The size test must come first: with a longer `end` the subtraction would wrap around to a
    // huge position and compare would throw.
    return Value::makeInt(s.size() >= end.size() &&
                          s.compare(s.size() - end.size(), end.size(), end) == 0);
  };
  // stringArrayRemove(string $items[], string $list[]): $list without any of $items.
  b["stringArrayRemove"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::vector<std::string> items = strings(inv, 0);
    std::vector<std::string> list = strings(inv, 1);
    // Each element of the list may be compared with every item, so the charge is the product: 20
    // items and 1000 elements cost 20000.
    ev.charge(items.size() * list.size());
    // The elements kept stay in order, and repeats of an item all go: {"a", "b", "a"} without
    // {"a"} leaves {"b"}.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& s) {
                                return std::find(items.begin(), items.end(), s) != items.end();
                              }),
               list.end());
    return Value::makeStringArray(std::move(list));
  };
  // stringArrayContains(string $item, string $list[])
  b["stringArrayContains"] = [](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::string item = text(inv, 0);
    const std::vector<std::string> list = strings(inv, 1);
    // Whole elements are compared exactly, case included; part of an element does not count.
    return Value::makeInt(std::find(list.begin(), list.end(), item) != list.end() ? 1 : 0);
  };
  // stringArrayToString(string $list[], string $separator)
  b["stringArrayToString"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::vector<std::string> list = strings(inv, 0);
    const std::string separator = text(inv, 1);
    std::string joined;
    for (size_t k = 0; k < list.size(); ++k) {
      // The separator goes before every element but the first, so there is none at either end, and
      // an empty list gives an empty string.
      if (k) joined += separator;
      joined += list[k];
      checkLength(ev, joined.size());
    }
    return Value::makeString(std::move(joined));
  };
  // stringToStringArray(string $text, string $separators): the pieces, as tokenize gives them.
  b["stringToStringArray"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);
    const std::string s = text(inv, 0);
    ev.charge(s.size());
    return Value::makeStringArray(split(s, text(inv, 1)));
  };
  b["sort"] = [](const Invocation& inv) { return sortArray(inv); };
  b["mag"] = [](const Invocation& inv) {
    checkArguments(inv, 1, 1);
    // A failed conversion is reported again with the command's name in front, so the script's
    // author sees which call was wrong.
    try {
      return Value::makeFloat(convertValue(inv.args[0].value, Type::Vector).magnitude());
    } catch (MelError& e) {
      fail("\"mag\" needs a vector: " + e.message);
    }
  };
  // error "message": fails the statement, reported as any error is.
  b["error"] = [](const Invocation& inv) -> Value {
    bool showLine = false;
    fail(message(inv, showLine));
  };
  b["warning"] = [&ev](const Invocation& inv) {
    bool showLine = false;
    const std::string m = message(inv, showLine);
    ev.write("// Warning: " +
             (showLine ? "line " + std::to_string(inv.line) + ": " : std::string()) + m + "\n");
    return Value();
  };
}

}  // namespace halodeck::mel::detail
