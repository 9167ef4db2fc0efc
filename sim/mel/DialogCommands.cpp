// confirmDialog and promptDialog: the host's modal dialogs. The simulator has
// nobody to press a button, so a dialog gives the answer a scenario scripted
// for it (simDialogAnswer), or else what pressing Enter gives: the default
// button, or, with none, the dismiss string, as closing the dialog does.
#include <string>
#include <vector>

#include "CommandErrors.h"
#include "Commands.h"
#include "Evaluator.h"
#include "FlagParser.h"

namespace halodeck::mel::detail {

namespace {

// One table serves both commands and is built on the first call. It accepts the flags of
// promptDialog for either; dialog() then refuses them for confirmDialog.
const FlagTable& dialogFlags() {
  static const FlagTable flags = {
      kQueryFlag,
      {"title", "t", "s", "C"},
      {"message", "m", "s", "C"},
      {"messageAlign", "ma", "s", "C"},
      {"button", "b", "s", "CM"},
      {"defaultButton", "db", "s", "C"},
      {"cancelButton", "cb", "s", "C"},
      {"dismissString", "ds", "s", "C"},
      {"parent", "p", "s", "C"},
      {"backgroundColor", "bgc", "fff", "C"},
      {"icon", "icn", "s", "C"},
      {"annotation", "ann", "s", "C"},
      {"text", "tx", "s", "CQ"},            // promptDialog only
      {"scrollableField", "sf", "b", "C"},  // promptDialog only
      {"style", "st", "s", "C"},            // promptDialog only
  };
  return flags;
}

// The last use of a repeated flag counts. The fallback is taken by value so that it can be moved
// out when the flag is absent.
std::string flagText(const ParsedFlags& p, std::string_view flag, std::string fallback) {
  const FlagUse* use = p.last(flag);
  return use ? use->values[0].asString() : std::move(fallback);
}

Value dialog(Evaluator& ev, const Invocation& inv) {
  const bool prompt = inv.name == "promptDialog";
  const ParsedFlags p = parseFlags(inv, dialogFlags(), true);
  Dialogs& dialogs = ev.ui().dialogs;
  for (const FlagUse& use : p.uses) {
    const std::string_view f = use.flagDef->longName;
    if (!prompt && (f == "text" || f == "scrollableField" || f == "style")) {
      failInvalidFlag(inv.name, use.flagDef->shortName);
    }
  }
  checkCount(quoted(inv.name), p.positional.size(), 0, 0, Counted::Objects);
  if (p.query) {
    // -query is itself one of the uses, so exactly two are allowed: -query and -text.
    if (!prompt || p.uses.size() != 2 || !p.has("text")) {
      fail("\"" + inv.name + " -query\" can only query -text of promptDialog");
    }
    // Gives the text left by the latest promptDialog; a confirmDialog in between does not change
    // it.
    return Value::makeString(dialogs.promptText);
  }

  ShownDialog shown;
  shown.command = inv.name;
  shown.title = flagText(p, "title", prompt ? "Prompt" : "Confirm");
  shown.message = flagText(p, "message", "");
  // Walks all the uses, because flagText would give just the last -button. The buttons keep the
  // order in which they were given.
  for (const FlagUse& use : p.uses) {
    if (use.flagDef->longName == "button") shown.buttons.push_back(use.values[0].asString());
  }
  if (shown.buttons.empty()) shown.buttons.push_back(prompt ? "OK" : "Confirm");
  const std::string dismiss = flagText(p, "dismissString", "dismiss");
  std::string text = flagText(p, "text", "");

  if (!dialogs.answers.empty()) {
    // The answer leaves the queue before it is checked, so one that fits no button is used up by
    // the dialog that fails on it, and the next dialog gets the next answer.
    DialogAnswer answer = dialogs.answers.front();
    dialogs.answers.pop_front();
    bool known = answer.button == dismiss;
    for (const std::string& b : shown.buttons) known = known || b == answer.button;
    if (!known) {
      std::string choices;
      for (const std::string& b : shown.buttons) choices += "\"" + b + "\", ";
      fail("the answer scripted for this " + inv.name + ", \"" + answer.button +
           "\", is none of its buttons (" + choices + "or the dismiss string \"" + dismiss + "\")");
    }
    shown.answer = answer.button;
    // A scripted text replaces the starting -text; without one, that starting text is what the
    // prompt returns to a later query.
    if (answer.hasText) text = answer.text;
  } else {
    shown.answer = flagText(p, "defaultButton", dismiss);
  }
  if (prompt) dialogs.promptText = text;
  // Copied before `shown` is moved into the record below, which would leave its answer
  // unspecified.
  Value result = Value::makeString(shown.answer);
  dialogs.shown.push_back(std::move(shown));
  return result;
}

}  // namespace

void addDialogCommands(Evaluator& ev) {
  ev.builtins["confirmDialog"] = [&ev](const Invocation& inv) { return dialog(ev, inv); };
  ev.builtins["promptDialog"] = [&ev](const Invocation& inv) { return dialog(ev, inv); };
}

}  // namespace halodeck::mel::detail
