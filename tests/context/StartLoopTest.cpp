// The polling loop: scripted button and cursor reads drive the handlers.
#include "RingFixture.h"

namespace ringtest {
namespace {

// Drives ctx.runStartLoop() with scripted button and cursor reads and checks which handlers ran,
// in what order and how often. A test scripts the reads, then runAndExpect runs the loop and
// compares the calls recorded in ctx.handled with a short text such as "press hold x3 release".
// The scripts show two phases: passes that wait for a button, then passes that track it. Tests
// that run several cases clear both ctx.handled and the trace before each, because the records
// hold positions in that trace.
class StartLoop : public RingTest {
 protected:
  StartLoop() {
    addIcon(2, {"iconMove", "print \"move ran\\n\"", "None", "Move"});
    setMenu("main", {"", "", "iconMove", "", "", "", "", ""});
    mel("simCursor 500 400; simTime 5;");
    clearTrace();
  }
  static std::string repeat(const std::string& value, int times) {
    // Each value is followed by a space, so the result can be joined to more values: repeat("0",
    // 2) + "1 0" gives "0 0 1 0".
    std::string out;
    for (int i = 0; i < times; ++i) out += value + " ";
    return out;
  }
  void script(const char* button, const std::string& values) {
    mel(std::string("simButtonScript ") + button + " \"" + values + "\";");
  }
  // The handler calls in order, runs of one handler written "hold x3".
  std::string handlers() const {
    std::string out;
    const auto& h = ctx.handled;
    for (size_t i = 0; i < h.size();) {
      // j stops one past the run that starts at i, so hold, hold, drag becomes "hold x2 drag".
      size_t j = i;
      while (j < h.size() && h[j].handler == h[i].handler) ++j;
      if (!out.empty()) out += " ";
      out += h[i].handler;
      if (j - i > 1) out += " x" + std::to_string(j - i);
      i = j;
    }
    return out;
  }
  // Every call ends with the message and then the release.
  void runAndExpect(const std::string& expected) {
    ctx.runStartLoop();
    EXPECT_EQ(handlers(), expected);
    ASSERT_FALSE(ctx.handled.empty());
    const size_t releaseStart = ctx.handled.back().traceStart;
    const auto& entries = sim.trace().entries();
    // The index is unsigned, so a release starting at 0 would wrap in the subtraction below.
    ASSERT_GE(releaseStart, 1u);
    EXPECT_EQ(entries[releaseStart - 1].op, "info");
    EXPECT_EQ(entries[releaseStart - 1].text, "doRelease\n");
    size_t infos = 0;
    for (const auto& e : entries) infos += e.op == "info" ? 1 : 0;
    EXPECT_EQ(infos, 1u);
    expectGestureOver();
  }
};

TEST_F(StartLoop, BothButtonsDownOnlyTheMiddleReleaseEnds) {
  mel("simButton left 1; simButton middle 1;");
  // The first 1 ends the wait and 1 1 0 are three tracking passes. The pass that reads the 0 still
  // runs its handler, hence three holds.
  script("middle", "1 1 1 0");
  runAndExpect("press hold x3 release");
  EXPECT_EQ(ctx.currentMenu, "main");  // the press reads the left button itself
  EXPECT_TRUE(sim.desktop().buttonDown(halodeck::sim::Button::Left));
}

TEST_F(StartLoop, ButtonFirstSeenInPassThree) {
  // A fourth waiting pass would read the middle button as pressed.
  script("left", "0 0 1 1 0");
  script("middle", "0 0 0 1");
  runAndExpect("press hold x2 release");
}

struct Wait {
  int zeros;
  std::string handlers;
};

TEST_F(StartLoop, WaitLastsAtMostAThousandPasses) {
  // After 998 or 999 zeros the 1 falls in waiting pass 999 or 1000 and is still seen. After 1000
  // zeros the wait is over, and tracking runs to its own limit.
  const Wait cases[] = {
      {998, "press hold release"}, {999, "press hold release"}, {1000, "press hold x1000 release"}};
  for (const Wait& w : cases) {
    SCOPED_TRACE(w.zeros);
    ctx.handled.clear();
    clearTrace();
    mel("simButton middle 0;");
    script("left", repeat("0", w.zeros) + "1 0");
    runAndExpect(w.handlers);
  }
}

TEST_F(StartLoop, NoButtonStillRunsTheGesture) {
  mel("simButton left 0; simButton middle 0;");
  runAndExpect("press hold x1000 release");
  EXPECT_EQ(ctx.currentMenu, "middle");
}

struct Track {
  int held;  // tracking passes that still read the button as pressed
  std::string handlers;
};

TEST_F(StartLoop, TrackingEndsAtTheReleaseOrAfterAThousandPasses) {
  // The leading 1 ends the wait, and the pass that reads the 0 counts too: 4 held passes give 5
  // holds and 999 give 1000. With 1000 held, the limit ends tracking before the 0 is reached.
  const Track cases[] = {{4, "press hold x5 release"},
                         {998, "press hold x999 release"},
                         {999, "press hold x1000 release"},
                         {1000, "press hold x1000 release"}};
  for (const Track& t : cases) {
    SCOPED_TRACE(t.held);
    ctx.handled.clear();
    clearTrace();
    script("left", "1 " + repeat("1", t.held) + "0");
    runAndExpect(t.handlers);
  }
}

TEST_F(StartLoop, StillHeldAfterAThousandPasses) {
  mel("simButton left 1;");
  runAndExpect("press hold x1000 release");
  EXPECT_TRUE(sim.desktop().buttonDown(halodeck::sim::Button::Left));
}

TEST_F(StartLoop, MiddleButtonIgnoredWhenTheLeftWasRecorded) {
  script("left", "1 1 1 1 0");
  // Tracking by this button would meet a 0 before the fourth pass.
  script("middle", "0 1 0 1 0");
  runAndExpect("press hold x4 release");
}

// Reads: the press position, the press's centre, then per pass the position, the
// previous position and whatever the handler reads.
TEST_F(StartLoop, OnePixelMovesAreDrags) {
  script("left", "1 1 1 1 0");
  mel("simCursorScript \"500 400 500 400 500 400 500 400 500 400 501 400 501 400 501 401\";");
  runAndExpect("press hold drag x2 hold release");
}

struct FirstPass {
  const char* cursor;
  std::string handlers;
};

TEST_F(StartLoop, FirstPassComparesWithThePressPosition) {
  // In the first case the second read, 600 400, differs from the press position, yet the pass at
  // 500 400 is a hold. The other cases move one pixel in x or in y.
  const FirstPass cases[] = {{"500 400 600 400 500 400", "press hold release"},
                             {"500 400 500 400 501 400", "press drag release"},
                             {"500 400 500 400 500 401", "press drag release"}};
  for (const FirstPass& f : cases) {
    SCOPED_TRACE(f.cursor);
    ctx.handled.clear();
    clearTrace();
    script("left", "1 0");
    mel(std::string("simCursorScript \"") + f.cursor + "\";");
    runAndExpect(f.handlers);
  }
}

TEST_F(StartLoop, DragsThenReleaseRunTheCommand) {
  script("left", "1 1 1 0");
  mel("simCursorScript \"500 400 500 400 510 400 510 400 540 400 540 400\";");
  runAndExpect("press drag x2 hold release");
  // The message comes out before the chosen icon's command prints.
  EXPECT_EQ(sim.output(), "doRelease\nmove ran\n");
}

}  // namespace
}  // namespace ringtest
