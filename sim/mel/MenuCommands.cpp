// Menus: menu (in a window's menu bar or a menu-bar layout), popupMenu (on a
// control or layout), and menuItem (in the current menu: the last menu, popup
// menu, option menu or sub-menu item made, or the one `setParent -menu` chose).
//
// Menus are controls of the UI model that no layout places: a menu's parent is
// the window or menu-bar layout whose bar shows it, a popup menu's the control it
// pops up on, an item's the menu that holds it. Making a menu makes it the
// current menu; the current layout stays as it was.
#include <algorithm>
#include <string>
#include <string_view>

#include "CommandErrors.h"
#include "ControlTypes.h"

namespace halodeck::mel::detail {

namespace {

// A window that shows a menu bar: made with -menuBar true.
bool hasMenuBar(const Window& w) {
  auto it = w.looks.find("menuBar");
  return it != w.looks.end() && it->second.asInt() != 0;
}

// menu: -parent names a window or menu-bar layout; else the menu goes into the
// nearest menu-bar layout holding the current layout, or its window's menu bar.
std::string menuParent(UiModel& ui, const ParsedFlags& p, const std::string& name) {
  std::string at = ui.currentParent;
  if (const FlagUse* use = p.last("parent")) at = use->values[0].s;
  for (size_t steps = 0; steps <= ui.controls.size(); ++steps) {
    if (const Window* w = ui.findWindow(at)) {
      if (!hasMenuBar(*w)) {
        fail("window \"" + w->name + "\" has no menu bar for the menu \"" + name +
             "\": make the window with -menuBar true");
      }
      return w->name;
    }
    const Control* c = ui.findControl(at);
    if (!c) break;
    if (c->type == "menuBarLayout") return c->name;
    if (p.has("parent")) {
      fail("parent \"" + at + "\" of the menu \"" + name + "\" is a " + c->type +
           ", not a window or menuBarLayout");
    }
    at = c->parent;
  }
  if (p.has("parent"))
    fail("parent \"" + at + "\" not found (it must be a window or menuBarLayout)");
  fail("no window to hold the menu \"" + name + "\"");
}

// popupMenu: on the control -parent names, else on the current layout.
std::string popupParent(UiModel& ui, const ParsedFlags& p, const std::string& name) {
  if (const FlagUse* use = p.last("parent")) {
    const std::string& wanted = use->values[0].s;
    if (const Control* c = ui.findControl(wanted); c && !isMenuType(c->type)) return c->name;
    if (const Window* w = ui.findWindow(wanted)) return w->name;
    if (!ui.findControl(wanted) && lenientParent(ui, wanted, name)) return ui.currentParent;
    fail("parent \"" + wanted + "\" of the popup menu \"" + name +
         "\" not found (it must be a control)");
  }
  if (ui.currentParent.empty() || !ui.exists(ui.currentParent)) {
    fail("no control or layout to hold the popup menu \"" + name + "\"");
  }
  return ui.currentParent;
}

// menuItem: in the menu -parent names, else in the current menu.
std::string itemParent(UiModel& ui, const ParsedFlags& p, const std::string& name) {
  std::string wanted = ui.currentMenuParent;
  if (const FlagUse* use = p.last("parent")) wanted = use->values[0].s;
  const Control* menu = wanted.empty() ? nullptr : ui.findControl(wanted);
  if (!menu && p.has("parent"))
    fail("menu \"" + wanted + "\" not found for the menu item \"" + name + "\"");
  if (!menu) fail("no menu to hold the menu item \"" + name + "\": make a menu first");
  if (!holdsMenuItems(*menu)) {
    fail("\"" + menu->name + "\" is a " + menu->type + ", which holds no menu items");
  }
  if (const FlagUse* after = p.last("insertAfter"); after && !after->values[0].s.empty()) {
    const Control* before = ui.findControl(after->values[0].s);
    if (!before || before->parent != menu->name) {
      fail("flag -insertAfter of \"menuItem\": \"" + after->values[0].s +
           "\" is not an item of \"" + menu->name + "\"");
    }
  }
  return menu->name;
}

void becomesCurrentMenu(UiModel& ui, Control& c) { ui.currentMenuParent = c.name; }

// A new item stands last in its menu, or where -insertAfter puts it: after the
// item named, or first for "".
void itemMade(UiModel& ui, Control& c) {
  auto looks = c.looks.find("insertAfter");
  if (looks != c.looks.end()) {
    const std::string after = looks->second.asString();
    std::vector<std::string>& order = ui.creationOrder;
    order.erase(std::find(order.begin(), order.end(), c.name));
    std::vector<const Control*> items = ui.childrenOf(c.parent);
    auto at = order.end();
    if (after.empty()) {
      if (!items.empty()) at = std::find(order.begin(), order.end(), items.front()->name);
    } else {
      const Control* before = ui.findControl(after);  // an item of this menu: itemParent checked
      at = std::find(order.begin(), order.end(), before->name) + 1;
    }
    order.insert(at, c.name);
    ui.structureChanged();
    c.looks.erase(looks);
  }
  auto sub = c.looks.find("subMenu");
  if (sub != c.looks.end() && sub->second.asInt() != 0) ui.currentMenuParent = c.name;
}

std::optional<Value> queryHolder(const UiModel& ui, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  if (f == "itemArray" || f == "numberOfItems") {
    std::vector<std::string> names;
    for (const Control* k : ui.childrenOf(c.name)) {
      if (k->type == "menuItem") names.push_back(k->name);
    }
    if (f == "numberOfItems") return Value::makeInt(static_cast<long long>(names.size()));
    return Value::makeStringArray(std::move(names));
  }
  return std::nullopt;
}

bool editHolder(UiModel& ui, Control& c, const FlagUse& use) {
  if (use.flagDef->longName != "deleteAllItems") return false;
  deleteItems(ui, c.name);
  return true;
}

std::optional<Value> queryItem(const UiModel&, const Control& c, const FlagSpec& flag) {
  const std::string_view f = flag.longName;
  // Whether the item was made as a check box, radio button or option box.
  if (f == "isCheckBox") return Value::makeInt(c.looks.count("checkBox") ? 1 : 0);
  if (f == "isRadioButton") return Value::makeInt(c.looks.count("radioButton") ? 1 : 0);
  if (f == "isOptionBox") {
    auto it = c.looks.find("optionBox");
    return Value::makeInt(it != c.looks.end() && it->second.asInt() != 0 ? 1 : 0);
  }
  return std::nullopt;
}

}  // namespace

void deleteItems(UiModel& ui, const std::string& menu) {
  std::vector<std::string> doomed;
  for (const Control* k : ui.childrenOf(menu)) {
    if (k->type == "menuItem") doomed.push_back(k->name);
  }
  for (const std::string& name : doomed) ui.remove(name);
}

std::vector<ControlType> menuTypes() {
  ControlHooks menu;
  menu.parent = menuParent;
  menu.made = becomesCurrentMenu;
  menu.edit = editHolder;
  menu.query = queryHolder;
  ControlHooks popup = menu;
  popup.parent = popupParent;
  ControlHooks item;
  item.parent = itemParent;
  item.made = itemMade;
  item.query = queryItem;
  return {{"menu", false, menu}, {"popupMenu", false, popup}, {"menuItem", false, item}};
}

}  // namespace halodeck::mel::detail
