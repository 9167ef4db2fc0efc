/*
 * Runs menu scripts once in a fresh simulator and prints what the check finds. The arguments go
 * through a parser of their own, separate from the one for scenarios. The simulator then gets its
 * plug-in, the source command, leniency and the files folder before checkScripts runs the scripts.
 * The `folders` list links the source command with the callback handed to checkScripts, so that a
 * sourced name is looked for beside the script at hand. Trouble with the setup ends in kExitUsage,
 * errors among the findings in kExitMelError.
 */
#include "CheckMode.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ostream>

#include "SimCli.h"
#include "app/PluginLoader.h"
#include "app/Simulator.h"
#include "check/MenuCheck.h"
#include "mel/FileSpace.h"
#include "viewer/ImageLibrary.h"

namespace fs = std::filesystem;

namespace halodeck::tools {

namespace {

const char* const kProgram = "halodeck-sim";

// Filled by parse. An empty `plugin` means the default path, and an empty `filesFolder` leaves the
// simulator's own choice of folder in place.
struct CheckOptions {
  bool help = false;
  bool json = false;
  bool lenient = false;  // --lenient: unknown commands warn and give empty values
  std::string plugin;
  std::string filesFolder;         // --files DIR: the folder the file commands work in
  std::vector<std::string> icons;  // --icons: folders of images, looked in first
  std::vector<std::string> files;
};

// Reads "--name VALUE" or "--name=VALUE" at args[i]; false with `error` set when
// the value is missing.
bool valueOf(const std::vector<std::string>& args, size_t& i, const std::string& name,
             std::string& value, bool& matched, std::string& error) {
  const std::string& arg = args[i];
  // The "=" belongs to the prefix: "--files=saved" matches --files, but "--filesystem" does not.
  matched = arg == name || arg.rfind(name + "=", 0) == 0;
  // Another option is no failure: true with `matched` false lets parse try the next name.
  if (!matched) return true;
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return false;
    }
    // Moves the caller's index onto the value, so that the loop in parse steps past it.
    value = args[++i];
  } else {
    value = arg.substr(name.size() + 1);
  }
  // Reached by "--plugin=" as well as by an empty argument after "--plugin".
  if (value.empty()) {
    error = "option " + name + " needs a value";
    return false;
  }
  return true;
}

bool parse(const std::vector<std::string>& args, CheckOptions& o, std::string& error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short to be an option and counts as a file, as does whatever follows "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // isCheckMode has already acted on it, so here it is only stepped over.
    if (arg == "--check") continue;
    if (arg == "--lenient") {
      o.lenient = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    bool matched = false;
    if (!valueOf(args, i, "--plugin", o.plugin, matched, error)) return false;
    if (matched) continue;
    if (!valueOf(args, i, "--files", o.filesFolder, matched, error)) return false;
    if (matched) continue;
    std::string icons;
    if (!valueOf(args, i, "--icons", icons, matched, error)) return false;
    if (matched) {
      o.icons.push_back(icons);
      continue;
    }
    std::string format;
    if (!valueOf(args, i, "--format", format, matched, error)) return false;
    if (matched) {
      if (format != "json" && format != "text") {
        error = "option --format takes json or text, got \"" + format + "\"";
        return false;
      }
      o.json = format == "json";
      continue;
    }
    error = "unknown option " + arg + " (with --check)";
    return false;
  }
  // Waits until the loop is done, because --help may stand anywhere and excuses the missing
  // scripts.
  if (o.files.empty() && !o.help) {
    error = "--check needs at least one menu script";
    return false;
  }
  return true;
}

// A bare "menus.mel" has an empty parent, which becomes "."; "a/menus.mel" gives "a".
std::string folderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

// Stops at the first "--", so a file named "--check" after it does not switch the mode.
bool isCheckMode(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--check") return true;
  }
  return false;
}

std::string checkUsage() {
  return std::string("Usage: ") + kProgram +
         " --check [--plugin PATH] [--format text|json] [--lenient] [--icons DIR]\n"
         "       [--files DIR] MENUS.mel...\n"
         "\n"
         "Runs the menu scripts, in order, in a fresh simulator with the plug-in loaded,\n"
         "and prints each problem that would make the menus misbehave, one a line:\n"
         "FILE:LINE: error|warning: message. --format json prints them as a JSON array.\n"
         "--lenient lets a command the simulator does not know warn and give an empty\n"
         "value instead of stopping the script.\n"
         "Images that controls name are looked for in each --icons DIR, then along\n"
         "XBMLANGPATH, then in the folder of each script, its ../icons and its icons/.\n"
         "--files DIR is the folder the file commands (fopen, filetest, internalVar,\n"
         "...) work in, so that scripts that read files there (such as saved menus)\n"
         "are checked with them.\n"
         "\n"
         "Exit status: 0 no errors (warnings alone included); 1 errors; 2 a usage error,\n"
         "a script that cannot be read, or a plug-in that cannot be loaded.\n";
}

int runCheck(const std::vector<std::string>& args, const std::string& programPath,
             std::ostream& out, std::ostream& err) {
  CheckOptions o;
  std::string error;
  if (!parse(args, o, error)) {
    err << kProgram << ": " << error << "\n" << checkUsage();
    return kExitUsage;
  }
  if (o.help) {
    out << checkUsage();
    return kExitOk;
  }
  sim::Simulator sim;
  std::error_code ec;
  const std::string plugin = o.plugin.empty() ? defaultPluginPath(programPath)
                                              : fs::absolute(o.plugin, ec).string();
  // The path is set as the default for scripts that load the plug-in themselves, then loaded at
  // once, so that a bad module ends the run before a script starts.
  sim.setDefaultPluginPath(plugin);
  try {
    sim.plugins().load(plugin);
  } catch (const mel::MelError& e) {
    err << kProgram << ": " << e.message << "\n";
    return kExitUsage;
  }
  // What the scripts print is theirs; the findings are the check's output.
  std::vector<std::string> folders;
  // Options{} carries no --script-path folders, so the search after the script's own folder uses
  // MAYA_SCRIPT_PATH alone. The command keeps a reference to `folders`, which must stay alive
  // while scripts run.
  defineSourceCommand(sim, folders, scriptPathOf(Options{}));
  sim.mel().lenient = o.lenient;
  if (!o.filesFolder.empty()) {
    try {
      sim.mel().files().setFolder(o.filesFolder);
    } catch (const std::exception& e) {
      err << kProgram << ": option --files: " << e.what() << "\n";
      return kExitUsage;
    }
  }
  const char* imagePath = std::getenv("XBMLANGPATH");
  // The callback replaces the whole list rather than adding to it: for "menus/a.mel" it leaves
  // just "menus", whatever an earlier script left there.
  const check::CheckResult result = check::checkScripts(
      sim, o.files, [&folders](const std::string& file) { folders = {folderOf(file)}; },
      viewer::imageSearchPath(o.icons, imagePath ? imagePath : "", ""));
  if (!result.unreadable.empty()) {
    err << kProgram << ": " << result.unreadable << "\n";
    return kExitUsage;
  }
  if (o.json) {
    out << check::findingsJson(result.findings) << "\n";
  } else {
    for (const check::Finding& f : result.findings) out << f.text() << "\n";
  }
  return check::hasErrors(result.findings) ? kExitMelError : kExitOk;
}

}  // namespace halodeck::tools
