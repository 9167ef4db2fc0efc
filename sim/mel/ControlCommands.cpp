// The host's plain controls beyond the ring's own: button, text, separator,
// checkBox, textField, intField, floatField, optionMenu and optionMenuGrp, and
// the scenario commands that act on controls as a person would: simClick and
// simSetValue, which change a control's value and run its callbacks.
//
// The shared create, edit and query handling is UiCommands.cpp's; the hooks here
// keep the values these types hold in fields of their own (a text field's text, a
// float field's number, an option menu's selected item).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "CommandErrors.h"
#include "Commands.h"
#include "ControlTypes.h"
#include "Evaluator.h"

namespace halodeck::mel::detail {

namespace {

// ---- option menus: the selected item is `value`, 1-based (0: the first)

std::vector<const Control*> itemsOf(const UiModel& ui, const Control& menu) {
  std::vector<const Control*> out;
  for (const Control* c : ui.childrenOf(menu.name)) {
    if (c->type == "menuItem") out.push_back(c);
  }
  return out;
}

// The index (1-based) of the item shown, or 0 when the menu has none.
int selectedItem(const UiModel& ui, const Control& menu) {
  const size_t n = itemsOf(ui, menu).size();
  if (n == 0) return 0;
  return menu.value >= 1 && static_cast<size_t>(menu.value) <= n ? menu.value : 1;
}

void selectByLabel(const UiModel& ui, Control& menu, const std::string& label) {
  const std::vector<const Control*> items = itemsOf(ui, menu);
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k]->label == label) {
      menu.value = static_cast<int>(k) + 1;
      return;
    }
  }
  fail(menu.type + " \"" + menu.name + "\" has no item labelled \"" + label + "\"");
}

void selectByIndex(const UiModel& ui, Control& menu, long long index) {
  const size_t n = itemsOf(ui, menu).size();
  if (index < 1 || static_cast<size_t>(index) > n) {
    fail(menu.type + " \"" + menu.name + "\" has " + std::to_string(n) +
         (n == 1 ? " item" : " items") + ", so -select " + std::to_string(index) +
         " is out of range");
  }
  menu.value = static_cast<int>(index);
}

bool editOptionMenu(UiModel& ui, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  if (f == "value") {
    selectByLabel(ui, c, use.values[0].s);
    return true;
  }
  if (f == "select") {
    selectByIndex(ui, c, use.values[0].i);
    return true;
  }
  return c.type == "optionMenuGrp" && editColumns(c, use);
}

std::optional<Value> queryOptionMenu(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  const std::vector<const Control*> items = itemsOf(ui, c);
  const int selected = selectedItem(ui, c);
  if (f == "value") {
    return Value::makeString(selected ? items[static_cast<size_t>(selected - 1)]->label : "");
  }
  if (f == "select") return Value::makeInt(selected);
  if (f == "numberOfItems") return Value::makeInt(static_cast<long long>(items.size()));
  if (f == "itemListLong" || f == "itemListShort") {
    std::vector<std::string> names;
    for (const Control* item : items) {
      names.push_back(f == "itemListShort" ? item->name : c.name + "|" + item->name);
    }
    return Value::makeStringArray(std::move(names));
  }
  return popupQuery(ui, c, flag);
}

// ---- fields

bool editTextField(UiModel&, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  if (f == "text") {
    c.text = use.values[0].s;
    return true;
  }
  if (f == "insertText") {  // typed at the insertion point: the end, as the host's default
    c.text += use.values[0].s;
    return true;
  }
  return false;
}

std::optional<Value> queryTextField(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  if (flag.longName == "text") return Value::makeString(c.text);
  return popupQuery(ui, c, flag);
}

bool editFloatField(UiModel&, Control& c, const FlagUse& use) {
  if (use.flagDef->longName != "value") return false;
  c.floatValue = use.values[0].f;
  return true;
}

std::optional<Value> queryFloatField(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  if (flag.longName == "value") return Value::makeFloat(c.floatValue);
  return popupQuery(ui, c, flag);
}

// ---- what a person does to a control: simClick and simSetValue

// The callback text with each "#1" replaced by the control's new value, as the
// host hands a MEL callback its value.
std::string withValue(std::string command, const std::string& value) {
  for (size_t at = command.find("#1"); at != std::string::npos;
       at = command.find("#1", at + value.size())) {
    command.replace(at, 2, value);
  }
  return command;
}

// Runs a callback for the command `inv` that set it off; its error fails that command.
void runCallback(Evaluator& ev, const Invocation& inv, const std::string& command,
                 const std::string& value) {
  if (!command.empty()) ev.evalNested(withValue(command, value), inv);
}

std::string lookText(const Control& c, const char* flag) {
  auto it = c.looks.find(flag);
  return it == c.looks.end() ? std::string() : it->second.asString();
}

bool lookSet(const Control& c, const char* flag) {
  auto it = c.looks.find(flag);
  return it != c.looks.end() && it->second.asInt() != 0;
}

// The control a person can reach: there, shown and enabled. `c` may be destroyed
// by a callback, so callers read what they need before running one.
Control& reachable(UiModel& ui, const Invocation& inv, const Value& name) {
  Control* c = ui.findControl(name.asString());
  if (!c) fail(inv.name + ": control \"" + name.asString() + "\" not found");
  if (!c->visible) fail(inv.name + ": \"" + c->name + "\" is hidden, so it cannot be used");
  auto enabled = c->looks.find("enable");
  if (enabled != c->looks.end() && enabled->second.asInt() == 0) {
    fail(inv.name + ": \"" + c->name + "\" is disabled, so it cannot be used");
  }
  return *c;
}

// The values of a command that takes no flags and `count` arguments.
std::vector<Value> plainArgs(const Invocation& inv, size_t count) {
  checkArguments(inv, count, count);
  std::vector<Value> out;
  for (const Arg& a : inv.args) out.push_back(a.value);
  return out;
}

// A check box set to `on`: its change command, then its on or off command.
void setCheck(Evaluator& ev, const Invocation& inv, Control& c, bool on) {
  c.value = on ? 1 : 0;
  const std::string change = c.changeCommand;
  const std::string then = lookText(c, on ? "onCommand" : "offCommand");
  const std::string value = on ? "1" : "0";
  runCallback(ev, inv, change, value);
  runCallback(ev, inv, then, value);
}

Value simClick(Evaluator& ev, const Invocation& inv) {
  const std::vector<Value> v = plainArgs(inv, 1);  // the control
  UiModel& ui = ev.ui();
  Control& c = reachable(ui, inv, v[0]);
  if (c.type == "button" || c.type == "iconTextButton") {
    runCallback(ev, inv, c.command, "");
  } else if (c.type == "checkBox" || c.type == "symbolCheckBox") {
    setCheck(ev, inv, c, c.value == 0);
  } else if (c.type == "menuItem") {
    if (lookSet(c, "subMenu") || lookSet(c, "divider")) {
      fail(inv.name + ": \"" + c.name + "\" is a " +
           (lookSet(c, "divider") ? "divider" : "sub-menu") + ", so it cannot be clicked");
    }
    std::string value;
    if (c.looks.count("checkBox")) {  // a check item turns over
      const bool on = !lookSet(c, "checkBox");
      c.looks["checkBox"] = Value::makeInt(on ? 1 : 0);
      value = on ? "1" : "0";
    } else if (c.looks.count("radioButton")) {  // a radio item is set, its fellows cleared
      for (const Control* other : ui.childrenOf(c.parent)) {
        Control* fellow = ui.findControl(other->name);
        if (fellow->looks.count("radioButton")) fellow->looks["radioButton"] = Value::makeInt(0);
      }
      c.looks["radioButton"] = Value::makeInt(1);
      value = "1";
    }
    runCallback(ev, inv, c.command, value);
  } else if (c.type == "frameLayout" && lookSet(c, "collapsable")) {
    const bool collapse = !lookSet(c, "collapse");
    c.looks["collapse"] = Value::makeInt(collapse ? 1 : 0);
    runCallback(ev, inv, lookText(c, collapse ? "collapseCommand" : "expandCommand"), "");
  } else {
    fail(inv.name + ": \"" + c.name + "\" is a " + c.type + ", which cannot be clicked");
  }
  return Value();
}

double numberArg(const Invocation& inv, const Value& v) {
  if (v.isNumber()) return v.asFloat();
  const std::string text = v.asString();
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(d)) {
    fail(inv.name + ": the value must be a number, got \"" + text + "\"");
  }
  return d;
}

// A number typed into a field stays within the field's -minValue and -maxValue.
double withinLimits(const Control& c, double d) {
  auto min = c.looks.find("minValue");
  auto max = c.looks.find("maxValue");
  if (min != c.looks.end() && d < min->second.asFloat()) d = min->second.asFloat();
  if (max != c.looks.end() && d > max->second.asFloat()) d = max->second.asFloat();
  return d;
}

Value simSetValue(Evaluator& ev, const Invocation& inv) {
  const std::vector<Value> v = plainArgs(inv, 2);  // the control, its value
  UiModel& ui = ev.ui();
  Control& c = reachable(ui, inv, v[0]);
  if (c.type == "checkBox" || c.type == "symbolCheckBox") {
    setCheck(ev, inv, c, numberArg(inv, v[1]) != 0);
    return Value();
  }
  std::string value;
  std::string change = c.changeCommand;
  std::string enter = lookText(c, "enterCommand");
  if (c.type == "textField" || c.type == "textFieldGrp") {
    c.text = value = v[1].asString();
  } else if (c.type == "textScrollList") {  // the line of that text picked, as a click picks it
    const std::string wanted = v[1].asString();
    const auto line = std::find(c.items.begin(), c.items.end(), wanted);
    if (line == c.items.end())
      fail(inv.name + ": textScrollList \"" + c.name + "\" has no line \"" + wanted + "\"");
    selectLine(c, static_cast<size_t>(line - c.items.begin()) + 1);
    value = wanted;
    change = lookText(c, "selectCommand");
    enter.clear();
  } else if (c.type == "intField") {
    const double d = withinLimits(c, std::trunc(numberArg(inv, v[1])));
    c.value =
        clampInt(static_cast<long long>(std::fmax(std::fmin(d, 2147483647.0), -2147483648.0)));
    value = std::to_string(c.value);
  } else if (c.type == "floatField") {
    c.floatValue = withinLimits(c, numberArg(inv, v[1]));
    value = Value::makeFloat(c.floatValue).asString();
  } else if (c.type == "optionMenu" || c.type == "optionMenuGrp") {
    selectByLabel(ui, c, v[1].asString());
    value = v[1].asString();
    enter.clear();
  } else if (c.type == "tabLayout") {
    const std::vector<const Control*> tabs = ui.childrenOf(c.name);
    const std::string wanted = v[1].asString();
    int index = 0;
    for (size_t k = 0; k < tabs.size(); ++k) {
      auto label = c.tabLabels.find(tabs[k]->name);
      if (tabs[k]->name == wanted || (label != c.tabLabels.end() && label->second == wanted)) {
        index = static_cast<int>(k) + 1;
      }
    }
    if (index == 0) fail(inv.name + ": tabLayout \"" + c.name + "\" has no tab \"" + wanted + "\"");
    c.selectedTab = index;
    value = tabs[static_cast<size_t>(index - 1)]->name;
    enter = lookText(c, "selectCommand");
  } else {
    fail(inv.name + ": \"" + c.name + "\" is a " + c.type + ", which holds no value to set");
  }
  runCallback(ev, inv, change, value);
  runCallback(ev, inv, enter, value);
  return Value();
}

}  // namespace

std::optional<Value> popupQuery(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f != "popupMenuArray" && f != "numberOfPopupMenus") return std::nullopt;
  std::vector<std::string> names;
  for (const Control* k : ui.childrenOf(c.name)) {
    if (k->type == "popupMenu") names.push_back(k->name);
  }
  if (f == "numberOfPopupMenus") return Value::makeInt(static_cast<long long>(names.size()));
  return Value::makeStringArray(std::move(names));
}

// ---- radio buttons: each in a collection (radioCollection), of which one is chosen

std::string collectionOf(const Control& c) {
  auto it = c.looks.find("collection");
  return it == c.looks.end() ? std::string() : it->second.asString();
}

// Chooses `c` in its collection: the one chosen before is cleared.
void chooseRadio(UiModel& ui, Control& c) {
  const std::string collection = collectionOf(c);
  auto found = ui.radioCollections.find(collection);
  if (found != ui.radioCollections.end()) {
    Control* before = ui.findControl(found->second.chosen);
    if (before && before != &c) before->value = 0;
    found->second.chosen = c.name;
  }
  c.value = 1;
}

bool editRadioButton(UiModel& ui, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  if (f == "select") {
    if (!collectionOf(c).empty()) chooseRadio(ui, c);
    else c.value = 1;  // being made: chosen once it has joined its collection
    return true;
  }
  if (f == "collection") {
    const std::string& name = use.values[0].s;
    if (!ui.radioCollections.count(name)) fail("radio collection \"" + name + "\" not found");
    c.looks["collection"] = use.values[0];
    return true;
  }
  return false;
}

std::optional<Value> queryRadioButton(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  if (flag.longName == "select") return Value::makeInt(c.value);
  if (flag.longName == "collection") return Value::makeString(collectionOf(c));
  return popupQuery(ui, c, flag);
}

void madeRadioButton(UiModel& ui, Control& c) {
  if (collectionOf(c).empty() && ui.radioCollections.count(ui.currentRadioCollection)) {
    c.looks["collection"] = Value::makeString(ui.currentRadioCollection);
  }
  if (c.value) chooseRadio(ui, c);
}

std::vector<ControlType> controlTypes() {
  ControlHooks plain;
  plain.query = popupQuery;
  ControlHooks text;
  text.edit = editTextField;
  text.query = queryTextField;
  ControlHooks number;
  number.edit = editFloatField;
  number.query = queryFloatField;
  ControlHooks option;
  option.edit = editOptionMenu;
  option.query = queryOptionMenu;
  option.made = [](UiModel& ui, Control& c) { ui.currentMenuParent = c.name; };
  ControlHooks radio;
  radio.edit = editRadioButton;
  radio.query = queryRadioButton;
  radio.made = madeRadioButton;
  return {
      {"button", false, plain},         {"text", false, plain},
      {"separator", false, plain},      {"checkBox", false, plain},
      {"textField", false, text},       {"intField", false, plain},
      {"floatField", false, number},    {"optionMenu", false, option},
      {"optionMenuGrp", false, option}, {"radioButton", false, radio},
  };
}

const std::vector<ControlType>& extraControlTypes() {
  static const std::vector<ControlType> all = [] {
    std::vector<ControlType> out = controlTypes();
    for (std::vector<ControlType> more : {layoutTypes(), menuTypes(), listTypes()}) {
      out.insert(out.end(), more.begin(), more.end());
    }
    return out;
  }();
  return all;
}

const ControlHooks* controlHooks(std::string_view type) {
  static const std::map<std::string, ControlHooks, std::less<>> byType = [] {
    std::map<std::string, ControlHooks, std::less<>> out;
    for (const ControlType& t : extraControlTypes()) out[t.type] = t.hooks;
    for (const ControlType& t : ringLayoutHooks()) out[t.type] = t.hooks;
    return out;
  }();
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : &it->second;
}

void addControlActions(Evaluator& ev) {
  ev.builtins["simClick"] = [&ev](const Invocation& inv) { return simClick(ev, inv); };
  ev.builtins["simSetValue"] = [&ev](const Invocation& inv) { return simSetValue(ev, inv); };
}

}  // namespace halodeck::mel::detail
