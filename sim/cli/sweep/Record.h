// What one run of the fault sweep saw, as a host sees it, and how it crosses from
// the child process that ran it to the sweep: written as "TAG LENGTH\nBYTES\n"
// items, so that any text survives, and ended by a mark that a record cut short
// lacks.
#pragma once

#include <string>
#include <vector>

namespace halodeck::tools::sweep {

// One gesture: a press or -sl edit and what followed, up to the next one (gesture
// 0 is what came before the first).
struct GestureRecord {
  // The menu commands that ran (an icon's command, an option-box command, an edit
  // wheel's action, a recent-command queue entry), in words.
  std::vector<std::string> choices;
  // Those of them that ran at a release at which the screen did not show them
  // chosen (see Observer.h).
  std::vector<std::string> unseen;
  // After the release: 1 when the current tool is the one the menu scripts
  // recorded ($gBeforeOVKMTool), 0 when another, -1 when there was no release or
  // nothing recorded.
  int toolGivenBack = -1;
  // After the release: how the globals the plug-in writes disagree, "" when they agree.
  std::string globals;
};

struct RunRecord {
  std::vector<std::string>
      failedCalls;  // as the simulator describes them, in plan order; "" for one that never came
  long long counted = 0;  // plug-in calls from the load to the scenario's end
  std::string stopped;    // the MEL error that stopped the scenario; "" if none
  std::vector<GestureRecord> gestures;
  std::vector<std::string> problems;    // broken release invariants, in words
  std::vector<std::string> extraCalls;  // the extra gestures' trace, as JSON lines
  std::vector<std::string> pictures;    // the screen after their events, as SVG
};

std::string serialize(const RunRecord& record);
// False when the bytes are no whole record.
bool parse(const std::string& bytes, RunRecord& record);

}  // namespace halodeck::tools::sweep
