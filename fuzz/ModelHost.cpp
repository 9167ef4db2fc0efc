/*
 * Takes each command along one path: executeCommand records it, has the reader match it to a
 * shape, then either accepts it as an icon's own command or checks its holes and hands it to act,
 * which updates the model or fills the reply. Answers widen what later commands may contain: a
 * command, doc tag or sub-menu name read from an icon joins an offered set that the later checks
 * consult. A label query likewise sets the text that the next label command must carry. A broken
 * rule ends the process through fault, whereas a query the world cannot answer just returns false.
 */
#include "ModelHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "context/MelText.h"
#include "mel/Parser.h"

namespace gesturefuzz {

using halodeck::grammar::CommandId;
using halodeck::grammar::Hole;
using halodeck::grammar::Piece;
using halodeck::grammar::Reading;
using halodeck::grammar::shown;

// Ends in abort so that libFuzzer counts the finding as a crash and keeps the input; the message
// is flushed first because abort need not flush open streams.
void fault(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "\n=== gesture fuzzer: %s\n--- %s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// The spellings must match the keys that act writes, where a slot window is the common prefix plus
// its digit. The constructor enters all of them in windows_, so a lookup with at() finds each one
// even before any command has moved it.
const char* const kRingWindows[] = {
    "OVK_ContainerWindow0", "OVK_ContainerWindow1", "OVK_ContainerWindow2", "OVK_ContainerWindow3",
    "OVK_ContainerWindow4", "OVK_ContainerWindow5", "OVK_ContainerWindow6", "OVK_ContainerWindow7",
    "OVKActiveWindow",      "InfoTextWindow",       "OVKEditWheelWindow"};
const size_t kRingWindowCount = sizeof kRingWindows / sizeof kRingWindows[0];

namespace {

// HALODECK_FUZZ_TRACE=1 prints every command, for looking into one input.
const bool kTrace = std::getenv("HALODECK_FUZZ_TRACE") != nullptr;

// Returns true so that a case in act can fill the reply and report success in one statement.
bool reply(MelReply& r, const std::string& text) {
  r.kind = MelReply::String;
  r.text = text;
  return true;
}

bool replyInt(MelReply& r, long long value) {
  r.kind = MelReply::Int;
  r.intValue = value;
  return true;
}

}  // namespace

ModelHost::ModelHost(World world) : world_(std::move(world)) {
  // Every window starts on screen, so that each release must move every one away.
  for (const char* w : kRingWindows) windows_[w] = {100, 100};
  // A failed query leaves the command or doc tag empty, and the slot keeps "".
  offeredCommands_.insert("");
  offeredDocTags_.insert("");
  // The two bound menus must be on offer before the first command, since a query for either would
  // otherwise fault in checkNames.
  offerMenuName(world_.leftMenu);
  offerMenuName(world_.middleMenu);
  for (const Menu& m : world_.menus)
    for (const std::string& e : m.entries) offeredControls_.insert(asHanded(e));
}

// Null for an unknown name, which makes the menu query fail; of two menus with the same name the
// first answers.
const Menu* ModelHost::menu(const std::string& name) const {
  for (const Menu& m : world_.menus)
    if (m.name == name) return &m;
  return nullptr;
}

// A missing icon is passed over instead of ending the search: if the first of two icons named "a"
// is not present and the second is, the second answers.
const Icon* ModelHost::icon(const std::string& name) const {
  for (const Icon& i : world_.icons)
    if (i.name == name && i.present) return &i;
  return nullptr;
}

// The grammar has found the names plain; they must also pass the plug-in's own
// checks and be names the world offered.
void ModelHost::checkNames(const Reading& r, const std::string& command) {
  // Counts holes, not pieces, and must step for every hole, even of a kind not checked here, or
  // later values would be matched to the wrong kind.
  size_t h = 0;
  for (const Piece& p : r.shape->pieces) {
    if (!p.hole) continue;
    const std::string& value = r.holes[h++];
    if (p.kind == Hole::Control) {
      if (!HaloDeckText::isControlName(value.c_str()))
        fault("a name that fails the control-name check reached a command",
              shown(value) + " in " + shown(command));
      if (!offeredControls_.count(value))
        fault("a control name that no menu holds reached a command", shown(command));
    }
    if (p.kind == Hole::Menu) {
      if (!HaloDeckText::isMenuName(value.c_str()))
        fault("a name that fails the menu-name check reached a command",
              shown(value) + " in " + shown(command));
      if (!offeredMenus_.count(value))
        fault("a menu name that was never given reached a command", shown(command));
    }
  }
}

// The label literal must read back as the label the host gave (text up to a NUL,
// as the SDK hands it over).
void ModelHost::checkLabel(const std::string& command, const std::string& literal) {
  using halodeck::mel::detail::Kind;
  const std::string expected = asHanded(expectedLabel_);
  // Each answered label serves one label command; another without a fresh query is compared with
  // the empty string.
  expectedLabel_.clear();
  halodeck::mel::detail::Program program = halodeck::mel::detail::parseProgram(command, 256);
  const halodeck::mel::detail::Node* statement = program.statements.at(0).get();
  // An expression statement holds its content as its first child, so go down one level to reach
  // the node whose direct children are searched for the literal.
  if (statement->kind == Kind::ExprStmt && statement->kid(0)) statement = statement->kid(0);
  for (const auto& kid : statement->kids) {
    if (kid && kid->kind == Kind::StrLit && kid->text == expected) return;
  }
  fault("the label does not read back as the label given", "label " + shown(expected) +
                                                               "\n    literal " + shown(literal) +
                                                               "\n    command " + shown(command));
}

// Runs before the checks, so a command that then fails is in the list too; the thirteenth entry
// pushes out the oldest.
void ModelHost::remember(const std::string& command) {
  recent_.push_back(command);
  if (recent_.size() > 12) recent_.pop_front();
}

// The field and the offered set must belong together, command with offeredCommands_ and docTag
// with offeredDocTags_. A missing icon offers nothing and leaves the reply untouched.
bool ModelHost::iconQuery(const std::string& name, std::string Icon::*field,
                          std::set<std::string>& offered, MelReply& r) {
  const Icon* i = icon(name);
  if (!i) return false;
  // The sets hold the text cut at its first NUL, the form in which it can come back in a command,
  // while the reply carries the full text.
  const std::string handed = asHanded(i->*field);
  offered.insert(handed);
  // A sub-menu icon's command names its menu from character 13 on.
  if (field == &Icon::command && handed.size() > 13) offerMenuName(handed.substr(13));
  return reply(r, i->*field);
}

bool ModelHost::executeCommand(const std::string& command, bool display, bool undo, bool,
                               MelReply& r) {
  remember(command);
  if (kTrace) std::fprintf(stderr, "%s%s\n", undo ? "[undo] " : "", shown(command).c_str());
  const Reading reading = reader_.read(command, display, undo);
  if (!reading.problem.empty()) fault("a command that does not fit the grammar", reading.problem);
  switch (reading.kind) {
    case Reading::IconCommand:
      // The one command run with undo on is a menu icon's own command, as read from
      // the icon.
      if (!offeredCommands_.count(command))
        fault("a command that is no icon's command ran with undo on", shown(command));
      // Accepted without being acted out: no window moves and the reply stays as it was.
      return true;
    case Reading::OptionCommand:
      if (!offeredDocTags_.count(command))
        fault("the command after the tool hand-back is no icon's option-box command",
              shown(command));
      return true;
    case Reading::Shaped: break;
  }
  // Names are checked before act looks them up, so an unoffered name is a fault and not just a
  // failed query.
  checkNames(reading, command);
  if (reading.shape->id == CommandId::InfoTextLabel) checkLabel(command, reading.holes[0]);
  return act(reading, r);
}

// What the command does to the model, and its reply; false for a command that fails.
bool ModelHost::act(const Reading& reading, MelReply& r) {
  const std::vector<std::string>& v = reading.holes;
  auto place = [&](const std::string& window, int top, int left) {
    windows_[window] = {top, left};
    return true;
  };
  switch (reading.shape->id) {
    case CommandId::Timer:
      // Tested before the clock is read, so a failing timer makes no clock read.
      if (timerFails) return false;
      r.kind = MelReply::Double;
      r.doubleValue = desktop.readTime();
      return true;
    case CommandId::OptionVarQuery:
      if (world_.optionVarFails) return false;
      r = world_.optionVar;
      return true;
    case CommandId::HideOverlays:
      windows_["InfoTextWindow"] = {-50, 0};
      windows_["OVKActiveWindow"] = {-50, 0};
      optionButtonVisible_ = false;
      return true;
    case CommandId::HideEditWheel: return place("OVKEditWheelWindow", -50, 0);
    case CommandId::ShowOptionButton: optionButtonVisible_ = true; return true;
    case CommandId::HideOptionButton: optionButtonVisible_ = false; return true;
    case CommandId::RestoreQuery:
      if (world_.restoreReply < 0) return false;
      return replyInt(r, world_.restoreReply);
    case CommandId::HideSlotWindow: return place("OVK_ContainerWindow" + v[0], -50, 0);
    case CommandId::PlaceSlotWindow:
      // The holes come as top, left, slot: "120", "340", "3" puts OVK_ContainerWindow3 at top 120,
      // left 340.
      return place("OVK_ContainerWindow" + v[2], std::stoi(v[0]), std::stoi(v[1]));
    case CommandId::PlaceActiveWindow:
      return place("OVKActiveWindow", std::stoi(v[0]), std::stoi(v[1]));
    case CommandId::PlaceEditWheel:
      return place("OVKEditWheelWindow", std::stoi(v[0]), std::stoi(v[1]));
    case CommandId::PlaceInfoText: return place("InfoTextWindow", std::stoi(v[0]), std::stoi(v[1]));
    case CommandId::IconCommandQuery: return iconQuery(v[0], &Icon::command, offeredCommands_, r);
    case CommandId::DocTagQuery: return iconQuery(v[0], &Icon::docTag, offeredDocTags_, r);
    case CommandId::LabelQuery: {
      const Icon* i = icon(v[0]);
      if (!i) return false;
      // Kept for checkLabel; a second answered query before the label command replaces it.
      expectedLabel_ = i->label;
      return reply(r, i->label);
    }
    // The slot's digit becomes the index, "5" giving 5, so this relies on the grammar admitting
    // only digits below kSlotCount.
    case CommandId::SubMenuMarker: markers_[v[1][0] - '0'] = v[0] == "1" ? 1 : 0; return true;
    case CommandId::SubMenuMarkerQuery: return replyInt(r, markers_[v[0][0] - '0']);
    case CommandId::MenuArray:
    case CommandId::CurrentIcons: {
      const Menu* m = menu(v[0]);
      // An unknown menu fails the query, but a known one without entries succeeds with an empty
      // array.
      if (!m) return false;
      r.kind = MelReply::StringArray;
      r.strings = m->entries;
      return true;
    }
    // These succeed without changing the model. With no default label, a compiler that warns about
    // unhandled enumerators will point here when a CommandId is added.
    case CommandId::WheelQuit:
    case CommandId::WheelEdit:
    case CommandId::WheelLink:
    case CommandId::WheelClear:
    case CommandId::QuitAction:
    case CommandId::Restore:
    case CommandId::RestoreBeforeOption:
    case CommandId::InfoTextWidth:
    case CommandId::InfoTextLabel:
    case CommandId::ShowControl:
    case CommandId::HideControl:
    case CommandId::OptionMarker:
    case CommandId::CurrentMenu:
    case CommandId::ForgetMenu:
    case CommandId::ForgetIcons:
    case CommandId::RecentCommand:
    case CommandId::EditMenu:
    case CommandId::LinkMenu: return true;
  }
  return true;
}

}  // namespace gesturefuzz
