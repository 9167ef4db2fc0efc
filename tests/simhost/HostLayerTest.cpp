// The plug-in's host layer against the simulated host: MEL helpers with their
// display and undo flags and results, and the desktop reads under scenario control.
#include <gtest/gtest.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Simulator.h"
#include "host/HostDesktop.h"
#include "host/HostMel.h"

using halodeck::sim::Simulator;

namespace {

// The simulator is the host behind the HaloDeckHost calls in each test, so a test sets the scene
// with sim commands, calls a helper and then looks at the trace, the output or the variables.
struct HostLayerTest : ::testing::Test {
  Simulator sim;
  void mel(const std::string& source) { ASSERT_TRUE(sim.run(source).ok) << sim.output(); }
};

// The two commands add 1 and 10 to a counter, so the final 11 shows that each ran exactly once,
// whatever its flags.
TEST_F(HostLayerTest, HelpersRunWithDisplayOffAndOnlyTheUndoableOneRecordsUndo) {
  mel("global int $gCount = 0;");
  sim.trace().clear();
  EXPECT_TRUE(HaloDeckHost::runMel("$gCount = $gCount + 1"));
  EXPECT_TRUE(HaloDeckHost::runMelUndoable("$gCount = $gCount + 10"));
  const auto& t = sim.trace().entries();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].display, 0);
  EXPECT_EQ(t[0].undo, 0);
  EXPECT_EQ(t[1].display, 0);
  EXPECT_EQ(t[1].undo, 1);
  EXPECT_EQ(sim.undoRecord(), std::vector<std::string>{"$gCount = $gCount + 10"});
  EXPECT_EQ(sim.mel().variable("$gCount")->asInt(), 11);
}

// The type of the second argument picks the kind of result asked for.
TEST_F(HostLayerTest, ResultsOfEachKindAreHandedBack) {
  mel("global string $gNames[] = {\"a\", \"\", \"c\"}; global float $gF = 2.5;");
  double d = 0.0;
  int i = 0;
  MString s;
  MStringArray a;
  EXPECT_TRUE(HaloDeckHost::runMel("$gF", d));
  EXPECT_EQ(d, 2.5);
  // The value of an assignment is the value assigned, so the comparison comes back as the int 1
  // although the command also declares a variable.
  EXPECT_TRUE(HaloDeckHost::runMel("$fakeInt = ( \"x\" == \"x\" ) ", i));
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(HaloDeckHost::runMel("$gNames[2]", s));
  EXPECT_STREQ(s.asChar(), "c");
  // The old element must be gone afterwards: the array is replaced, not added to. The empty string
  // in the middle keeps its place, so the length is 3.
  a.append("stale");
  EXPECT_TRUE(HaloDeckHost::runMel("string $fakeStringArray[] =$gNames", a));
  ASSERT_EQ(a.length(), 3u);
  EXPECT_STREQ(a[0].asChar(), "a");
  EXPECT_STREQ(a[1].asChar(), "");
}

// Each of the four commands is run once for each of the four result types. The outputs start with
// values no command could have produced, so one check after the loop covers all the calls.
TEST_F(HostLayerTest, AFailedCommandLeavesEveryKindOfResultAsItWas) {
  double d = 7.5;
  int i = 7;
  MString s("kept");
  MStringArray a;
  a.append("kept");
  // They fail in different ways: a control that does not exist, an unknown command, a variable
  // never declared, and a parenthesis left open.
  const char* failing[] = {"iconTextButton -q -c noSuchButton", "noSuchCommand 1",
                           "$undeclaredVariable", "window -e -tlc 1 2 ("};
  for (const char* command : failing) {
    EXPECT_FALSE(HaloDeckHost::runMel(command, d)) << command;
    EXPECT_FALSE(HaloDeckHost::runMel(command, i)) << command;
    EXPECT_FALSE(HaloDeckHost::runMel(command, s)) << command;
    EXPECT_FALSE(HaloDeckHost::runMel(command, a)) << command;
  }
  EXPECT_EQ(d, 7.5);
  EXPECT_EQ(i, 7);
  EXPECT_STREQ(s.asChar(), "kept");
  ASSERT_EQ(a.length(), 1u);
  EXPECT_STREQ(a[0].asChar(), "kept");
  EXPECT_NE(sim.output().find("// Error: line 1: "), std::string::npos);
}

TEST_F(HostLayerTest, TimerStepsAfterEveryRead) {
  // The first number is the time and the second the step. The step comes after the read, so the
  // first read gives 10.0 itself, then 10.25 and 10.5.
  mel("simTime 10.0 0.25;");
  std::vector<double> reads;
  for (int n = 0; n < 3; ++n) {
    double now = -1.0;
    ASSERT_TRUE(HaloDeckHost::runMel("timerX", now));
    reads.push_back(now);
  }
  EXPECT_EQ(reads, (std::vector<double>{10.0, 10.25, 10.5}));
  // With no step given the clock stands still: the second read still gives 3.0, so the earlier
  // 0.25 does not carry over.
  mel("simTime 3;");
  double now = -1.0;
  HaloDeckHost::runMel("timerX", now);
  HaloDeckHost::runMel("timerX", now);
  EXPECT_EQ(now, 3.0);
}

TEST_F(HostLayerTest, CursorFollowsItsScriptThenStays) {
  // A fixed position that the script set next must override; none of the reads may show it.
  mel("simCursor 500 400;");
  mel("simCursorScript \"1 2 -3 4\";");
  std::vector<std::pair<int, int>> reads;
  // Four reads of a script of two positions, so the last two show that (-3, 4) stays.
  for (int n = 0; n < 4; ++n) {
    int x = 0, y = 0;
    HaloDeckHost::cursorPosition(x, y);
    reads.emplace_back(x, y);
  }
  EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{1, 2}, {-3, 4}, {-3, 4}, {-3, 4}}));
  // A fixed position set after the script has run out takes over from its last one.
  mel("simCursor 7 8;");
  int x = 0, y = 0;
  HaloDeckHost::cursorPosition(x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 8));
}

TEST_F(HostLayerTest, ButtonStateAndScriptedAsynchronousReads) {
  mel("simButton left 1;");
  EXPECT_TRUE(HaloDeckHost::leftButtonDown());
  EXPECT_TRUE(HaloDeckHost::leftButtonPressed());
  EXPECT_FALSE(HaloDeckHost::middleButtonPressed());

  mel("simButtonScript middle \"0 1 0\";");
  std::vector<bool> reads;
  // Five reads of three values: the last two repeat the final 0.
  for (int n = 0; n < 5; ++n) reads.push_back(HaloDeckHost::middleButtonPressed());
  EXPECT_EQ(reads, (std::vector<bool>{false, true, false, false, false}));

  // A script's last value becomes the state seen by both kinds of read.
  mel("simButtonScript left \"1 0\";");
  // This read takes nothing from the script. It sees the 1 set by simButton, and the two reads of
  // the pressed state after it still get the scripted 1 and 0. Only then does the last line see
  // the button up, so the order of these four checks matters.
  EXPECT_TRUE(HaloDeckHost::leftButtonDown());
  EXPECT_TRUE(HaloDeckHost::leftButtonPressed());
  EXPECT_FALSE(HaloDeckHost::leftButtonPressed());
  EXPECT_FALSE(HaloDeckHost::leftButtonDown());
}

TEST_F(HostLayerTest, ScenarioCommandsRejectBadArguments) {
  // Among the rules broken here are a missing number, a fraction where a whole pixel is needed, an
  // odd count of coordinates, a button or event that is not known, a state other than 0 or 1, and
  // one argument too many.
  const char* bad[] = {
      "simTime;",
      "simTime soon;",
      "simCursor 1;",
      "simCursor 1.5 2;",
      "simCursorScript \"1 2 3\";",
      "simCursorScript \"1 x\";",
      "simButton right 1;",
      "simButton left 2;",
      "simButtonScript left \"1 2\";",
      "simEvent press;",
      "simEvent wiggle;",
      "simDialogAnswer;",
      "simDialogAnswer Yes text more;",
  };
  for (const char* source : bad) {
    const auto outcome = sim.run(source);
    EXPECT_FALSE(outcome.ok) << source;
    EXPECT_FALSE(outcome.message.empty()) << source;
  }
}

TEST_F(HostLayerTest, ScriptedDialogAnswersAreTakenOneADialogInOrder) {
  // The first dialog takes "No" and the prompt takes OK with "renamed", which replaces its initial
  // text "main". The -q call only reads that text back and takes no answer.
  mel("simDialogAnswer \"No\"; simDialogAnswer OK \"renamed\";"
      "$a = `confirmDialog -m \"Sure?\" -b Yes -b No -db Yes`;"
      "$b = `promptDialog -m \"Name\" -tx main -b OK -b Cancel -db Cancel`;"
      "$c = `promptDialog -q -tx`;"
      "$d = `confirmDialog -m \"Again?\" -b Yes -b No -db Yes`;");
  EXPECT_EQ(sim.mel().variable("$a")->asString(), "No");
  EXPECT_EQ(sim.mel().variable("$b")->asString(), "OK");
  EXPECT_EQ(sim.mel().variable("$c")->asString(), "renamed");
  EXPECT_EQ(sim.mel().variable("$d")->asString(), "Yes");  // nothing scripted: the default
  // Three and not four: the query opens no dialog.
  EXPECT_EQ(sim.ui().dialogs.shown.size(), 3u);
}

}  // namespace
