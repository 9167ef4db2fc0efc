// The menu check: what in a set of menu scripts would make the haloDeck tool
// misbehave, found by running the scripts in a simulator and reading the UI model,
// the globals and the tool they leave behind. Each finding is one compiler-style
// line, placed where the script made the window, control or array entry concerned.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::sim {
class Simulator;
}

namespace halodeck::check {

// A note tells of a choice that may be deliberate (a button bound to no menu); it
// is no problem of the menus.
enum class Severity { Error, Warning, Note };

// "error", "warning" or "note", as the findings' text and JSON give it.
const char* severityName(Severity severity);

struct Finding {
  Severity severity = Severity::Error;
  std::string file;  // the script; never empty
  int line = 0;      // 0 when no line is known
  std::string message;

  // "FILE:LINE: error: MESSAGE" ("FILE: warning: ..." without a line; "note" for a note).
  std::string text() const;
};

// What the inspection reads besides the simulator.
struct InspectOptions {
  // The scripts' files and texts, read for variables they set without a `global`
  // declaration; when empty, the file `script` is read.
  std::vector<std::pair<std::string, std::string>> scripts;
  // Folders the images that controls name are looked for in; none given: images
  // are not checked.
  std::optional<std::vector<std::string>> imageFolders;
};

// Reads what the menu scripts left in `sim` (after they ran) and reports every
// problem found. `script` stands in for the place of things made nowhere known.
// The queries it makes of the tool are kept out of the simulator's trace.
std::vector<Finding> inspectMenus(sim::Simulator& sim, const std::string& script,
                                  const InspectOptions& options = InspectOptions());

// A MEL error that stopped a script, as a finding at its place.
Finding scriptError(const std::string& file, const mel::Outcome& outcome);

// What checking a list of scripts gave.
struct CheckResult {
  std::vector<Finding> findings;
  // A script that could not be read: the usage error's message, and no findings.
  std::string unreadable;
};

// Runs the scripts in `sim`, one after another, each as a file of its own; stops at
// the first that cannot be read or stops with a MEL error (later scripts may rely on
// it), and otherwise inspects what they made.
// `beforeEach`, when given, is called with each file just before it runs. Images
// are looked for in `imageFolders` (--icons, XBMLANGPATH), then beside each script:
// its folder, its ../icons and its icons/ (as the viewer looks for them).
CheckResult checkScripts(sim::Simulator& sim, const std::vector<std::string>& files,
                         const std::function<void(const std::string&)>& beforeEach = {},
                         const std::vector<std::string>& imageFolders = {});

bool hasErrors(const std::vector<Finding>& findings);

// The findings as a JSON array of {"file", "line", "severity", "message", "text"}.
std::string findingsJson(const std::vector<Finding>& findings);

}  // namespace halodeck::check
