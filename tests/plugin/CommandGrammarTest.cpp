// The command grammar of the gesture fuzzer (testsupport/CommandGrammar.h) held to what
// the plug-in really issues: every exec in the trace of every example scenario must
// fit it, so a command that the plug-in starts to issue without a shape in the
// grammar is caught here, in the normal test run, not first by a fuzz run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CommandGrammar.h"
#include "Json.h"
#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::grammar::CommandReader;
using halodeck::grammar::Reading;
using halodeck::test::lines;
using halodeck::test::ProcessResult;
using halodeck::test::readText;
using halodeck::test::runSim;
using halodeck::test::TempDir;

namespace {

TEST(CommandGrammar, EveryExecOfEveryExampleScenarioFitsIt) {
  const fs::path folder = fs::path(HALODECK_EXAMPLES_DIR) / "scenarios";
  int scenarios = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".mel") continue;
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    ++scenarios;
    TempDir dir;
    const std::string trace = (dir / "trace.jsonl").string();
    const ProcessResult r = runSim({"--trace", trace, entry.path().string()}, dir.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err << "\n" << r.out;

    CommandReader reader;
    int shaped = 0;
    for (const std::string& line : lines(readText(trace))) {
      const nlohmann::json e = nlohmann::json::parse(line);
      if (e.value("op", "") != "exec") continue;
      const std::string command = e.value("cmd", "");
      SCOPED_TRACE(command);
      const Reading reading =
          reader.read(command, e.value("display", 0) != 0, e.value("undo", 0) != 0);
      EXPECT_EQ(reading.problem, "");
      if (reading.kind == Reading::Shaped) ++shaped;
    }
    EXPECT_GT(shaped, 0) << "the scenario's trace holds no command of the plug-in's own";
  }
  EXPECT_GT(scenarios, 0) << "no scenario in " << folder;
}

// The grammar is no sieve: what the plug-in never issues does not fit it.
TEST(CommandGrammar, RejectsWhatThePlugInNeverIssues) {
  struct Case {
    const char* name;
    std::string command;
    bool display;
    bool undo;
  };
  const Case cases[] = {
      {"an unknown window", "window -e -tlc -50 0 SomeOtherWindow", false, false},
      {"slot 8", "window -e -tlc -50 0 OVK_ContainerWindow8", false, false},
      {"a number with a leading zero", "window -e -tlc 07 10 OVKActiveWindow", false, false},
      {"a control name with a blank", "control -e -vis 1 two words", false, false},
      {"a menu name with a semicolon", "OVK_LinkMenu main;print 1", false, false},
      {"a flag of 2", "picture -e -vis 2 OVK_Container3SubMenuIcon", false, false},
      {"a label that is no literal", "iconTextButton -e -iol Label InfoTextWindowTextButton", false,
       false},
      {"display on", "timerX", true, false},
      {"free text without undo", "print \"ran\\n\"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandReader reader;
    EXPECT_NE(reader.read(c.command, c.display, c.undo).problem, "") << c.command;
  }
}

// Free text is taken only where the plug-in hands over a menu's own command: with
// undo on, and once right after the tool hand-back that precedes an option-box
// command.
TEST(CommandGrammar, FreeTextOnlyAsAnIconsCommandOrRightAfterTheOptionHandBack) {
  CommandReader reader;
  EXPECT_EQ(reader.read("OVKDemo_Run sphere", false, true).kind, Reading::IconCommand);
  const Reading handBack =
      reader.read("if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;", false, false);
  EXPECT_EQ(handBack.problem, "");
  const Reading option = reader.read("OVKDemo_Options cube", false, false);
  EXPECT_EQ(option.kind, Reading::OptionCommand);
  EXPECT_EQ(option.problem, "");
  EXPECT_NE(reader.read("OVKDemo_Options cube", false, false).problem, "")
      << "only the one command after the hand-back is free text";
}

}  // namespace
