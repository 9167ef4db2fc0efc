// The invariants a faulty run must keep, judged from its record and the fault-free
// run's. A run breaks one when
//   - it crashes, hangs or a sanitizer reports (its trouble);
//   - the (first) planned call never came;
//   - a menu command runs at a gesture where the fault-free run does not run it (a
//     failure may cancel a choice, never substitute another), or runs at a release
//     at which the screen did not show it chosen, unless the fault-free run runs it
//     there unseen as well (a quick release into a sub-menu is one);
//   - after a release the current tool is not the one the menu scripts recorded
//     where the fault-free run's is;
//   - after a release $gOVKMCurrentMenu and $gOVKCurrentIcon disagree, where the
//     fault-free run's agree;
//   - after a release a window or control of the ring is on screen, unless its own
//     hide or move was a call that failed;
//   - the extra gestures issue other calls, or leave another picture, than they do
//     after the fault-free run (a failed hide issued again at a press apart), when
//     the scenario ran to its end as the fault-free one did.
#pragma once

#include <string>
#include <vector>

#include "sweep/Record.h"

namespace halodeck::tools::sweep {

// `trouble` is how the run's process ended badly ("" when it did not).
std::vector<std::string> brokenInvariants(const std::string& trouble, const RunRecord& run,
                                          const RunRecord& reference);

}  // namespace halodeck::tools::sweep
