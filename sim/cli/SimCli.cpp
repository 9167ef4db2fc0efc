/*
 * Takes the command line to one of its modes and holds the setup that they share. run looks for
 * --check first, since that mode parses its own arguments; otherwise parseOptions settles the
 * options before help, the viewer, the fault sweep or a plain scenario starts. A scenario has its
 * script read and its trace opened before the simulator is set up, and its trace written after the
 * plug-ins are unloaded. The source command works on a stack of folders owned by its caller, with
 * the folder of the running file on top.
 */
#include "SimCli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <system_error>

#include "CheckMode.h"
#include "FaultSweep.h"
#include "ScriptPath.h"
#include "StopSignals.h"
#include "app/PluginLoader.h"
#include "app/Simulator.h"
#include "app/TextFile.h"
#include "mel/CommandErrors.h"
#include "mel/ErrorReport.h"
#include "mel/FileSpace.h"
#include "viewer/ImageLibrary.h"
#include "viewer/Server.h"
#include "viewer/Snapshot.h"

#ifndef HALODECK_BUILT_PLUGIN
// The build may define this name and the two below; the values here apply only where it does not.
#define HALODECK_BUILT_PLUGIN ""
#endif
#ifndef HALODECK_EXAMPLE_MENUS
#define HALODECK_EXAMPLE_MENUS ""
#endif
#ifndef HALODECK_PLUGIN_FILE_NAME
#define HALODECK_PLUGIN_FILE_NAME "haloDeckContext.so"
#endif

namespace fs = std::filesystem;

namespace halodeck::tools {

namespace {

const char* const kProgram = "halodeck-sim";

// A bare "demo.mel" gives "." rather than an empty string, because findScript takes an empty
// folder to mean that there is none to look in.
std::string folderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// "FILE:LINE:COLUMN" of an error, as compilers write it; without a known line only
// the file.
std::string location(const std::string& file, const mel::Outcome& outcome) {
  std::string where = file;
  if (outcome.line > 0) {
    where += ":" + std::to_string(outcome.line);
    if (outcome.column > 0) where += ":" + std::to_string(outcome.column);
  }
  return where;
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
bool optionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value, std::string& error, bool& matched) {
  // False means that the option is there without a usable value. An argument that is some other
  // option gives true with `matched` false, so parseOptions can ask for one name after another.
  const std::string& arg = args[i];
  matched = false;
  if (arg == name) {
    matched = true;
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return false;
    }
    // The next argument is taken whatever it looks like: "--trace --lenient" names a trace file
    // "--lenient". Moving `i` keeps the caller's loop from reading the value again.
    value = args[++i];
  } else if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    matched = true;
    value = arg.substr(name.size() + 1);
  } else {
    return true;
  }
  if (value.empty()) {
    error = "option " + name + " needs a value";
    return false;
  }
  return true;
}

// The host's image path from the environment, as the viewer and simSnapshot read it.
std::string imagePathVariable() {
  // An unset variable gives a null pointer, from which a std::string must not be made.
  const char* value = std::getenv("XBMLANGPATH");
  return value ? value : "";
}

// The check of the menu scripts that a reload runs first in a child process: this
// program itself, with the plug-in and the options that the viewer's loads use.
std::vector<std::string> viewerTrialLoad(const Options& o, const std::string& menus,
                                         const std::string& plugin,
                                         const std::string& programPath) {
  std::error_code error;
  // On Linux this link leads to the running program, so the child is the same binary even when
  // `programPath` is a bare name found through PATH. Where the link cannot be read, `programPath`
  // has to do.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  std::vector<std::string> command{error ? programPath : self.string(), "--check", "--plugin",
                                   plugin};
  if (o.lenient) command.push_back("--lenient");
  if (!o.files.empty()) command.insert(command.end(), {"--files", o.files});
  for (const std::string& icons : o.icons) command.insert(command.end(), {"--icons", icons});
  // The "--" makes the check read a menus path that begins with "-" as a file.
  command.insert(command.end(), {"--", menus});
  return command;
}

// --serve: the viewer, until the program is stopped.
int serve(const Options& o, const std::string& programPath, std::ostream& out, std::ostream& err) {
  viewer::ViewerOptions v;
  v.port = o.port;
  v.menus = o.menus.empty() ? defaultMenusPath(programPath) : o.menus;
  std::string text;
  std::string why;
  // Read only to fail early and with a reason: the viewer is given the path, and `text` goes no
  // further.
  if (!sim::readTextFile(v.menus, text, why)) {
    err << kProgram << ": cannot read menu scripts \"" << v.menus << "\": " << why << "\n";
    return kExitUsage;
  }
  v.plugin = pluginPathOf(o.plugin, programPath);
  // One folder for files for the viewer's whole life, made when a session first needs
  // it: a reloaded session finds what the one before it saved.
  v.prepare = viewerPrepare(o, v.menus, std::make_shared<mel::SharedTemporaryFolder>());
  // SIGTERM and Ctrl-C stop the viewer, within a second whatever its clients do.
  StopSignals signals;
  // The address is printed from here because with --port 0 the number is known only once the
  // viewer listens. `out` and `signals` are captured by reference, which holds because serveViewer
  // is called while both are alive.
  v.onListening = [&out, &signals, menus = v.menus](int port, const std::function<void()>& stop) {
    out << "haloDeck viewer at http://127.0.0.1:" << port << "/ with the menus of " << menus
        << " (Ctrl-C stops it)\n"
        << std::flush;
    signals.setStop(stop);
  };
  v.log = &err;
  v.iconFolders = o.icons;
  v.imagePath = imagePathVariable();
  v.trialLoad = viewerTrialLoad(o, v.menus, v.plugin, programPath);
  // A viewer that ends with a status other than 0 comes out as kExitUsage, whatever the number
  // was.
  return viewer::serveViewer(v) == 0 ? kExitOk : kExitUsage;
}

}  // namespace

// Gives a function that sets up a simulator for the viewer. Its settings are copies, so it may
// outlive `o`. The folder list is on the heap because the source command keeps a reference to it:
// the function, or a copy of it, must live as long as the simulators it has prepared run scripts.
// Those simulators share the one list, so they must not run scripts at the same time.
std::function<void(sim::Simulator&)> viewerPrepare(
    const Options& o, const std::string& menus,
    std::shared_ptr<mel::SharedTemporaryFolder> temporary) {
  auto folders = std::make_shared<std::vector<std::string>>();
  return [folders, menus, lenient = o.lenient, scriptPath = scriptPathOf(o), files = o.files,
          temporary](sim::Simulator& sim) {
    *folders = {folderOf(menus)};
    // The list has just been reset to the menus' folder, so nothing that an earlier session left
    // on it steers this one's search.
    defineSourceCommand(sim, *folders, scriptPath);
    sim.mel().lenient = lenient;
    // Without --files, each simulator prepared here gets the same temporary folder object.
    if (files.empty()) sim.mel().files().setFolder(temporary);
    else sim.mel().files().setFolder(files);
  };
}

// Stops at the first error, with `ok` not set and the options perhaps half filled, so `ok` must be
// tested before `options` is used. Rules about which options go together wait until after the
// loop, because options may come in any order.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool optionsEnded = false;
  bool portGiven = false;
  bool seedGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is taken as a file name, as is whatever follows "--".
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") {
        o.help = true;
        continue;
      }
      if (arg == "--serve") {
        o.serve = true;
        continue;
      }
      if (arg == "--lenient") {
        o.lenient = true;
        continue;
      }
      if (arg == "--faults") {
        o.faults = true;
        continue;
      }
      bool matched = false;
      std::string folders;
      if (!optionValue(args, i, "--script-path", folders, parsed.error, matched)) return parsed;
      if (matched) {
        // Repeated options add up in order: "--script-path a:b --script-path c" gives a, b, c.
        for (const std::string& f : splitSearchPath(folders)) o.scriptPath.push_back(f);
        continue;
      }
      std::string port;
      if (!optionValue(args, i, "--port", port, parsed.error, matched)) return parsed;
      if (matched) {
        // The order of the tests matters: std::stoi would throw on text that is no number or far
        // too large, so length and digits come first. Five digits still reach 99999, hence the
        // range test: 70000 passes the first two and fails there.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535) {
          parsed.error = "option --port needs a port number from 0 to 65535, got \"" + port + "\"";
          return parsed;
        }
        o.port = std::stoi(port);
        // Remembered apart from the number, since --port may name the default and must still be
        // refused without --serve.
        portGiven = true;
        continue;
      }
      std::string count;
      if (!optionValue(args, i, "--pairs", count, parsed.error, matched)) return parsed;
      if (matched) {
        // Nine digits fit a long long with room to spare. Zero is refused because a `pairs` of 0
        // stands for the sweep of single calls.
        if (count.empty() || count.size() > 9 ||
            count.find_first_not_of("0123456789") != std::string::npos || std::stoll(count) < 1) {
          parsed.error = "option --pairs needs a count from 1, got \"" + count + "\"";
          return parsed;
        }
        o.pairs = std::stoll(count);
        continue;
      }
      std::string seed;
      if (!optionValue(args, i, "--seed", seed, parsed.error, matched)) return parsed;
      if (matched) {
        // Nineteen digits reach 9999999999999999999, which is below the 64-bit limit of
        // 18446744073709551615, so std::stoull cannot overflow. Some numbers of twenty digits
        // would.
        if (seed.empty() || seed.size() > 19 ||
            seed.find_first_not_of("0123456789") != std::string::npos) {
          parsed.error = "option --seed needs a whole number from 0, got \"" + seed + "\"";
          return parsed;
        }
        o.seed = std::stoull(seed);
        seedGiven = true;
        continue;
      }
      // --plugin, --trace and --files write straight into the options, so the last one given wins;
      // --icons below collects its values instead.
      if (!optionValue(args, i, "--plugin", o.plugin, parsed.error, matched)) return parsed;
      if (matched) continue;
      if (!optionValue(args, i, "--trace", o.trace, parsed.error, matched)) return parsed;
      if (matched) continue;
      if (!optionValue(args, i, "--files", o.files, parsed.error, matched)) return parsed;
      if (matched) {
        std::error_code ec;
        // Tested during parsing, so that a mistyped folder is a usage error before a mode starts.
        // With the error_code form a failed lookup gives false instead of throwing, and is refused
        // the same way.
        if (!fs::is_directory(o.files, ec)) {
          parsed.error = "option --files needs a folder that exists, got \"" + o.files + "\"";
          return parsed;
        }
        continue;
      }
      std::string icons;
      if (!optionValue(args, i, "--icons", icons, parsed.error, matched)) return parsed;
      if (matched) {
        o.icons.push_back(icons);
        continue;
      }
      parsed.error = "unknown option " + arg;
      return parsed;
    }
    if (!o.scenario.empty()) {
      parsed.error = "one scenario at a time; got \"" + o.scenario + "\" and \"" + arg + "\"";
      return parsed;
    }
    o.scenario = arg;
  }
  if (o.serve) {
    // The one file named is the menu scripts; --trace belongs to scenarios.
    o.menus = o.scenario;
    // Leaves the name in one place only. It may be empty, in which case serve falls back on the
    // default menus.
    o.scenario.clear();
    if (!o.trace.empty()) {
      parsed.error = "option --trace does not go with --serve";
      return parsed;
    }
  } else if (portGiven) {
    parsed.error = "option --port goes with --serve";
    return parsed;
  }
  // --seed alone is caught here as well; when both are given without --faults, the message names
  // --pairs.
  if ((o.pairs > 0 || seedGiven) && !o.faults) {
    parsed.error = std::string("option ") + (o.pairs > 0 ? "--pairs" : "--seed") +
                   " goes with --faults";
    return parsed;
  }
  // The sweep of single calls draws nothing, so a seed would have no effect there.
  if (seedGiven && o.pairs == 0) {
    parsed.error = "option --seed goes with --pairs";
    return parsed;
  }
  if (o.faults && (o.serve || !o.trace.empty() || !o.files.empty())) {
    // Each run of the sweep has a fresh folder for files of its own, so that no run
    // sees what another wrote.
    parsed.error = std::string("option --faults does not go with ") + (o.serve ? "--serve"
                                                                       : !o.trace.empty()
                                                                           ? "--trace"
                                                                           : "--files");
    return parsed;
  }
  // Comes last, so that options that do not go together are reported before a missing scenario.
  if (o.scenario.empty() && !o.help && !o.serve) {
    parsed.error = "no scenario given";
    return parsed;
  }
  parsed.ok = true;
  return parsed;
}

std::string usage() {
  return std::string("Usage: ") + kProgram +
         " [--plugin PATH] [--trace FILE] SCENARIO.mel\n"
         "       " +
         kProgram +
         " --serve [--port N] [--plugin PATH] [MENUS.mel]\n"
         "       " +
         kProgram +
         " --check [--plugin PATH] [--format json] MENUS.mel...\n"
         "       " +
         kProgram +
         " --faults [--pairs N [--seed S]] [--plugin PATH] SCENARIO.mel\n"
         "\n"
         "Runs a MEL scenario in the simulated host. The script-editor output goes to\n"
         "standard output.\n"
         "With --serve, serves the viewer on 127.0.0.1 instead: a page in which the menus\n"
         "of MENUS.mel (default: the example menus) answer your own mouse.\n"
         "\n"
         "  --plugin PATH  the module that loadPlugin \"haloDeckContext\" loads\n"
         "                 (default: the one built beside this program)\n"
         "  --trace FILE   write every call the plug-in makes into the host, as JSON Lines\n"
         "  --icons DIR    look for images in DIR first (any number of times); then in\n"
         "                 XBMLANGPATH, the script's folder and its ../icons and icons/\n"
         "  --serve        serve the viewer and print its address\n"
         "  --port N       the viewer's port (default 8765; 0 picks a free one)\n"
         "  --lenient      a command the simulator does not know is warned of once and\n"
         "                 gives an empty value, instead of stopping the script\n"
         "  --script-path DIRS  folders (':'-separated) where `source NAME` looks after the\n"
         "                 folder of the file being run, before those of MAYA_SCRIPT_PATH\n"
         "  --files DIR    the folder the file commands (fopen, sysFile, ...) work in, and\n"
         "                 where internalVar's folders and getenv's HOME lead; paths\n"
         "                 outside it are refused (default: a fresh temporary folder of\n"
         "                 the run, or of the viewer's life with --serve)\n"
         "  --check        check menu scripts instead (--check --help says more)\n"
         "  --faults       run the scenario once per plug-in call into the host, that call\n"
         "                 failing; print each broken invariant and \"N runs, M broke an\n"
         "                 invariant\"; exit 0 only when M is 0\n"
         "  --pairs N      with --faults: N pairs of calls drawn at random instead, both\n"
         "                 failing in one run (every pair when there are no more)\n"
         "  --seed S       with --pairs: the seed of the draw (default 1); the same seed\n"
         "                 draws the same pairs\n"
         "  --help         show this text\n"
         "\n"
         "Exit status: 0 the scenario ran to its end; 1 a MEL error in one of its\n"
         "statements stopped it; 2 a usage error, or the scenario cannot be read.\n";
}

// Prefers the path set by the build while that file exists, then looks around the program. For
// /opt/hd/bin/halodeck-sim the places are /opt/hd/plugin, /opt/hd/bin and /opt/hd/plug-ins, in
// that order.
std::string defaultPluginPath(const std::string& programPath) {
  const std::string built = HALODECK_BUILT_PLUGIN;
  std::error_code ec;
  if (!built.empty() && fs::exists(built, ec)) return built;

  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  // Without the link the path the program was called by is used, taken from the current folder
  // when it is relative.
  if (ec || program.empty()) program = fs::absolute(programPath, ec);
  const fs::path folder = program.parent_path();
  for (const fs::path& candidate :
       {folder / ".." / "plugin" / HALODECK_PLUGIN_FILE_NAME, folder / HALODECK_PLUGIN_FILE_NAME,
        folder / ".." / "plug-ins" / HALODECK_PLUGIN_FILE_NAME}) {
    // Resolves the ".." and symbolic links, so the path that is passed on and shown is the plain
    // one.
    if (fs::exists(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  // Nothing was found, yet a path is still returned: the failure is left to the loading, which can
  // name the file.
  return built.empty() ? (folder / HALODECK_PLUGIN_FILE_NAME).string() : built;
}

// A path given by the user is made absolute but not looked for, and never replaced by the default
// when it is missing.
std::string pluginPathOf(const std::string& pluginOption, const std::string& programPath) {
  if (pluginOption.empty()) return defaultPluginPath(programPath);
  std::error_code ec;
  return fs::absolute(pluginOption, ec).string();
}

// False means that the reason is already on `err` and the caller only has to stop. An empty folder
// counts as success and leaves the simulator as it was.
bool useFilesFolder(sim::Simulator& sim, const std::string& folder, std::ostream& err) {
  if (folder.empty()) return true;
  try {
    sim.mel().files().setFolder(folder);
  } catch (const std::exception& e) {
    err << kProgram << ": option --files: " << e.what() << "\n";
    return false;
  }
  return true;
}

// Searches as defaultPluginPath does, with a single installed place: a program in /opt/hd/bin
// leads to /opt/hd/scripts/haloDeckMenus.mel. That path is returned even when the file is missing,
// and serve reports it when it reads the menus.
std::string defaultMenusPath(const std::string& programPath) {
  const std::string examples = HALODECK_EXAMPLE_MENUS;
  std::error_code ec;
  if (!examples.empty() && fs::exists(examples, ec)) return examples;
  // Installed: the module folder's scripts/ beside bin/ or plug-ins/.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) program = fs::absolute(programPath, ec);
  const fs::path installed = program.parent_path() / ".." / "scripts" / "haloDeckMenus.mel";
  if (fs::exists(installed, ec)) return fs::weakly_canonical(installed, ec).string();
  return examples.empty() ? installed.string() : examples;
}

// The folders of --script-path come first and so win when both they and the environment hold a
// file of the same name.
std::vector<std::string> scriptPathOf(const Options& options) {
  std::vector<std::string> folders = options.scriptPath;
  if (const char* fromEnvironment = std::getenv(kScriptPathVariable)) {
    for (const std::string& f : splitSearchPath(fromEnvironment)) folders.push_back(f);
  }
  return folders;
}

// The command keeps references to `sim` and `folders`, so both must outlive its use; `scriptPath`
// and `sourced` are copied. A caller puts the folder of its first script on `folders` before
// running it.
void defineSourceCommand(sim::Simulator& sim, std::vector<std::string>& folders,
                         std::vector<std::string> scriptPath,
                         std::function<void(const std::string& file)> sourced) {
  sim.mel().defineCommand("source", [&sim, &folders, scriptPath, sourced](mel::Invocation& inv) {
    mel::checkArguments(inv, 1, 1);  // the file's name
    const std::string name = inv.args[0].value.asString();
    std::vector<std::string> looked;
    // The top of the stack is the folder of the file that called source. When demo/a.mel sources
    // "lib/b", demo/lib is pushed, and a "c" named in b.mel is looked for as demo/lib/c.mel first.
    // Back in a.mel the top is demo again.
    const std::string file =
        findScript(name, folders.empty() ? std::string() : folders.back(), scriptPath, looked);
    if (file.empty()) {
      std::string where;
      for (const std::string& f : looked) where += (where.empty() ? "" : ", ") + f;
      mel::fail("source: cannot find \"" + withMelExtension(name) +
                "\" in the folder of the script or the script path (looked in " + where + ")");
    }
    std::string text;
    std::string why;
    if (!sim::readTextFile(file, text, why))
      mel::fail("source: cannot read \"" + file + "\": " + why);
    // Comes after a successful read but before the file's statements, so that what the callback
    // adds, such as image folders, is there when they run.
    if (sourced) sourced(file);
    folders.push_back(folderOf(file));
    const mel::Outcome outcome = sim.mel().run(text, file);
    // Must come before the throw below. Otherwise the folder of the failed file would stay on top,
    // and a script that caught the error would go on searching there.
    folders.pop_back();
    // Reported as the host reports it; the error keeps its place in the file.
    if (!outcome.ok)
      throw mel::errorOfRun("source: " + location(file, outcome) + ": " + outcome.message, outcome);
    return mel::Value();
  });
}

int run(const std::vector<std::string>& args, const std::string& programPath, std::ostream& out,
        std::ostream& err) {
  // Asked before parseOptions, which has no --check and would refuse it as unknown.
  if (isCheckMode(args)) return runCheck(args, programPath, out, err);
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.ok) {
    err << kProgram << ": " << parsed.error << "\n" << usage();
    return kExitUsage;
  }
  const Options& o = parsed.options;
  if (o.help) {
    out << usage();
    return kExitOk;
  }
  if (o.serve) return serve(o, programPath, out, err);
  if (o.faults) {
    // No option sets the time limit, so it keeps the default of 20 seconds a run.
    FaultSweepOptions sweep;
    sweep.scenario = o.scenario;
    sweep.pairs = o.pairs;
    sweep.seed = o.seed;
    sweep.plugin = pluginPathOf(o.plugin, programPath);
    return runFaultSweep(sweep, out, err);
  }

  std::string source;
  std::string why;
  if (!sim::readTextFile(o.scenario, source, why)) {
    err << kProgram << ": cannot read scenario \"" << o.scenario << "\": " << why << "\n";
    return kExitUsage;
  }

  // Opened before the run, so that an unwritable trace fails before anything runs.
  std::ofstream traceFile;
  if (!o.trace.empty()) {
    // An existing trace is emptied here, so a run that is given up further down leaves an empty
    // file.
    traceFile.open(o.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      err << kProgram << ": cannot write trace \"" << o.trace << "\": " << std::strerror(errno)
          << "\n";
      return kExitUsage;
    }
  }

  sim::Simulator sim;
  // Only says which module is meant; unlike the check, a scenario run does not load it here.
  sim.setDefaultPluginPath(pluginPathOf(o.plugin, programPath));
  // Flushed piece by piece, so the output of a long scenario shows as it happens and comes before
  // the error report at the end.
  sim.mel().onOutput = [&out](std::string_view text) { out << text << std::flush; };
  // The bottom of the stack, which stays for the whole run because source removes only what it
  // pushed.
  std::vector<std::string> folders{folderOf(o.scenario)};
  viewer::SvgOptions pictures;
  pictures.images = std::make_shared<viewer::ImageLibrary>(
      viewer::imageSearchPath(o.icons, imagePathVariable(), o.scenario));
  // The images of a menu script the scenario sources are found beside it, as the
  // viewer finds them for the menu scripts it is given.
  const std::shared_ptr<viewer::ImageLibrary> images = pictures.images;
  // The callback and `pictures` share one library, so folders added while the scenario runs also
  // count for the snapshots taken after that.
  defineSourceCommand(sim, folders, scriptPathOf(o), [images](const std::string& file) {
    images->addFolders(viewer::imageSearchPath({}, "", file));
  });
  sim.mel().lenient = o.lenient;
  if (!useFilesFolder(sim, o.files, err)) return kExitUsage;
  viewer::defineSnapshotCommand(sim, pictures);

  // The commands, the leniency and the files folder have to be in place by now, since the
  // scenario's first statement may need them.
  const mel::Outcome outcome = sim.run(source);
  sim.flushErrors();
  // The host unloads its plug-ins when it quits; their deregistration is traced too.
  sim.plugins().unloadAll();

  int status = kExitOk;
  if (!outcome.ok) {
    err << mel::errorReport(outcome, o.scenario);
    status = kExitMelError;
  }
  // Written after a MEL error too, so the trace shows the calls that led up to it.
  if (traceFile.is_open()) {
    traceFile << sim.trace().jsonLines();
    // Closed before the test, because buffered text may fail to reach the disk only when it is
    // flushed.
    traceFile.close();
    if (!traceFile) {
      err << kProgram << ": cannot write trace \"" << o.trace << "\"\n";
      // A MEL error keeps its own status; a failed trace changes only a run that was otherwise
      // good.
      if (status == kExitOk) status = kExitUsage;
    }
  }
  return status;
}

}  // namespace halodeck::tools
