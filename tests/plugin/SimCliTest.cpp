// The halodeck-sim program as a user runs it: options, exit statuses, messages, the
// script-editor output and the --trace JSON Lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Json.h"
#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::test::ProcessResult;
using halodeck::test::readText;
using halodeck::test::runSim;
using halodeck::test::TempDir;
using halodeck::test::writeText;

namespace {

const std::string kMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

// Replaces each "{name}" in `text` by its value.
std::string expand(std::string text, const std::map<std::string, std::string>& values) {
  // The 2 added to the length counts the braces: for "ok", the four characters "{ok}" are
  // replaced. The search starts from the front again after each replacement, so a value must not
  // contain its own placeholder, or the loop would not end.
  for (const auto& [name, value] : values)
    for (size_t at; (at = text.find("{" + name + "}")) != std::string::npos;)
      text.replace(at, name.size() + 2, value);
  return text;
}

// One command line and what it must give. Both args and message may hold placeholders such as
// "{ok}", which the test replaces by paths in its own temporary folder.
struct UsageCase {
  std::vector<std::string> args;
  int exitStatus;
  bool onStdout;  // where the message goes: standard output, else standard error
  std::string message;
};

TEST(SimCli, OptionsAndArgumentsGiveTheirExitStatusAndOneClearMessage) {
  TempDir dir;
  writeText(dir / "ok.mel", "print \"ran\\n\";\n");
  fs::create_directory(dir / "folder.mel");
  const std::map<std::string, std::string> paths{
      {"ok", (dir / "ok.mel").string()},
      {"missing", (dir / "missing.mel").string()},
      {"folder", (dir / "folder.mel").string()},
      {"trace", (dir / "trace.jsonl").string()},
      {"badTrace", (dir / "no-such-folder" / "trace.jsonl").string()},
  };
  // A message is looked for inside the stream, so a row may give just a part of it, as "-h" does.
  // "--trace=" with nothing after the sign counts as a missing value, "--" ends the options, and
  // an option left without its value is an error even when the scenario came before it.
  const UsageCase cases[] = {
      {{"--help"}, 0, true, "Usage: halodeck-sim [--plugin PATH] [--trace FILE] SCENARIO.mel"},
      {{"-h"}, 0, true, "Usage: halodeck-sim"},
      {{"{ok}"}, 0, true, "ran\n"},
      {{"--trace", "{trace}", "{ok}"}, 0, true, "ran\n"},
      {{"--trace={trace}", "--", "{ok}"}, 0, true, "ran\n"},
      {{}, 2, false, "halodeck-sim: no scenario given\nUsage:"},
      {{"--bogus", "{ok}"}, 2, false, "halodeck-sim: unknown option --bogus\n"},
      {{"{ok}", "--trace"}, 2, false, "halodeck-sim: option --trace needs a value\n"},
      {{"{ok}", "--plugin"}, 2, false, "halodeck-sim: option --plugin needs a value\n"},
      {{"{ok}", "--script-path"}, 2, false, "halodeck-sim: option --script-path needs a value\n"},
      {{"--lenient", "--script-path={trace}", "{ok}"}, 0, true, "ran\n"},
      {{"--trace=", "{ok}"}, 2, false, "halodeck-sim: option --trace needs a value\n"},
      {{"{ok}", "{ok}"}, 2, false, "halodeck-sim: one scenario at a time"},
      {{"{missing}"}, 2, false, "halodeck-sim: cannot read scenario \"{missing}\": no such file\n"},
      {{"{folder}"},
       2,
       false,
       "halodeck-sim: cannot read scenario \"{folder}\": it is a directory\n"},
      {{"--trace", "{badTrace}", "{ok}"},
       2,
       false,
       "halodeck-sim: cannot write trace \"{badTrace}\": No such file or directory\n"},
  };
  for (const UsageCase& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a, paths));
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    SCOPED_TRACE("halodeck-sim" + shown);
    const ProcessResult r = runSim(args, dir.path());
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out << r.err;
    const std::string& stream = c.onStdout ? r.out : r.err;
    EXPECT_NE(stream.find(expand(c.message, paths)), std::string::npos) << stream;
    // ok.mel would print "ran", so an empty standard output shows that a bad command line is
    // refused before the scenario starts. A trace file that cannot be written is found just as
    // early.
    if (c.exitStatus != 0) {
      EXPECT_EQ(r.out, "") << "nothing ran";
    }
  }
}

// A read that fails after the file was opened must not pass for an empty scenario. The path used
// here exists on Linux.
TEST(SimCli, AScenarioThatCannotBeReadSaysWhy) {
  TempDir dir;
  // Opens, but reading it fails: the process's memory at address 0.
  const ProcessResult io = runSim({"/proc/self/mem"}, dir.path());
  EXPECT_EQ(io.exitStatus, 2);
  EXPECT_EQ(io.err, "halodeck-sim: cannot read scenario \"/proc/self/mem\": Input/output error\n");
}

TEST(SimCli, AScenarioWithoutReadPermissionSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  TempDir dir;
  writeText(dir / "secret.mel", "print 1;\n");
  fs::permissions(dir / "secret.mel", fs::perms::none);
  const ProcessResult r = runSim({(dir / "secret.mel").string()}, dir.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("cannot read scenario \"" + (dir / "secret.mel").string() +
                       "\": Permission denied"),
            std::string::npos)
      << r.err;
}

struct MelErrorCase {
  std::string scenario;
  std::string where;       // "LINE:COLUMN" of what failed: the command, or the variable
  std::string shown;       // the line shown under the message, and its caret
  std::string printed;     // what ran before it
  std::string notPrinted;  // what comes after it
};

// Lines and columns count from 1. In the second case two blanks, "print " and the bracket take up
// columns 1 to 9, so $undeclared stands at 10: the error points to the variable and not to the
// command. In the third case the failing command is in the middle of its line, at column 19.
TEST(SimCli, AMelErrorStopsTheScenarioAndNamesFileLineAndColumn) {
  const MelErrorCase cases[] = {
      {"print \"before\\n\";\n\n    noSuchCommand 1 2;\nprint \"after\\n\";\n", "3:5",
       "    3 |     noSuchCommand 1 2;\n      |     ^\n", "before\n", "after"},
      {"print \"before\\n\";\nint $i = 1;\n  print ($undeclared + 1);\nprint \"after\\n\";\n",
       "3:10", "    3 |   print ($undeclared + 1);\n      |          ^\n", "before\n", "after"},
      {"print \"before\\n\"; setToolTo noSuchTool; print \"after\\n\";\n", "1:19",
       "    1 | print \"before\\n\"; setToolTo noSuchTool; print \"after\\n\";\n"
       "      |                   ^\n",
       "before\n", "after"},
  };
  for (const MelErrorCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempDir dir;
    const std::string file = (dir / "broken.mel").string();
    writeText(file, c.scenario);
    const ProcessResult r = runSim({file}, dir.path());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind(file + ":" + c.where + ": error: ", 0), 0u) << r.err;
    // One message: its line, then the source line and a caret under the column.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    // What follows the first newline is the source line and the caret line, compared exactly. Both
    // begin with a margin of eight characters, so the caret falls under its column: for column 5,
    // after four more blanks.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), c.shown) << r.err;
    EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    // Searched in standard output alone, because in the third case the message on standard error
    // quotes the whole source line, "after" included.
    EXPECT_EQ(r.out.find(c.notPrinted), std::string::npos) << r.out;
  }
}

TEST(SimCli, AMelErrorInASourcedFileNamesThatFileFirst) {
  TempDir dir;
  fs::create_directory(dir / "lib");
  writeText(dir / "lib" / "menus.mel", "print \"menus\\n\";\n  noSuchCommand;\n");
  writeText(dir / "main.mel", "source \"lib/menus.mel\";\nprint \"after\\n\";\n");
  const ProcessResult r = runSim({(dir / "main.mel").string()}, dir.path());
  EXPECT_EQ(r.exitStatus, 1);
  // The places run from the innermost file outwards: first the command that failed, at 2:3 because
  // two blanks precede it, then the source statement that led there, as a note. The whole text is
  // compared, so nothing else may appear on standard error.
  EXPECT_EQ(r.err, (dir / "lib" / "menus.mel").string() +
                       ":2:3: error: unknown command \"noSuchCommand\"\n"
                       "    2 |   noSuchCommand;\n"
                       "      |   ^\n" +
                       (dir / "main.mel").string() +
                       ":1:1: note: sourced here\n"
                       "    1 | source \"lib/menus.mel\";\n"
                       "      | ^\n");
  // The script editor shows the error as the host does: once where it happened, once
  // at the source statement.
  EXPECT_NE(
      r.out.find("// Error: line 2: unknown command \"noSuchCommand\"\n// Error: line 1: source: " +
                 (dir / "lib" / "menus.mel").string() + ":2:3: unknown command"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("menus\n"), std::string::npos);
  EXPECT_EQ(r.out.find("after"), std::string::npos);
}

// outer.mel names "b/inner.mel" relative to itself. The file is at a/b/inner.mel and there is no b
// next to main.mel, so a search in the first script's folder alone would fail. "main" at the end
// shows that the outermost script goes on once the others have finished.
TEST(SimCli, SourceResolvesNamesAgainstTheFolderOfTheFileBeingRun) {
  TempDir dir;
  fs::create_directories(dir / "a" / "b");
  writeText(dir / "a" / "outer.mel", "print \"outer\\n\"; source \"b/inner.mel\";\n");
  writeText(dir / "a" / "b" / "inner.mel", "print \"inner\\n\";\n");
  writeText(dir / "main.mel", "source \"a/outer.mel\"; print \"main\\n\";\n");
  const ProcessResult r = runSim({(dir / "main.mel").string()}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "outer\ninner\nmain\n");
}

// Sets an environment variable for the child processes of one test.
struct ScopedEnvironment {
  std::string name;
  ScopedEnvironment(std::string n, const std::string& value) : name(std::move(n)) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() { unsetenv(name.c_str()); }
};

// Files of the same name print different words, so the output tells which one was taken. "local"
// is found beside main.mel although first/ has one too, "tools" comes from first/ because it
// precedes second/, and "more.mel" comes from second/ although env/ has one: the folders of
// --script-path go before those of MAYA_SCRIPT_PATH.
TEST(SimCli, SourceAddsMelAndLooksInTheScriptsFolderThenTheScriptPath) {
  TempDir dir;
  for (const char* folder : {"first", "second", "env"}) fs::create_directory(dir / folder);
  writeText(dir / "local.mel", "print \"local\\n\";\n");
  writeText(dir / "first" / "local.mel", "print \"first local\\n\";\n");
  writeText(dir / "first" / "tools.mel", "print \"first tools\\n\";\n");
  writeText(dir / "second" / "tools.mel", "print \"second tools\\n\";\n");
  writeText(dir / "second" / "more.mel", "print \"second more\\n\";\n");
  writeText(dir / "env" / "more.mel", "print \"env more\\n\";\n");
  writeText(dir / "env" / "deep.mel", "print \"env deep\\n\"; source local;\n");
  writeText(dir / "main.mel", "source local; source \"tools\"; source more.mel; source deep;\n");
  // The search has to get past the empty entry between the two colons. deep.mel exists in env/
  // alone, so finding it shows that the variable is read.
  ScopedEnvironment env("MAYA_SCRIPT_PATH",
                        (dir / "env").string() + "::" + (dir / "second").string());
  const ProcessResult r =
      runSim({"--script-path", (dir / "first").string() + ":" + (dir / "second").string(),
              (dir / "main.mel").string()},
             dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // deep.mel, in env/, sources local from its own folder first: env/ has none, so first/.
  EXPECT_EQ(r.out, "local\nfirst tools\nsecond more\nenv deep\nfirst local\n");
}

// The name in the message already has ".mel" added, and the script's own folder is listed before
// the script path. The bracket closes right after lib, so the list may hold no further folder.
TEST(SimCli, ASourcedNameFoundNowhereSaysWhereItWasLookedFor) {
  TempDir dir;
  fs::create_directory(dir / "lib");
  writeText(dir / "main.mel", "source missing;\n");
  const ProcessResult r =
      runSim({"--script-path", (dir / "lib").string(), (dir / "main.mel").string()}, dir.path());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(
      r.err.find("source: cannot find \"missing.mel\" in the folder of the script or the script "
                 "path (looked in " +
                 dir.path().string() + ", " + (dir / "lib").string() + ")"),
      std::string::npos)
      << r.err;
}

TEST(SimCli, LenientRunsPastCommandsTheSimulatorDoesNotKnow) {
  TempDir dir;
  writeText(dir / "tool.mel",
            "xform -r -t 1 0 0 pCube1;\n"
            "string $sel[] = `listRelatives -c pCube1`;\n"
            "if (size($sel) == 0) print \"no children\\n\";\n"
            "setAttr \"pCube1.tx\" 1; setAttr \"pCube1.ty\" 2;\n"
            "window -t \"Tool\" toolWindow; showWindow toolWindow;\n"
            "print \"done\\n\";\n");
  const ProcessResult strict = runSim({(dir / "tool.mel").string()}, dir.path());
  EXPECT_EQ(strict.exitStatus, 1);
  EXPECT_NE(strict.err.find(":1:1: error: unknown command \"xform\""), std::string::npos)
      << strict.err;

  const ProcessResult lenient = runSim({"--lenient", (dir / "tool.mel").string()}, dir.path());
  EXPECT_EQ(lenient.exitStatus, 0) << lenient.err;
  EXPECT_EQ(
      lenient.out,
      "// Warning: line 1: unknown command \"xform\" skipped: it gives an empty value (lenient "
      "mode)\n"
      "// Warning: line 2: unknown command \"listRelatives\" skipped: it gives an empty value "
      "(lenient "
      "mode)\n"
      "no children\n"
      "// Warning: line 4: unknown command \"setAttr\" skipped: it gives an empty value (lenient "
      "mode)\n"
      "done\n");
}

TEST(SimCli, TheFileCommandsWorkInTheFolderGivenOrAFreshOneOfTheRun) {
  TempDir dir;
  fs::create_directory(dir / "files");
  writeText(dir / "save.mel",
            "string $p = `internalVar -userPrefDir` + \"saved.txt\";\n"
            "int $f = `fopen $p \"w\"`; fprint $f \"kept\"; fclose $f;\n"
            "print (`internalVar -upd` + \"\\n\");\n");
  const ProcessResult given =
      runSim({"--files", (dir / "files").string(), (dir / "save.mel").string()}, dir.path());
  EXPECT_EQ(given.exitStatus, 0) << given.err;
  // The program prints the folder with symbolic links resolved, so the expected path is resolved
  // too; otherwise the two would differ where the temporary folder is reached through a link.
  const std::string prefs = fs::canonical(dir / "files").string() + "/prefs/";
  EXPECT_EQ(given.out, prefs + "\n");
  EXPECT_EQ(halodeck::test::readText(dir / "files" / "prefs" / "saved.txt"), "kept");

  const ProcessResult fresh = runSim({(dir / "save.mel").string()}, dir.path());
  EXPECT_EQ(fresh.exitStatus, 0) << fresh.err;
  ASSERT_FALSE(fresh.out.empty());
  // If "/x/prefs/" and a newline were printed, substr drops the newline, the first parent_path
  // takes off just the trailing slash and the second gives "/x", the folder of the run. The ASSERT
  // above is needed because size() - 1 would wrap around on empty output.
  const fs::path made =
      fs::path(fresh.out.substr(0, fresh.out.size() - 1)).parent_path().parent_path();
  EXPECT_NE(made, fs::canonical(dir / "files"));
  EXPECT_FALSE(fs::exists(made)) << "the run's own folder goes with the run";

  // The ".." is met while the script runs, so this is a script error with exit status 1, unlike
  // the unusable options below, which give 2. The last check makes sure that the refusal came
  // before a file was created.
  writeText(dir / "escape.mel", "fopen \"../outside.txt\" \"w\";\n");
  const ProcessResult escape =
      runSim({"--files", (dir / "files").string(), (dir / "escape.mel").string()}, dir.path());
  EXPECT_EQ(escape.exitStatus, 1);
  EXPECT_NE(escape.err.find("leaves the folder for files through \"..\""), std::string::npos)
      << escape.err;
  EXPECT_FALSE(fs::exists(dir / "outside.txt"));

  const ProcessResult missing =
      runSim({"--files", (dir / "none").string(), (dir / "save.mel").string()}, dir.path());
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.err.find("option --files needs a folder that exists, got \"" +
                             (dir / "none").string() + "\""),
            std::string::npos)
      << missing.err;
  const ProcessResult sweep = runSim(
      {"--faults", "--files", (dir / "files").string(), (dir / "save.mel").string()}, dir.path());
  EXPECT_EQ(sweep.exitStatus, 2);
  EXPECT_NE(sweep.err.find("option --faults does not go with --files"), std::string::npos)
      << sweep.err;
}

TEST(SimCli, ThePluginOptionChoosesTheModuleThatLoadPluginLoads) {
  TempDir dir;
  writeText(dir / "load.mel",
            "loadPlugin \"haloDeckContext\";\nprint (`haloDeckContext` + \"\\n\");\n");
  const std::string missing = (dir / "elsewhere" / "haloDeckContext.so").string();
  const std::string folder = (dir / "plug-ins").string();
  fs::create_directory(folder);
  // Whatever the file is called, loadPlugin "haloDeckContext" loads the one named.
  const std::string renamed = (dir / "renamed-module.so").string();
  fs::copy_file(HALODECK_PLUGIN_PATH, renamed);
  struct Case {
    std::vector<std::string> options;
    int exitStatus;
    std::string out;  // expected on standard output
    std::string err;  // expected on standard error
  };
  // The first three rows expect the same output with no option, with the path given and with a
  // renamed copy, so the file name has no influence on the command's name. The last two fail
  // inside the script, at its loadPlugin line, hence exit status 1 and not 2. Messages are matched
  // as a part of the text, because the folder of load.mel stands before them.
  const Case cases[] = {
      {{}, 0, "haloDeckContext1\n", ""},
      {{"--plugin", HALODECK_PLUGIN_PATH}, 0, "haloDeckContext1\n", ""},
      {{"--plugin", renamed}, 0, "haloDeckContext1\n", ""},
      {{"--plugin", missing},
       1,
       "",
       "load.mel:1:1: error: loadPlugin: cannot load \"" + missing + "\": there is no such file\n"},
      {{"--plugin", folder},
       1,
       "",
       "load.mel:1:1: error: loadPlugin: cannot load \"" + folder +
           "\": it is a folder, not a plug-in file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default" : c.options.back());
    std::vector<std::string> args = c.options;
    args.push_back((dir / "load.mel").string());
    const ProcessResult r = runSim(args, dir.path());
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The keys of each kind of trace line.
const std::map<std::string, std::set<std::string>> kTraceKeys = {
    {"exec", {"op", "cmd", "display", "undo"}},
    {"info", {"op", "text"}},
    {"error", {"op", "text"}},
    {"dirty", {"op"}},
    {"title", {"op", "text"}},
    {"help", {"op", "text"}},
    {"image", {"op", "path", "index"}},
    {"cursor", {"op", "name"}},
    {"result", {"op", "value"}},
    {"register", {"op", "name"}},
    {"deregister", {"op", "name"}},
};

// The last two arguments of parse ask for no callback and no exceptions, so a bad line comes back
// as a discarded value. It is reported and left out, and the lines after it are still checked. An
// empty line is not JSON either and is reported as well.
std::vector<nlohmann::json> traceLines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
    if (!j.is_discarded()) out.push_back(j);
  }
  return out;
}

// Whole objects are compared, so a line with an extra key does not match; the order of the keys
// makes no difference.
bool hasLine(const std::vector<nlohmann::json>& lines, const nlohmann::json& wanted) {
  for (const nlohmann::json& j : lines)
    if (j == wanted) return true;
  return false;
}

// A scenario that makes the plug-in use every kind of host call, and ends on an
// edit whose argument cannot be read: the trace is written all the same.
TEST(SimCli, TheTraceHasOneJsonObjectPerPluginCallWithTheFieldsOfItsKind) {
  TempDir dir;
  const std::string scenario = (dir / "all.mel").string();
  const std::string trace = (dir / "trace.jsonl").string();
  writeText(scenario,
            "source \"" + kMenus +
                "\";\n"
                "global string $gHD_Ctx;\n"
                "haloDeckContext -q -obd $gHD_Ctx;\n"
                "haloDeckContext -q -mlb $gHD_Ctx;\n"
                "haloDeckContext -e -obd 0.5 -mlb main -i \"Tesk/OVK/other.bmp\" $gHD_Ctx;\n"
                "simTime 10; simCursor 500 400; simButton left 1; simEvent press;\n"
                "simCursor 500 330; simEvent drag; simEvent drag;\n"
                "simButton left 0; simEvent release;\n"
                "setToolTo $gHD_Ctx; simButton left 1; simButtonScript left \"1 0\";\n"
                "haloDeckContext -e -sl $gHD_Ctx;\n"
                "haloDeckContext -e -mlb main -i -sl $gHD_Ctx;\n"
                "print \"not reached\\n\";\n");
  const ProcessResult r = runSim({"--trace", trace, scenario}, dir.path());
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_EQ(r.err.rfind(scenario + ":11:1: error: ", 0), 0u) << r.err;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);

  const std::vector<nlohmann::json> lines = traceLines(readText(trace));
  std::set<std::string> ops;
  for (const nlohmann::json& j : lines) {
    ASSERT_TRUE(j.is_object());
    // A line without "op" gives an empty string, which is not in kTraceKeys, so the ASSERT below
    // catches it. That ASSERT has to stay ahead of at(op), which throws on an unknown key.
    const std::string op = j.value("op", "");
    ops.insert(op);
    ASSERT_TRUE(kTraceKeys.count(op)) << j.dump();
    std::set<std::string> keys;
    for (const auto& item : j.items()) keys.insert(item.key());
    // The sets must be equal, so a missing field fails as much as an additional one. A field added
    // to the trace has to be added to kTraceKeys too.
    EXPECT_EQ(keys, kTraceKeys.at(op)) << j.dump();
    if (op == "exec") {
      EXPECT_TRUE(j["cmd"].is_string());
      // In this library a JSON true does not equal 1, so the two flags have to be written as
      // numbers.
      EXPECT_TRUE(j["display"] == 0 || j["display"] == 1) << j.dump();
      EXPECT_TRUE(j["undo"] == 0 || j["undo"] == 1) << j.dump();
    }
    if (op == "result") {
      EXPECT_TRUE(j["value"].is_number() || j["value"].is_string()) << j.dump();
    }
  }
  // Unknown kinds were stopped in the loop, so this comparison finds the kinds in the table that
  // the scenario did not produce. A kind added to kTraceKeys also needs a statement in the
  // scenario that causes it.
  std::set<std::string> allOps;
  for (const auto& [op, keys] : kTraceKeys) allOps.insert(op);
  EXPECT_EQ(ops, allOps);

  using nlohmann::json;
  // Braces around pairs that begin with a string build a JSON object here, not an array. The order
  // of these rows says nothing about the order in the trace. "doRelease\n" holds a real newline,
  // since the parser has resolved the escape, and the last row shows that the plug-in is
  // deregistered although the scenario ended in an error.
  for (const json& wanted : {
           json{{"op", "register"}, {"name", "haloDeckContext"}},
           json{{"op", "title"}, {"text", "OVK Tool"}},
           json{{"op", "cursor"}, {"name", "crossHair"}},
           json{{"op", "image"}, {"path", "Tesk/OVK/OVKCtxIcon.bmp"}, {"index", 1}},
           json{{"op", "help"}, {"text", ""}},
           json{{"op", "result"}, {"value", 0.5}},
           json{{"op", "result"}, {"value", "main"}},
           json{{"op", "dirty"}},
           json{{"op", "image"}, {"path", "Tesk/OVK/other.bmp"}, {"index", 1}},
           json{{"op", "exec"}, {"cmd", "OVKDemo_Run sphere"}, {"display", 0}, {"undo", 1}},
           json{{"op", "exec"}, {"cmd", "timerX"}, {"display", 0}, {"undo", 0}},
           json{{"op", "info"}, {"text", "doRelease\n"}},
           json{{"op", "error"},
                {"text", "haloDeckContext: -i/-image takes the name of an image file."}},
           json{{"op", "deregister"}, {"name", "haloDeckContext"}},
       })
    EXPECT_TRUE(hasLine(lines, wanted)) << wanted.dump();
}

}  // namespace
