// The halodeck-sim command line: reads the options, runs one scenario in the
// simulated host and writes its trace. main() only hands argv to run().
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace halodeck::sim {
class Simulator;
}
namespace halodeck::mel {
class SharedTemporaryFolder;
}

namespace halodeck::tools {

// Exit statuses of the program.
enum ExitStatus {
  kExitOk = 0,        // the scenario ran to its end
  kExitMelError = 1,  // a MEL error in one of the scenario's own statements stopped it
  kExitUsage = 2,     // bad options, or no scenario that can be read
};

struct Options {
  bool help = false;
  std::string plugin;              // --plugin PATH; empty: the module built beside the program
  std::string trace;               // --trace FILE; empty: no trace
  std::string scenario;            // SCENARIO.mel
  bool serve = false;              // --serve: the viewer instead of a scenario
  int port = 8765;                 // --port N, with --serve (0: any free port)
  std::string menus;               // with --serve: MENUS.mel; empty: the example menus
  std::vector<std::string> icons;  // --icons DIR, any number: where images are looked for
  bool lenient = false;  // --lenient: unknown commands are warned of and give empty values
  std::vector<std::string> scriptPath;  // --script-path DIRS (each ':'-separated), in order
  bool faults = false;          // --faults: sweep every single failed host call over the scenario
  long long pairs = 0;          // --pairs N, with --faults: N sampled pairs of failed calls instead
  unsigned long long seed = 1;  // --seed S, with --pairs: which pairs are drawn
  // --files DIR: the folder the file commands work in; empty: a fresh temporary folder
  // of the run (of the viewer's life, with --serve)
  std::string files;
};

struct ParsedOptions {
  bool ok = false;
  std::string error;  // what is wrong with the command line, when !ok
  Options options;
};

// Reads the arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usage();

// The example menu scripts that --serve runs when none is given.
std::string defaultMenusPath(const std::string& programPath);

// The module that "loadPlugin haloDeckContext" loads when --plugin is not given:
// the one the build placed beside this program. `programPath` is argv[0].
std::string defaultPluginPath(const std::string& programPath);

// Adds `source "FILE"` to the simulator: runs a MEL file (".mel" added to a name
// without an extension), a relative name looked for in the folder of the file being
// run (`folders` is that stack; its back is the innermost file's folder), then in
// the folders of `scriptPath`. `sourced`, when given, is told each file found,
// before it runs.
void defineSourceCommand(sim::Simulator& sim, std::vector<std::string>& folders,
                         std::vector<std::string> scriptPath = {},
                         std::function<void(const std::string& file)> sourced = {});

// How the viewer readies each session's simulator (a reload makes a fresh one): the
// `source` command for the menus `menus`, lenient mode, and the folder for files,
// the same for every session of the viewer's life: --files, else `temporary`.
std::function<void(sim::Simulator&)> viewerPrepare(
    const Options& options, const std::string& menus,
    std::shared_ptr<mel::SharedTemporaryFolder> temporary);

// The script path of a run: the --script-path folders, then those of MAYA_SCRIPT_PATH.
std::vector<std::string> scriptPathOf(const Options& options);

// The whole program: parses `args`, runs the scenario with the script-editor output
// going to `out`, reports problems on `err`, and returns the exit status.
int run(const std::vector<std::string>& args, const std::string& programPath, std::ostream& out,
        std::ostream& err);

}  // namespace halodeck::tools
