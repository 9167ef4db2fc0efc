// halodeck-sim --faults: the sweep of every single failed host call, on the example
// scenarios and on a double of the plug-in that mishandles one failure.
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

TEST(FaultSweep, RefusesOptionsThatDoNotGoWithIt) {
  TempDir dir;
  const ProcessResult r = runSim({"--faults", "--trace", "t.jsonl", "x.mel"}, dir.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("option --faults does not go with --trace"), std::string::npos) << r.err;
  const ProcessResult missing = runSim({"--faults", "no-such.mel"}, dir.path());
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.err.find("cannot read scenario \"no-such.mel\""), std::string::npos)
      << missing.err;
}

}  // namespace
