// The layouts beyond column, row and form layouts: frameLayout, rowColumnLayout,
// scrollLayout, tabLayout and menuBarLayout; and what every layout keeps of its
// own: the columns of row layouts (the numbered flags -cw1..6, -cl1..6, -ct1..6,
// -co1..6, -ad1..6 and the repeatable -columnWidth, -columnAlign, -columnAttach),
// a tab layout's labels and selected tab, and the -childArray query.
//
// Where each layout puts its children is UiLayout.cpp's.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "CommandErrors.h"
#include "ControlTypes.h"

namespace halodeck::mel::detail {

namespace {

// Edits and answers queries for what layouts keep of their own: row and column lines, tab labels
// and selection, menu order and child lists. layoutTypes and ringLayoutHooks at the end tie these
// functions to the layout names as hooks. An edit function returns false for a flag it does not
// handle; a query function passes such a flag to layoutQuery, which ends in popupQuery. The
// functions read flag values by position and type without checking, so they rely on parseFlags
// having converted them to the flag's row.
std::string flagName(const FlagUse& use) { return "-" + std::string(use.flagDef->longName); }

// A column or row number as a flag gives it: from 1.
int lineIndex(const FlagUse& use, const Value& v) {
  // The range is checked on the long long, so the cast to int below cannot lose anything.
  if (v.i < 1 || v.i > 1000) {
    fail("flag " + flagName(use) + ": column and row numbers run from 1 to 1000, got " +
         std::to_string(v.i));
  }
  return static_cast<int>(v.i);
}

// Returns the caller's own string, so `word` must outlive the result. The list of choices is
// complete by the time it is needed, since the loop reaches the failure only after trying every
// word.
const std::string& checkedWord(const FlagUse& use, const std::string& word,
                               std::initializer_list<const char*> allowed) {
  std::string choices;
  for (const char* a : allowed) {
    if (word == a) return word;
    choices += std::string(choices.empty() ? "" : ", ") + a;
  }
  fail("flag " + flagName(use) + " needs one of " + choices + ", got \"" + word + "\"");
}

const std::string& alignment(const FlagUse& use, const std::string& word) {
  return checkedWord(use, word, {"left", "center", "right"});
}

const std::string& columnSide(const FlagUse& use, const std::string& word) {
  return checkedWord(use, word, {"left", "right", "both"});
}

const std::string& rowSide(const FlagUse& use, const std::string& word) {
  return checkedWord(use, word, {"top", "bottom", "both"});
}

// "columnWidth3" -> ("columnWidth", 3); a name without a number -> (name, 0).
std::pair<std::string_view, int> numbered(std::string_view name) {
  // Only one digit from 1 to 6 is split off: "columnAlign6" gives ("columnAlign", 6), while
  // "columnAlign7" comes back whole with 0.
  if (!name.empty() && name.back() >= '1' && name.back() <= '6') {
    return {name.substr(0, name.size() - 1), name.back() - '0'};
  }
  return {name, 0};
}

// ---- tab layouts

std::vector<const Control*> tabsOf(const UiModel& ui, const Control& tabs) {
  // Menus parented to the layout are not tabs. Every tab number here is a place in this filtered
  // list, from 1.
  std::vector<const Control*> out;
  for (const Control* c : ui.childrenOf(tabs.name)) {
    if (!isMenuType(c->type)) out.push_back(c);
  }
  return out;
}

const Control& tabChild(const UiModel& ui, const Control& tabs, const FlagUse& use,
                        const std::string& name) {
  const Control* c = ui.findControl(name);
  // Only a direct child counts; a control deeper inside a tab is refused.
  if (!c || c->parent != tabs.name || isMenuType(c->type)) {
    fail("flag " + flagName(use) + " of \"tabLayout\": \"" + name + "\" is not a child of \"" +
         tabs.name + "\"");
  }
  return *c;
}

int tabIndex(const UiModel& ui, const Control& tabs, const FlagUse& use, long long index) {
  const size_t n = tabsOf(ui, tabs).size();
  // With no tabs, every index is refused.
  if (index < 1 || static_cast<size_t>(index) > n) {
    fail("flag " + flagName(use) + " of \"tabLayout\": \"" + tabs.name + "\" has " +
         std::to_string(n) + (n == 1 ? " tab" : " tabs") + ", so tab " + std::to_string(index) +
         " is out of range");
  }
  return static_cast<int>(index);
}

bool editTabs(UiModel& ui, Control& c, const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  const std::vector<Value>& v = use.values;
  if (f == "tabLabel") {
    // Labels are kept under the child's name, not its position, so a label stays with its tab when
    // the order changes.
    c.tabLabels[tabChild(ui, c, use, v[0].s).name] = v[1].s;
  } else if (f == "tabLabelIndex") {
    const int k = tabIndex(ui, c, use, v[0].i);
    c.tabLabels[tabsOf(ui, c)[static_cast<size_t>(k - 1)]->name] = v[1].s;
  } else if (f == "selectTab") {
    const std::string& name = tabChild(ui, c, use, v[0].s).name;
    const std::vector<const Control*> tabs = tabsOf(ui, c);
    for (size_t k = 0; k < tabs.size(); ++k) {
      // The selection is stored as a number from 1, so the third tab is kept as 3.
      if (tabs[k]->name == name) c.selectedTab = static_cast<int>(k) + 1;
    }
  } else if (f == "selectTabIndex") {
    c.selectedTab = tabIndex(ui, c, use, v[0].i);
  } else {
    return false;
  }
  return true;
}

std::optional<Value> queryTabs(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  const std::vector<const Control*> tabs = tabsOf(ui, c);
  // The stored number may not fit the tabs present now: with three tabs, a selectedTab of 0 or 5
  // reads as 1. Without tabs the answer is 0. The stored number itself is left alone.
  const int selected = tabs.empty() ? 0
                       : c.selectedTab >= 1 && static_cast<size_t>(c.selectedTab) <= tabs.size()
                           ? c.selectedTab
                           : 1;
  if (f == "tabLabel" || f == "tabLabelIndex") {
    std::vector<std::string> labels;
    for (const Control* t : tabs) {
      auto label = c.tabLabels.find(t->name);
      // A tab without a label of its own shows its control name, so the array has one entry per
      // tab.
      labels.push_back(label == c.tabLabels.end() ? t->name : label->second);
    }
    return Value::makeStringArray(std::move(labels));
  }
  if (f == "selectTab")
    return Value::makeString(selected ? tabs[static_cast<size_t>(selected - 1)]->name : "");
  if (f == "selectTabIndex") return Value::makeInt(selected);
  return layoutQuery(ui, c, flag);
}

// ---- menu-bar layouts

std::vector<const Control*> menusOf(const UiModel& ui, const Control& bar) {
  std::vector<const Control*> out;
  for (const Control* c : ui.childrenOf(bar.name)) {
    if (c->type == "menu") out.push_back(c);
  }
  return out;
}

bool editMenuBar(UiModel& ui, Control& c, const FlagUse& use) {
  if (use.flagDef->longName != "menuIndex") return false;
  const std::string& name = use.values[0].s;
  const Control* menu = ui.findControl(name);
  if (!menu || menu->parent != c.name || menu->type != "menu") {
    fail("flag -menuIndex of \"menuBarLayout\": \"" + name + "\" is not a menu of \"" + c.name +
         "\"");
  }
  // Moves the menu to that place among the bar's menus (from 0), in creation order.
  std::vector<const Control*> menus = menusOf(ui, c);
  // The menu was just found to be one of the bar's, so the list has at least one entry and the
  // upper bound is never below 0.
  const long long wanted =
      std::clamp<long long>(use.values[1].i, 0, static_cast<long long>(menus.size()) - 1);
  std::vector<std::string>& order = ui.creationOrder;
  const std::string moving = menu->name;
  order.erase(std::find(order.begin(), order.end(), moving));
  // The menu is taken out of both lists first, so `wanted` is its final place. With A, B, C,
  // moving A to 2 leaves B, C and puts it after C; moving C to 0 leaves A, B and puts it before A.
  // An only menu goes to the end of the whole order.
  menus.erase(std::find(menus.begin(), menus.end(), menu));
  // Looked up after the erase above, which invalidates iterators into `order`. Other controls keep
  // their order among themselves.
  auto at = static_cast<size_t>(wanted) < menus.size()
                ? std::find(order.begin(), order.end(), menus[static_cast<size_t>(wanted)]->name)
                : (menus.empty() ? order.end()
                                 : std::find(order.begin(), order.end(), menus.back()->name) + 1);
  order.insert(at, moving);
  // The creation order was changed directly, so the model has to be told.
  ui.structureChanged();
  return true;
}

std::optional<Value> queryMenuBar(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f == "menuArray" || f == "numberOfMenus") {
    std::vector<std::string> names;
    for (const Control* m : menusOf(ui, c)) names.push_back(m->name);
    if (f == "numberOfMenus") return Value::makeInt(static_cast<long long>(names.size()));
    return Value::makeStringArray(std::move(names));
  }
  return layoutQuery(ui, c, flag);
}

// ---- scroll layouts

std::optional<Value> queryScroll(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f == "scrollAreaWidth" || f == "scrollAreaHeight") {
    // The part of the layout that shows what it holds: its place less the scroll
    // bar across it (-verticalScrollBarThickness takes from the width), 16 pixels
    // unless set.
    const bool across = f == "scrollAreaWidth";
    auto thickness =
        c.looks.find(across ? "verticalScrollBarThickness" : "horizontalScrollBarThickness");
    const long long bar = thickness == c.looks.end() ? 16 : thickness->second.asInt();
    std::optional<Rect> r = ui.controlRect(c.name);
    const long long size = r ? (across ? r->width : r->height) : 0;
    // A width of 200 with the default bar gives 184. The floor of 0 covers a layout narrower than
    // its bar, and one without a rectangle.
    return Value::makeInt(std::max(0LL, size - bar));
  }
  return layoutQuery(ui, c, flag);
}

// Fits editColumns to the signature of an edit hook, which also receives the model.
bool editLayoutColumns(UiModel&, Control& c, const FlagUse& use) { return editColumns(c, use); }

std::optional<Value> queryRow(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  if (flag.longName == "numberOfColumns") return Value::makeInt(c.numberOfColumns);
  if (flag.longName == "numberOfRows") return Value::makeInt(c.numberOfRows);
  return layoutQuery(ui, c, flag);
}

}  // namespace

// Handles two forms of flag. A numbered one gives a value for each of the first N columns; a plain
// one such as -columnWidth names its line first and then what to set on it. Words and line numbers
// are checked as they are applied, and a bad one makes the command fail.
bool editColumns(Control& c, const FlagUse& use) {
  const auto [base, count] = numbered(use.flagDef->longName);
  const std::vector<Value>& v = use.values;
  if (count > 0) {  // -cwN, -clN, -ctN, -coN: the first N columns; -adN: which adjusts
    // Here the digit does not pick the column, the value does: -adjustableColumn3 2 makes column 2
    // adjustable.
    if (base == "adjustableColumn") {
      c.adjustableColumn = lineIndex(use, v[0]);
      return true;
    }
    // Values go to columns in order: -columnWidth3 50 60 70 sets columns 1, 2 and 3.
    for (size_t k = 0; k < v.size(); ++k) {
      LayoutLine& line = c.columns[static_cast<int>(k) + 1];
      // A negative width becomes 0, while the offset below has no such floor.
      if (base == "columnWidth") line.size = std::max(0, clampPixels(v[k].i));
      else if (base == "columnAlign") line.align = alignment(use, v[k].s);
      else if (base == "columnAttach") line.attach = columnSide(use, v[k].s);
      else if (base == "columnOffset") line.offset = clampPixels(v[k].i);
      else return false;
    }
    return true;
  }
  if (base == "numberOfColumns" || base == "numberOfRows") {
    if (v[0].i < 1)
      fail("flag " + flagName(use) + " needs a number from 1, got " + std::to_string(v[0].i));
    (base == "numberOfColumns" ? c.numberOfColumns : c.numberOfRows) =
        static_cast<int>(std::min<long long>(v[0].i, kMaxGridLines));
    return true;
  }
  if (base == "adjustableColumn") {
    // 0 is accepted here, unlike in the numbered form, and stored as it is; any other number must
    // pass lineIndex.
    c.adjustableColumn = v[0].i == 0 ? 0 : lineIndex(use, v[0]);
    return true;
  }
  // rfind with position 0 tests for a prefix only.
  const bool row = base.rfind("row", 0) == 0;
  if (!row && base.rfind("column", 0) != 0) return false;
  std::string_view what = base.substr(row ? 3 : 6);  // "Width", "Align", "Attach", ...
  // Checked before the line is looked up, so that another flag that merely starts with "row" or
  // "column" is declined without failing on its first value or touching a line.
  if (what != "Width" && what != "Height" && what != "Align" && what != "Attach" &&
      what != "Offset" && what != "Spacing") {
    return false;
  }
  LayoutLine& line = (row ? c.rows : c.columns)[lineIndex(use, v[0])];
  // Width and height share one field, since a line has a size in one direction only: columns
  // across, rows down.
  if (what == "Width" || what == "Height") line.size = std::max(0, clampPixels(v[1].i));
  else if (what == "Spacing") line.spacing = std::max(0, clampPixels(v[1].i));
  else if (what == "Align")
    line.align = row ? checkedWord(use, v[1].s, {"top", "center", "bottom"})
                     : alignment(use, v[1].s);
  else {  // Attach and Offset: a side, then pixels
    // -columnAttach 2 "left" 5 gives column 2 the side "left" and an offset of 5. The side is
    // checked first, so a wrong word leaves both fields as they were.
    line.attach = row ? rowSide(use, v[1].s) : columnSide(use, v[1].s);
    line.offset = clampPixels(v[2].i);
  }
  return true;
}

std::optional<Value> layoutQuery(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f == "childArray" || f == "numberOfChildren") {
    std::vector<std::string> names;
    for (const Control* k : ui.childrenOf(c.name)) {
      // Menus are left out for both flags, so numberOfChildren equals the length of childArray.
      if (!isMenuType(k->type)) names.push_back(k->name);
    }
    if (f == "numberOfChildren") return Value::makeInt(static_cast<long long>(names.size()));
    return Value::makeStringArray(std::move(names));
  }
  return popupQuery(ui, c, flag);
}

namespace {

// A layout that only holds its children; one with numbered columns (and rows).
ControlHooks holderHooks() {
  // Sets no edit hook: these layouts have no flags of their own to edit here.
  ControlHooks holder;
  holder.query = layoutQuery;
  return holder;
}

ControlHooks columnsHooks() {
  ControlHooks columns;
  columns.edit = editLayoutColumns;
  columns.query = queryRow;
  return columns;
}

}  // namespace

// Of these three only rowLayout has columns to edit; the other two just answer the child queries.
std::vector<ControlType> ringLayoutHooks() {
  return {{"columnLayout", true, holderHooks()},
          {"formLayout", true, holderHooks()},
          {"rowLayout", true, columnsHooks()}};
}

// rowColumnLayout shares its hooks with rowLayout, so queryRow and editColumns serve both and a
// change to either affects the two layouts. The tab, scroll and menu bar hooks each end in
// layoutQuery, so the child queries work for every type listed.
std::vector<ControlType> layoutTypes() {
  const ControlHooks holder = holderHooks();
  const ControlHooks grid = columnsHooks();
  ControlHooks tabs;
  tabs.edit = editTabs;
  tabs.query = queryTabs;
  ControlHooks scroll;
  scroll.query = queryScroll;
  ControlHooks bar;
  bar.edit = editMenuBar;
  bar.query = queryMenuBar;
  return {
      {"frameLayout", true, holder},  {"rowColumnLayout", true, grid},
      {"scrollLayout", true, scroll}, {"tabLayout", true, tabs},
      {"menuBarLayout", true, bar},
  };
}

}  // namespace halodeck::mel::detail
