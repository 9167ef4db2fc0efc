// Lookup and removal of windows and controls in the UI model.
#include "mel/UiModel.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace halodeck::mel {

bool operator==(const Place& a, const Place& b) {
  return a.file == b.file && a.line == b.line && a.procedure == b.procedure &&
         a.procedureFile == b.procedureFile && a.procedureLine == b.procedureLine;
}

bool operator==(const FormAttachment& a, const FormAttachment& b) {
  return a.child == b.child && a.edge == b.edge && a.kind == b.kind && a.offset == b.offset &&
         a.position == b.position && a.other == b.other;
}

bool operator==(const LayoutLine& a, const LayoutLine& b) {
  return a.size == b.size && a.align == b.align && a.attach == b.attach && a.offset == b.offset &&
         a.spacing == b.spacing;
}

// Equality is written out field by field, so a field added to Control takes part in comparisons
// only once it is listed here too.
bool operator==(const Control& a, const Control& b) {
  return a.name == b.name && a.type == b.type && a.parent == b.parent && a.made == b.made &&
         a.visible == b.visible && a.command == b.command && a.docTag == b.docTag &&
         a.label == b.label && a.overlayLabel == b.overlayLabel && a.image == b.image &&
         a.annotation == b.annotation && a.value == b.value && a.floatValue == b.floatValue &&
         a.text == b.text && a.items == b.items && a.selectedItems == b.selectedItems &&
         a.width == b.width && a.height == b.height && a.changeCommand == b.changeCommand &&
         a.onImage == b.onImage && a.offImage == b.offImage && a.attachments == b.attachments &&
         a.divisions == b.divisions && a.columns == b.columns && a.rows == b.rows &&
         a.numberOfColumns == b.numberOfColumns && a.numberOfRows == b.numberOfRows &&
         a.adjustableColumn == b.adjustableColumn && a.tabLabels == b.tabLabels &&
         a.selectedTab == b.selectedTab && a.looks == b.looks;
}

namespace {

// The short name of a '|' path: its last non-empty element.
std::string_view shortNameOf(std::string_view nameOrPath) {
  if (nameOrPath.find('|') == std::string_view::npos) return nameOrPath;  // the usual case
  // Trailing bars are dropped first, then the text after the last remaining bar is taken. For
  // "win|col|btn|", end goes from 12 to 11, the bar is found at 7, begin is 8 and the result is
  // "btn".
  size_t end = nameOrPath.size();
  while (end > 0 && nameOrPath[end - 1] == '|') --end;
  size_t bar = nameOrPath.rfind('|', end == 0 ? 0 : end - 1);
  // A name made only of bars leaves end at 0 and gives an empty view. Without the end == 0 test,
  // begin would pass end and the length below would wrap around.
  size_t begin = (bar == std::string_view::npos || end == 0) ? 0 : bar + 1;
  return nameOrPath.substr(begin, end - begin);
}

std::string shortName(const std::string& nameOrPath) {
  return std::string(shortNameOf(nameOrPath));
}

// Only the last path element is looked up; the parents named in the path are not checked, so
// "x|btn" and "y|btn" find the same entry. The result points into the map and dangles once that
// entry is erased. Being a template, it serves both the const and non-const finders.
template <typename Map>
auto* findIn(Map& map, const std::string& nameOrPath) {
  const std::string_view name = shortNameOf(nameOrPath);
  // Most names are plain; a hashed map needs a string to look up.
  auto it = name.size() == nameOrPath.size() ? map.find(nameOrPath) : map.find(std::string(name));
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

Window* UiModel::findWindow(const std::string& nameOrPath) { return findIn(windows, nameOrPath); }
Control* UiModel::findControl(const std::string& nameOrPath) {
  return findIn(controls, nameOrPath);
}
const Window* UiModel::findWindow(const std::string& nameOrPath) const {
  return findIn(windows, nameOrPath);
}
const Control* UiModel::findControl(const std::string& nameOrPath) const {
  return findIn(controls, nameOrPath);
}

bool UiModel::exists(const std::string& nameOrPath) const {
  return findWindow(nameOrPath) != nullptr || findControl(nameOrPath) != nullptr;
}

// Climbs the parent links until a name is a window. A window's own name yields that window, and a
// chain that breaks or loops yields an empty string.
std::string UiModel::windowHolding(const std::string& nameOrPath) const {
  std::string name = nameOrPath;
  // Each step goes to a parent made before: no more steps than there are controls.
  for (size_t steps = 0; steps <= controls.size(); ++steps) {
    if (const Window* w = findWindow(name)) return w->name;
    const Control* c = findControl(name);
    if (!c) return "";
    name = c->parent;
  }
  return "";
}

// Builds the path from the leaf upwards by putting each parent in front: "btn", then "col|btn",
// then "win|col|btn" once the window is reached.
std::string UiModel::fullPath(const std::string& nameOrPath) const {
  std::string path;
  std::string name = shortName(nameOrPath);
  // Each step goes to a parent made before: no more steps than there are controls.
  for (size_t steps = 0; steps <= controls.size(); ++steps) {
    if (windows.count(name)) return path.empty() ? name : name + "|" + path;
    auto it = controls.find(name);
    // A parent found in neither map ends the climb, and the part of the path built so far is
    // returned.
    if (it == controls.end()) break;
    path = path.empty() ? name : name + "|" + path;
    name = it->second.parent;
  }
  // The path is still empty here only if the first name was unknown; the caller then gets its
  // input back unshortened.
  return path.empty() ? nameOrPath : path;
}

// Expects a short name, since it is compared directly with the stored parents. The result keeps
// creation order, parents before their children, and leaves out parentName itself.
std::vector<std::string> UiModel::descendantsOf(const std::string& parentName) const {
  // Controls are created after their parents, so one pass in creation order
  // collects every level of nesting.
  std::set<std::string> inside{parentName};
  std::vector<std::string> out;
  for (const std::string& name : creationOrder) {
    auto it = controls.find(name);
    if (it == controls.end() || name == parentName) continue;
    if (inside.count(it->second.parent)) {
      inside.insert(name);
      out.push_back(name);
    }
  }
  return out;
}

std::vector<const Control*> UiModel::controlsIn(const std::string& windowName) const {
  std::vector<const Control*> out;
  for (const std::string& name : descendantsOf(shortName(windowName))) {
    // The at() call cannot throw, because descendantsOf returns only names it has just found in
    // controls.
    out.push_back(&controls.at(name));
  }
  return out;
}

// Removes a window or control with everything nested in it. An unknown name returns false and
// changes nothing.
bool UiModel::remove(const std::string& nameOrPath) {
  std::string name = shortName(nameOrPath);
  bool isWindow = windows.count(name) != 0;
  if (!isWindow && controls.count(name) == 0) return false;
  // Must run before the erasing below, because the descendants are found through the parent fields
  // of entries still in controls.
  std::vector<std::string> doomed = descendantsOf(name);
  doomed.push_back(name);
  std::set<std::string> gone(doomed.begin(), doomed.end());
  for (const std::string& d : doomed) controls.erase(d);
  if (isWindow) windows.erase(name);
  creationOrder.erase(std::remove_if(creationOrder.begin(), creationOrder.end(),
                                     [&](const std::string& n) { return gone.count(n) != 0; }),
                      creationOrder.end());
  // Erasing returns the next iterator, so the loop header has no increment of its own.
  for (auto it = radioCollections.begin(); it != radioCollections.end();) {
    it = gone.count(it->second.parent) || it->second.parent == name ? radioCollections.erase(it)
                                                                    : std::next(it);
  }
  structureChanged();
  // A current parent that was just removed is reset, so that it does not go on naming something no
  // longer in the model.
  if (gone.count(currentParent)) currentParent.clear();
  if (gone.count(currentMenuParent)) currentMenuParent.clear();
  return true;
}

}  // namespace halodeck::mel
