// Two controls of the host's editing windows: textFieldGrp, a text field with its
// label beside it, and textScrollList, a list of lines to pick from. What they
// keep of their own: the group's text and columns, the list's lines and which of
// them are selected. The shared create, edit and query handling is UiCommands.cpp's.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "CommandErrors.h"
#include "ControlTypes.h"

namespace halodeck::mel::detail {

namespace {

bool editTextFieldGrp(UiModel&, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  if (f == "text") {
    c.text = use.values[0].s;
    return true;
  }
  if (f == "insertText") {  // typed at the insertion point: the end, as the host's default
    c.text += use.values[0].s;
    return true;
  }
  return editColumns(c, use);
}

std::optional<Value> queryTextFieldGrp(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  if (flag.longName == "text") return Value::makeString(c.text);
  return popupQuery(ui, c, flag);
}

bool multiSelect(const Control& c) {
  auto it = c.looks.find("allowMultiSelection");
  return it != c.looks.end() && it->second.asInt() != 0;
}

// The line at a 1-based index that a flag names; the host refuses one past the list.
size_t lineAt(const Control& c, const FlagUse& use) {
  const long long index = use.values[0].i;
  if (index < 1 || static_cast<size_t>(index) > c.items.size()) {
    fail("textScrollList \"" + c.name + "\" has " + std::to_string(c.items.size()) +
         (c.items.size() == 1 ? " line" : " lines") + ", so -" +
         std::string(use.flagDef->longName) + " " + std::to_string(index) + " is out of range");
  }
  return static_cast<size_t>(index);
}

size_t lineNamed(const Control& c, const FlagUse& use) {
  const std::string& text = use.values[0].s;
  for (size_t k = 0; k < c.items.size(); ++k) {
    if (c.items[k] == text) return k + 1;
  }
  fail("textScrollList \"" + c.name + "\" has no line \"" + text + "\"");
}

void deselect(Control& c, size_t line) {
  c.selectedItems.erase(
      std::remove(c.selectedItems.begin(), c.selectedItems.end(), static_cast<int>(line)),
      c.selectedItems.end());
}

void removeLine(Control& c, size_t line) {
  c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(line - 1));
  deselect(c, line);
  for (int& s : c.selectedItems) {
    if (s > static_cast<int>(line)) --s;
  }
}

// In a lenient run, a line named that the list does not hold may be the value of a
// command the simulator does not know: warned of, and the flag is skipped.
bool missingLineSkipped(const Control& c, const FlagUse& use) {
  LenientFlags* lenient = LenientFlags::current();
  if (!lenient) return false;
  const std::string& text = use.values[0].s;
  for (const std::string& line : c.items) {
    if (line == text) return false;
  }
  lenient->warn("-" + std::string(use.flagDef->shortName) + " " + text,
                "flag -" + std::string(use.flagDef->shortName) + " of \"textScrollList\" names \"" +
                    text + "\", which \"" + c.name +
                    "\" does not hold (perhaps a value a skipped command gave): skipped "
                    "(lenient mode)");
  return true;
}

bool editTextScrollList(UiModel&, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  if ((f == "removeItem" || f == "selectItem" || f == "deselectItem") &&
      missingLineSkipped(c, use)) {
    return true;
  }
  if (f == "append") {
    c.items.push_back(use.values[0].s);
  } else if (f == "removeItem") {
    removeLine(c, lineNamed(c, use));
  } else if (f == "removeIndexedItem") {
    removeLine(c, lineAt(c, use));
  } else if (f == "removeAll") {
    c.items.clear();
    c.selectedItems.clear();
  } else if (f == "selectItem" || f == "selectIndexedItem") {
    selectLine(c, f == "selectItem" ? lineNamed(c, use) : lineAt(c, use));
  } else if (f == "deselectItem") {
    deselect(c, lineNamed(c, use));
  } else if (f == "deselectIndexedItem") {
    deselect(c, lineAt(c, use));
  } else if (f == "deselectAll") {
    c.selectedItems.clear();
  } else {
    return false;
  }
  return true;
}

std::optional<Value> queryTextScrollList(const UiModel& ui, const Control& c,
                                         const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f == "allItems") return Value::makeStringArray(c.items);
  if (f == "numberOfItems") return Value::makeInt(static_cast<long long>(c.items.size()));
  if (f == "numberOfSelectedItems")
    return Value::makeInt(static_cast<long long>(c.selectedItems.size()));
  if (f == "selectItem") {
    std::vector<std::string> lines;
    for (int s : c.selectedItems) lines.push_back(c.items[static_cast<size_t>(s - 1)]);
    return Value::makeStringArray(std::move(lines));
  }
  if (f == "selectIndexedItem") {
    return Value::makeIntArray(
        std::vector<long long>(c.selectedItems.begin(), c.selectedItems.end()));
  }
  return popupQuery(ui, c, flag);
}

}  // namespace

void selectLine(Control& c, size_t line) {
  if (!multiSelect(c)) c.selectedItems.clear();
  deselect(c, line);
  c.selectedItems.push_back(static_cast<int>(line));
}

std::vector<ControlType> listTypes() {
  ControlHooks group;
  group.edit = editTextFieldGrp;
  group.query = queryTextFieldGrp;
  ControlHooks list;
  list.edit = editTextScrollList;
  list.query = queryTextScrollList;
  return {{"textFieldGrp", false, group}, {"textScrollList", false, list}};
}

}  // namespace halodeck::mel::detail
