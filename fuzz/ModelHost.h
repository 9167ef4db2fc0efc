// The gesture fuzzer's model host: answers every query of the plug-in from a random
// world (FuzzWorld.h), keeps what the commands do to the ring's windows, and checks
// every command it is handed:
//
// - it must fit the command grammar (CommandGrammar.h): a known shape, plain names,
//   as many statements as its literal has, display off;
// - a control-name or menu-name hole must also pass the plug-in's own name checks
//   (HaloDeckText::isControlName / isMenuName) and be a name the world offered;
// - the command run with undo on must be an icon's command as read from the icon,
//   the one after the option-box hand-back an icon's doc tag;
// - a label literal must read back as exactly the label the world gave.
//
// It keeps the host contract of halodeck/HostBackend.h: a failed query leaves the
// reply untouched and no call re-enters the plug-in; its cursor, buttons, clock and
// context command names are those of every scripted host (testsupport/ScriptedHost.h).
#pragma once

#include <halodeck/HostBackend.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "CommandGrammar.h"
#include "FuzzWorld.h"
#include "ScriptedHost.h"
#include "context/SlotCount.h"

namespace gesturefuzz {

// Reports a fault the fuzzer found, and stops.
[[noreturn]] void fault(const std::string& what, const std::string& detail);

class ModelHost : public halodeck::testsupport::ScriptedHost {
 public:
  explicit ModelHost(World world);

  bool executeCommand(const std::string& command, bool display, bool undo, bool wantResult,
                      MelReply& reply) override;
  bool notice(const halodeck::HostNotice&) override { return true; }

  // The SDK hands text over up to its first NUL.
  static std::string asHanded(const std::string& text) { return text.substr(0, text.find('\0')); }
  // A menu name that the settings gave: commands may name it.
  void offerMenuName(const std::string& name) { offeredMenus_.insert(asHanded(name)); }

  // When set, timerX fails.
  bool timerFails = false;

  // What the commands have done: each ring window's corner as (top, left), and
  // whether the option-box button is shown.
  const std::map<std::string, std::pair<int, int>>& windows() const { return windows_; }
  bool optionButtonVisible() const { return optionButtonVisible_; }
  // The latest commands handed in, oldest first, for reports.
  const std::deque<std::string>& recentCommands() const { return recent_; }

 private:
  const Menu* menu(const std::string& name) const;
  const Icon* icon(const std::string& name) const;
  void checkNames(const halodeck::grammar::Reading& r, const std::string& command);
  void checkLabel(const std::string& command, const std::string& literal);
  void remember(const std::string& command);
  bool iconQuery(const std::string& name, std::string Icon::*field, std::set<std::string>& offered,
                 MelReply& r);
  bool act(const halodeck::grammar::Reading& r, MelReply& reply);

  World world_;
  halodeck::grammar::CommandReader reader_;
  std::set<std::string> offeredControls_;
  std::set<std::string> offeredMenus_;
  std::set<std::string> offeredCommands_;
  std::set<std::string> offeredDocTags_;
  std::map<std::string, std::pair<int, int>> windows_;
  bool optionButtonVisible_ = true;
  int markers_[kSlotCount] = {};  // the sub-menu markers' visibility
  std::string expectedLabel_;
  std::deque<std::string> recent_;
};

// The windows of the ring, which every release must leave off screen.
extern const char* const kRingWindows[];
extern const size_t kRingWindowCount;

}  // namespace gesturefuzz
