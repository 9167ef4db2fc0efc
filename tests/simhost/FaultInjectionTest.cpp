// simFault: the K-th plug-in call of the kinds given fails as the host fails it.
#include <gtest/gtest.h>

#include <maya/MGlobal.h>
#include <maya/MPxContextCommand.h>
#include <maya/MString.h>

#include <string>
#include <vector>

#include <halodeck/ContextAccess.h>

#include "app/Simulator.h"
#include "context/HaloDeckContext.h"
#include "host/HostDesktop.h"
#include "host/HostMel.h"

using halodeck::sim::Simulator;

namespace {

struct FaultInjection : ::testing::Test {
  Simulator sim;
  void mel(const std::string& source) {
    const auto outcome = sim.run(source);
    ASSERT_TRUE(outcome.ok) << source << "\n" << outcome.message;
  }
};

TEST_F(FaultInjection, TheChosenCommandDoesNotRunAndLeavesItsResult) {
  mel("global int $gRan = 0; simFault 2;");
  int result = 7;
  EXPECT_TRUE(HaloDeckHost::runMel("$gRan = $gRan + 1", result));  // call 1
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(HaloDeckHost::runMel("$gRan = $gRan + 1", result));  // call 2 fails
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(MGlobal::executeCommand("$gRan = $gRan + 1", false, true));  // call 3, with undo
  EXPECT_EQ(sim.run("$gRan").value.asInt(), 2);  // the failed one never ran
  // It is traced all the same, and not recorded for undo.
  EXPECT_EQ(sim.trace().commands().size(), 3u);
  EXPECT_EQ(sim.undoRecord().size(), 1u);
  EXPECT_NE(sim.output().find("// Fault: the host failed call 2 of the plug-in: exec "
                              "\"$gRan = $gRan + 1\""),
            std::string::npos);
}

TEST_F(FaultInjection, OnlyTheKindsGivenAreCounted) {
  mel("simCursor 5 6; simButton left 1; simFault 2 cursor button;");
  int x = 0, y = 0;
  EXPECT_TRUE(HaloDeckHost::runMel("print \"\""));  // an exec: not counted
  EXPECT_TRUE(HaloDeckHost::cursorPosition(x, y));  // 1
  bool down = true;
  EXPECT_FALSE(HaloDeckHost::readLeftButtonDown(down));  // 2: fails, reads as not pressed
  EXPECT_FALSE(down);
  EXPECT_TRUE(HaloDeckHost::readLeftButtonDown(down));  // fired once only
  EXPECT_TRUE(down);

  mel("simCursor 8 9; simFault 1 cursor;");
  x = y = -1;
  EXPECT_FALSE(HaloDeckHost::cursorPosition(x, y));
  EXPECT_EQ(x, -1);  // left as it was
  EXPECT_EQ(y, -1);

  mel("simFault 1; simFault off;");
  EXPECT_TRUE(HaloDeckHost::runMel("print \"\""));
}

TEST_F(FaultInjection, SeveralPlansEachCountTheirOwnKinds) {
  // Exec call 2 fails, and so does the first cursor read: two faults in one handler.
  mel("global int $gRan = 0; simCursor 4 4; simFault 2 exec 1 cursor;");
  int x = 0, y = 0;
  EXPECT_TRUE(HaloDeckHost::runMel("$gRan = $gRan + 1"));
  EXPECT_FALSE(HaloDeckHost::cursorPosition(x, y));
  EXPECT_FALSE(HaloDeckHost::runMel("$gRan = $gRan + 1"));
  EXPECT_TRUE(HaloDeckHost::cursorPosition(x, y));
  EXPECT_TRUE(HaloDeckHost::runMel("$gRan = $gRan + 1"));
  EXPECT_EQ(sim.run("$gRan").value.asInt(), 2);
  EXPECT_TRUE(sim.faults().fired());
  ASSERT_EQ(sim.faults().plans().size(), 2u);
  EXPECT_EQ(sim.faults().plans()[1].failedCall, "cursor read (GetCursorPos)");
  EXPECT_NE(sim.output().find("// Fault: the host failed call 1 of the plug-in: cursor read"),
            std::string::npos);
  // Two plans of all kinds on one call fail it once; a later simFault replaces them.
  mel("simFault 1 1 3;");
  EXPECT_FALSE(HaloDeckHost::runMel("print \"\""));
  EXPECT_TRUE(HaloDeckHost::runMel("print \"\""));
  EXPECT_FALSE(sim.faults().fired());
  EXPECT_FALSE(HaloDeckHost::runMel("print \"\""));
  EXPECT_TRUE(sim.faults().fired());
}

TEST_F(FaultInjection, AFailedReadStillTakesItsPlaceInTheScriptedPaths) {
  // The reads after a failed one see what they would have seen without it: the
  // fault changes what the plug-in is told, never the input.
  mel("simCursorScript \"1 1 2 2 3 3\"; simButtonScript left \"1 0 1\"; simFault 2 cursor;");
  int x = 0, y = 0;
  EXPECT_TRUE(HaloDeckHost::cursorPosition(x, y));
  EXPECT_EQ(x, 1);
  EXPECT_FALSE(HaloDeckHost::cursorPosition(x, y));  // (2, 2) is taken, not told
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(HaloDeckHost::cursorPosition(x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);

  mel("simFault 1 button;");
  bool pressed = false;
  EXPECT_FALSE(HaloDeckHost::readLeftButtonPressed(pressed));
  EXPECT_FALSE(pressed);
  EXPECT_TRUE(HaloDeckHost::readLeftButtonPressed(pressed));
  EXPECT_FALSE(pressed);  // the script's second value: the failed read took the first
  EXPECT_TRUE(HaloDeckHost::readLeftButtonPressed(pressed));
  EXPECT_TRUE(pressed);
}

TEST_F(FaultInjection, ARefusedSetterStoresNothing) {
  mel("simFault 2 setter;");
  HaloDeckContext context;  // title (1), cursor (2) refused, image
  EXPECT_STREQ(halodeck::ContextAccess::cursor(context), "default");
  EXPECT_STREQ(halodeck::ContextAccess::title(context).asChar(), "OVK Tool");
  EXPECT_STREQ(halodeck::ContextAccess::image(context, 0).asChar(), "Tesk/OVK/OVKCtxIcon.bmp");
  mel("simFault 1 setter;");
  EXPECT_FALSE(context.setImage("other.bmp", MPxContext::kImage1));
  EXPECT_STREQ(halodeck::ContextAccess::image(context, 0).asChar(), "Tesk/OVK/OVKCtxIcon.bmp");
}

TEST_F(FaultInjection, BadArgumentsAreRefused) {
  const char* bad[] = {"simFault;",       "simFault 0;",        "simFault -3;",
                       "simFault 1.5;",   "simFault soon;",     "simFault 1 network;",
                       "simFault off 2;", "simFault 1 exec 0;", "simFault 2 exec 1.5 cursor;"};
  for (const char* source : bad) {
    SCOPED_TRACE(source);
    const auto outcome = sim.run(source);
    EXPECT_FALSE(outcome.ok);
    // Named as every command's message names it: "simFault: ..." or, for the count, "\"simFault\"
    // takes ...".
    EXPECT_TRUE(outcome.message.rfind("simFault: ", 0) == 0 ||
                outcome.message.rfind("\"simFault\" takes ", 0) == 0)
        << outcome.message;
  }
}

}  // namespace
