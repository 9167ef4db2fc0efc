#include "sweep/Observer.h"

#include <halodeck/ContextAccess.h>
#include <maya/MEvent.h>
#include <maya/MPxContext.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string_view>

#include "SimCli.h"
#include "app/Simulator.h"
#include "viewer/Svg.h"

namespace halodeck::tools::sweep {

namespace {

// ---- the menu scripts' names (the windows and controls they share with the plug-in)

constexpr int kSlots = 8;
constexpr const char* kHighlightWindow = "OVKActiveWindow";
constexpr const char* kOptionButton = "OVKOptionActiveButton";
constexpr const char* kEditWheelWindow = "OVKEditWheelWindow";

std::string slotWindow(int slot) { return "OVK_ContainerWindow" + std::to_string(slot); }

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '"') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// ---- the screen as the user sees it

// The window that holds a control, through its layouts; null when none does.
const mel::Window* windowOf(const mel::UiModel& ui, const mel::Control& control) {
  std::string parent = control.parent;
  for (int depth = 0; depth < 64 && !parent.empty(); ++depth) {
    if (const mel::Window* w = ui.findWindow(parent)) return w;
    const mel::Control* holder = ui.findControl(parent);
    if (!holder) return nullptr;
    parent = holder->parent;
  }
  return nullptr;
}

bool windowOnScreen(const mel::UiModel& ui, const std::string& name) {
  const mel::Window* w = ui.findWindow(name);
  return w && viewer::isOnScreen(*w, viewer::SvgOptions());
}

bool controlShown(const mel::UiModel& ui, const std::string& name) {
  const mel::Control* c = ui.findControl(name);
  if (!c || !c->visible) return false;
  const mel::Window* w = windowOf(ui, *c);
  return w && viewer::isOnScreen(*w, viewer::SvgOptions());
}

bool ringOnScreen(const mel::UiModel& ui) {
  for (int slot = 0; slot < kSlots; ++slot)
    if (windowOnScreen(ui, slotWindow(slot))) return true;
  return false;
}

// What the screen shows chosen at a moment: the slot under the highlight frame
// (the slot window on screen it overlaps most; -1 for none), the option-box
// button, the edit wheel's tick.
struct ShownChoice {
  int slot = -1;
  bool optionButton = false;
  std::string wheelTick;  // "edit", "link", "quit" or "" (no wheel, or nothing ticked)
  // The commands and doc tags of the icons on show in the highlighted slot.
  std::set<std::string> commands;
  std::set<std::string> docTags;
  bool ringSeen = false;  // the ring was on screen at some moment of the gesture
};

// The icons on show in a slot's window.
std::vector<const mel::Control*> iconsIn(const mel::UiModel& ui, int slot) {
  std::vector<const mel::Control*> icons;
  const std::string window = slotWindow(slot);
  for (const auto& [name, control] : ui.controls) {
    if (control.type != "iconTextButton" || !control.visible) continue;
    const mel::Window* w = windowOf(ui, control);
    if (w && w->name == window) icons.push_back(&control);
  }
  return icons;
}

ShownChoice shownChoice(const mel::UiModel& ui) {
  ShownChoice shown;
  const mel::Window* frame = ui.findWindow(kHighlightWindow);
  if (frame && viewer::isOnScreen(*frame, viewer::SvgOptions())) {
    long long best = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
      const mel::Window* w = ui.findWindow(slotWindow(slot));
      if (!w || !viewer::isOnScreen(*w, viewer::SvgOptions())) continue;
      const long long across = std::min<long long>(frame->left + frame->width, w->left + w->width) -
                               std::max(frame->left, w->left);
      const long long down = std::min<long long>(frame->top + frame->height, w->top + w->height) -
                             std::max(frame->top, w->top);
      if (across > 0 && down > 0 && across * down > best) {
        best = across * down;
        shown.slot = slot;
      }
    }
  }
  if (shown.slot >= 0) {
    for (const mel::Control* icon : iconsIn(ui, shown.slot)) {
      shown.commands.insert(icon->command);
      shown.docTags.insert(icon->docTag);
    }
  }
  shown.optionButton = controlShown(ui, kOptionButton);
  if (windowOnScreen(ui, kEditWheelWindow)) {
    const std::pair<const char*, const char*> boxes[] = {
        {"OVKEditButton", "edit"}, {"OVKLinkButton", "link"}, {"OVKQuitButton", "quit"}};
    for (const auto& [name, tick] : boxes) {
      const mel::Control* c = ui.findControl(name);
      if (c && c->value != 0) shown.wheelTick = tick;
    }
  }
  return shown;
}

// ---- the menu commands that ran

enum class ChoiceKind { None, Icon, Option, EditAction, LinkAction, Queued };

ChoiceKind kindOf(const sim::TraceEntry& e, const std::set<std::string>& optionCommands) {
  if (e.op != "exec") return ChoiceKind::None;
  if (e.undo) return ChoiceKind::Icon;
  if (optionCommands.count(e.text)) return ChoiceKind::Option;
  if (startsWith(e.text, "evalDeferred(\"popUpEditMarkingMenu ")) return ChoiceKind::EditAction;
  if (startsWith(e.text, "OVK_LinkMenu ")) return ChoiceKind::LinkAction;
  if (startsWith(e.text, "addToRecentCommandQueue")) return ChoiceKind::Queued;
  return ChoiceKind::None;
}

std::string describe(ChoiceKind kind, const std::string& text) {
  switch (kind) {
    case ChoiceKind::Icon: return "ran \"" + text + "\" with undo";
    case ChoiceKind::Option: return "ran the option-box command \"" + text + "\"";
    case ChoiceKind::EditAction:
    case ChoiceKind::LinkAction: return "ran the edit wheel's \"" + text + "\"";
    case ChoiceKind::Queued: return "queued \"" + text + "\"";
    case ChoiceKind::None: break;
  }
  return "";
}

// Whether the screen showed this command chosen just before the release.
bool wasShown(ChoiceKind kind, const std::string& text, const ShownChoice& shown) {
  switch (kind) {
    case ChoiceKind::Icon:
      if (!shown.ringSeen) return true;
      return !shown.optionButton && shown.commands.count(text) != 0;
    case ChoiceKind::Option: return shown.optionButton && shown.docTags.count(text) != 0;
    case ChoiceKind::EditAction: return shown.wheelTick == "edit";
    case ChoiceKind::LinkAction: return shown.wheelTick == "link";
    case ChoiceKind::Queued:
    case ChoiceKind::None: break;
  }
  return true;
}

// ---- the globals the plug-in writes

std::string textOf(const mel::Value* v) { return v ? v->asString() : std::string(); }

// "" when $gOVKMCurrentMenu and $gOVKCurrentIcon agree: the icons are those of the
// menu named, or both are empty.
std::string globalsDisagreement(const mel::Interpreter& mel) {
  const std::string menu = textOf(mel.variable("$gOVKMCurrentMenu"));
  const mel::Value* icons = mel.variable("$gOVKCurrentIcon");
  const std::vector<std::string> shown =
      icons && icons->type == mel::Type::StringArray ? icons->sa : std::vector<std::string>();
  if (menu.empty()) {
    if (shown.empty()) return "";
    return "$gOVKMCurrentMenu is \"\" while $gOVKCurrentIcon holds " +
           std::to_string(shown.size()) + " icons";
  }
  const mel::Value* array = mel.variable("$gOVK_" + menu);
  const std::vector<std::string> wanted =
      array && array->type == mel::Type::StringArray ? array->sa : std::vector<std::string>();
  if (shown == wanted) return "";
  return "$gOVKCurrentIcon does not hold the icons of $gOVKMCurrentMenu \"" + menu + "\"";
}

// ---- the run

class Observer {
 public:
  explicit Observer(const RunPlan& plan) : plan_(plan) {
    sim_.setDefaultPluginPath(plan.plugin);
    sim_.mel().onOutput = [](std::string_view) {};
    // Pictures are not drawn: a faulty run must not overwrite the scenario's files.
    sim_.mel().defineCommand("simSnapshot", [](mel::Invocation&) { return mel::Value(); });
    sim_.hooks().onEvent = [this](const std::string& event, const std::string& tool, bool after) {
      if (!after) {
        if (event == "press") beginGesture(tool);
        if (event == "release") {
          shown_ = shownChoice(sim_.ui());
          shown_.ringSeen = ringSeen_;
          releaseFrom_ = sim_.trace().entries().size();
        }
      } else if (event == "release") {
        endRelease(true);
      } else {
        ringSeen_ = ringSeen_ || ringOnScreen(sim_.ui());
      }
    };
    sim_.hooks().onEdit = [this](const std::string& context, const ParsedArgs& args, bool after) {
      if (!args.find("sl")) return;
      if (!after) beginGesture(context);
      else endRelease(false);
    };
    record_.gestures.emplace_back();  // gesture 0: what comes before the first
    // Every call is counted, and may fail, from the very start: the plug-in's load,
    // the context's creation and its settings too.
    sim::Faults& faults = sim_.faults();
    faults.arm(plan.failAt.empty() ? 0 : plan.failAt[0]);
    for (size_t i = 1; i < plan.failAt.size(); ++i) faults.add(plan.failAt[i]);
  }

  RunRecord go() {
    std::vector<std::string> folders{plan_.folder};
    defineSourceCommand(sim_, folders);
    const mel::Outcome outcome = sim_.run(plan_.source);
    if (!outcome.ok) record_.stopped = outcome.message;
    sim::Faults& faults = sim_.faults();
    record_.counted = faults.seen();
    for (const sim::FaultPlan& p : faults.plans())
      if (!plan_.failAt.empty()) record_.failedCalls.push_back(p.failedCall);
    faults.disarm();
    sim_.hooks() = sim::GestureHooks();
    collectChoices();
    extraGestures();
    return record_;
  }

 private:
  void beginGesture(const std::string& tool) {
    gestureStarts_.push_back(sim_.trace().entries().size());
    record_.gestures.emplace_back();
    lastTool_ = tool;
    ringSeen_ = false;
  }

  GestureRecord& gesture() { return record_.gestures.back(); }

  void problem(const std::string& what) {
    record_.problems.push_back("after the release of gesture " +
                               std::to_string(record_.gestures.size() - 1) + ": " + what);
  }

  // A name in a failed call's own text: its hide or move was a call that failed.
  bool exempt(const std::string& name) {
    for (const sim::FaultPlan& p : sim_.faults().plans()) {
      if (!p.fired) continue;
      for (const std::string& w : tokens(p.failedCall))
        if (w == name) return true;
    }
    return false;
  }

  void endRelease(bool seen) {
    const mel::UiModel& ui = sim_.ui();
    GestureRecord& g = gesture();
    if (seen) {
      std::set<std::string> optionCommands = optionCommandsOnShow();
      const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
      for (size_t i = releaseFrom_; i < entries.size(); ++i) {
        const ChoiceKind kind = kindOf(entries[i], optionCommands);
        if (kind == ChoiceKind::None || kind == ChoiceKind::Queued) continue;
        if (!wasShown(kind, entries[i].text, shown_))
          g.unseen.push_back(describe(kind, entries[i].text));
      }
    }
    // The tool the menu scripts recorded for the release to give back.
    if (const mel::Value* before = sim_.mel().variable("$gBeforeOVKMTool")) {
      const std::string recorded = before->asString();
      if (!recorded.empty()) g.toolGivenBack = sim_.currentTool() == recorded ? 1 : 0;
    }
    g.globals = globalsDisagreement(sim_.mel());

    // Nothing of the ring is left on screen, unless its own hide or move failed.
    scanRingNames();
    for (const std::string& name : ringWindows_) {
      const mel::Window* w = ui.findWindow(name);
      if (w && viewer::isOnScreen(*w, viewer::SvgOptions()) && !exempt(name))
        problem("window " + name + " is on screen at " + std::to_string(w->top) + " " +
                std::to_string(w->left));
    }
    for (const std::string& name : ringControls_) {
      const mel::Control* c = ui.findControl(name);
      if (!c || !c->visible) continue;
      const mel::Window* w = windowOf(ui, *c);
      if (w && viewer::isOnScreen(*w, viewer::SvgOptions()) && !exempt(name) && !exempt(w->name))
        problem("control " + name + " is visible in " + w->name + ", which is on screen");
    }
  }

  std::set<std::string> optionCommandsOnShow() {
    std::set<std::string> out;
    for (const auto& [name, control] : sim_.ui().controls)
      if (!control.docTag.empty() && control.docTag != "None") out.insert(control.docTag);
    return out;
  }

  // The windows and controls of the ring: those the plug-in moves or shows.
  void scanRingNames() {
    const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
    for (; scanned_ < entries.size(); ++scanned_) {
      const sim::TraceEntry& e = entries[scanned_];
      if (e.op != "exec") continue;
      std::stringstream statements(e.text);
      for (std::string statement; std::getline(statements, statement, ';');) {
        const std::vector<std::string> w = tokens(statement);
        if (w.size() < 3) continue;
        if (w[0] == "window" && w[1] == "-e") ringWindows_.insert(w.back());
        if ((w[0] == "control" || w[0] == "iconTextButton") && w[1] == "-e" &&
            (w[2] == "-vis" || w[2] == "-visible"))
          ringControls_.insert(w.back());
      }
    }
  }

  void collectChoices() {
    const std::set<std::string> optionCommands = optionCommandsOnShow();
    const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
    for (size_t g = 0; g < gestureStarts_.size(); ++g) {
      const size_t end = g + 1 < gestureStarts_.size() ? gestureStarts_[g + 1] : entries.size();
      for (size_t i = gestureStarts_[g]; i < end; ++i) {
        const ChoiceKind kind = kindOf(entries[i], optionCommands);
        if (kind != ChoiceKind::None)
          record_.gestures[g].choices.push_back(describe(kind, entries[i].text));
      }
    }
  }

  // After the scenario, without a fault, on the tool of its last gesture: for each
  // button's menu and each slot, a press, a hold, a drag out to the slot and a
  // release there; the calls they make and the screen after each hold and release.
  void extraGestures() {
    if (lastTool_.empty() || !sim_.context(lastTool_)) return;
    sim::Desktop& desktop = sim_.desktop();
    double at = std::max(0.0, desktop.peekTime()) + 100.0;
    const size_t from = sim_.trace().entries().size();
    const double pi = std::acos(-1.0);
    for (int button = 0; button < 2; ++button) {
      const bool left = button == 0;
      for (int slot = 0; slot < kSlots; ++slot) {
        try {
          sim_.setTool(lastTool_);
        } catch (const mel::MelError&) {
          return;
        }
        // Slot 0 is straight up, and the slots go round clockwise on screen.
        const double angle = pi / 2 - slot * pi / 4;
        const int x = 500 + static_cast<int>(std::lround(40 * std::cos(angle)));
        const int y = 400 - static_cast<int>(std::lround(40 * std::sin(angle)));
        struct Step {
          const char* event;
          int x;
          int y;
          bool down;
          bool picture;
        };
        const Step steps[] = {{"press", 500, 400, true, false},
                              {"hold", 500, 400, true, true},
                              {"drag", x, y, true, false},
                              {"drag", x, y, true, false},
                              {"release", x, y, false, true}};
        at += 10.0;
        double step = 0.0;
        for (const Step& s : steps) {
          desktop.setTime(at + step);
          step += 0.1;
          desktop.setCursor(s.x, s.y);
          desktop.setButton(left ? sim::Button::Left : sim::Button::Middle, s.down);
          desktop.setButton(left ? sim::Button::Middle : sim::Button::Left, false);
          MPxContext* tool = sim_.currentContext();
          if (tool) {
            MEvent event;
            const std::string kind = s.event;
            if (kind == "press") tool->doPress(event);
            if (kind == "hold") tool->doHold(event);
            if (kind == "drag") tool->doDrag(event);
            if (kind == "release") tool->doRelease(event);
          }
          // The ring's windows only: a failure may cancel an edit-wheel choice, and
          // with it the window that choice would have opened.
          viewer::SvgOptions ring;
          ring.ringOnly = true;
          if (s.picture)
            record_.pictures.push_back(std::string(left ? "left" : "middle") + " menu, slot " +
                                       std::to_string(slot) + ", " + s.event +
                                       (tool ? "" : " (no tool)") + "\n" +
                                       viewer::renderSvg(sim_.ui(), ring));
        }
      }
    }
    const std::vector<sim::TraceEntry>& entries = sim_.trace().entries();
    for (size_t i = from; i < entries.size(); ++i) record_.extraCalls.push_back(entries[i].json());
  }

  const RunPlan& plan_;
  sim::Simulator sim_;
  std::vector<size_t> gestureStarts_{0};
  std::string lastTool_;
  bool ringSeen_ = false;
  ShownChoice shown_;
  size_t releaseFrom_ = 0;
  std::set<std::string> ringWindows_;
  std::set<std::string> ringControls_;
  size_t scanned_ = 0;
  RunRecord record_;
};

}  // namespace

RunRecord observeRun(const RunPlan& plan) {
  Observer observer(plan);
  return observer.go();
}

}  // namespace halodeck::tools::sweep
