/*
 * Passes cursor and button reads on to the scripted desktop and keeps context command names in a
 * set, whose insert and erase results decide success or failure.
 */
#include "ScriptedHost.h"

#include <utility>

namespace halodeck::testsupport {

ScriptedHost::ScriptedHost() { desktop.setButton(sim::Button::Left, true); }

ScriptedHost::~ScriptedHost() = default;

MStatus ScriptedHost::registerContextCommand(const std::string& name, ContextCommandCreator) {
  // A name already present is not inserted again, so the second registration fails until the first
  // is deregistered.
  return registered_.insert(name).second ? MS::kSuccess : MS::kFailure;
}

MStatus ScriptedHost::deregisterContextCommand(const std::string& name) {
  return registered_.erase(name) ? MS::kSuccess : MS::kFailure;
}

bool ScriptedHost::cursorPosition(int& x, int& y) {
  // Only readCursor() advances the cursor script.
  const std::pair<int, int> at = peeking_ ? desktop.cursor() : desktop.readCursor();
  x = at.first;
  y = at.second;
  return true;
}

bool ScriptedHost::buttonDown(int virtualKey, bool& down) {
  down = desktop.readKeyState(virtualKey);
  return true;
}

bool ScriptedHost::buttonPressed(int virtualKey, bool& pressed) {
  pressed = desktop.readKeyAsync(virtualKey);
  return true;
}

}  // namespace halodeck::testsupport
