// Runs one piece of work in a child process of its own, with a time limit, and
// tells how it ended: the bytes it handed back, or the trouble (a crash, a hang, a
// sanitizer report, an exit with an error) that stands in for them.
#pragma once

#include <functional>
#include <string>

namespace halodeck::tools::sweep {

struct IsolatedOutcome {
  std::string trouble;  // "" when the child ended well and handed its bytes back
  std::string bytes;
};

// `work` runs in the child, with its standard output silenced; what it returns is
// handed back through a pipe. An exception it throws ends the child with trouble.
IsolatedOutcome runIsolated(const std::function<std::string()>& work, double timeoutSeconds);

}  // namespace halodeck::tools::sweep
