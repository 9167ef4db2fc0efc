// halodeck-sim --faults: sweeps failed host calls over a scenario.
//
// The scenario runs once without a fault, counting every call of the plug-in into
// the host from its load on; then once for each call k, with call k failing as the
// host fails it (simFault), or, with --pairs N, once for each of N pairs of calls
// drawn at random (seeded: the same seed draws the same pairs), both failing. Each
// run is a child process of its own with a time limit (sweep/Isolation.h), watched
// as a host watches it and followed by the extra gestures (sweep/Observer.h), and
// judged against the fault-free run (sweep/Invariants.h, which lists the
// invariants). Nothing here looks inside the plug-in's objects: any module that
// registers the context command can be swept.
#pragma once

#include <iosfwd>
#include <string>

namespace halodeck::tools {

struct FaultSweepOptions {
  std::string scenario;         // SCENARIO.mel
  std::string plugin;           // the module that loadPlugin "haloDeckContext" loads
  double timeoutSeconds = 20;   // per run
  long long pairs = 0;          // --pairs N: N sampled pairs of failed calls; 0: every single one
  unsigned long long seed = 1;  // --seed S: which pairs are drawn
};

// Prints one line per broken invariant, then "N runs, M broke an invariant" (N
// counts the fault-free run too); returns 0 when M is 0, 1 otherwise, and 2 when
// the scenario cannot be read or makes no call of the plug-in to sweep.
int runFaultSweep(const FaultSweepOptions& options, std::ostream& out, std::ostream& err);

}  // namespace halodeck::tools
