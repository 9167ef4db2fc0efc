// halodeck-sim --faults: sweeps every single failed host call over a scenario.
//
// The scenario runs once without a fault, counting the plug-in's calls into the
// host from its first simEvent or -sl edit; then once for each k, with call k
// failing as the host fails it (simFault). Each run is a child process of its own,
// with a time limit, and each ends with one more gesture without a fault (press,
// first hold, flick up, release). A run breaks an invariant when
//   - it crashes, hangs or a sanitizer reports;
//   - a menu command (an icon's command or option-box command, an edit-wheel
//     action, a recent-command queue entry) runs at a gesture where the fault-free
//     run does not run it: a failure may cancel a choice, never substitute another;
//   - after a release buttonDown, optionArmed or editWheelMode is not 0, or a window
//     or icon control of the ring is on screen, unless its own hide or move was the
//     call that failed;
//   - the extra gesture issues other calls, or leaves another picture after any of
//     its events, than it does after the fault-free run (a failed hide issued again
//     at its press apart).
// The context's flags are read through its class, so the module must be a build
// of this plug-in.
#pragma once

#include <iosfwd>
#include <string>

namespace halodeck::tools {

struct FaultSweepOptions {
  std::string scenario;        // SCENARIO.mel
  std::string plugin;          // the module that loadPlugin "haloDeckContext" loads
  double timeoutSeconds = 20;  // per run
};

// Prints one line per broken invariant, then "N runs, M broke an invariant" (N
// counts the fault-free run too); returns 0 when M is 0, 1 otherwise, and 2 when
// the scenario cannot be read or makes no call of the plug-in to sweep.
int runFaultSweep(const FaultSweepOptions& options, std::ostream& out, std::ostream& err);

}  // namespace halodeck::tools
