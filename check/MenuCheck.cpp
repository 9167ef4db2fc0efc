#include "check/MenuCheck.h"

#include <maya/MString.h>

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "app/TextFile.h"
#include "context/MelText.h"
#include "context/SlotCount.h"
#include "mel/ErrorReport.h"

namespace halodeck::check {

namespace {

using mel::Control;
using mel::Place;
using mel::Type;
using mel::Value;
using mel::Window;

// What the tool does with its windows and controls, and the distances it relies on.
constexpr int kOffScreenHides = 50;  // top -50 hides a window up to this height
// A sub-menu icon's command: "Popup", eight characters the tool does not read, then
// the menu's name; "PopupSubMenu:" is the prefix the example menus use.
constexpr size_t kSubMenuNameStart = 13;
const char* const kSubMenuPrefix = "PopupSubMenu:";

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// "a picture", "an iconTextButton".
std::string aKind(const std::string& type) {
  const bool vowel = !type.empty() && std::string("aeiou").find(type[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + type;
}

std::string slotWindow(int slot) { return "OVK_ContainerWindow" + std::to_string(slot); }

bool isMenuName(const std::string& name) { return HaloDeckText::isMenuName(MString(name.c_str())); }

bool isControlName(const std::string& name) {
  return HaloDeckText::isControlName(MString(name.c_str()));
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A doc tag that a user most likely meant as "None": another capitalisation, blanks
// around it, or the quotes of a MEL string written into it.
bool looksLikeNone(const std::string& docTag) {
  if (docTag == "None") return false;
  std::string t = docTag;
  const size_t first = t.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  t = t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
    t = t.substr(1, t.size() - 2);
  return lower(t) == "none";
}

class Inspector {
 public:
  Inspector(sim::Simulator& sim, std::string script)
      : sim_(sim), ui_(sim.ui()), script_(std::move(script)) {}

  std::vector<Finding> run() {
    checkGlobals();
    checkProcedures();
    checkWindows();
    checkControls();
    checkMenus();
    return std::move(findings_);
  }

 private:
  void add(Severity severity, const Place* place, std::string message) {
    Finding f;
    f.severity = severity;
    if (place && !place->file.empty()) {
      f.file = place->file;
      f.line = place->line;
      if (!place->procedure.empty()) {
        message += " (made in " + place->procedure;
        if (place->procedureLine > 0) {
          message += " at " + (place->procedureFile.empty() ? f.file : place->procedureFile) + ":" +
                     std::to_string(place->procedureLine);
        }
        message += ")";
      }
    } else {
      f.file = script_;
    }
    f.message = std::move(message);
    findings_.push_back(std::move(f));
  }
  void error(const Place* place, std::string message) {
    add(Severity::Error, place, std::move(message));
  }
  void warning(const Place* place, std::string message) {
    add(Severity::Warning, place, std::move(message));
  }

  const Place* globalPlace(const std::string& name) const {
    const mel::GlobalPlaces* places = sim_.mel().globalPlaces(name);
    return places ? &places->whole : nullptr;
  }

  // The window that holds a control, directly or through layouts ("" for none).
  std::string windowOf(const Control& control) const {
    std::string name = control.parent;
    for (size_t steps = 0; steps <= ui_.controls.size(); ++steps) {
      if (ui_.findWindow(name)) return name;
      const Control* c = ui_.findControl(name);
      if (!c) return "";
      name = c->parent;
    }
    return "";
  }

  // ---- globals and procedures

  // A global that the tool reads or writes: declared, and of the type it needs.
  // Returns the value when it is there and of that type.
  const Value* expectGlobal(const std::string& name, Type type, bool needed,
                            const std::string& use) {
    const Value* v = sim_.mel().variable(name);
    if (!v) {
      const std::string message = "global " + std::string(mel::typeName(type)) + " " + name +
                                  " is not declared: " + use;
      if (needed) {
        error(nullptr, message);
      } else {
        warning(nullptr, message);
      }
      return nullptr;
    }
    if (v->type != type) {
      error(globalPlace(name),
            name + " is " + mel::typeName(v->type) + ", not " + mel::typeName(type) + ": " + use);
      return nullptr;
    }
    return v;
  }

  void checkGlobals() {
    const Value* ctx =
        expectGlobal("$gHD_Ctx", Type::String, true,
                     "the release compares it with currentCtx to give the viewport back");
    if (ctx) {
      toolName_ = ctx->s;
      if (toolName_.empty()) {
        error(globalPlace("$gHD_Ctx"),
              "$gHD_Ctx is empty: it must hold the name haloDeckContext returned");
      } else if (!sim_.context(toolName_) || !sim_.mel().hasCommand("haloDeckContext")) {
        error(globalPlace("$gHD_Ctx"), "$gHD_Ctx is " + inQuotes(toolName_) +
                                           ", which names no tool made by haloDeckContext");
        toolName_.clear();
      }
    }
    const Value* before =
        expectGlobal("$gBeforeOVKMTool", Type::String, true, "the release hands it to setToolTo");
    if (before && !sim_.isTool(before->s)) {
      error(globalPlace("$gBeforeOVKMTool"),
            "$gBeforeOVKMTool is " + inQuotes(before->s) +
                ", which names no tool: setToolTo fails at every release");
    }
    expectGlobal("$gOVKMCurrentMenu", Type::String, false,
                 "the tool writes the name of the sub-menu entered last into it");
    expectGlobal("$gOVKCurrentIcon", Type::StringArray, false,
                 "the tool writes the icons of the sub-menu entered last into it");
  }

  void checkProcedures() {
    const std::pair<const char*, const char*> procedures[] = {
        {"popUpEditMarkingMenu", "the edit wheel's \"edit\" choice calls it"},
        {"OVK_LinkMenu", "the edit wheel's \"link\" choice calls it"}};
    for (const auto& [name, use] : procedures) {
      const int parameters = sim_.mel().procedureParameterCount(name);
      if (parameters < 0) {
        if (!sim_.mel().hasCommand(name))
          error(nullptr, "procedure " + std::string(name) + " is not defined: " + use +
                             " with the menu's name");
      } else if (parameters != 1) {
        error(nullptr, "procedure " + std::string(name) + " takes " + std::to_string(parameters) +
                           " arguments, not 1: " + use + " with the menu's name");
      }
    }
  }

  // ---- windows and controls

  void checkWindow(const std::string& name, const std::string& role) {
    const Window* w = ui_.findWindow(name);
    if (!w) {
      if (const Control* c = ui_.findControl(name)) {
        error(&c->made, inQuotes(name) + " is " + aKind(c->type) + ", not a window: " + role);
      } else {
        error(nullptr, "window " + inQuotes(name) + " is missing: " + role);
      }
      return;
    }
    if (!w->shown) {
      error(&w->made, "window " + inQuotes(name) +
                          " is never shown (showWindow): the tool only moves it, so it stays "
                          "invisible");
    }
    if (w->height > kOffScreenHides) {
      warning(&w->made, "window " + inQuotes(name) + " is " + std::to_string(w->height) +
                            " px tall: the off-screen position (top -50) hides only " +
                            std::to_string(kOffScreenHides) +
                            " px, so its lower part stays on screen at the top left");
    }
  }

  void checkWindows() {
    for (int slot = 0; slot < kSlotCount; ++slot)
      checkWindow(slotWindow(slot), "slot window " + std::to_string(slot) + " of the ring");
    checkWindow("OVKActiveWindow", "the highlight frame");
    checkWindow("InfoTextWindow", "the label window");
    checkWindow("OVKEditWheelWindow", "the edit wheel");
  }

  void checkControl(const std::string& name, const std::string& type, const std::string& window,
                    const std::string& role) {
    const Control* c = ui_.findControl(name);
    if (!c) {
      if (const Window* w = ui_.findWindow(name)) {
        error(&w->made, inQuotes(name) + " is a window, not " + aKind(type) + ": " + role);
      } else {
        error(nullptr, type + " " + inQuotes(name) + " is missing: " + role);
      }
      return;
    }
    if (c->type != type) {
      error(&c->made,
            inQuotes(name) + " is " + aKind(c->type) + ", not " + aKind(type) + ": " + role);
      return;
    }
    const std::string holder = windowOf(*c);
    if (holder != window) {
      error(&c->made,
            inQuotes(name) + " sits in " +
                (holder.empty() ? std::string("no window") : "window " + inQuotes(holder)) +
                ", not in " + inQuotes(window) + ": " + role);
    }
  }

  void checkControls() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const std::string n = std::to_string(slot);
      checkControl("OVK_Container" + n + "OptionBoxIcon", "picture", slotWindow(slot),
                   "the option-box marker of slot " + n);
      checkControl("OVK_Container" + n + "SubMenuIcon", "picture", slotWindow(slot),
                   "the sub-menu marker of slot " + n + ", the tool's record of a sub-menu icon");
    }
    checkControl("OVKOptionActiveButton", "iconTextButton", "OVKActiveWindow",
                 "the option-box button, shown inside the highlight frame");
    checkControl("InfoTextWindowTextButton", "iconTextButton", "InfoTextWindow",
                 "the label window's button, which shows the label");
    for (const char* box : {"OVKEditButton", "OVKLinkButton", "OVKQuitButton"})
      checkControl(box, "symbolCheckBox", "OVKEditWheelWindow", "a choice of the edit wheel");
  }

  // ---- menus

  struct Reached {
    std::string menu;
    // Where it is named: a bound menu at the tool, a sub-menu at its icon.
    const Place* namedAt = nullptr;
    std::string namedBy;  // "the left button (-mlb)", or "sub-menu icon ..."
  };

  // The tool's menu for a flag, queried of it ("" when there is none).
  std::string boundMenu(const char* flag) {
    const std::string command = "haloDeckContext -q " + std::string(flag) + " \"" + toolName_ +
                                "\";";
    const mel::Outcome outcome = sim_.mel().run(command);
    return outcome.ok && outcome.value.type == Type::String ? outcome.value.s : std::string();
  }

  void checkMenus() {
    if (toolName_.empty()) return;  // reported with $gHD_Ctx
    std::deque<Reached> queue;
    const Place* toolPlace = globalPlace("$gHD_Ctx");
    const std::pair<const char*, const char*> buttons[] = {{"-mlb", "the left button (-mlb)"},
                                                           {"-mmb", "the middle button (-mmb)"}};
    for (const auto& [flag, button] : buttons) {
      const std::string menu = boundMenu(flag);
      if (menu.empty()) {
        warning(toolPlace, "no menu is bound to " + std::string(button) +
                               ": a press with it shows an empty ring");
        continue;
      }
      if (!isMenuName(menu)) {
        error(toolPlace, "menu " + inQuotes(menu) + " bound to " + button +
                             " is not a plain word (ASCII letters, digits, _): the tool does not "
                             "fetch its array, and a press shows an empty ring");
        continue;
      }
      queue.push_back({menu, toolPlace, std::string("bound to ") + button});
    }
    std::set<std::string> seen;
    while (!queue.empty()) {
      const Reached r = queue.front();
      queue.pop_front();
      if (!seen.insert(r.menu).second) continue;
      checkMenu(r, queue);
    }
  }

  void checkMenu(const Reached& r, std::deque<Reached>& queue) {
    const std::string arrayName = "$gOVK_" + r.menu;
    const std::string menu = "menu " + inQuotes(r.menu);
    const Value* array = sim_.mel().variable(arrayName);
    if (!array) {
      error(r.namedAt,
            menu + " (" + r.namedBy + ") has no array " + arrayName + ": its ring comes up empty");
      return;
    }
    const mel::GlobalPlaces* places = sim_.mel().globalPlaces(arrayName);
    auto entryPlace = [&](size_t index) -> const Place* {
      return places ? &places->element(index) : nullptr;
    };
    if (array->type != Type::StringArray) {
      error(places ? &places->whole : nullptr,
            arrayName + " is " + mel::typeName(array->type) +
                ", not string[]: the tool reads it as the icon names of " + menu);
      return;
    }
    const std::vector<std::string>& entries = array->sa;
    if (entries.size() > static_cast<size_t>(kSlotCount)) {
      warning(entryPlace(kSlotCount), menu + ": " + arrayName + " has " +
                                          std::to_string(entries.size()) +
                                          " entries; only the first eight (slots 0-7) are shown");
    }
    const size_t shown = std::min(entries.size(), static_cast<size_t>(kSlotCount));
    for (size_t slot = 0; slot < shown; ++slot) {
      const std::string& name = entries[slot];
      if (name.empty()) continue;
      checkEntry(r.menu, static_cast<int>(slot), name, entryPlace(slot), queue);
    }
  }

  void checkEntry(const std::string& menuName, int slot, const std::string& name,
                  const Place* entryPlace, std::deque<Reached>& queue) {
    const std::string at = "menu " + inQuotes(menuName) + ", slot " + std::to_string(slot) + ": ";
    if (!isControlName(name)) {
      error(entryPlace, at + inQuotes(name) +
                            " is not a control name (ASCII letters, digits, _ and |): the tool "
                            "treats the slot as empty");
      return;
    }
    const Control* icon = ui_.findControl(name);
    if (!icon) {
      if (ui_.findWindow(name)) {
        error(entryPlace, at + inQuotes(name) + " is a window, not an icon text button");
      } else {
        error(entryPlace, at + inQuotes(name) + " names no control");
      }
      return;
    }
    if (icon->type != "iconTextButton") {
      error(entryPlace, at + inQuotes(name) + " is " + aKind(icon->type) +
                            ", not an iconTextButton: the tool cannot read its command");
      return;
    }
    const std::string holder = windowOf(*icon);
    if (holder != slotWindow(slot)) {
      error(&icon->made,
            at + "icon " + inQuotes(name) + " sits in " +
                (holder.empty() ? std::string("no window") : "window " + inQuotes(holder)) +
                ", not in " + inQuotes(slotWindow(slot)) +
                ": it shows in the wrong place on the ring");
    }
    // What an icon holds is judged once, however many slots name it.
    if (!judgedIcons_.insert(icon->name).second) return;
    if (looksLikeNone(icon->docTag)) {
      warning(&icon->made,
              at + "doc tag " + inQuotes(icon->docTag) + " is an option-box command, not \"None\"");
    }
    const std::string& command = icon->command;
    if (command.compare(0, 5, "Popup") == 0) {
      checkSubMenuIcon(at, *icon, queue);
    } else if (lower(command.substr(0, 5)) == "popup") {
      warning(&icon->made, at + "command " + inQuotes(command) +
                               " does not begin with \"Popup\" exactly, so it is no sub-menu "
                               "icon: a release runs it as MEL");
    } else if (command.empty()) {
      warning(&icon->made, at + "icon " + inQuotes(icon->name) +
                               " has no command: a release over it runs nothing");
    }
  }

  void checkSubMenuIcon(const std::string& at, const Control& icon, std::deque<Reached>& queue) {
    const std::string& command = icon.command;
    const std::string hint = command.compare(0, 13, kSubMenuPrefix) == 0
                                 ? std::string()
                                 : " (the name starts at character 14: write \"" +
                                       std::string(kSubMenuPrefix) + "\" and the menu's name)";
    if (command.size() <= kSubMenuNameStart) {
      error(&icon.made, at + "sub-menu command " + inQuotes(command) +
                            " names no menu after its 13-character prefix" + hint);
      return;
    }
    const std::string subMenu = command.substr(kSubMenuNameStart);
    if (!isMenuName(subMenu)) {
      error(&icon.made, at + "sub-menu icon " + inQuotes(icon.name) + " names menu " +
                            inQuotes(subMenu) +
                            ", not a plain word (ASCII letters, digits, _): the tool does not "
                            "fetch it and shows the menu it came from again" +
                            hint);
      return;
    }
    const Value* array = sim_.mel().variable("$gOVK_" + subMenu);
    if (!array) {
      error(&icon.made, at + "sub-menu icon " + inQuotes(icon.name) + " names menu " +
                            inQuotes(subMenu) + ", which has no array $gOVK_" + subMenu + hint);
      return;
    }
    queue.push_back({subMenu, &icon.made, "opened by " + inQuotes(icon.name)});
  }

  sim::Simulator& sim_;
  const mel::UiModel& ui_;
  std::string script_;
  std::string toolName_;  // the haloDeck tool, "" when there is none to ask
  std::set<std::string> judgedIcons_;
  std::vector<Finding> findings_;
};

}  // namespace

std::string Finding::text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += severity == Severity::Error ? ": error: " : ": warning: ";
  return out + message;
}

std::vector<Finding> inspectMenus(sim::Simulator& sim, const std::string& script) {
  // The queries of the tool are the check's own doing, not the scripts'.
  const std::vector<sim::TraceEntry> before = sim.trace().entries();
  std::vector<Finding> findings = Inspector(sim, script).run();
  sim.trace().clear();
  for (const sim::TraceEntry& e : before) sim.trace().add(e);
  return findings;
}

Finding scriptError(const std::string& file, const mel::Outcome& outcome) {
  // Placed at the script's statement that failed, as a control made in a procedure
  // is placed at the script's call of it; the places inside come in the message.
  const std::vector<mel::SourcePlace>& places = outcome.places;
  Finding f;
  f.file = file;
  f.line = places.empty() ? outcome.line : places.back().line;
  const int column = places.empty() ? outcome.column : places.back().column;
  f.message = "the script stops here";
  if (column > 0) f.message += " (column " + std::to_string(column) + ")";
  f.message += ": " + (outcome.cause.empty() ? outcome.message : outcome.cause);
  if (places.size() > 1) {
    f.message += " (at " + mel::placeName(places.front(), file);
    if (places.size() > 2)
      f.message += ", " + mel::placesInline(places, 1, places.size() - 1, file);
    f.message += ")";
  }
  return f;
}

CheckResult checkScripts(sim::Simulator& sim, const std::vector<std::string>& files,
                         const std::function<void(const std::string&)>& beforeEach) {
  CheckResult result;
  for (const std::string& file : files) {
    std::string text;
    std::string why;
    if (!sim::readTextFile(file, text, why)) {
      result.unreadable = "cannot read menu script " + inQuotes(file) + ": " + why;
      return result;
    }
    if (beforeEach) beforeEach(file);
    const mel::Outcome outcome = sim.mel().run(text, file);
    if (!outcome.ok) {
      result.findings.push_back(scriptError(file, outcome));
      return result;
    }
  }
  result.findings = inspectMenus(sim, files.empty() ? std::string() : files.front());
  return result;
}

bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& f : findings)
    if (f.severity == Severity::Error) return true;
  return false;
}

std::string findingsJson(const std::vector<Finding>& findings) {
  nlohmann::json out = nlohmann::json::array();
  for (const Finding& f : findings) {
    out.push_back({{"file", f.file},
                   {"line", f.line},
                   {"severity", f.severity == Severity::Error ? "error" : "warning"},
                   {"message", f.message},
                   {"text", f.text()}});
  }
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace halodeck::check
