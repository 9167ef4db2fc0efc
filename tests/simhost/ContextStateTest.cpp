// A context's construction, set-up and settings, seen through the simulated host.
#include <gtest/gtest.h>

#include <memory>

#include "app/Simulator.h"
#include "context/HaloDeckContext.h"

using halodeck::sim::Simulator;
using halodeck::sim::TraceEntry;

namespace {

// The simulator is a member, so it is the installed host before a test body builds its first
// context, and it outlives the contexts local to that body.
struct ContextStateTest : ::testing::Test {
  Simulator sim;

  // The ASSERT returns from this helper only: a failed script marks the test as failed, but the
  // body goes on.
  void mel(const char* source) { ASSERT_TRUE(sim.run(source).ok) << sim.output(); }

  // Each comparison adds 0 or 1 to the sum.
  int count(const char* op) const {
    int n = 0;
    for (const TraceEntry& e : sim.trace().entries()) n += e.op == op;
    return n;
  }
};

TEST_F(ContextStateTest, ConstructorTakesTitleDelayCursorAndImageInOrder) {
  // The variable has to be set before the context exists, since the constructor queries it.
  // Clearing the trace next leaves only the constructor's own calls in it.
  mel("optionVar -fv \"OVKOptionBoxDelayRelease\" 0.75;");
  sim.trace().clear();
  HaloDeckContext context;

  const auto& t = sim.trace().entries();
  // The exact size also rules out a fifth call, and it guards the indexing below.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].op, "title");
  EXPECT_EQ(t[0].text, "OVK Tool");
  EXPECT_EQ(t[1].op, "exec");
  EXPECT_EQ(t[1].text, "optionVar -q OVKOptionBoxDelayRelease");
  EXPECT_EQ(t[1].display, 0);
  EXPECT_EQ(t[1].undo, 0);
  EXPECT_EQ(t[2].op, "cursor");
  EXPECT_EQ(t[2].text, "crossHair");
  EXPECT_EQ(t[3].op, "image");
  EXPECT_EQ(t[3].text, "Tesk/OVK/OVKCtxIcon.bmp");
  EXPECT_EQ(t[3].index, 1);

  EXPECT_EQ(context.getOptionBoxDelay(), 0.75);
  EXPECT_STREQ(context.getLeftMenu().asChar(), "");
  EXPECT_STREQ(context.getMiddleMenu().asChar(), "");
  EXPECT_EQ(context.wheelRadius, 60);
}

TEST_F(ContextStateTest, UnsetFieldsStartSound) {
  HaloDeckContext context;
  EXPECT_EQ(context.hoverSlot, -1);
  EXPECT_EQ(context.optionArmed, 0.0);
  EXPECT_EQ(context.editWheelMode, 0.0);
  EXPECT_EQ(context.lastPopupSlot, 0);
  // A bound and not an exact value: the field starts far below the times a timer gives.
  EXPECT_LT(context.menuEnterTime, -1.0e20);
  EXPECT_EQ(context.buttonDown, 0);
  EXPECT_EQ(context.dragArmed, 0);
  EXPECT_EQ(context.wheelShown, 0);
  EXPECT_EQ(context.iconNames.length(), 0u);
  EXPECT_EQ(context.slotCommands.length(), 0u);
}

// Whatever the query does, construction goes through: a missing variable and a text such as "soon"
// both end as 0.0, while an int is widened and a negative value is kept as it is.
TEST_F(ContextStateTest, DelayThatCannotBeReadIsZero) {
  struct Case {
    const char* setup;
    double delay;
  };
  const Case cases[] = {
      {"", 0.0},                                                      // no such variable: int 0
      {"optionVar -sv \"OVKOptionBoxDelayRelease\" \"soon\";", 0.0},  // not a number
      {"optionVar -iv \"OVKOptionBoxDelayRelease\" 2;", 2.0},
      {"optionVar -fv \"OVKOptionBoxDelayRelease\" -1.5;", -1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("setup \"") + c.setup + "\"");
    // A fresh simulator for each case starts without the option variable of the case before. It is
    // declared ahead of the context, so it is the host the constructor asks and is destroyed after
    // the context.
    Simulator local;
    ASSERT_TRUE(local.run(c.setup).ok) << c.setup;
    HaloDeckContext context;
    EXPECT_EQ(context.getOptionBoxDelay(), c.delay) << c.setup;
  }
}

TEST_F(ContextStateTest, DelayIsReadOnceAndTheSetterNeverMarksDirty) {
  mel("optionVar -fv \"OVKOptionBoxDelayRelease\" 0.5;");
  HaloDeckContext context;
  // The variable goes from 0.5 to 3.0 after construction, yet the getter still gives 0.5.
  mel("optionVar -fv \"OVKOptionBoxDelayRelease\" 3.0;");
  EXPECT_EQ(context.getOptionBoxDelay(), 0.5);

  sim.trace().clear();
  for (double delay : {0.0, -2.0, 1.25}) {
    context.setOptionBoxDelay(delay);
    EXPECT_EQ(context.getOptionBoxDelay(), delay);
  }
  EXPECT_TRUE(sim.trace().entries().empty());
}

// The setters do not compare with the old value: two calls each for the left and middle menus give
// four "dirty" entries, though half of them change nothing. The delay setter adds none, so the
// whole trace is four entries long too.
TEST_F(ContextStateTest, MenuSettersMarkDirtyOnEveryCallAndContextsStaySeparate) {
  HaloDeckContext first;
  HaloDeckContext second;
  sim.trace().clear();
  first.setLeftMenu("main");
  first.setLeftMenu("main");
  first.setMiddleMenu("tools");
  first.setMiddleMenu("tools");
  first.setOptionBoxDelay(4.0);
  EXPECT_EQ(count("dirty"), 4);
  EXPECT_EQ(sim.trace().entries().size(), 4u);

  EXPECT_STREQ(first.getLeftMenu().asChar(), "main");
  EXPECT_STREQ(first.getMiddleMenu().asChar(), "tools");
  EXPECT_STREQ(second.getLeftMenu().asChar(), "");
  EXPECT_STREQ(second.getMiddleMenu().asChar(), "");
  EXPECT_EQ(second.getOptionBoxDelay(), 0.0);
}

TEST_F(ContextStateTest, ToolOnSetupSetsAnEmptyHelpStringAndTouchesNoField) {
  HaloDeckContext context;
  context.setLeftMenu("main");
  context.setOptionBoxDelay(0.3);
  context.centerX = 12;
  sim.trace().clear();
  MEvent event;
  context.toolOnSetup(event);
  context.toolOnSetup(event);
  // Adds nothing to the trace: the two entries expected below come from the two set-up calls.
  context.sourceMelCode();

  ASSERT_EQ(sim.trace().entries().size(), 2u);
  for (const TraceEntry& e : sim.trace().entries()) {
    EXPECT_EQ(e.op, "help");
    EXPECT_EQ(e.text, "");
  }
  EXPECT_STREQ(context.getLeftMenu().asChar(), "main");
  EXPECT_EQ(context.getOptionBoxDelay(), 0.3);
  EXPECT_EQ(context.centerX, 12);
  EXPECT_EQ(context.hoverSlot, -1);
}

TEST_F(ContextStateTest, SetToolToSetsTheContextUp) {
  HaloDeckContext context;
  sim.addContext("haloDeckContext1", &context);
  sim.trace().clear();
  mel("setToolTo haloDeckContext1;");
  EXPECT_EQ(sim.currentTool(), "haloDeckContext1");
  // The one "help" entry is the mark of toolOnSetup, so the switch ran it exactly once.
  ASSERT_EQ(count("help"), 1);
  mel("setToolTo selectSuperContext;");
  EXPECT_EQ(sim.currentTool(), "selectSuperContext");
  EXPECT_FALSE(sim.run("setToolTo noSuchTool;").ok);
  // The context is local and dies before the fixture's simulator, so its name is taken out while
  // the pointer given to addContext is still good.
  sim.removeContext("haloDeckContext1");
}

}  // namespace

namespace {

// Simulators made and destroyed out of turn always leave a live host installed.
TEST(SimulatorLifetimeTest, DestroyingOutOfTurnKeepsTheHostChainValid) {
  // The second is made while the first is the host. When the first goes early, the second must not
  // put it back on its own way out, so the chain ends at null.
  auto first = std::make_unique<Simulator>();
  auto second = std::make_unique<Simulator>();
  first.reset();  // not the current host: the second must forget it
  second.reset();
  EXPECT_EQ(halodeck::hostBackend(), nullptr);

  // The same order with a live simulator underneath: once both inner ones are gone, the host must
  // be the outer one and not the destroyed "a".
  Simulator outer;
  {
    auto a = std::make_unique<Simulator>();
    auto b = std::make_unique<Simulator>();
    a.reset();
    b.reset();
  }
  EXPECT_EQ(halodeck::hostBackend(), &outer);
}

}  // namespace
