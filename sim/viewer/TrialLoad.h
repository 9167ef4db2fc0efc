// A reload's menu scripts tried first in a child process, so that scripts that run
// away or crash take no session down and hold no other client: the viewer loads
// them itself only once the child has shown that the load ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace halodeck::viewer {

// Runs `command` (a program and its arguments, such as halodeck-sim --check on the
// menu scripts) and waits at most `seconds` for it. Nothing when the load ended,
// with errors in the scripts or without (exit status 0 or 1, or 2 for scripts that
// cannot be read, which the viewer's own load reports); otherwise what stopped it:
// the time limit (the child is killed), a signal, a limit of the interpreter that
// ended the scripts (a line of the child's output that says so), or a child that
// cannot be started.
std::optional<std::string> trialLoad(const std::vector<std::string>& command, double seconds);

}  // namespace halodeck::viewer
