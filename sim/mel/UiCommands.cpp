// Built-in commands that create, edit and query windows and controls in the UiModel.
#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "BuiltinFlags.h"
#include "CommandErrors.h"
#include "Commands.h"
#include "ControlTypes.h"
#include "Evaluator.h"
#include "FlagParser.h"

namespace halodeck::mel::detail {

namespace {

// Create stands for a call with none of the three mode flags.
enum class Mode { Create, Edit, Query, Exists };

// Generated names: one counter per base name ("iconTextButton1", "window2", ...).
struct Names {
  std::map<std::string, long long> next;

  std::string make(const UiModel& ui, const std::string& base) {
    // A new base starts at 0, so its first name ends in 1. The counter only rises: after window1
    // is deleted the next generated name is window2, unlike scene names, where a freed number is
    // used again. Names that a script took itself are skipped.
    long long& n = next[base];
    for (;;) {
      std::string candidate = base + std::to_string(++n);
      if (!ui.exists(candidate)) return candidate;
    }
  }
};

// UI templates (uiTemplate, -defineTemplate, setUITemplate, -useTemplate): the flags
// that a template gives the controls of each command, used before a new control's
// own flags.
struct Templates {
  std::set<std::string> names;
  // The inner list keeps flags in the order they were defined, and editControl applies them in
  // that order.
  std::map<std::string, std::map<std::string, std::vector<FlagUse>>> defaults;  // name, type
  std::vector<std::string> stack;  // setUITemplate -pushTemplate; "NONE" for none

  // The template a control made by `p` takes: its -useTemplate, else the one pushed.
  const std::vector<FlagUse>* forNew(const ParsedFlags& p, const std::string& type) const {
    const FlagUse* use = p.last("useTemplate");
    // A -useTemplate flag wins over the pushed template even when it names one that has no flags.
    // A name without an entry in `defaults` gives null, and the control then starts from its own
    // flags alone.
    const std::string name = use ? use->values[0].s : stack.empty() ? "" : stack.back();
    auto it = defaults.find(name);
    if (it == defaults.end()) return nullptr;
    auto of = it->second.find(type);
    return of == it->second.end() ? nullptr : &of->second;
  }
};

// `layout` decides two things: whether controls may be placed inside, and whether making one turns
// it into the current parent.
struct ControlKind {
  std::string type;
  bool layout = false;
  bool anyType = false;  // "control": edits and queries a control of any type
  const FlagTable& flags() const { return builtinFlags(type); }
};

bool isModeFlag(const FlagUse& use) {
  const std::string_view f = use.flagDef->longName;
  return f == "edit" || f == "query" || f == "exists";
}

// -exists is tested first, so it wins when combined with the others; only -edit together with
// -query is refused.
Mode modeOf(const ParsedFlags& p, const std::string& cmd) {
  if (p.exists) return Mode::Exists;
  if (p.edit && p.query) fail("\"" + cmd + "\" cannot edit and query at the same time");
  if (p.query) return Mode::Query;
  return p.edit ? Mode::Edit : Mode::Create;
}

// An empty name passes for Create and Exists, where the caller decides what it means. Commands
// without modes of their own pass Mode::Create to get just the check for at most one object.
const std::string& needObject(const ParsedFlags& p, const std::string& cmd, Mode m) {
  checkCount(quoted(cmd), p.positional.size(), 0, 1, Counted::Objects);
  const std::string& obj = p.object();
  if (obj.empty() && (m == Mode::Edit || m == Mode::Query)) {
    fail("\"" + cmd + (m == Mode::Edit ? " -edit" : " -query") + "\" needs an object name");
  }
  return obj;
}

// The first flag that is not a mode flag is the question; any later ones are ignored. Callers rely
// on fail not returning, here and after their own lookups.
const FlagUse& queried(const ParsedFlags& p, const std::string& cmd) {
  for (const FlagUse& use : p.uses) {
    if (!isModeFlag(use)) return use;
  }
  fail("\"" + cmd + " -query\" needs a flag saying what to query");
}

// '|' separates the parts of a path, so a stored name may not contain it; controlCommand cuts the
// path off before calling this. Windows and controls share one set of names, so either kind can
// cause the clash.
void checkNewName(const UiModel& ui, const std::string& name) {
  if (name.find('|') != std::string::npos) fail("invalid object name \"" + name + "\"");
  if (ui.exists(name)) fail("an object named \"" + name + "\" already exists");
}

// A flag that was never set on the window or control answers with the flag's own default.
Value looked(const std::map<std::string, Value>& looks, const FlagSpec& flagDef) {
  auto it = looks.find(std::string(flagDef.longName));
  return it == looks.end() ? defaultFlagValue(flagDef) : it->second;
}

// ---- windows ----

// The place and size flags that a window and a window's kept preferences share
// (Window and WindowPref both have top, left, width and height).
template <typename Placed>
bool editPlace(Placed& w, std::string_view f, const std::vector<Value>& v) {
  // The order of the two values differs by flag: the corner is top then left, the size is width
  // then height. queryPlace must return them in the same order. False tells the caller that the
  // flag is still to be handled.
  if (f == "topLeftCorner") {
    w.top = clampPixels(v[0].i);
    w.left = clampPixels(v[1].i);
  } else if (f == "widthHeight") {
    w.width = clampPixels(v[0].i);
    w.height = clampPixels(v[1].i);
  } else if (f == "width") {
    w.width = clampPixels(v[0].i);
  } else if (f == "height") {
    w.height = clampPixels(v[0].i);
  } else if (f == "topEdge") {
    w.top = clampPixels(v[0].i);
  } else if (f == "leftEdge") {
    w.left = clampPixels(v[0].i);
  } else {
    return false;
  }
  return true;
}

// An empty optional means the flag is not about place or size, and the caller goes on with its own
// flags.
template <typename Placed>
std::optional<Value> queryPlace(const Placed& w, std::string_view f) {
  if (f == "topLeftCorner") return Value::makeIntArray({w.top, w.left});
  if (f == "widthHeight") return Value::makeIntArray({w.width, w.height});
  if (f == "width") return Value::makeInt(w.width);
  if (f == "height") return Value::makeInt(w.height);
  if (f == "topEdge") return Value::makeInt(w.top);
  if (f == "leftEdge") return Value::makeInt(w.left);
  return std::nullopt;
}

void editWindow(Window& w, const ParsedFlags& p) {
  for (const FlagUse& use : p.uses) {
    if (isModeFlag(use)) continue;
    const std::vector<Value>& v = use.values;
    const std::string_view f = use.flagDef->longName;
    // The branch is empty because editPlace has already stored the value while being tested.
    if (editPlace(w, f, v)) {
    } else if (f == "title") {
      w.title = v[0].s;
    } else if (f == "visible") {
      w.shown = v[0].i != 0;
    } else {
      // A flag without a field of its own is kept by its long name, where queryWindow finds it
      // through looked().
      w.looks[std::string(use.flagDef->longName)] = storedFlagValue(use);
    }
  }
}

Value queryWindow(const Window& w, const FlagSpec& flagDef) {
  const std::string_view f = flagDef.longName;
  if (std::optional<Value> place = queryPlace(w, f)) return *place;
  if (f == "title") return Value::makeString(w.title);
  if (f == "visible") return Value::makeInt(w.shown ? 1 : 0);
  return looked(w.looks, flagDef);
}

Value windowCommand(Evaluator& ev, Names& names, const Invocation& inv) {
  UiModel& ui = ev.ui();
  ParsedFlags scratch;
  const ParsedFlags& p = ev.readFlags(inv, builtinFlags("window"), true, scratch);
  Mode m = modeOf(p, "window");
  if (m == Mode::Exists) return Value::makeInt(ui.findWindow(p.object()) ? 1 : 0);
  const std::string& obj = needObject(p, "window", m);
  if (m == Mode::Create) {
    // With no name given, a free one such as "window1" is generated; a given name must not be in
    // use by a window or a control.
    std::string name = obj.empty() ? names.make(ui, "window") : obj;
    checkNewName(ui, name);
    Window w;
    w.name = name;
    w.made = ev.placeAt(inv.line);
    editWindow(w, p);
    // This has to follow editWindow, since the remembered values replace whatever the flags just
    // set. A window last deleted at top 50 comes back at 50 even if the script now asks for 200.
    // With preferences disabled the flags stand. Title, visibility and other flags are not
    // affected.
    if (const auto pref = ui.windowPrefs.find(name);
        ui.windowPrefsEnabled && pref != ui.windowPrefs.end()) {
      // The host puts a window it remembers where it was, whatever -tlc and -wh say.
      w.top = pref->second.top;
      w.left = pref->second.left;
      w.width = pref->second.width;
      w.height = pref->second.height;
    }
    ui.windows[name] = std::move(w);
    // Controls made next without -parent go into this window.
    ui.currentParent = name;
    return Value::makeString(name);
  }
  Window* w = ui.findWindow(obj);
  if (!w) fail("window \"" + obj + "\" not found");
  if (m == Mode::Edit) {
    editWindow(*w, p);
    return Value();
  }
  // Only the first queried flag is answered, and the reply comes from the stored model.
  return queryWindow(*w, *queried(p, "window").flagDef);
}

// ---- controls ----

const std::vector<ControlKind>& controlKinds() {
  // Built once and never changed afterwards: addUiCommands registers handlers that hold pointers
  // to these elements, and growing the vector later would leave them dangling.
  static const std::vector<ControlKind> kinds = [] {
    std::vector<ControlKind> k = {
        {"control", false, true},      {"iconTextButton", false, false},
        {"picture", false, false},     {"symbolCheckBox", false, false},
        {"columnLayout", true, false}, {"rowLayout", true, false},
        {"formLayout", true, false},
    };
    for (const ControlType& t : extraControlTypes()) k.push_back({t.type, t.layout, false});
    return k;
  }();
  return kinds;
}

// A type that is not in the table counts as no layout, so it can be neither a parent nor the
// target of setParent.
bool isLayoutType(const std::string& type) {
  for (const ControlKind& k : controlKinds()) {
    if (k.type == type) return k.layout;
  }
  return false;
}

// Applies flags in order, so a later one overrides an earlier one. It serves three callers: a
// template's defaults, a new control's own flags, and -edit. During creation `c` is not yet in
// ui.controls, so a hook cannot find it there by name.
void editControl(UiModel& ui, Control& c, const ParsedFlags& p) {
  static const Value kNoValue;
  const ControlHooks* hooks = controlHooks(c.type);
  for (const FlagUse& use : p.uses) {
    const std::string_view f = use.flagDef->longName;
    // -parent is skipped here because parentFor handles it on creation and reparent on edit.
    if (f == "edit" || f == "query" || f == "exists" || f == "parent") continue;
    // The type's own hook sees the flag first; when it returns true, the shared handling below is
    // left out.
    if (hooks && hooks->edit && hooks->edit(ui, c, use)) continue;
    if (f.substr(0, 6) == "attach") continue;  // a form's attachments: attachChildren
    // A flag may come without values; the static empty Value stands in, so that the reference
    // stays valid.
    const Value& v = use.values.empty() ? kNoValue : use.values[0];
    if (f == "visible") ui.setVisible(c, v.i != 0);
    else if (f == "width") c.width = clampPixels(v.i);
    else if (f == "height") c.height = clampPixels(v.i);
    else if (f == "value") c.value = clampInt(v.i);
    else if (f == "annotation") c.annotation = v.s;
    else if (f == "docTag") c.docTag = v.s;
    else if (f == "command") c.command = v.s;
    else if (f == "label") c.label = v.s;
    else if (f == "imageOverlayLabel") c.overlayLabel = v.s;
    else if (f == "image" || f == "image1") c.image = v.s;
    else if (f == "changeCommand") c.changeCommand = v.s;
    else if (f == "onImage") c.onImage = v.s;
    else if (f == "offImage") c.offImage = v.s;
    else if (f == "numberOfDivisions") c.divisions = clampInt(v.i);
    else c.looks[std::string(use.flagDef->longName)] = storedFlagValue(use);
  }
}

// Mirrors editControl: the type's hook first, then the shared fields, then `looks`. A flag given a
// field in one of the two needs it in the other as well, or a query would answer the default
// instead of what was set.
Value queryControl(const UiModel& ui, const Control& c, const FlagSpec& flagDef) {
  if (const ControlHooks* hooks = controlHooks(c.type); hooks && hooks->query) {
    if (std::optional<Value> v = hooks->query(ui, c, flagDef)) return *v;
  }
  const std::string_view f = flagDef.longName;
  if (f == "visible") return Value::makeInt(c.visible ? 1 : 0);
  if (f == "width") return Value::makeInt(c.width);
  if (f == "height") return Value::makeInt(c.height);
  if (f == "value") return Value::makeInt(c.value);
  if (f == "annotation") return Value::makeString(c.annotation);
  if (f == "docTag") return Value::makeString(c.docTag);
  if (f == "command") return Value::makeString(c.command);
  if (f == "label") return Value::makeString(c.label);
  if (f == "imageOverlayLabel") return Value::makeString(c.overlayLabel);
  if (f == "image" || f == "image1") return Value::makeString(c.image);
  if (f == "changeCommand") return Value::makeString(c.changeCommand);
  if (f == "onImage") return Value::makeString(c.onImage);
  if (f == "offImage") return Value::makeString(c.offImage);
  // The parent is stored by its short name but reported as a full path.
  if (f == "parent") return Value::makeString(ui.fullPath(c.parent));
  if (f == "numberOfDivisions") return Value::makeInt(c.divisions);
  return looked(c.looks, flagDef);
}

// In a lenient run, an attachment naming a control that was never made: a command
// the simulator does not know may have made it, so what the host does cannot be
// told. It is warned of and skipped.
bool skippedLeniently(const std::string& missing, const FlagUse& use) {
  // Without a current LenientFlags the run is strict: false sends the caller on to its own error.
  LenientFlags* lenient = LenientFlags::current();
  if (!lenient) return false;
  lenient->warn("-" + std::string(use.flagDef->shortName) + " " + missing,
                "flag -" + std::string(use.flagDef->shortName) + " of \"formLayout\" names \"" +
                    missing +
                    "\", which was not made (perhaps by a command the simulator does not know): "
                    "the attachment is skipped (lenient mode)");
  return true;
}

// formLayout -attachForm/-attachPosition/-attachControl/-attachNone: ties the edges
// of the form's children.
void attachChildren(const UiModel& ui, Control& form, const ParsedFlags& p) {
  for (const FlagUse& use : p.uses) {
    const std::string_view f = use.flagDef->longName;
    if (f.substr(0, 6) != "attach") continue;
    FormAttachment a;
    // The values are child, edge, offset, and then a position or another control, depending on the
    // flag. Attaching "b", "left", 4, "a" ties the left edge of b to control a with offset 4.
    a.child = use.values[0].s;
    a.edge = use.values[1].s;
    const Control* child = ui.findControl(a.child);
    // For flags that name no second control, `other` is simply the child, so the next test asks
    // about a single missing name. values[3] is therefore read only for attachControl.
    const Control* other = f == "attachControl" ? ui.findControl(use.values[3].s) : child;
    // Leniency covers only names that were never made. A child that exists but sits in another
    // parent still fails below.
    if ((!child || !other) && skippedLeniently(!child ? a.child : use.values[3].s, use)) continue;
    if (!child || child->parent != form.name) {
      fail("flag -" + std::string(use.flagDef->shortName) + " of \"formLayout\": \"" + a.child +
           "\" is not a child of \"" + form.name + "\"");
    }
    // A script may have given a path; the short name is stored, because reparent compares
    // attachments by short name.
    a.child = child->name;
    if (a.edge != "top" && a.edge != "left" && a.edge != "bottom" && a.edge != "right") {
      fail("flag -" + std::string(use.flagDef->shortName) +
           " of \"formLayout\" needs an edge: top, left, bottom or right, got \"" + a.edge + "\"");
    }
    if (f == "attachForm") {
      a.kind = FormAttachment::ToForm;
      a.offset = clampPixels(use.values[2].i);
    } else if (f == "attachPosition") {
      a.kind = FormAttachment::ToPosition;
      a.offset = clampPixels(use.values[2].i);
      a.position = clampPixels(use.values[3].i);
    } else if (f == "attachControl") {
      a.kind = FormAttachment::ToControl;
      a.offset = clampPixels(use.values[2].i);
      // The second control must be a sibling in the same form, and not the child itself.
      if (!other || other->parent != form.name || other == child) {
        fail("flag -ac of \"formLayout\": \"" + use.values[3].s + "\" is not another child of \"" +
             form.name + "\"");
      }
      a.other = other->name;
    } else {
      a.kind = FormAttachment::Free;
    }
    // Attachments accumulate: one made earlier for the same edge stays in the list before this
    // one.
    form.attachments.push_back(std::move(a));
  }
}

}  // namespace

// In a lenient run, a -parent that was never made (perhaps by a command the
// simulator does not know): warned of, and the control goes into the current parent.
bool lenientParent(const UiModel& ui, const std::string& wanted, const std::string& name) {
  LenientFlags* lenient = LenientFlags::current();
  // Leniency needs somewhere to put the control. With no current parent, or one that has since
  // been deleted, the caller reports its error as in a strict run.
  if (!lenient || ui.currentParent.empty() || !ui.exists(ui.currentParent)) return false;
  lenient->warn("-p " + wanted, "parent \"" + wanted + "\" of \"" + name +
                                    "\" was not made (perhaps by a command the simulator does "
                                    "not know): it goes into \"" +
                                    ui.currentParent + "\" (lenient mode)");
  return true;
}

namespace {

// `-edit -parent WHERE`: the control, with all it holds, moves into the window or
// layout WHERE, after the children there; the form it leaves forgets its edges.
void reparent(UiModel& ui, Control& c, const std::string& where) {
  std::string to;
  // The short name is taken from what was found, so a path given as WHERE compares correctly with
  // c.name and c.parent below.
  if (const Window* w = ui.findWindow(where)) {
    to = w->name;
  } else if (const Control* layout = ui.findControl(where); layout && isLayoutType(layout->type)) {
    to = layout->name;
  } else {
    fail("parent \"" + where + "\" not found (it must be a window or a layout)");
  }
  // Collected before c.parent changes, for two uses: to refuse a move into the control's own
  // contents, which would form a loop, and to carry those contents along in the creation order.
  std::vector<std::string> moving = ui.descendantsOf(c.name);
  if (to == c.name || std::find(moving.begin(), moving.end(), to) != moving.end()) {
    fail("\"" + c.name + "\" cannot be moved into \"" + to + "\", which it holds");
  }
  // A move to where the control already is does nothing, so its place in the order and its
  // attachments survive.
  if (to == c.parent) return;
  // Edges go in both directions: those of the moved control, and those of siblings tied to it.
  // When the old parent is a window there is no control to find, and nothing to forget.
  if (Control* form = ui.findControl(c.parent)) {
    auto& a = form->attachments;
    a.erase(std::remove_if(
                a.begin(), a.end(),
                [&](const FormAttachment& e) { return e.child == c.name || e.other == c.name; }),
            a.end());
  }
  c.parent = to;
  // Parents stay before what they hold in the creation order: the control and its
  // contents go last, in their order.
  moving.insert(moving.begin(), c.name);
  std::vector<std::string>& order = ui.creationOrder;
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](const std::string& n) {
                               return std::find(moving.begin(), moving.end(), n) != moving.end();
                             }),
              order.end());
  order.insert(order.end(), moving.begin(), moving.end());
  // The model is told last, when both the parent and the order are right.
  ui.structureChanged();
}

// Decides where a new control goes, in this order: the type's own hook, the -parent flag, the
// current parent. The result is the short name of a window or layout, unless a hook chose it.
std::string parentFor(UiModel& ui, const ParsedFlags& p, const std::string& type,
                      const std::string& name) {
  if (const ControlHooks* hooks = controlHooks(type); hooks && hooks->parent) {
    std::string chosen = hooks->parent(ui, p, name);
    // An empty answer from the hook means it has no opinion, and the usual rules apply.
    if (!chosen.empty()) return chosen;
  }
  if (const FlagUse* use = p.last("parent")) {
    const std::string& wanted = use->values[0].s;
    if (const Window* w = ui.findWindow(wanted)) return w->name;
    const Control* c = ui.findControl(wanted);
    if (c && isLayoutType(c->type)) return c->name;
    // Only a parent that does not exist can be excused. One that exists but is no layout, such as
    // a button, goes on to the error.
    if (!c && lenientParent(ui, wanted, name)) return ui.currentParent;
    fail("parent \"" + wanted + "\" not found (it must be a window or a layout)");
  }
  // The current parent may have been deleted since it was set, so its existence is checked at each
  // use.
  if (ui.currentParent.empty() || !ui.exists(ui.currentParent)) {
    fail("no window to hold the control \"" + name + "\"");
  }
  return ui.currentParent;
}

Value controlCommand(Evaluator& ev, Names& names, Templates& templates, const ControlKind& kind,
                     const Invocation& inv) {
  UiModel& ui = ev.ui();
  const std::string& type = kind.type;
  const bool anyType = kind.anyType;
  ParsedFlags scratch;
  const ParsedFlags& p = ev.readFlags(inv, kind.flags(), true, scratch);
  Mode m = modeOf(p, type);
  if (m == Mode::Exists) {
    const Control* found = ui.findControl(p.object());
    // A control of another type under that name counts as absent, except for "control", which
    // accepts every type.
    return Value::makeInt(found && (anyType || found->type == type) ? 1 : 0);
  }
  const std::string& obj = needObject(p, type, m);
  Control* c = obj.empty() ? nullptr : ui.findControl(obj);
  if (m == Mode::Create) {
    if (anyType) fail("\"control\" only edits and queries; create controls with their own command");
    if (const FlagUse* define = p.last("defineTemplate")) {
      // Makes no control: the flags given become the template's for this command.
      const std::string& t = define->values[0].s;
      if (!templates.names.count(t)) fail("UI template \"" + t + "\" not found");
      // Definitions add up: if a width of 10 is defined and later one of 20, both stay in the list
      // and the later wins when they are applied.
      std::vector<FlagUse>& kept = templates.defaults[t][type];
      for (const FlagUse& use : p.uses) {
        if (use.flagDef->longName != "defineTemplate") kept.push_back(use);
      }
      return Value::makeString(t);
    }
    // A name of blanks only is no name: public scripts write `text " "` for a spacer,
    // twice in one layout, and the host runs them. What it calls such a control
    // cannot be told, so a lenient run says so.
    const bool blank = !obj.empty() && obj.find_first_not_of(" \t") == std::string::npos;
    if (blank && LenientFlags::current()) {
      LenientFlags::current()->warn("blank name", quoted(type) + " was given the blank name \"" +
                                                      obj +
                                                      "\": it is named as if none were given "
                                                      "(lenient mode)");
    }
    std::string name = obj.empty() || blank ? names.make(ui, type) : obj;
    // A whole path ("menu1|item") names the control and, before it, where it is made.
    std::string wantedParent;
    // The last bar divides the path: "win|col|ok" gives the parent "win|col" and the name "ok".
    // This must come before checkNewName, which refuses a bar.
    if (const size_t bar = name.rfind('|'); bar != std::string::npos) {
      wantedParent = name.substr(0, bar);
      name.erase(0, bar + 1);
    }
    checkNewName(ui, name);
    Control made;
    made.name = name;
    made.type = type;
    // The path does not choose the parent. It is found by the usual rules, and the test below only
    // demands that the path agrees with it; a path whose parent does not exist gives "" there and
    // fails too.
    made.parent = parentFor(ui, p, type, name);
    if (!wantedParent.empty()) {
      const Control* named = ui.findControl(wantedParent);
      const Window* window = ui.findWindow(wantedParent);
      const std::string namedShort = named ? named->name : window ? window->name : "";
      if (namedShort != made.parent) {
        fail("the path \"" + wantedParent + "|" + name + "\" names the parent \"" + wantedParent +
             "\", but \"" + name + "\" is made in \"" + ui.fullPath(made.parent) + "\"");
      }
    }
    made.made = ev.placeAt(inv.line);
    // Template flags go first, so the control's own flags override them: a template width of 80
    // followed by -width 120 leaves 120.
    if (const std::vector<FlagUse>* given = templates.forNew(p, type)) {
      ParsedFlags fromTemplate;
      fromTemplate.uses = *given;
      editControl(ui, made, fromTemplate);
    }
    editControl(ui, made, p);
    attachChildren(ui, made, p);
    // `made` is empty of its contents from here on; the steps below use the stored control.
    Control& stored = ui.controls[name] = std::move(made);
    ui.creationOrder.push_back(name);
    ui.controlAdded(stored);
    // A new layout receives the controls that follow, until setParent or another layout or window
    // changes that. Other controls leave the current parent alone.
    if (kind.layout) ui.currentParent = name;
    // The hook runs last, when the control is in the map and in the creation order and the model
    // has been told about it.
    if (const ControlHooks* hooks = controlHooks(type); hooks && hooks->made)
      hooks->made(ui, stored);
    return Value::makeString(name);
  }
  if (!c) fail(type + " \"" + obj + "\" not found");
  if (!anyType && c->type != type) fail("\"" + obj + "\" is a " + c->type + ", not a " + type);
  if (m == Mode::Edit) {
    // The move comes first, so a refused one stops the command before any other flag is applied.
    // Attachments are handled last, against the children as they then stand.
    if (const FlagUse* moved = p.last("parent")) reparent(ui, *c, moved->values[0].s);
    editControl(ui, *c, p);
    attachChildren(ui, *c, p);
    return Value();
  }
  return queryControl(ui, *c, *queried(p, type).flagDef);
}

// ---- the rest ----

// The window that holds `name` (itself when it is a window), or "".
Value showWindow(UiModel& ui, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("showWindow"), false);
  // Mode::Create lets an empty name through, so that the next step can fall back to the window
  // around the current parent.
  std::string name = needObject(p, "showWindow", Mode::Create);
  if (name.empty()) name = ui.windowHolding(ui.currentParent);
  if (name.empty()) fail("\"showWindow\" needs a window name");
  Window* w = ui.findWindow(name);
  if (!w) fail("window \"" + name + "\" not found");
  w->shown = true;
  return Value();
}

// setParent -menu: the menu that new menu items go into.
Value setMenuParent(UiModel& ui, const ParsedFlags& p) {
  // The menu parent is kept apart from the current parent for controls, and is answered by its
  // short name.
  if (p.query) return Value::makeString(ui.currentMenuParent);
  std::string target = needObject(p, "setParent -menu", Mode::Create);
  if (p.has("upLevel") || target == "..") {
    const Control* menu = ui.findControl(ui.currentMenuParent);
    const Control* up = menu ? ui.findControl(menu->parent) : nullptr;
    // One level up from a submenu is the menu that holds it. From a top menu, or when none is set,
    // nothing above can hold items and the menu parent becomes empty.
    ui.currentMenuParent = up && holdsMenuItems(*up) ? up->name : "";
    return Value::makeString(ui.currentMenuParent);
  }
  if (target.empty()) fail("\"setParent -menu\" needs a menu name, or ..");
  const Control* c = ui.findControl(target);
  if (!c) fail("menu \"" + target + "\" not found");
  if (!holdsMenuItems(*c)) fail("\"" + target + "\" is a " + c->type + ", not a menu");
  ui.currentMenuParent = c->name;
  return Value::makeString(ui.currentMenuParent);
}

Value setParent(UiModel& ui, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("setParent"), false);
  // Tested before -query, so that a query with -menu answers the menu parent and not the layout.
  if (p.has("menu")) return setMenuParent(ui, p);
  // The host answers where controls go now by its whole path.
  if (p.query) return Value::makeString(ui.fullPath(ui.currentParent));
  if (p.has("topLevel")) {
    // From here a control needs -parent, or a new window first; otherwise parentFor finds nothing
    // to hold it.
    ui.currentParent.clear();
    return Value::makeString("");
  }
  std::string target = needObject(p, "setParent", Mode::Create);
  if (p.has("upLevel") || target == "..") {
    // A window is not found as a control, so going up stops there and the window stays current.
    if (const Control* c = ui.findControl(ui.currentParent)) ui.currentParent = c->parent;
    return Value::makeString(ui.currentParent);
  }
  if (target.empty()) return Value::makeString(ui.currentParent);  // bare: where controls go
  if (const Window* w = ui.findWindow(target)) {
    ui.currentParent = w->name;
  } else if (const Control* c = ui.findControl(target)) {
    // A button or other plain control cannot hold anything, so it is refused before the current
    // parent changes.
    if (!isLayoutType(c->type)) fail("\"" + target + "\" is a " + c->type + ", not a layout");
    ui.currentParent = c->name;
  } else {
    fail("window or layout \"" + target + "\" not found");
  }
  return Value::makeString(ui.currentParent);
}

// windowPref: the places and sizes the host remembers of named windows.
Value windowPref(Evaluator& ev, const Invocation& inv) {
  UiModel& ui = ev.ui();
  ParsedFlags scratch;
  const ParsedFlags& p = ev.readFlags(inv, builtinFlags("windowPref"), true, scratch);
  Mode m = modeOf(p, "windowPref");
  // The flags that concern all windows are dealt with before needObject, because they come without
  // a window name.
  if (p.has("removeAll")) {
    ui.windowPrefs.clear();
    return Value();
  }
  if (const FlagUse* all = p.last("enableAll")) {
    // Whether windows made again take the places kept for them, for every window.
    if (m == Mode::Query) return Value::makeInt(ui.windowPrefsEnabled ? 1 : 0);
    ui.windowPrefsEnabled = all->values[0].i != 0;
    return Value();
  }
  if (p.has("loadAll") || p.has("saveAll")) return Value();  // kept in memory only: no file
  const std::string& name = needObject(p, "windowPref", m);
  if (name.empty()) fail("\"windowPref\" needs a window name");
  auto found = ui.windowPrefs.find(name);
  if (m == Mode::Exists) return Value::makeInt(found != ui.windowPrefs.end() ? 1 : 0);
  if (p.has("remove")) {
    // Removing preferences that were never kept is no error, while editing or querying them is.
    if (found != ui.windowPrefs.end()) ui.windowPrefs.erase(found);
    return Value();
  }
  if (m != Mode::Create && found == ui.windowPrefs.end()) {
    fail("\"windowPref\": no preferences are kept for the window \"" + name + "\"");
  }
  if (m == Mode::Query) {
    const WindowPref& w = found->second;
    const std::string_view f = queried(p, "windowPref").flagDef->longName;
    if (std::optional<Value> place = queryPlace(w, f)) return *place;
    return Value::makeInt(w.maximized ? 1 : 0);  // maximized, the last queryable flag
  }
  WindowPref fresh;
  // New preferences start from where the window stands now, if it is open, and otherwise from the
  // defaults of WindowPref.
  if (const Window* w = ui.findWindow(name)) fresh = {w->top, w->left, w->width, w->height};
  // Create replaces whatever was remembered, including `maximized`; edit changes only the flags
  // given. The lookup above ensures that `found` is valid for an edit.
  WindowPref& w = m == Mode::Create ? (ui.windowPrefs[name] = fresh) : found->second;
  for (const FlagUse& use : p.uses) {
    const std::string_view f = use.flagDef->longName;
    const std::vector<Value>& v = use.values;
    if (editPlace(w, f, v)) {
    } else if (f == "maximized") {
      w.maximized = v[0].i != 0;
    }
  }
  return Value();
}

// radioCollection [NAME]: a collection that the radio buttons made after it join, of
// which one at a time is chosen; -select chooses one (-query: its name, or "NONE").
Value radioCollection(Names& names, UiModel& ui, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("radioCollection"), true);
  const Mode m = modeOf(p, "radioCollection");
  if (m == Mode::Exists) return Value::makeInt(ui.radioCollections.count(p.object()) ? 1 : 0);
  const std::string& obj = needObject(p, "radioCollection", m);
  if (m == Mode::Create) {
    const std::string name = obj.empty() ? names.make(ui, "radioCollection") : obj;
    if (ui.radioCollections.count(name))
      fail("a radio collection named \"" + name + "\" already exists");
    // Without -parent the collection belongs to the current parent, or to none if that has gone.
    std::string parent = ui.exists(ui.currentParent) ? ui.currentParent : "";
    if (const FlagUse* given = p.last("parent")) {
      if (!ui.exists(given->values[0].s))
        fail("parent \"" + given->values[0].s + "\" of the radio collection not found");
      parent = given->values[0].s;
    }
    ui.radioCollections[name] = UiModel::RadioCollection{"", parent};
    ui.currentRadioCollection = name;
  }
  // After a creation without a name, `obj` is empty and the collection just made is the current
  // one, so it is found that way. Edit and query have already insisted on a name.
  auto it = ui.radioCollections.find(obj.empty() ? ui.currentRadioCollection : obj);
  if (it == ui.radioCollections.end()) fail("radio collection \"" + obj + "\" not found");
  std::vector<std::string> members;
  // Membership is not stored in the collection: each call gathers the radio buttons whose
  // "collection" value is this name, in creation order. The at() lookup requires each name in
  // creationOrder to have its control in the map.
  for (const std::string& n : ui.creationOrder) {
    const Control& c = ui.controls.at(n);
    if (c.type == "radioButton" && c.looks.count("collection") &&
        c.looks.at("collection").asString() == it->first)
      members.push_back(n);
  }
  if (m == Mode::Query) {
    const std::string_view f = queried(p, "radioCollection").flagDef->longName;
    const std::string& chosen = it->second.chosen;
    if (f == "select") return Value::makeString(chosen.empty() ? "NONE" : chosen);
    if (f == "numberOfCollectionItems")
      return Value::makeInt(static_cast<long long>(members.size()));
    return Value::makeStringArray(members);  // collectionItemArray
  }
  if (const FlagUse* chosen = p.last("select")) {
    Control* c = ui.findControl(chosen->values[0].s);
    if (!c || std::find(members.begin(), members.end(), c->name) == members.end()) {
      fail("flag -select of \"radioCollection\": \"" + chosen->values[0].s +
           "\" is no radio button of \"" + it->first + "\"");
    }
    // The button chosen before may have been deleted, in which case there is nothing to switch
    // off. Choosing b after a sets a to 0 and b to 1; choosing b again leaves it at 1.
    Control* before = ui.findControl(it->second.chosen);
    if (before && before != c) before->value = 0;
    c->value = 1;
    it->second.chosen = c->name;
  }
  return Value::makeString(it->first);
}

// uiTemplate NAME makes a template, uiTemplate -exists NAME asks for one.
Value uiTemplate(Templates& templates, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("uiTemplate"), false);
  const std::string& name = needObject(p, "uiTemplate", p.exists ? Mode::Create : Mode::Create);
  if (p.exists) return Value::makeInt(templates.names.count(name) ? 1 : 0);
  if (name.empty()) fail("\"uiTemplate\" needs a template name");
  // Editing or querying a template only confirms that it exists and returns its name; its flags
  // are set through -defineTemplate.
  if (p.edit || p.query) {
    if (!templates.names.count(name)) fail("UI template \"" + name + "\" not found");
    return Value::makeString(name);
  }
  // insert reports false for a name already in the set, so the test and the insertion are one
  // step.
  if (!templates.names.insert(name).second)
    fail("a UI template named \"" + name + "\" already exists");
  return Value::makeString(name);
}

// setUITemplate -pushTemplate NAME / -popTemplate / NAME: the template that new
// controls take ("NONE": none); gives the one now in use.
Value setUITemplate(Templates& templates, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("setUITemplate"), false);
  const std::string& name = needObject(p, "setUITemplate", Mode::Create);
  if (p.has("popTemplate")) {
    // A pop on an empty stack is ignored, and the answer is then "NONE".
    if (!templates.stack.empty()) templates.stack.pop_back();
  } else if (!name.empty()) {
    if (name != "NONE" && !templates.names.count(name))
      fail("UI template \"" + name + "\" not found");
    // With A on the stack, pushing B gives A, B and a later pop returns to A; naming B without
    // -pushTemplate replaces A, and nothing remains to return to. On an empty stack both forms add
    // an entry.
    if (p.has("pushTemplate") || templates.stack.empty()) templates.stack.push_back(name);
    else templates.stack.back() = name;
  }
  return Value::makeString(templates.stack.empty() ? "NONE" : templates.stack.back());
}

Value deleteUI(Evaluator& ev, UiModel& ui, const Invocation& inv) {
  ParsedFlags p = parseFlags(inv, builtinFlags("deleteUI"), false);
  checkCount(quoted(inv.name), p.positional.size(), 1, kAnyNumber, Counted::Objects);
  // Names are handled one after another, so those before a failing one stay deleted.
  for (const Value& v : p.positional) {
    std::string name = v.asString();
    // The kind flags only narrow what a name may be. Without one, a window or a control of any
    // type is accepted.
    if (p.has("window") && !ui.findWindow(name)) fail("window \"" + name + "\" not found");
    if ((p.has("control") || p.has("layout")) && !ui.findControl(name)) {
      fail("control \"" + name + "\" not found");
    }
    const Control* c = ui.findControl(name);
    if (p.has("menu") && (!c || (c->type != "menu" && c->type != "popupMenu"))) {
      fail("menu \"" + name + "\" not found");
    }
    if (p.has("menuItem") && (!c || c->type != "menuItem")) {
      fail("menu item \"" + name + "\" not found");
    }
    // Charged once per name, so that a script deleting many controls one by one counts against its
    // work limit.
    ev.charge(ui.creationOrder.size());  // removal scans every control
    // Must come before the removal, after which `w` would point at nothing. windowCommand reads
    // these values when the window is made again.
    if (const Window* w = ui.findWindow(name)) {
      // The host remembers where a window stood and how big it was when it goes.
      ui.windowPrefs[w->name] = WindowPref{w->top, w->left, w->width, w->height};
    }
    if (!ui.remove(name)) fail("object \"" + name + "\" not found");
  }
  return Value();
}

}  // namespace

void addUiCommands(Evaluator& ev) {
  // The handlers share ownership of these two, so the counters and templates last as long as the
  // commands do. One Names serves windows, controls and radio collections alike, with a separate
  // count for each base name.
  auto names = std::make_shared<Names>();
  auto templates = std::make_shared<Templates>();
  UiModel& ui = ev.ui();
  auto& b = ev.builtins;
  b["window"] = [&ev, names](const Invocation& inv) { return windowCommand(ev, *names, inv); };
  for (const ControlKind& kind : controlKinds()) {
    // Points into the static list of controlKinds(), so it stays valid in the handler after this
    // loop ends.
    const ControlKind* k = &kind;
    b[kind.type] = [&ev, names, templates, k](const Invocation& inv) {
      return controlCommand(ev, *names, *templates, *k, inv);
    };
  }
  b["radioCollection"] = [names, &ui](const Invocation& inv) {
    return radioCollection(*names, ui, inv);
  };
  b["uiTemplate"] = [templates](const Invocation& inv) { return uiTemplate(*templates, inv); };
  b["setUITemplate"] = [templates](const Invocation& inv) {
    return setUITemplate(*templates, inv);
  };
  b["windowPref"] = [&ev](const Invocation& inv) { return windowPref(ev, inv); };
  b["showWindow"] = [&ui](const Invocation& inv) { return showWindow(ui, inv); };
  b["setParent"] = [&ui](const Invocation& inv) { return setParent(ui, inv); };
  b["deleteUI"] = [&ev, &ui](const Invocation& inv) { return deleteUI(ev, ui, inv); };
}

}  // namespace halodeck::mel::detail
