// The sim* commands through which a scenario drives the simulated desktop, delivers
// pointer events to the current tool and makes one call of the plug-in fail.
#include <maya/MEvent.h>
#include <maya/MPxContext.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/Simulator.h"
#include "mel/CommandErrors.h"

namespace halodeck::sim {

using mel::Arg;
using mel::Invocation;
using mel::Value;

namespace {

// The values of a scenario command, which takes no flags and `least` to `most` values.
std::vector<Value> valuesBetween(const Invocation& inv, size_t least, size_t most) {
  mel::checkArguments(inv, least, most);
  std::vector<Value> out;
  out.reserve(inv.args.size());
  for (const Arg& a : inv.args) out.push_back(a.value);
  return out;
}

// A value that is text must be a number from end to end: "12px" stops at the "p" and "1e999" sets
// ERANGE, so both fail. strtod does not clear errno on success, so it is zeroed first.
double number(const Invocation& inv, const Value& v, const char* what) {
  if (v.isNumber()) return v.asFloat();
  const std::string text = v.asString();
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
    mel::fail(inv.name + ": " + what + " must be a number, got \"" + text + "\"");
  return d;
}

// The range is tested before the cast, because converting a double that does not fit in an int is
// undefined. 12.0 passes and 12.5 fails; NaN fails too, as it differs from itself.
int pixel(const Invocation& inv, const Value& v, const char* what) {
  const double d = number(inv, v, what);
  if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max())
    mel::fail(inv.name + ": " + what + " must be a whole number of pixels");
  return int(d);
}

Button buttonNamed(const Invocation& inv, const Value& v) {
  const std::string name = v.asString();
  if (name == "left") return Button::Left;
  if (name == "middle") return Button::Middle;
  mel::fail(inv.name + ": button must be left or middle, got \"" + name + "\"");
}

// Splits at runs of white space; empty or blank text gives no words.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// Each handler here reads and checks all its values before it changes the desktop, the dialogs or
// the fault plan, so a command refused for a bad value leaves them as they were.
void Simulator::defineScenarioCommands() {
  mel_->defineCommand("simTime", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 1, 2);
    const double t = number(inv, v[0], "the time");
    const double step = v.size() > 1 ? number(inv, v[1], "the step") : 0.0;
    desktop_.setTime(t, step);
    return Value();
  });
  mel_->defineCommand("simCursor", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 2, 2);
    desktop_.setCursor(pixel(inv, v[0], "x"), pixel(inv, v[1], "y"));
    return Value();
  });
  mel_->defineCommand("simCursorScript", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 1, 1);
    const std::vector<std::string> w = words(v[0].asString());
    // "10 20 30 40" makes two positions and "10 20 30" is refused. Empty text passes, as zero is
    // even, and hands over an empty script.
    if (w.size() % 2 != 0)
      mel::fail(inv.name + ": positions come in pairs \"X Y\"; got " + std::to_string(w.size()) +
                " numbers");
    std::deque<std::pair<int, int>> positions;
    // The words are wrapped as string values so that pixel() parses and checks them as it does
    // simCursor's values.
    for (size_t i = 0; i < w.size(); i += 2)
      positions.emplace_back(pixel(inv, Value::makeString(w[i]), "x"),
                             pixel(inv, Value::makeString(w[i + 1]), "y"));
    desktop_.scriptCursor(std::move(positions));
    return Value();
  });
  mel_->defineCommand("simButton", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 2, 2);
    // Going through pixel() refuses 0.5 here, before the comparison with 0 and 1.
    const int state = pixel(inv, v[1], "the state");
    if (state != 0 && state != 1) mel::fail(inv.name + ": the state must be 0 or 1");
    desktop_.setButton(buttonNamed(inv, v[0]), state == 1);
    return Value();
  });
  mel_->defineCommand("simButtonScript", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 2, 2);
    std::deque<bool> states;
    for (const std::string& w : words(v[1].asString())) {
      if (w != "0" && w != "1")
        mel::fail(inv.name + ": button states must be 0 or 1, got \"" + w + "\"");
      states.push_back(w == "1");
    }
    desktop_.scriptButton(buttonNamed(inv, v[0]), std::move(states));
    return Value();
  });
  // The next modal dialog (confirmDialog, promptDialog) is answered by pressing
  // BUTTON, a prompt's field holding TEXT when it is given; each call scripts one.
  mel_->defineCommand("simDialogAnswer", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 1, 2);
    mel::DialogAnswer answer;
    answer.button = v[0].asString();
    // Kept apart from the text itself, so that a prompt answered with empty text differs from one
    // given no text.
    answer.hasText = v.size() > 1;
    if (answer.hasText) answer.text = v[1].asString();
    ui_.dialogs.answers.push_back(std::move(answer));
    return Value();
  });
  mel_->defineCommand("simEvent", [this](Invocation& inv) {
    const std::vector<Value> v = valuesBetween(inv, 1, 1);
    const std::string kind = v[0].asString();
    // Null when the current tool has no entry in contexts_, as for a built-in tool that is just a
    // name.
    MPxContext* tool = currentContext();
    if (!tool)
      mel::fail(inv.name + ": the current tool \"" + currentTool_ + "\" has no pointer handlers");
    if (kind != "press" && kind != "drag" && kind != "hold" && kind != "release")
      mel::fail(inv.name + ": event must be press, drag, hold or release, got \"" + kind + "\"");
    // A copy, because the handler can run MEL that changes the current tool; both hook calls must
    // report the tool that received the event.
    const std::string toolName = currentTool_;
    if (hooks_.onEvent) hooks_.onEvent(kind, toolName, false);
    MEvent event;
    if (kind == "press") {
      tool->doPress(event);
    } else if (kind == "drag") {
      tool->doDrag(event);
    } else if (kind == "hold") {
      tool->doHold(event);
    } else {
      tool->doRelease(event);
    }
    if (hooks_.onEvent) hooks_.onEvent(kind, toolName, true);
    return Value();
  });
  // simFault K [exec|cursor|button|setter ...] [K2 [kinds ...] ...]: the K-th plug-in
  // call of these kinds from here on fails, and so does the K2-th of its kinds (each
  // plan counts its own kinds); simFault off: none does.
  mel_->defineCommand("simFault", [this](Invocation& inv) {
    // Call numbers, each followed by its kinds of call, or off.
    const std::vector<Value> v = valuesBetween(inv, 1, mel::kAnyNumber);
    if (v[0].asString() == "off") {
      if (v.size() != 1) mel::fail(inv.name + ": off takes no further arguments");
      faults_.disarm();
      return Value();
    }
    // One call number with the kinds it counts, as bits; 0 means that no kind has been named for
    // it yet.
    struct Plan {
      long long call;
      unsigned kinds;
    };
    // The plans are gathered first and handed to faults_ after the last word is checked, so a
    // mistake late in the command does not leave half of it armed.
    std::vector<Plan> plans;
    auto callNumber = [&](const Value& value) {
      const double k = number(inv, value, "the call number");
      // Up to this limit a double holds every whole number exactly, so neither the test for a
      // whole number nor the cast loses anything.
      if (k != std::trunc(k) || k < 1 || k > 1.0e15)
        mel::fail(inv.name + ": the call number must be a whole number from 1, got \"" +
                  value.asString() + "\"");
      return static_cast<long long>(k);
    };
    plans.push_back({callNumber(v[0]), 0});
    for (size_t i = 1; i < v.size(); ++i) {
      const std::string word = v[i].asString();
      // A kind belongs to the latest call number before it, and several kinds join into one mask.
      if (const unsigned kind = faultKindNamed(word)) {
        plans.back().kinds |= kind;
        continue;
      }
      // This parse just picks the error message: "exce" is not a number and gets the list of
      // kinds, while "0" is one and goes on to callNumber, which refuses it for its range.
      char* end = nullptr;
      std::strtod(word.c_str(), &end);
      if (word.empty() || *end != '\0')
        mel::fail(inv.name + ": a kind of call is exec, cursor, button or setter, got \"" + word +
                  "\"");
      plans.push_back({callNumber(v[i]), 0});
    }
    // "simFault 2 exec cursor 3" gives two plans: the second call among exec and cursor calls, and
    // the third call of any kind, since no kind follows the 3. The first plan goes through arm and
    // the later ones through add, in the order written.
    for (size_t i = 0; i < plans.size(); ++i) {
      const unsigned kinds = plans[i].kinds == 0 ? unsigned(kFaultAllKinds) : plans[i].kinds;
      if (i == 0) faults_.arm(plans[i].call, kinds);
      else faults_.add(plans[i].call, kinds);
    }
    return Value();
  });
}

}  // namespace halodeck::sim
