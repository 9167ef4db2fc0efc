// The UI model that MEL commands act on: windows, controls, option variables, the
// recent-command queue. Plain data, read directly by tests and the viewer.
#pragma once

#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Scene.h"
#include "Value.h"

namespace halodeck::mel {

// Where a script made something: the file and line of the statement that made it.
// When that statement ran inside a procedure, `line` is the line of the outermost
// procedure call in the file (where the script's own statement stands) and the
// procedure's name and the line of the command inside it are given as well.
struct Place {
  std::string file;  // "" when the MEL had no file (typed, or run by a plug-in)
  int line = 0;      // 0 when unknown
  std::string procedure;
  std::string procedureFile;
  int procedureLine = 0;
};

struct Window {
  std::string name;
  int top = 0;
  int left = 0;
  int width = 100;
  int height = 100;
  std::string title;
  bool shown = false;  // set by showWindow
  Place made;          // where it was created
  // Looks-only flags (-sizeable, -titleBar, ...) by long flag name, as last set.
  std::map<std::string, Value> looks;
};

// One edge of a form layout's child tied to the form, a position or another child.
struct FormAttachment {
  enum Kind { ToForm, ToPosition, ToControl, Free };
  std::string child;  // short name of the child whose edge this is
  std::string edge;   // "top", "left", "bottom" or "right"
  Kind kind = ToForm;
  int offset = 0;     // pixels away from what the edge is tied to
  int position = 0;   // ToPosition: the edge stands at position / divisions of the form
  std::string other;  // ToControl: the child whose facing edge this one follows
};

// One column (or row) of a row or row-column layout, as its flags set it: the
// -columnWidth/-cw1..6 (or -rowHeight), -columnAlign/-cl1..6, -columnAttach/-ct1..6
// with -columnOffset/-co1..6, and -columnSpacing (or -rowSpacing) before it.
struct LayoutLine {
  int size = 0;        // width of a column, height of a row; 0: its child's own
  std::string align;   // "left", "center", "right"
  std::string attach;  // "left", "right", "both" ("top", "bottom" for rows)
  int offset = 0;      // pixels from the attached side(s)
  int spacing = 0;     // pixels before this column or row
};

struct Control {
  std::string name;    // short name, unique in this model
  std::string type;    // "iconTextButton", "picture", "symbolCheckBox", "columnLayout", ...
  std::string parent;  // short name of the window or layout holding it
  Place made;          // where it was created
  bool visible = true;
  std::string command;       // -command / -c
  std::string docTag;        // -docTag / -dtg
  std::string label;         // -label / -l
  std::string overlayLabel;  // -imageOverlayLabel / -iol
  std::string image;         // -image / -image1 / -i
  std::string annotation;    // -annotation / -ann
  int value = 0;             // -value / -v (check boxes, intField); -select (option menus)
  double floatValue = 0.0;   // -value / -v of a floatField
  std::string text;          // -text / -tx of a textField or textFieldGrp
  // A text scroll list's lines (-append) and the 1-based indices of those selected,
  // in the order they were selected.
  std::vector<std::string> items;
  std::vector<int> selectedItems;
  int width = 0;
  int height = 0;
  std::string changeCommand;  // -changeCommand / -cc (check boxes)
  std::string onImage;        // -onImage / -oni
  std::string offImage;       // -offImage / -ofi
  // Form layouts: how each child's edges are attached (formLayout -attach...), in
  // the order given; a later attachment of the same child and edge replaces it.
  std::vector<FormAttachment> attachments;
  int divisions = 100;  // -numberOfDivisions: the scale of -attachPosition
  // Row and row-column layouts (and the groups): the columns set by -columnWidth,
  // -cw1..6, -columnAlign, -cl1..6, -columnAttach, -ct1..6, by 1-based index.
  std::map<int, LayoutLine> columns;
  std::map<int, LayoutLine> rows;  // rowColumnLayout: -rowHeight, -rowSpacing, ...
  int numberOfColumns = 0;         // -numberOfColumns / -nc; 0: as many as children
  int numberOfRows = 0;            // rowColumnLayout -numberOfRows / -nr
  int adjustableColumn = 0;        // -adjustableColumn / -adj: the column that takes the rest
  // Tab layouts: each tab's label by child name (-tabLabel), and the tab shown
  // (-selectTabIndex, 1-based; 0 until a child is made: then the first).
  std::map<std::string, std::string> tabLabels;
  int selectedTab = 0;
  // Looks-only flags (-style, -flat, -font, ...) by long flag name, as last set.
  std::map<std::string, Value> looks;
};

// The same, field by field: what the viewer compares to tell that a window's
// drawing cannot have changed. A field added to one of these is compared there too.
bool operator==(const Place& a, const Place& b);
bool operator==(const FormAttachment& a, const FormAttachment& b);
bool operator==(const LayoutLine& a, const LayoutLine& b);
bool operator==(const Control& a, const Control& b);

// What the host remembers of a named window when it is deleted (windowPref): a
// window made again under the same name takes this place and size over the ones
// its -tlc and -wh give, until `windowPref -remove` forgets it.
struct WindowPref {
  int top = 0;
  int left = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;  // -maximized: kept and queried; the simulator has no maximized windows
};

// Lengths and places in pixels are held within kMaxPixels either way (far beyond
// any screen), and a grid layout to kMaxGridLines columns or rows, so that the
// layout's sums of them cannot overflow an int whatever sizes a script gives.
constexpr int kMaxPixels = 1 << 24;
constexpr int kMaxGridLines = 1 << 12;

inline int clampPixels(long long v) {
  return static_cast<int>(v < -kMaxPixels ? -kMaxPixels : (v > kMaxPixels ? kMaxPixels : v));
}

// Any other int a flag gives (a control's value, a count), held within an int.
inline int clampInt(long long v) {
  return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

// A control's place within its window, in pixels from the window's top-left corner.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct OptionVar {
  Value value;  // Int, Float or String (or an array)
};

struct RecentCommand {
  std::string command;
  std::string label;
};

// An answer for the next modal dialog, scripted by a scenario (simDialogAnswer).
struct DialogAnswer {
  std::string button;    // the button pressed, or the dismiss string
  std::string text;      // promptDialog: what the field holds
  bool hasText = false;  // false: the field keeps its -text
};

// A dialog as it was put up and answered, for tests and the output.
struct ShownDialog {
  std::string command;  // "confirmDialog" or "promptDialog"
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::string answer;  // what the command returned
};

// Modal dialogs. Nobody sits at the simulator to answer them: each takes the next
// scripted answer, or else gives its default button.
struct Dialogs {
  std::deque<DialogAnswer> answers;  // for the next dialogs, in order
  std::string promptText;            // promptDialog -query -text: the last prompt's field
  std::vector<ShownDialog> shown;
};

// The kinds of control types: layouts hold controls; menus (menu, popupMenu and
// the items in them) hold menu items and are not placed by any layout.
bool isLayoutType(std::string_view type);
bool isMenuType(std::string_view type);
// Controls that hold menu items: menus, popup menus, option menus, sub-menu items.
bool holdsMenuItems(const Control& c);

class UiModel {
 public:
  // std::less<> finds a name without building a string of it. Controls are
  // many and looked up by every command on them, so they are hashed.
  std::map<std::string, Window, std::less<>> windows;
  std::unordered_map<std::string, Control> controls;
  std::map<std::string, OptionVar, std::less<>> optionVars;
  std::map<std::string, WindowPref, std::less<>> windowPrefs;  // by window name
  std::vector<RecentCommand> recentCommands;
  Scene scene;  // what the scene commands (polyCube, ls, select, delete) act on
  Dialogs dialogs;

  // Lookup by short name or by a '|'-separated path whose last element is the name.
  Window* findWindow(const std::string& nameOrPath);
  Control* findControl(const std::string& nameOrPath);
  const Window* findWindow(const std::string& nameOrPath) const;
  const Control* findControl(const std::string& nameOrPath) const;

  // Windows in name order; controls of a window (direct and nested) in creation order.
  std::vector<const Control*> controlsIn(const std::string& windowName) const;

  // The whole path of a window or control as the host writes it: the window, each
  // layout (or menu) holding it, and its own name, joined by '|' ("Win|form1|OK").
  // The name as given when it is neither.
  std::string fullPath(const std::string& nameOrPath) const;

  // The window that holds the window, layout or control named, directly or nested;
  // "" when there is none (the name is unknown, or its parents lead nowhere).
  std::string windowHolding(const std::string& nameOrPath) const;

  // True when a window or control has this short name (or '|' path).
  bool exists(const std::string& nameOrPath) const;
  // Deletes a window or control and everything it holds; false when not found.
  // The current parent (and the current menu) falls back to "" when it is deleted.
  bool remove(const std::string& nameOrPath);
  // Short names of the controls held by `parentName`, directly or nested, in
  // creation order.
  std::vector<std::string> descendantsOf(const std::string& parentName) const;

  // The size a control that is not a layout takes by itself, when the caller knows
  // it better than the model (the viewer knows how big its images are): nullopt
  // leaves it to the model's natural size for the control's type.
  using NaturalSize = std::function<std::optional<Rect>(const Control&)>;

  // Where a control stands in its window, laid out as the host lays out its
  // parents (UiLayout.cpp says how each layout places its children): a column
  // layout stacks its children from the top, a row layout sets them side by side
  // in its columns, a row-column layout in a grid, a form layout places each by
  // its attachments; a frame, tab, scroll or menu-bar layout holds its child below
  // its title, tabs or menu bar. A hidden child takes no room; it is given the
  // place it would take. A layout fills the window (below its menu bar) and takes
  // the width of a column and the height of a row; elsewhere it is as big as what
  // it holds. A control's size is its -width/-height, or else its type's natural
  // size (32 x 32 for icon buttons, pictures and symbol check boxes; text-sized
  // buttons, text, fields and menus). Empty for a name that is not a control, and
  // for menus and their items, which no layout places.
  std::optional<Rect> controlRect(const std::string& nameOrPath,
                                  const NaturalSize& naturalSize = {}) const;
  // Every control of a window that shows, with its rectangle: it and every layout
  // holding it visible, in the selected tab of a tab layout and not in a collapsed
  // frame; menus apart. Parents come before their children.
  std::vector<std::pair<const Control*, Rect>> shownControls(
      const std::string& windowName, const NaturalSize& naturalSize = {}) const;
  // The height of the menu bar at the top of a window or menu-bar layout: 0 when it
  // holds no menu or hides its menu bar (-menuBarVisible 0).
  int menuBarHeight(const std::string& windowOrLayout) const;
  // The controls whose parent is `parentName`, in creation order.
  std::vector<const Control*> childrenOf(const std::string& parentName) const;
  // The same, from an index of every parent's children that is made once and kept
  // until the controls change (structureChanged()), so that laying out or drawing
  // a window costs what the window holds, not what the whole model holds.
  const std::vector<const Control*>& children(const std::string& parentName) const;
  // Said by whatever makes, deletes or reorders controls (creationOrder).
  void structureChanged() { ++structure_; }
  // Said once a control has been made and added last to creationOrder: the
  // indexes take it in as they stand.
  void controlAdded(const Control& c);
  // The children of `parentName` that layouts place (not menus) and that are
  // visible, in creation order: kept up to date by setVisible, so that what a
  // window shows is found without looking at what it hides.
  const std::vector<const Control*>& shownChildren(const std::string& parentName) const;
  // Shows or hides a control (-visible). Every change of Control::visible of a
  // control in the model goes through here.
  void setVisible(Control& c, bool visible);
  // The attachment of `child`'s edge in the form layout `form` (the last given
  // wins), or null; from an index per form kept as its attachments are added.
  const FormAttachment* attachmentOf(const Control& form, const std::string& child,
                                     const std::string& edge) const;

  // The parent new controls are created in ("" when no window is open).
  std::string currentParent;
  // The menu new menu items are created in (setParent -menu): the last menu,
  // popup menu, option menu or sub-menu item made, "" for none.
  std::string currentMenuParent;
  // Radio collections (radioCollection), by name: the radio button chosen in each
  // ("" for none yet) and the window or layout it was made in ("" for none), with
  // which it goes; and the one new radio buttons join.
  struct RadioCollection {
    std::string chosen;
    std::string parent;
  };
  std::map<std::string, RadioCollection, std::less<>> radioCollections;
  std::string currentRadioCollection;
  // windowPref -enableAll: when off, a window made again does not take the
  // place and size kept for it.
  bool windowPrefsEnabled = true;
  std::vector<std::string> creationOrder;  // control names in creation order

 private:
  unsigned long long structure_ = 0;
  // children(): for this model, at this structure_ and this many controls.
  mutable std::unordered_map<std::string, std::vector<const Control*>> childIndex_;
  // shownChildren(): per parent, and each control's place among its parent's
  // children that layouts place.
  mutable std::unordered_map<std::string, std::vector<const Control*>> shownIndex_;
  mutable std::unordered_map<const Control*, size_t> ordinal_;
  mutable std::unordered_map<std::string, size_t> placedCount_;  // per parent
  mutable const UiModel* indexedModel_ = nullptr;
  mutable unsigned long long indexedStructure_ = 0;
  mutable size_t indexedCount_ = 0;
  // attachmentOf(): per form, its attachments indexed so far and, by child and
  // edge, the place of the last one in Control::attachments.
  struct AttachmentIndex {
    size_t indexed = 0;
    std::map<std::pair<std::string, std::string>, size_t> last;
  };
  mutable std::unordered_map<std::string, AttachmentIndex> attachmentIndex_;
};

}  // namespace halodeck::mel
