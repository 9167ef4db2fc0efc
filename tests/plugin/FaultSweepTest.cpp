// halodeck-sim --faults: the sweep of every single failed host call, and of sampled
// pairs, on the example scenarios and on doubles of the plug-in that each mishandle
// one failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::test::lines;
using halodeck::test::ProcessResult;
using halodeck::test::runSim;
using halodeck::test::TempDir;

namespace {

// The summary's two numbers; false when the last line is no summary.
bool summary(const std::string& out, long& runs, long& broken) {
  const std::vector<std::string> all = lines(out);
  if (all.empty()) return false;
  std::smatch m;
  static const std::regex form("^([0-9]+) runs, ([0-9]+) broke an invariant$");
  if (!std::regex_match(all.back(), m, form)) return false;
  runs = std::stol(m[1]);
  broken = std::stol(m[2]);
  return true;
}

// The example scenarios, each swept by a test of its own, so that a parallel test
// run sweeps them side by side.
std::vector<std::string> exampleScenarios() {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(fs::path(HALODECK_EXAMPLES_DIR) / "scenarios"))
    if (entry.path().extension() == ".mel") out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class FaultSweepOf : public ::testing::TestWithParam<std::string> {};

TEST_P(FaultSweepOf, NoFailedCallBreaksAnInvariant) {
  const fs::path scenario = fs::path(HALODECK_EXAMPLES_DIR) / "scenarios" / GetParam();
  TempDir dir;
  const ProcessResult r = runSim({"--faults", scenario.string()}, dir.path());
  long runs = 0;
  long broken = -1;
  ASSERT_TRUE(summary(r.out, runs, broken)) << r.out << r.err;
  EXPECT_EQ(broken, 0) << r.out;
  EXPECT_EQ(r.exitStatus, 0) << r.out;
  // The fault-free run and one run for each of the many calls of a gesture.
  EXPECT_GT(runs, 50) << r.out;
  EXPECT_EQ(lines(r.out).size(), 1u) << r.out;
}

// Named after the file: "sub-menu.mel" is sub_menu.
std::string testName(const ::testing::TestParamInfo<std::string>& param) {
  std::string name = fs::path(param.param).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(ExampleScenarios, FaultSweepOf, ::testing::ValuesIn(exampleScenarios()),
                         testName);

TEST(FaultSweep, CatchesAPlugInThatActsOnAFailedTimerRead) {
  const std::string tap = std::string(HALODECK_DOUBLES_DIR) + "/tap.mel";
  TempDir dir;
  // The plug-in itself keeps to the safe path on this scenario...
  const ProcessResult sound = runSim({"--faults", tap}, dir.path());
  long runs = 0;
  long broken = -1;
  ASSERT_TRUE(summary(sound.out, runs, broken)) << sound.out << sound.err;
  EXPECT_EQ(broken, 0) << sound.out;
  EXPECT_EQ(sound.exitStatus, 0);

  // ...and the double, which takes a failed press-time read as good, does not: its
  // tap runs the edit wheel's choice.
  const ProcessResult trusting =
      runSim({"--faults", "--plugin", HALODECK_TRUSTING_PLUGIN_PATH, tap}, dir.path());
  long trustingRuns = 0;
  ASSERT_TRUE(summary(trusting.out, trustingRuns, broken)) << trusting.out << trusting.err;
  EXPECT_EQ(trustingRuns, runs);
  EXPECT_GE(broken, 1);
  EXPECT_EQ(trusting.exitStatus, 1);
  static const std::regex line(
      "^call [0-9]+ \\(exec \"timerX\"\\): ran the edit wheel's "
      "\"evalDeferred\\(\"popUpEditMarkingMenu main\"\\)\" at gesture 2, which the fault-free "
      "run does not$");
  bool found = false;
  for (const std::string& l : lines(trusting.out)) found = found || std::regex_match(l, line);
  EXPECT_TRUE(found) << trusting.out;
}

bool anyLineMatches(const std::string& out, const std::regex& form) {
  for (const std::string& l : lines(out))
    if (std::regex_match(l, form)) return true;
  return false;
}

// Each invariant has a double that breaks it on one failed call, and the sweep
// names the call and what the user would have met.
TEST(FaultSweep, CatchesEachPlantedFault) {
  struct Case {
    const char* name;
    const char* plugin;
    const char* scenario;  // in examples/scenarios
    const char* line;      // a line the sweep must print
  };
  const Case cases[] = {
      {"an option-box command run with its button down", HALODECK_TRUSTING_OPTION_BUTTON_PATH,
       "option-box.mel",
       "call [0-9]+ \\(exec \"iconTextButton -e -visible 1 OVKOptionActiveButton;\"\\): ran the "
       "option-box command \"OVKDemo_Options cube\" at gesture 1, which the screen did not show "
       "chosen at the release"},
      {"a failed current-tool check that does not give the tool back",
       HALODECK_TRUSTING_TOOL_CHECK_PATH, "flick.mel",
       "call [0-9]+ \\(exec \"\\$fakeInt = \\( `currentCtx` == \\$gHD_Ctx \\) \"\\): after the "
       "release of gesture 1: the current tool is not the one the menu scripts recorded"},
      {"a sub-menu's icons written without its name", HALODECK_TRUSTING_MENU_NAME_PATH,
       "sub-menu.mel",
       "call [0-9]+ \\(exec \"\\$gOVKMCurrentMenu =\"shapes\"\"\\): after the release of "
       "gesture 1: \\$gOVKMCurrentMenu is \"\" while \\$gOVKCurrentIcon holds 8 icons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string scenario =
        (fs::path(HALODECK_EXAMPLES_DIR) / "scenarios" / c.scenario).string();
    const ProcessResult r = runSim({"--faults", "--plugin", c.plugin, scenario}, dir.path());
    long runs = 0;
    long broken = 0;
    ASSERT_TRUE(summary(r.out, runs, broken)) << r.out << r.err;
    EXPECT_GE(broken, 1) << r.out;
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(anyLineMatches(r.out, std::regex(c.line))) << r.out;
  }
}

// Calls are faulted from the plug-in's load on: a context made while the option
// variable cannot be read does not know its option-box delay, and a short rest on
// Cube must not run Cube's option box.
TEST(FaultSweep, FaultsTheCallsOfTheLoadAndTheContextsCreation) {
  const std::string rest = std::string(HALODECK_DOUBLES_DIR) + "/short-rest.mel";
  TempDir dir;
  const ProcessResult r = runSim({"--faults", rest}, dir.path());
  long runs = 0;
  long broken = -1;
  ASSERT_TRUE(summary(r.out, runs, broken)) << r.out << r.err;
  EXPECT_EQ(broken, 0) << r.out;
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(FaultSweep, PairsAreDrawnFromTheSeedAndKeepTheInvariants) {
  const std::string flick = std::string(HALODECK_EXAMPLES_DIR) + "/scenarios/flick.mel";
  TempDir dir;
  const ProcessResult first =
      runSim({"--faults", "--pairs", "30", "--seed", "7", flick}, dir.path());
  long runs = 0;
  long broken = -1;
  ASSERT_TRUE(summary(first.out, runs, broken)) << first.out << first.err;
  EXPECT_EQ(runs, 31);  // the fault-free run and the pairs
  EXPECT_EQ(broken, 0) << first.out;
  EXPECT_EQ(first.exitStatus, 0);

  // A double whose trusted failure a pair holds is caught in the pair as alone.
  const ProcessResult all =
      runSim({"--faults", "--pairs", "300", "--plugin", HALODECK_TRUSTING_TOOL_CHECK_PATH, flick},
             dir.path());
  ASSERT_TRUE(summary(all.out, runs, broken)) << all.out.substr(0, 2000) << all.err;
  EXPECT_GT(broken, 0);
  EXPECT_TRUE(anyLineMatches(
      all.out, std::regex("calls [0-9]+ and [0-9]+ \\(.*\\): after the release of gesture 1: the "
                          "current tool is not the one the menu scripts recorded")));
}

TEST(FaultSweep, TheSameSeedDrawsTheSamePairs) {
  const std::string tap = std::string(HALODECK_DOUBLES_DIR) + "/tap.mel";
  TempDir dir;
  // The trusting double breaks on some pairs: the lines say which, and the same
  // seed gives the same lines.
  std::vector<std::string> args = {
      "--faults", "--pairs", "40", "--seed", "3", "--plugin", HALODECK_TRUSTING_PLUGIN_PATH, tap};
  const ProcessResult a = runSim(args, dir.path());
  const ProcessResult b = runSim(args, dir.path());
  long runs = 0;
  long broken = 0;
  ASSERT_TRUE(summary(a.out, runs, broken)) << a.out << a.err;
  EXPECT_EQ(runs, 41);
  EXPECT_GT(broken, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  // Another seed draws other pairs.
  args[4] = "11";
  const ProcessResult c = runSim(args, dir.path());
  EXPECT_NE(c.out, a.out);
}

TEST(FaultSweep, RefusesOptionsThatDoNotGoWithIt) {
  TempDir dir;
  const ProcessResult r = runSim({"--faults", "--trace", "t.jsonl", "x.mel"}, dir.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("option --faults does not go with --trace"), std::string::npos) << r.err;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--pairs", "3", "x.mel"}, "option --pairs goes with --faults"},
      {{"--faults", "--seed", "3", "x.mel"}, "option --seed goes with --pairs"},
      {{"--faults", "--pairs", "0", "x.mel"}, "option --pairs needs a count from 1, got \"0\""},
      {{"--faults", "--pairs", "many", "x.mel"}, "option --pairs needs a count from 1"},
      {{"--faults", "--pairs", "2", "--seed", "-1", "x.mel"}, "option --seed needs a whole number"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    const ProcessResult bad = runSim(c.args, dir.path());
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
  const ProcessResult missing = runSim({"--faults", "no-such.mel"}, dir.path());
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.err.find("cannot read scenario \"no-such.mel\""), std::string::npos)
      << missing.err;
}

}  // namespace
