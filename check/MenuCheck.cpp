/*
 * Checks that menu scripts leave behind the world the marking-menu tool relies on, and reports
 * what is missing or wrong as findings tied to script lines. checkScripts() runs the files in
 * order in one simulator and stops at the first that cannot be read or fails. inspectMenus() then
 * scans the script texts for variables set without a global declaration and gives the result to an
 * Inspector, which looks at the simulator's final state. The Inspector checks globals first,
 * because the tool name found there is needed to ask for the bound menus; from those it follows
 * sub-menu icons to further menus.
 */
#include "check/MenuCheck.h"

#include <maya/MString.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "app/TextFile.h"
#include "context/MelText.h"
#include "context/SlotCount.h"
#include "mel/ErrorReport.h"
#include "mel/Parser.h"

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
  // Goes by the first letter alone, in lower case; an empty type falls to "a ".
  const bool vowel = !type.empty() && std::string("aeiou").find(type[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + type;
}

std::string slotWindow(int slot) { return "OVK_ContainerWindow" + std::to_string(slot); }

bool isMenuName(const std::string& name) { return HaloDeckText::isMenuName(MString(name.c_str())); }

bool isControlName(const std::string& name) {
  return HaloDeckText::isControlName(MString(name.c_str()));
}

std::string lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // above 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A doc tag that a user most likely meant as "None": another capitalisation, blanks
// around it, or the quotes of a MEL string written into it.
bool looksLikeNone(const std::string& docTag) {
  // The exact spelling is the right one, so it is no near miss.
  if (docTag == "None") return false;
  std::string t = docTag;
  const size_t first = t.find_first_not_of(" \t\r\n");
  // An empty or all-blank tag has nothing to compare, and stopping here keeps npos out of the
  // arithmetic below.
  if (first == std::string::npos) return false;
  // For " 'none' " the first non-blank is at 1 and the last at 6, so six characters remain;
  // dropping the quotes leaves none, a match.
  t = t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
  // The size test keeps a lone quote from counting as both its own opening and closing, which
  // would make size() - 2 wrap around.
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
    t = t.substr(1, t.size() - 2);
  return lower(t) == "none";
}

// The message of a syntax error in the text, or "" when it parses as MEL.
std::string melSyntaxError(const std::string& text) {
  try {
    mel::detail::parseProgram(text, 256);
  } catch (const mel::detail::SyntaxError& e) {
    return e.line > 1 ? "line " + std::to_string(e.line) + ": " + e.message : e.message;
  }
  return "";
}

// An assignment or declaration of a variable that is not declared `global` where it
// stands: at the top level of a script, or in a procedure.
struct LocalAssignment {
  std::string file;
  int line = 0;
  std::string procedure;  // "" at the top level
};

// Reads the scripts' text for the variables they set without a `global`
// declaration in scope: such a variable is one of the script's (or the
// procedure's) own, not the global of that name the tool reads.
class LocalAssignments {
 public:
  // Call it once per file, in the order the files run: topGlobals_ carries over, so a global
  // declared at the top level of one file counts as declared in the next. Text that does not parse
  // adds nothing.
  void scan(const std::string& file, const std::string& text) {
    mel::detail::Program program;
    try {
      program = mel::detail::parseProgram(text, 256);
    } catch (const mel::detail::SyntaxError&) {
      return;  // the run has reported it
    }
    file_ = file;
    for (const mel::detail::NodePtr& statement : program.statements)
      walk(statement.get(), "", topGlobals_);
  }

  // The first place the variable (name without '$') is set without `global`: at
  // the top level when `topLevel`, else in a procedure. Null when there is none.
  const LocalAssignment* find(const std::string& name, bool topLevel) const {
    // Two tables, because the same name may be set both at the top level and in a procedure, and
    // the callers report the two differently.
    const auto& table = topLevel ? topLevel_ : inProcedures_;
    const auto it = table.find(name);
    // The pointer leads into the map, so it is valid only as long as this object lives.
    return it == table.end() ? nullptr : &it->second;
  }

 private:
  using Node = mel::detail::Node;
  using Kind = mel::detail::Kind;

  // Records a variable that is set at this place unless a global declaration seen earlier in the
  // same scope covers it.
  void note(const std::string& name, int line, const std::string& procedure,
            const std::set<std::string>& globals) {
    if (globals.count(name)) return;
    auto& table = procedure.empty() ? topLevel_ : inProcedures_;
    // emplace leaves an existing entry alone, so the first place found for a name is the one
    // reported, even if later files set it again.
    table.emplace(name, LocalAssignment{file_, line, procedure});
  }

  // Visits the tree in source order and adds to the set of globals as declarations pass. Order
  // therefore counts: in "$x = 1; global int $x;" the assignment comes before the declaration and
  // is noted.
  void walk(const Node* n, const std::string& procedure, std::set<std::string>& globals) {
    if (!n) return;
    switch (n->kind) {
      case Kind::ProcDef: {
        // A procedure starts with an empty set: in MEL a global declared at the top level is not
        // visible inside a procedure until it is declared there again. The last child is walked as
        // the body, and the return keeps it from being walked a second time in the outer scope.
        std::set<std::string> own;
        if (!n->kids.empty()) walk(n->kids.back().get(), n->text, own);
        return;
      }
      case Kind::Decl:
        for (const mel::detail::NodePtr& d : n->kids) {
          if (!d || d->kind != Kind::Declarator) continue;
          // The flag marks a declaration as global. Without it, the declaration itself makes a
          // variable of the script's own and is noted even when no value is given.
          if (n->flag) {
            globals.insert(d->text);
          } else {
            note(d->text, d->line, procedure, globals);
          }
          // Walks the part after the name too, so that an assignment nested in an initial value is
          // found. The return after the loop keeps these children from being visited twice.
          walk(d->kid(1), procedure, globals);
        }
        return;
      case Kind::Assign:
      case Kind::IncDec:
        // "$a = ..." and "$a[0] = ..." both count as setting $a. The break leads on to the
        // children, so "$a = $b = 1" notes $a and then $b.
        if (const Node* target = n->kid(0);
            target && (target->kind == Kind::Var || target->kind == Kind::Index))
          note(target->text, n->line, procedure, globals);
        break;
      default: break;
    }
    for (const mel::detail::NodePtr& kid : n->kids) walk(kid.get(), procedure, globals);
  }

  std::string file_;
  // Grows across files and is not cleared between scans.
  std::set<std::string> topGlobals_;  // declared `global` at the top level so far
  std::map<std::string, LocalAssignment> topLevel_;
  std::map<std::string, LocalAssignment> inProcedures_;
};

std::string placeText(const LocalAssignment& a) { return a.file + ":" + std::to_string(a.line); }

// The declaration that makes a variable the global the tool reads.
std::string globalDeclaration(const std::string& name, Type type) {
  return type == Type::StringArray ? "global string $" + name + "[];"
                                   : "global string $" + name + ";";
}

// Examines the simulator's state as the scripts left it and collects findings. It keeps references
// to the simulator, its UI model and the table of local assignments, so all of them must outlive
// it. run() moves the findings out, so an inspector serves for one run.
class Inspector {
 public:
  Inspector(sim::Simulator& sim, std::string script, const LocalAssignments& locals,
            std::vector<std::string> imageFolders)
      : sim_(sim),
        ui_(sim.ui()),
        script_(std::move(script)),
        locals_(locals),
        imageFolders_(std::move(imageFolders)) {}

  std::vector<Finding> run(bool withImages) {
    // Must precede checkMenus(): it fills toolName_, and without that name no menu can be asked
    // for.
    checkGlobals();
    checkProcedures();
    checkWindows();
    checkControls();
    checkMenus();
    if (withImages) checkImages();
    return std::move(findings_);
  }

 private:
  // Places a finding at the script line that made the thing at fault. With no place, or one
  // without a file, the finding names the main script and sets no line. For something made in a
  // procedure the message gains a tail such as " (made in buildRing at ring.mel:40)".
  void add(Severity severity, const Place* place, std::string message) {
    Finding f;
    f.severity = severity;
    if (place && !place->file.empty()) {
      f.file = place->file;
      f.line = place->line;
      if (!place->procedure.empty()) {
        message += " (made in " + place->procedure;
        if (place->procedureLine > 0) {
          // An empty procedure file is taken to mean the same file as the place itself.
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
  // For findings placed by the text scan, which knows file and line but has no Place. Sets no
  // severity, so Finding's own default applies.
  void errorAt(const LocalAssignment& a, std::string message) {
    Finding f;
    f.file = a.file;
    f.line = a.line;
    f.message = std::move(message);
    findings_.push_back(std::move(f));
  }

  // " (procedure P sets it at F:L without declaring it global there: ...)" when a
  // procedure's missing `global` declaration is why the global is not set; else "".
  std::string globalHint(const std::string& nameWithDollar, Type type) const {
    // The scan stores names without the dollar sign, so it comes off before the lookup; the name
    // must therefore begin with one.
    const std::string name = nameWithDollar.substr(1);
    const LocalAssignment* a = locals_.find(name, false);
    if (!a) return "";
    return " (procedure " + a->procedure + " sets " + nameWithDollar + " at " + placeText(*a) +
           " without declaring it global there, so it sets a variable of its own: add " +
           globalDeclaration(name, type) + " to " + a->procedure + ")";
  }

  // A contract global that the scripts set at their top level without declaring it
  // `global`: an error at that line. True when there was one.
  bool setWithoutGlobal(const std::string& nameWithDollar, Type type, const std::string& use) {
    const std::string name = nameWithDollar.substr(1);
    const LocalAssignment* a = locals_.find(name, true);
    // If the simulator has places recorded for the global, it does exist, and the local assignment
    // does not explain a missing one; the ordinary checks then go on.
    if (!a || sim_.mel().globalPlaces(nameWithDollar)) return false;
    errorAt(*a, nameWithDollar + " is set here without a global declaration (" +
                    globalDeclaration(name, type) +
                    " before it): it is a variable of the script's own, not the global the "
                    "tool reads: " +
                    use);
    return true;
  }
  void warning(const Place* place, std::string message) {
    add(Severity::Warning, place, std::move(message));
  }
  void note(const Place* place, std::string message) {
    add(Severity::Note, place, std::move(message));
  }

  const Place* globalPlace(const std::string& name) const {
    const mel::GlobalPlaces* places = sim_.mel().globalPlaces(name);
    // Null when nothing is recorded for the name; add() then falls back to the main script.
    return places ? &places->whole : nullptr;
  }

  // The window that holds a control, directly or through layouts ("" for none).
  // ---- globals and procedures

  // A global that the tool reads or writes: declared, and of the type it needs.
  // Returns the value when it is there and of that type.
  const Value* expectGlobal(const std::string& name, Type type, bool needed,
                            const std::string& use) {
    // Tried first, because a variable set without global is the cause of the missing one: the user
    // gets one finding at the line to change instead of a second about its effect.
    if (setWithoutGlobal(name, type, use)) return nullptr;
    const Value* v = sim_.mel().variable(name);
    if (!v) {
      const std::string message = "global " + std::string(mel::typeName(type)) + " " + name +
                                  " is not declared: " + use + globalHint(name, type);
      // Only absence is graded by need. A global of the wrong type is an error below, even where
      // its absence would be a warning.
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
    // Null here means that expectGlobal() has already reported the problem; toolName_ then stays
    // empty.
    if (ctx) {
      toolName_ = ctx->s;
      if (toolName_.empty()) {
        // The hint matters here: a procedure that assigns $gHD_Ctx without declaring it global
        // leaves the real one empty.
        error(globalPlace("$gHD_Ctx"),
              "$gHD_Ctx is empty: it must hold the name haloDeckContext returned" +
                  globalHint("$gHD_Ctx", Type::String));
      } else if (!sim_.context(toolName_) || !sim_.mel().hasCommand("haloDeckContext")) {
        error(globalPlace("$gHD_Ctx"), "$gHD_Ctx is " + inQuotes(toolName_) +
                                           ", which names no tool made by haloDeckContext");
        // Cleared so that checkMenus() does not query a tool that does not exist.
        toolName_.clear();
      }
    }
    // Checked whatever came of $gHD_Ctx, since the release needs this tool to switch back to.
    const Value* before =
        expectGlobal("$gBeforeOVKMTool", Type::String, true, "the release hands it to setToolTo");
    if (before && !sim_.isTool(before->s)) {
      error(globalPlace("$gBeforeOVKMTool"),
            "$gBeforeOVKMTool is " + inQuotes(before->s) +
                ", which names no tool: setToolTo fails at every release");
    }
    // The tool writes these two itself, so their absence is only a warning and the values they
    // hold now are not looked at.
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
      // A negative count means that no procedure has this name. A command of the same name will do
      // in its place, and its arguments are not examined.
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
    // A control found under the window's name gets a message of its own, placed where it was made,
    // which tells more than "missing" would.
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
    // On screen: not at the off-screen position (a window taller than that is
    // reported below), nor anywhere else above or left of the screen.
    const int hiddenHeight = std::min(w->height, kOffScreenHides);
    if (w->shown && w->top + hiddenHeight > 0 && w->left + w->width > 0) {
      warning(&w->made, "window " + inQuotes(name) + " stands on screen (top " +
                            std::to_string(w->top) + ", left " + std::to_string(w->left) +
                            ") when the scripts end: the tool only moves it, so it shows before "
                            "any press; make it off screen with -tlc -50 0");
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
    // Tests existence, then type, then window, and stops at the first that fails, so one mistake
    // does not set off a chain of findings.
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
    // Starts from the parent and looks up through any layouts, so a control nested in layouts
    // still counts as inside its window.
    const std::string holder = ui_.windowHolding(c->parent);
    if (holder != window) {
      error(&c->made,
            inQuotes(name) + " sits in " +
                (holder.empty() ? std::string("no window") : "window " + inQuotes(holder)) +
                ", not in " + inQuotes(window) + ": " + role);
    }
  }

  void checkControls() {
    // Both markers are wanted in each slot, whether or not an icon there has an option box or a
    // sub-menu.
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
    // The bare name, as in "main"; the array that holds its icons is then $gOVK_main.
    std::string menu;
    // Where it is named: a bound menu at the tool, a sub-menu at its icon.
    const Place* namedAt = nullptr;
    std::string namedBy;  // "the left button (-mlb)", or "sub-menu icon ..."
  };

  // The tool's menu for a flag, queried of it ("" when there is none).
  std::string boundMenu(const char* flag) {
    // Builds a query such as haloDeckContext -q -mlb "name"; and runs it in the simulator.
    // toolName_ must not be empty. A failed query and a result that is no string both count as no
    // menu.
    const std::string command = "haloDeckContext -q " + std::string(flag) + " \"" + toolName_ +
                                "\";";
    const mel::Outcome outcome = sim_.mel().run(command);
    return outcome.ok && outcome.value.type == Type::String ? outcome.value.s : std::string();
  }

  void checkMenus() {
    if (toolName_.empty()) return;  // reported with $gHD_Ctx
    // Menus are visited breadth first: the bound ones, then those their icons open, and so on.
    std::deque<Reached> queue;
    const Place* toolPlace = globalPlace("$gHD_Ctx");
    const std::pair<const char*, const char*> buttons[] = {{"-mlb", "the left button (-mlb)"},
                                                           {"-mmb", "the middle button (-mmb)"}};
    for (const auto& [flag, button] : buttons) {
      const std::string menu = boundMenu(flag);
      if (menu.empty()) {
        // Only a note, since a script may well leave a button without a menu.
        note(toolPlace, "no menu is bound to " + std::string(button) +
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
    // Sub-menus may lead back to where they came from, as when "main" opens "sub" and "sub" opens
    // "main"; without this set the loop would not end. A menu reached in several ways is checked
    // once and described by the way found first.
    std::set<std::string> seen;
    while (!queue.empty()) {
      // A copy, because pop_front() destroys the element and checkMenu() adds to the same queue.
      const Reached r = queue.front();
      queue.pop_front();
      if (!seen.insert(r.menu).second) continue;
      checkMenu(r, queue);
    }
  }

  void checkMenu(const Reached& r, std::deque<Reached>& queue) {
    // For menu "main" this is $gOVK_main. A menu with a missing array or one of the wrong type is
    // reported and goes no further, as there are no entries to follow.
    const std::string arrayName = "$gOVK_" + r.menu;
    const std::string menu = "menu " + inQuotes(r.menu);
    if (setWithoutGlobal(arrayName, Type::StringArray,
                         "it holds the icon names of " + menu + " (" + r.namedBy + ")"))
      return;
    const Value* array = sim_.mel().variable(arrayName);
    if (!array) {
      error(r.namedAt, menu + " (" + r.namedBy + ") has no array " + arrayName +
                           ": its ring comes up empty" + globalHint(arrayName, Type::StringArray));
      return;
    }
    const mel::GlobalPlaces* places = sim_.mel().globalPlaces(arrayName);
    // The place where one element was set, so that a finding about an icon name points to that
    // line and not to the array's declaration.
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
    // An empty array is accepted as an empty menu unless a procedure fills a variable of the same
    // name without declaring it global.
    if (entries.empty()) {
      // Filled where the array is not the global: the cause, and the finding, are
      // there.
      if (const LocalAssignment* a = locals_.find(arrayName.substr(1), false)) {
        errorAt(*a, menu + " (" + r.namedBy + "): " + arrayName +
                        " is empty, its ring comes up empty: procedure " + a->procedure +
                        " fills a variable of its own here, not the global; add " +
                        globalDeclaration(arrayName.substr(1), Type::StringArray) + " to " +
                        a->procedure);
      }
      return;
    }
    if (entries.size() > static_cast<size_t>(kSlotCount)) {
      // Index kSlotCount is 8, the ninth entry, so the warning stands at the first name that is
      // left out.
      warning(entryPlace(kSlotCount), menu + ": " + arrayName + " has " +
                                          std::to_string(entries.size()) +
                                          " entries; only the first eight (slots 0-7) are shown");
    }
    const size_t shown = std::min(entries.size(), static_cast<size_t>(kSlotCount));
    for (size_t slot = 0; slot < shown; ++slot) {
      const std::string& name = entries[slot];
      // An empty name is how a script leaves a slot free, so it is no finding; the slots after it
      // keep their numbers.
      if (name.empty()) continue;
      checkEntry(r.menu, static_cast<int>(slot), name, entryPlace(slot), queue);
    }
  }

  // Judges one entry in two stages. The name must first lead to an iconTextButton, and each
  // failure there ends the check because nothing more could be read. Then come the icon's own
  // properties, and a sub-menu icon adds its menu to the queue.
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
    const std::string holder = ui_.windowHolding(icon->parent);
    // Does not return: an icon in the wrong window can still be read, so its command and doc tag
    // are judged as well.
    if (holder != slotWindow(slot)) {
      error(&icon->made,
            at + "icon " + inQuotes(name) + " sits in " +
                (holder.empty() ? std::string("no window") : "window " + inQuotes(holder)) +
                ", not in " + inQuotes(slotWindow(slot)) +
                ": it shows in the wrong place on the ring");
    }
    // What an icon holds is judged once, however many slots name it.
    if (!judgedIcons_.insert(icon->name).second) return;
    if (icon->visible) {
      warning(&icon->made, at + "icon " + inQuotes(name) +
                               " is visible when the scripts end: it shows in its slot window "
                               "before its menu is on show, beside the icons of other menus "
                               "there; make it with -visible 0 (the tool shows it)");
    }
    // The tool takes a doc tag other than "None" for an option-box command, so a tag such as
    // "none" would give the icon an option box by accident.
    if (looksLikeNone(icon->docTag)) {
      warning(&icon->made,
              at + "doc tag " + inQuotes(icon->docTag) + " is an option-box command, not \"None\"");
    }
    const std::string& command = icon->command;
    // Near misses of "None" have had their warning above, so they are kept from being parsed and
    // reported again.
    if (!icon->docTag.empty() && icon->docTag != "None" && !looksLikeNone(icon->docTag)) {
      const std::string why = melSyntaxError(icon->docTag);
      if (!why.empty()) {
        error(&icon->made, at + "the doc tag of icon " + inQuotes(name) +
                               ", its option-box command, does not parse as MEL (" + why +
                               "): its option box fails and runs nothing");
      }
    }
    // A "Popup" command is a marker that names a menu, not MEL, so it is not parsed. A command
    // shorter than five characters compares unequal and is treated as MEL.
    if (command.compare(0, 5, "Popup") != 0 && !command.empty()) {
      const std::string why = melSyntaxError(command);
      if (!why.empty()) {
        error(&icon->made, at + "the command of icon " + inQuotes(name) +
                               " does not parse as MEL (" + why +
                               "): a release over it fails and runs nothing");
      }
    }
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
    // Prepared once and added to the messages below. Another 13-character beginning still works,
    // so this hint alone is no finding; it helps only when the name read after it turns out wrong.
    const std::string hint = command.compare(0, 13, kSubMenuPrefix) == 0
                                 ? std::string()
                                 : " (the name starts at character 14: write \"" +
                                       std::string(kSubMenuPrefix) + "\" and the menu's name)";
    // "PopupSubMenu:" alone has 13 characters and so leaves nothing for a name. The test also
    // keeps substr() below within the text.
    if (command.size() <= kSubMenuNameStart) {
      error(&icon.made, at + "sub-menu command " + inQuotes(command) +
                            " names no menu after its 13-character prefix" + hint);
      return;
    }
    // "PopupSubMenu:tools" gives "tools". "PopupMenu:tools" has a prefix of only 10 characters, so
    // the cut at 13 gives "ls", and the hint then explains the odd name.
    const std::string subMenu = command.substr(kSubMenuNameStart);
    if (!isMenuName(subMenu)) {
      error(&icon.made, at + "sub-menu icon " + inQuotes(icon.name) + " names menu " +
                            inQuotes(subMenu) +
                            ", not a plain word (ASCII letters, digits, _): the tool does not "
                            "fetch it and shows the menu it came from again" +
                            hint);
      return;
    }
    // Only existence is tested here, with the finding placed at the icon that names the menu. The
    // array's type and entries are left to checkMenu() when the queue reaches it.
    const Value* array = sim_.mel().variable("$gOVK_" + subMenu);
    if (!array) {
      error(&icon.made, at + "sub-menu icon " + inQuotes(icon.name) + " names menu " +
                            inQuotes(subMenu) + ", which has no array $gOVK_" + subMenu + hint +
                            globalHint("$gOVK_" + subMenu, Type::StringArray));
      return;
    }
    queue.push_back({subMenu, &icon.made, "opened by " + inQuotes(icon.name)});
  }

  // ---- images

  bool imageFound(const std::string& image) const {
    // With an error code the file tests return false instead of throwing, so a folder that cannot
    // be read counts as one without the image.
    std::error_code ec;
    const std::filesystem::path path(image);
    // An absolute path is looked up as it stands; the folders serve relative names only.
    if (path.is_absolute()) return std::filesystem::is_regular_file(path, ec);
    for (const std::string& folder : imageFolders_)
      if (std::filesystem::is_regular_file(std::filesystem::path(folder) / path, ec)) return true;
    return false;
  }

  // Each image a control names, looked for as the host looks for it: along the
  // image path (--icons, XBMLANGPATH) and beside the scripts. One warning an image,
  // at the first control (by place) that names it.
  void checkImages() {
    // One image name on one control; a control with different pictures for on and off yields
    // several of these.
    struct Use {
      const Control* control;
      std::string image;
    };
    std::vector<Use> uses;
    for (const auto& [name, c] : ui_.controls) {
      for (const std::string* image : {&c.image, &c.onImage, &c.offImage})
        if (!image->empty()) uses.push_back({&c, *image});
    }
    // Sorted by file, line and name so that the findings follow the scripts and the first user of
    // an image is the earliest one. The name settles ties between controls made on the same line.
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
      if (a.control->made.file != b.control->made.file)
        return a.control->made.file < b.control->made.file;
      if (a.control->made.line != b.control->made.line)
        return a.control->made.line < b.control->made.line;
      return a.control->name < b.control->name;
    });
    std::map<std::string, std::vector<const Control*>> missing;
    // The map sorts by image name, so this list keeps the order in which missing images were first
    // met.
    std::vector<std::string> order;
    for (const Use& u : uses) {
      if (imageFound(u.image)) continue;
      auto& users = missing[u.image];
      if (users.empty()) order.push_back(u.image);
      users.push_back(u.control);
    }
    std::string where;
    for (const std::string& folder : imageFolders_) where += (where.empty() ? "" : ", ") + folder;
    // Gives the message something to say when there was no folder to search.
    if (where.empty()) where = "no folder";
    for (const std::string& image : order) {
      const std::vector<const Control*>& users = missing[image];
      const Control& first = *users.front();
      std::string message = "image " + inQuotes(image) + " of " + first.type + " " +
                            inQuotes(first.name) + " is not found (looked in " + where + ")";
      if (users.size() > 1)
        message += "; " + std::to_string(users.size() - 1) + " more controls name it";
      message +=
          ": the host shows no picture for it; give its folder with --icons or "
          "XBMLANGPATH";
      warning(&first.made, message);
    }
  }

  // Not const, because asking the tool for its menus runs a command in it.
  sim::Simulator& sim_;
  const mel::UiModel& ui_;
  // Named in findings that have no place of their own, such as a missing window.
  std::string script_;
  const LocalAssignments& locals_;
  // Searched in this order, and quoted in the message when an image is not found.
  std::vector<std::string> imageFolders_;
  std::string toolName_;  // the haloDeck tool, "" when there is none to ask
  // Holds the control's own name and not the entry's spelling, so that two spellings leading to
  // the same control count as one.
  std::set<std::string> judgedIcons_;
  std::vector<Finding> findings_;
};

}  // namespace

const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  // Reached only by a value outside the enumeration; it then reads as the gravest level.
  return "error";
}

std::string Finding::text() const {
  // Gives "ring.mel:12: warning: ..."; a finding without a line gives "ring.mel: warning: ...".
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  return out + ": " + severityName(severity) + ": " + message;
}

// Inspects a simulator in which the scripts have already run; it does not run them. Whether images
// are checked depends on imageFolders being set at all: an empty list still checks them and can
// find absolute paths only, while an unset one skips them.
std::vector<Finding> inspectMenus(sim::Simulator& sim, const std::string& script,
                                  const InspectOptions& options) {
  LocalAssignments locals;
  // With no texts given, the main script is read again for the scan. If that fails, only the
  // explanations about missing global declarations are lost; the inspection goes on.
  if (options.scripts.empty()) {
    std::string text;
    std::string why;
    if (!script.empty() && sim::readTextFile(script, text, why)) locals.scan(script, text);
  }
  for (const auto& [file, text] : options.scripts) locals.scan(file, text);
  Inspector inspector(sim, script, locals,
                      options.imageFolders.value_or(std::vector<std::string>()));
  // The queries of the tool are the check's own doing, not the scripts'.
  const std::vector<sim::TraceEntry> before = sim.trace().entries();
  std::vector<Finding> findings = inspector.run(options.imageFolders.has_value());
  // Empties the trace and puts the earlier entries back in order, so a caller who reads it sees
  // what the scripts did and none of the menu queries.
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
  // A single place is the finding's own line already. With more, the innermost is named first, and
  // beyond two the ones between follow.
  if (places.size() > 1) {
    f.message += " (at " + mel::placeName(places.front(), file);
    if (places.size() > 2)
      f.message += ", " + mel::placesInline(places, 1, places.size() - 1, file);
    f.message += ")";
  }
  return f;
}

// Runs the scripts one after another in the same simulator, so later files see what earlier ones
// made, and inspects the result once at the end. An unreadable file is told through "unreadable",
// not as a finding.
CheckResult checkScripts(sim::Simulator& sim, const std::vector<std::string>& files,
                         const std::function<void(const std::string&)>& beforeEach,
                         const std::vector<std::string>& imageFolders) {
  CheckResult result;
  InspectOptions options;
  std::vector<std::string> folders = imageFolders;
  for (const std::string& file : files) {
    std::string text;
    std::string why;
    if (!sim::readTextFile(file, text, why)) {
      result.unreadable = "cannot read menu script " + inQuotes(file) + ": " + why;
      return result;
    }
    // Called after the file has been read but before it runs; an empty function is skipped.
    if (beforeEach) beforeEach(file);
    const mel::Outcome outcome = sim.mel().run(text, file);
    // A script that stops midway leaves a world half built. Inspecting it would report things the
    // rest of the script would have made, so the one error is returned alone.
    if (!outcome.ok) {
      result.findings.push_back(scriptError(file, outcome));
      return result;
    }
    // A bare file name has an empty parent path, which is_directory() would not accept as a
    // folder, so the current one is named instead.
    const std::filesystem::path folder = std::filesystem::path(file).parent_path().empty()
                                             ? std::filesystem::path(".")
                                             : std::filesystem::path(file).parent_path();
    // For scripts/ring.mel this adds "scripts", "icons" and "scripts/icons". Normalising turns
    // "scripts/../icons" into "icons", so that equal folders compare equal below.
    for (const std::filesystem::path& f : {folder, folder / ".." / "icons", folder / "icons"})
      folders.push_back(f.lexically_normal().string());
    // The text is moved only now, after the run has used it; from here the options own it for the
    // scan.
    options.scripts.emplace_back(file, std::move(text));
  }
  // Drops folders that do not exist and repeats, and keeps the order: the caller's folders come
  // before those found beside the scripts.
  std::vector<std::string> existing;
  std::error_code ec;
  for (const std::string& f : folders)
    if (std::filesystem::is_directory(f, ec) &&
        std::find(existing.begin(), existing.end(), f) == existing.end())
      existing.push_back(f);
  options.imageFolders = existing;
  // The first file stands for the whole set in findings without a place. With no files at all, the
  // simulator is inspected as it is.
  result.findings = inspectMenus(sim, files.empty() ? std::string() : files.front(), options);
  return result;
}

bool hasErrors(const std::vector<Finding>& findings) {
  for (const Finding& f : findings)
    if (f.severity == Severity::Error) return true;
  return false;
}

std::string findingsJson(const std::vector<Finding>& findings) {
  // Starts as an array, so that no findings give [] and not null.
  nlohmann::json out = nlohmann::json::array();
  for (const Finding& f : findings) {
    out.push_back({{"file", f.file},
                   {"line", f.line},
                   {"severity", severityName(f.severity)},
                   {"message", f.message},
                   {"text", f.text()}});
  }
  // Scripts may hold bytes that are not valid UTF-8, and messages quote them. The replace handler
  // puts a substitute character in their place where the default handler would throw.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace halodeck::check
