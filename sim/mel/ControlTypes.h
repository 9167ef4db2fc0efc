// The control, layout and menu types beyond those of the ring's windows (button,
// text, fields, frame and tab layouts, menus, ...), and the hooks through which the
// shared create, edit and query handling of UiCommands.cpp hands each type the
// flags it keeps in fields of its own. ControlCommands.cpp, LayoutCommands.cpp and
// MenuCommands.cpp define them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FlagParser.h"
#include "mel/UiModel.h"

namespace halodeck::mel::detail {

class Evaluator;

struct ControlHooks {
  // Applies one flag that this type keeps itself; false leaves it to the shared
  // handling (-visible, -width, -label, ..., else the control's looks). Throws
  // MelError for a value the host refuses.
  bool (*edit)(UiModel& ui, Control& c, const FlagUse& use) = nullptr;
  // Answers a query of this type's own, or nullopt to leave it to the shared one.
  std::optional<Value> (*query)(const UiModel& ui, const Control& c,
                                const FlagSpec& flag) = nullptr;
  // The parent a new control of this type goes into (menus choose their own),
  // or "" to let the shared rule choose: -parent, else the current layout.
  std::string (*parent)(UiModel& ui, const ParsedFlags& p, const std::string& name) = nullptr;
  // After a control of this type was made and put into the model.
  void (*made)(UiModel& ui, Control& c) = nullptr;
};

struct ControlType {
  const char* type;
  bool layout;  // holds controls: becomes the current parent when made
  ControlHooks hooks;
};

// Every type defined beyond the ring's own.
const std::vector<ControlType>& extraControlTypes();
// The hooks of any control type, or null when it has none.
const ControlHooks* controlHooks(std::string_view type);

// Parts of each file's list.
std::vector<ControlType> controlTypes();  // ControlCommands.cpp
std::vector<ControlType> layoutTypes();   // LayoutCommands.cpp
std::vector<ControlType> menuTypes();     // MenuCommands.cpp
std::vector<ControlType> listTypes();     // ListCommands.cpp

// Selects a text scroll list's line (1-based) as a click does: the only one
// selected unless the list allows several.
void selectLine(Control& c, size_t line);

// The hooks of the ring's own layout types (columnLayout, rowLayout, formLayout):
// what they hold, and a row layout's columns.
std::vector<ControlType> ringLayoutHooks();  // LayoutCommands.cpp

// The queries every layout answers: -childArray and -numberOfChildren.
std::optional<Value> layoutQuery(const UiModel& ui, const Control& c, const FlagSpec& flag);
// -popupMenuArray and -numberOfPopupMenus of any control.
std::optional<Value> popupQuery(const UiModel& ui, const Control& c, const FlagSpec& flag);
// The column flags of row layouts and groups (-columnWidth, -cw1..6, -columnAlign,
// -cl1..6, -columnAttach, -ct1..6, -co1..6, -adjustableColumn, -ad1..6,
// -numberOfColumns); false for another flag.
bool editColumns(Control& c, const FlagUse& use);

// In a lenient run, for a -parent that names nothing made: warns of it and says yes,
// the control going into the current parent; false outside lenient runs.
bool lenientParent(const UiModel& ui, const std::string& wanted, const std::string& name);

// Deletes the menu items of a menu (menu -deleteAllItems, optionMenu ...).
void deleteItems(UiModel& ui, const std::string& menu);

}  // namespace halodeck::mel::detail
