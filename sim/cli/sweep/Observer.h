// One run of the fault sweep, in its child process: the scenario with its fault
// plans armed from the start (the plug-in's load and the context's creation are
// faulted like any other call), watched as a host watches it, and then the extra
// gestures without a fault. Nothing here looks inside the plug-in: what it records
// is what the user can see and what a host can observe — the windows and controls
// on screen, the current tool, the menu commands that ran, the globals the menu
// scripts share with the plug-in, and the calls of the extra gestures.
//
// At each release delivered by simEvent it notes what the screen showed just before
// it: a command that runs at that release counts as shown chosen when
//   - an icon's command: the highlight frame stands on the slot window that holds
//     the icon, with the option-box button down, or the ring was never on screen in
//     the gesture (a flick);
//   - an option-box command: the highlight on the slot of the icon whose doc tag it
//     is, and the option-box button up;
//   - an edit wheel's action: the wheel on screen with that choice ticked.
// Every other command that runs there is noted as unseen. (A start loop's gesture
// runs inside one call, so its screen is not seen between its events.)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sweep/Record.h"

namespace halodeck::tools::sweep {

struct RunPlan {
  std::string source;  // the scenario
  std::string folder;  // its folder, where `source` looks first
  std::string plugin;  // the module that loadPlugin "haloDeckContext" loads
  // The calls that fail, each counted over every kind from the run's start; none
  // for the fault-free run.
  std::vector<long long> failAt;
};

// Runs the plan in this process (the caller isolates it) and records what it saw.
RunRecord observeRun(const RunPlan& plan);

}  // namespace halodeck::tools::sweep
