// The UI model that MEL commands act on: windows, controls, option variables, the
// recent-command queue. Plain data, read directly by tests and the viewer.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Value.h"

namespace halodeck::mel {

struct Window {
  std::string name;
  int top = 0;
  int left = 0;
  int width = 100;
  int height = 100;
  std::string title;
  bool shown = false;  // set by showWindow
  // Looks-only flags (-sizeable, -titleBar, ...) by long flag name, as last set.
  std::map<std::string, Value> looks;
};

struct Control {
  std::string name;    // short name, unique in this model
  std::string type;    // "iconTextButton", "picture", "symbolCheckBox", "columnLayout", ...
  std::string parent;  // short name of the window or layout holding it
  bool visible = true;
  std::string command;       // -command / -c
  std::string docTag;        // -docTag / -dtg
  std::string label;         // -label / -l
  std::string overlayLabel;  // -imageOverlayLabel / -iol
  std::string image;         // -image / -image1 / -i
  std::string annotation;    // -annotation / -ann
  int value = 0;             // -value / -v (check boxes)
  int width = 0;
  int height = 0;
  std::string changeCommand;  // -changeCommand / -cc (check boxes)
  std::string onImage;        // -onImage / -oni
  std::string offImage;       // -offImage / -ofi
  // Looks-only flags (-style, -flat, -font, ...) by long flag name, as last set.
  std::map<std::string, Value> looks;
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
  std::string button;     // the button pressed, or the dismiss string
  std::string text;       // promptDialog: what the field holds
  bool hasText = false;   // false: the field keeps its -text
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

class UiModel {
 public:
  // std::less<> finds a name without building a string of it. Controls are
  // many and looked up by every command on them, so they are hashed.
  std::map<std::string, Window, std::less<>> windows;
  std::unordered_map<std::string, Control> controls;
  std::map<std::string, OptionVar, std::less<>> optionVars;
  std::vector<RecentCommand> recentCommands;
  Dialogs dialogs;

  // Lookup by short name or by a '|'-separated path whose last element is the name.
  Window* findWindow(const std::string& nameOrPath);
  Control* findControl(const std::string& nameOrPath);
  const Window* findWindow(const std::string& nameOrPath) const;
  const Control* findControl(const std::string& nameOrPath) const;

  // Windows in name order; controls of a window (direct and nested) in creation order.
  std::vector<const Control*> controlsIn(const std::string& windowName) const;

  // True when a window or control has this short name (or '|' path).
  bool exists(const std::string& nameOrPath) const;
  // Deletes a window or control and everything it holds; false when not found.
  // The current parent falls back to "" when it is deleted.
  bool remove(const std::string& nameOrPath);
  // Short names of the controls held by `parentName`, directly or nested, in
  // creation order.
  std::vector<std::string> descendantsOf(const std::string& parentName) const;

  // The parent new controls are created in ("" when no window is open).
  std::string currentParent;
  std::vector<std::string> creationOrder;  // control names in creation order
};

}  // namespace halodeck::mel
