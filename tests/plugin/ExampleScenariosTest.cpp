// Every example scenario through the real halodeck-sim: it runs to its end, prints
// what happened, and its trace holds the plug-in's key commands in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Json.h"
#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::test::lines;
using halodeck::test::ProcessResult;
using halodeck::test::readText;
using halodeck::test::runSim;
using halodeck::test::TempDir;

namespace {

// One expected trace line: an exec with its command (and undo flag), a
// (de)registration with its command's name, or another kind with its text.
struct Expected {
  // Decides which field of the trace line `text` is held against, and whether `undo` is looked at.
  std::string op;
  // Compared as a whole string: with "cmd" for an exec, "name" for a register or deregister, and
  // "text" for other kinds.
  std::string text;
  // Counts only for an exec. The register and deregister rows leave it at 0 and it is not read for
  // them.
  int undo = 0;
};

// Asks for undo 0 explicitly, so the same command issued with undo does not satisfy it.
Expected exec(std::string cmd) { return {"exec", std::move(cmd), 0}; }
Expected undoable(std::string cmd) { return {"exec", std::move(cmd), 1}; }
Expected info(std::string text) { return {"info", std::move(text), 0}; }

// The defaults stand in for fields a trace line lacks, so that it fails to match instead of
// throwing. A missing "undo" reads as -1, which equals neither the 0 of exec() nor the 1 of
// undoable().
bool matches(const nlohmann::json& line, const Expected& e) {
  if (line.value("op", "") != e.op) return false;
  if (e.op == "exec") return line.value("cmd", "") == e.text && line.value("undo", -1) == e.undo;
  if (e.op == "register" || e.op == "deregister") return line.value("name", "") == e.text;
  return line.value("text", "") == e.text;
}

// For failure messages. The undo flag is left out, so a command that came only with the other flag
// is reported just like one that never came.
std::string shown(const Expected& e) { return e.op + " \"" + e.text + "\""; }

// One row of the table: a scenario and what its run must and must not leave behind. The ordered
// lists are matched as subsequences, so a row names only the lines that matter.
struct ScenarioCase {
  // Also the key by which the folder check finds the row, so it must be the bare file name with
  // its extension.
  std::string file;                 // in examples/scenarios
  // Compared for equality, leading spaces included, as in the indented window positions of
  // slow-selection.mel. A line listed twice must be printed twice.
  std::vector<std::string> output;  // whole lines of the script-editor output, in order
  std::vector<Expected> trace;      // trace lines, in order (others may come between)
  // Compared with the whole command, whatever its undo flag. So option-box.mel can forbid kRestore
  // and still expect the longer "if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;",
  // which merely ends in the same text.
  std::vector<std::string> absent;  // commands the plug-in never runs in it
};

// The spacing, trailing blank included, is part of the match. The one-string check in
// option-box.mel has no blank before its closing bracket and is a different command.
const std::string kRestoreQuery = "$fakeInt = ( `currentCtx` == $gHD_Ctx ) ";
const std::string kRestore = "setToolTo $gBeforeOVKMTool;";

// The text as the trace holds it, with the backquoted query still unevaluated. For "OVK_main0" it
// asks for `iconTextButton -q -c OVK_main0`, so a row checks which icon was queued and not that
// icon's command. The trailing blank must stay.
std::string queued(const std::string& icon) {
  return "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c " + icon + "`)) \"OVK\" ";
}

// Built on the first call and shared by both tests through the reference. That call comes from a
// test body, when kRestoreQuery and kRestore are already initialised.
const std::vector<ScenarioCase>& scenarios() {
  static const std::vector<ScenarioCase> cases = {
      {"flick.mel",
       {"ran sphere", "last icon: sphere", "current tool: selectSuperContext", "scene: sphere"},
       {exec("string $fakeStringArray[] =$gOVK_main"),
        exec("picture -q -vis OVK_Container0SubMenuIcon"), undoable("OVKDemo_Run sphere"),
        exec(queued("OVK_main0")), exec(kRestoreQuery), exec(kRestore)},
       {"window -e -tlc 320 484 OVK_ContainerWindow0"}},
      {"slow-selection.mel",
       {"ring around (500, 400), slot windows at top left:", "  OVK_ContainerWindow0 320 484",
        "  OVK_ContainerWindow1 -50 0", "  OVK_ContainerWindow2 379 544",
        "  OVK_ContainerWindow4 439 485", "  OVK_ContainerWindow6 380 425",
        "  OVK_ContainerWindow7 337 442", "highlight frame at 377 422",
        "label \"Say hello\" at 388 473, 64 wide", "Hello from the left-button menu",
        "after the release OVK_ContainerWindow6 is at -50 0"},
       {exec("window -e -tlc 320 484 OVK_ContainerWindow0"),
        exec("window -e -tlc 380 425 OVK_ContainerWindow6"),
        exec("iconTextButton -e -iol \"Say hello\" InfoTextWindowTextButton"),
        exec("window -e -w 64 InfoTextWindow"), exec("window -e -tlc 388 473 InfoTextWindow"),
        exec("window -e -tlc 377 422 OVKActiveWindow"),
        undoable("print \"Hello from the left-button menu\\n\""), exec(queued("OVK_main6")),
        exec("window -e -tlc -50 0 OVK_ContainerWindow6"), exec(kRestore)},
       {}},
      {"sub-menu.mel",
       {"menu on show: shapes, its slot 0 window at 380 484", "ran plane",
        "picked in the sub-menu: plane", "ran cylinder", "quick release in the sub-menu: cylinder",
        "scene: plane, cylinder"},
       {exec("string $fakeStringArray[] =$gOVK_main"),
        exec("picture -q -vis OVK_Container4SubMenuIcon"), exec("iconTextButton -q -c OVK_main4"),
        exec("$gOVKMCurrentMenu =\"shapes\""), exec("$gOVKCurrentIcon = $gOVK_shapes"),
        exec("window -e -tlc 380 484 OVK_ContainerWindow0"), undoable("OVKDemo_Run plane"),
        exec(queued("OVK_shapes2")), exec("$gOVKCurrentIcon = $gOVK_shapes"),
        undoable("OVKDemo_Run cylinder"), exec(queued("OVK_shapes4"))},
       {}},
      {"option-box.mel",
       {"option-box delay: 0.5 s", "highlight frame at 377 542, label \"Cube\"",
        "option-box button shown: 0", "option-box button shown: 1", "options of cube",
        "made cube at twice the size", "last icon: cube options; current tool: selectSuperContext",
        "scene: cube"},
       {exec("window -e -tlc 379 544 OVK_ContainerWindow2"),
        exec("iconTextButton -e -iol \"Cube\" InfoTextWindowTextButton"),
        exec("window -e -tlc 377 542 OVKActiveWindow"), exec("timerX"),
        exec("iconTextButton -e -visible 0 OVKOptionActiveButton"),
        exec("iconTextButton -e -visible 1 OVKOptionActiveButton;"),
        exec("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;"),
        exec("OVKDemo_Options cube"), exec(kRestoreQuery)},
       {"OVKDemo_Run cube", kRestore}},
      {"edit-wheel.mel",
       {"edit wheel at 378 480", "edit 0, link 0, quit 1", "edit 1, link 0, quit 0",
        "popUpEditMarkingMenu: edit the menu main", "released over edit",
        "OVK_LinkMenu: link the menu tools", "released over link"},
       {exec("window -e -tlc 378 480 OVKEditWheelWindow"),
        exec("symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
             "symbolCheckBox -e -v 1 OVKQuitButton ;"),
        exec("symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
             "symbolCheckBox -e -v 0 OVKQuitButton ; "),
        exec("evalDeferred(\"popUpEditMarkingMenu main\")"),
        exec("string $fakeStringArray[] =$gOVK_tools"),
        exec("window -e -tlc 378 480 OVKEditWheelWindow"), exec("OVK_LinkMenu tools"),
        exec("window -e -tlc -50 0 OVKEditWheelWindow")},
       {}},
      {"edit-wheel-far.mel",
       {"edit wheel at -50 0", "ran sphere",
        "after the release: selectSuperContext; scene: sphere"},
       {exec("picture -q -vis OVK_Container0SubMenuIcon"), undoable("OVKDemo_Run sphere"),
        exec(queued("OVK_main0")), exec("window -e -tlc -50 0 OVKEditWheelWindow"),
        exec(kRestoreQuery), exec(kRestore)},
       {"window -e -tlc 378 480 OVKEditWheelWindow"}},
      {"source-twice.mel",
       {"haloDeck: haloDeckContext1 is the current tool; it returns to moveSuperContext",
        "haloDeck: haloDeckContext1 is the current tool; it returns to moveSuperContext",
        "tool: haloDeckContext1, returns to moveSuperContext", "ran sphere",
        "after the flick: moveSuperContext; scene: sphere", "deleted sphere",
        "after the delete: moveSuperContext; scene: (none)"},
       {undoable("OVKDemo_Run sphere"), exec("string $fakeStringArray[] =$gOVK_tools"),
        undoable("OVKDemo_DeleteSelected"), exec(kRestore)},
       {}},
      {"reload-plugin.mel",
       {"haloDeck: haloDeckContext1 is the current tool; it returns to moveSuperContext",
        "after the unload: haloDeckContext1 exists 0; tool: selectSuperContext",
        "haloDeck: haloDeckContext1 is the current tool; it returns to selectSuperContext",
        "after the reload: haloDeckContext1 exists 1; tool: haloDeckContext1, returns to "
        "selectSuperContext",
        "ran sphere", "after the flick: selectSuperContext; scene: sphere"},
       {Expected{"register", "haloDeckContext"}, Expected{"deregister", "haloDeckContext"},
        Expected{"register", "haloDeckContext"}, exec("string $fakeStringArray[] =$gOVK_main"),
        undoable("OVKDemo_Run sphere"), exec(queued("OVK_main0")), exec(kRestoreQuery),
        exec(kRestore)},
       {}},
      {"start-loop.mel",
       {"doRelease", "Hello from the left-button menu",
        "after the loop the current tool is selectSuperContext"},
       {exec("string $fakeStringArray[] =$gOVK_main"),
        exec("window -e -tlc 320 484 OVK_ContainerWindow0"), info("doRelease\n"),
        undoable("print \"Hello from the left-button menu\\n\""), exec(queued("OVK_main6")),
        exec(kRestore)},
       {}},
  };
  return cases;
}

// Each row gets a simulator process and a temporary folder of its own, so neither tool state nor a
// trace passes from one scenario to the next.
TEST(ExampleScenarios, EachRunsToItsEndAndItsTraceHoldsTheKeyCommandsInOrder) {
  for (const ScenarioCase& c : scenarios()) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    const ProcessResult r =
        runSim({"--trace", trace, std::string(HALODECK_EXAMPLES_DIR) + "/scenarios/" + c.file},
               dir.path());
    // Ends the whole test, so the rows after a scenario that exits with an error are not run. The
    // checks below it let the loop go on.
    ASSERT_EQ(r.exitStatus, 0) << r.err << "\n" << r.out;
    EXPECT_EQ(r.err, "");

    const std::vector<std::string> out = lines(r.out);
    // Moves forward only, which is what enforces the order. Once a wanted line is not found it
    // stays at the end, so the wanted lines after it fail too and the first failure is the one to
    // read.
    size_t at = 0;
    for (const std::string& wanted : c.output) {
      while (at < out.size() && out[at] != wanted) ++at;
      EXPECT_LT(at, out.size()) << "output line missing or out of order: \"" << wanted << "\"\n"
                                << r.out;
      // Steps past the match so that one line cannot serve two expectations: source-twice.mel
      // wants its "haloDeck: ..." line twice and needs two of them.
      if (at < out.size()) ++at;
    }

    std::vector<nlohmann::json> entries;
    // The trace is one JSON value to a line. A line that does not parse throws, which fails the
    // test.
    for (const std::string& line : lines(readText(trace)))
      entries.push_back(nlohmann::json::parse(line));
    // The same forward walk over the trace. In reload-plugin.mel the second "register" must lie
    // after the "deregister", since the search resumes behind it.
    size_t next = 0;
    for (const Expected& wanted : c.trace) {
      while (next < entries.size() && !matches(entries[next], wanted)) ++next;
      EXPECT_LT(next, entries.size()) << "trace line missing or out of order: " << shown(wanted);
      if (next < entries.size()) ++next;
    }
    // Looks through the whole trace, not just the part up to the last match. Entries without a
    // "cmd" read as empty and so equal none of the listed commands.
    for (const std::string& command : c.absent)
      for (const nlohmann::json& e : entries)
        EXPECT_NE(e.value("cmd", ""), command) << "ran, but should not: " << command;
  }
}

// Guards the other direction: a scenario added to the folder without a row would otherwise go
// unchecked unnoticed.
TEST(ExampleScenarios, EveryScenarioFileHasItsCheck) {
  std::set<std::string> checked;
  for (const ScenarioCase& c : scenarios()) checked.insert(c.file);
  const fs::path folder = fs::path(HALODECK_EXAMPLES_DIR) / "scenarios";
  // Looks at the folder itself and not at folders inside it. The order of the entries is
  // unspecified, which does not matter for a lookup in a set.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".mel") {
      // Does not stop at the first file without a row, so one run names them all.
      EXPECT_TRUE(checked.count(entry.path().filename().string()))
          << entry.path() << " has no row in the scenario table";
    }
}

}  // namespace
