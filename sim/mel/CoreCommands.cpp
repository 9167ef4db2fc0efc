// Built-in commands that are not about windows and controls.
#include <string>

#include "BuiltinFlags.h"
#include "CommandErrors.h"
#include "Commands.h"
#include "Evaluator.h"
#include "FlagParser.h"
#include "Operators.h"

namespace halodeck::mel::detail {

namespace {

// The count is checked before args[0] is read, so a missing argument becomes an error instead of a
// read past the end. The reference points into `inv` and lives no longer than it.
const Value& onlyArg(const Invocation& inv) {
  checkArguments(inv, 1, 1);
  return inv.args[0].value;
}

// One space goes between values and none at the ends: "print" and 5 give "print 5", and an empty
// list gives "". eval and evalDeferred build the text they run this way.
std::string joined(const std::vector<Value>& values) {
  std::string out;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k) out += ' ';
    out += values[k].asString();
  }
  return out;
}

// Writes `s` so that it reads back as the same text inside a double-quoted MEL string.
std::string toMelString(const std::string& s, size_t maxLength) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  // The limit applies to the escaped text, which can be twice as long as what was given: six
  // quotes become twelve characters.
  if (out.size() > maxLength)
    fail("string too long (more than " + std::to_string(maxLength) + " characters)");
  return out;
}

void print(Evaluator& ev, const Value& v) {
  // A placeholder gets past this check, since it stands for what a command skipped in a lenient
  // run would have given.
  if (v.isVoid() && !v.placeholder) fail("\"print\" was given a command that returns nothing");
  if (!v.isArray()) {
    ev.write(v.asString());
    return;
  }
  // An array is gathered first and written in one piece, with a newline after each element, the
  // last included: {1, 2} writes "1\n2\n". A single value gets no newline of its own.
  std::string out;
  size_t n = v.arraySize();
  for (size_t k = 0; k < n; ++k) {
    Value e;
    if (v.type == Type::IntArray) e = Value::makeInt(v.ia[k]);
    else if (v.type == Type::FloatArray) e = Value::makeFloat(v.fa[k]);
    else if (v.type == Type::VectorArray) e = elementAt(v, k);
    else e = Value::makeString(v.sa[k]);
    out += e.asString();
    out += '\n';
  }
  ev.write(out);
}

// Flags take effect one after another in the order given, so `-remove "n" -exists "n"` gives 0.
// The result is that of the last query or exists, and void when neither was used.
Value optionVar(Evaluator& ev, const Invocation& inv) {
  UiModel& ui = ev.ui();
  ParsedFlags scratch;
  const ParsedFlags& p = ev.readFlags(inv, builtinFlags("optionVar"), false, scratch);
  checkCount(quoted(inv.name), p.positional.size(), 0, 0, Counted::Objects);
  Value result;
  for (const FlagUse& use : p.uses) {
    const std::string_view flag = use.flagDef->longName;
    // Read before the flag is told apart, so each flag in the optionVar table has to carry the
    // variable's name as its first value.
    const std::string& name = use.values[0].s;
    if (flag == "query") {
      auto it = ui.optionVars.find(name);
      result = it == ui.optionVars.end() ? Value::makeInt(0) : it->second.value;
    } else if (flag == "exists") {
      result = Value::makeInt(ui.optionVars.count(name) ? 1 : 0);
    } else if (flag == "remove") {
      ui.optionVars.erase(name);
    } else if (flag == "clearArray") {
      auto it = ui.optionVars.find(name);
      if (it != ui.optionVars.end() && it->second.value.isArray()) {
        // The type is put back on the emptied value, so the variable stays an array and a later
        // append of the same type finds it matching. Single values and unknown names are left
        // alone.
        Type t = it->second.value.type;
        it->second.value = Value();
        it->second.value.type = t;
      }
    } else if (flag.size() > 6 && flag.compare(flag.size() - 6, 6, "Append") == 0) {
      // A name not yet stored gets a void value here, which the type test below turns into an
      // empty array of the wanted type.
      Value& stored = ui.optionVars[name].value;
      const Value& add = use.values[1];
      Type want = add.type == Type::Int     ? Type::IntArray
                  : add.type == Type::Float ? Type::FloatArray
                                            : Type::StringArray;
      // With 3 stored as a single int, appending 4 makes an int array starting with the old value:
      // {3, 4}.
      if (stored.type != want) {
        Value fresh;
        fresh.type = want;
        if (!stored.isArray() && !stored.isVoid()) {  // a single value becomes the first element
          if (want == Type::IntArray) fresh.ia.push_back(stored.asInt());
          else if (want == Type::FloatArray) fresh.fa.push_back(stored.asFloat());
          else fresh.sa.push_back(stored.asString());
        }
        stored = fresh;
      }
      if (want == Type::IntArray) stored.ia.push_back(add.i);
      else if (want == Type::FloatArray) stored.fa.push_back(add.f);
      else stored.sa.push_back(add.s);
    } else {
      ui.optionVars[name].value = use.values[1];
    }
  }
  return result;
}

}  // namespace

// The commands capture `ev` by reference and are stored inside it, so the evaluator must keep its
// address for as long as they can be called.
void addCoreCommands(Evaluator& ev) {
  auto& b = ev.builtins;
  b["print"] = [&ev](const Invocation& inv) {
    print(ev, onlyArg(inv));
    return Value();
  };
  b["size"] = [](const Invocation& inv) {
    const Value& v = onlyArg(inv);
    if (v.isArray()) return Value::makeInt(static_cast<long long>(v.arraySize()));
    if (v.type == Type::String) return Value::makeInt(static_cast<long long>(v.s.size()));
    if (v.isPlaceholder()) return Value::makeInt(0);
    fail(std::string("\"size\" needs a string or an array, got ") + typeName(v.type));
  };
  b["eval"] = [&ev](const Invocation& inv) {
    checkNoFlags(inv);
    std::vector<Value> parts;
    for (const Arg& a : inv.args) parts.push_back(a.value);
    return ev.evalNested(joined(parts), inv);
  };
  b["evalDeferred"] = [&ev](const Invocation& inv) {
    ParsedFlags p = parseFlags(inv, builtinFlags("evalDeferred"), false);
    checkCount(quoted(inv.name), p.positional.size(), 1, kAnyNumber);
    // Only queues the text; flushDeferred runs it later. The lowest priority is tested first, so
    // it wins when both priority flags are given.
    ev.defer(joined(p.positional),
             p.has("lowestPriority") ? DeferPriority::Lowest
             : p.has("lowPriority")  ? DeferPriority::Low
                                     : DeferPriority::Normal,
             inv);
    return Value();
  };
  b["string2MelString"] = [&ev](const Invocation& inv) {
    const Value& v = onlyArg(inv);
    if (v.isArray() || v.isVoid()) {
      fail(std::string("\"string2MelString\" needs a string, got ") + typeName(v.type));
    }
    return Value::makeString(toMelString(v.asString(), ev.limits().maxStringLength));
  };
  b["addToRecentCommandQueue"] = [&ev](const Invocation& inv) {
    checkArguments(inv, 2, 2);  // a command and its label
    for (const Arg& a : inv.args) {
      if (a.value.isArray() || a.value.isVoid()) {
        fail("\"addToRecentCommandQueue\" needs strings, got " +
             std::string(typeName(a.value.type)));
      }
    }
    ev.ui().recentCommands.push_back({inv.args[0].value.asString(), inv.args[1].value.asString()});
    return Value();
  };
  b["optionVar"] = [&ev](const Invocation& inv) { return optionVar(ev, inv); };
}

}  // namespace halodeck::mel::detail
