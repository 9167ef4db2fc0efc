// Loading and unloading the real module: its entry points register and deregister
// haloDeckContext, and a failing registration or deregistration is handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ContextCommands.h"
#include "app/PluginLoader.h"
#include "app/Simulator.h"

using halodeck::mel::Outcome;
using halodeck::sim::Simulator;
using halodeck::sim::TraceEntry;

namespace {

// GoogleTest builds a new fixture for each test, so the loaded module, the contexts made and the
// trace never carry over from one test to the next. The default path is set before any MEL runs,
// which lets the tests load the module by its bare name.
struct PluginLoad : ::testing::Test {
  Simulator sim;
  PluginLoad() { sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH); }

  // For the steps a test takes for granted. A failed ASSERT returns from this helper only, so the
  // calling test records the failure and still runs its next lines.
  void mel(const std::string& source) {
    const Outcome outcome = sim.run(source);
    ASSERT_TRUE(outcome.ok) << source << "\n" << outcome.message << "\n" << sim.output();
  }

  // "op text" of every trace entry, in order.
  std::vector<std::string> trace() {
    std::vector<std::string> out;
    // The space is added even when an entry has no text, so a "help" entry with empty text reads
    // "help ".
    for (const TraceEntry& e : sim.trace().entries()) out.push_back(e.op + " " + e.text);
    return out;
  }
};

TEST_F(PluginLoad, LoadingRegistersTheCommandAndItMakesContexts) {
  const Outcome loaded = sim.run("loadPlugin \"haloDeckContext\"");
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(loaded.value.sa, std::vector<std::string>{"haloDeckContext"});
  EXPECT_EQ(sim.plugins().apiVersion("haloDeckContext"), "400");
  EXPECT_EQ(trace(), std::vector<std::string>{"register haloDeckContext"});

  // The variable has to be set before the first context is made, because the constructor reads it;
  // the query of -obd below then gives 0.25.
  mel("optionVar -floatValue OVKOptionBoxDelayRelease 0.25;");
  // Drops the registration entry, so that the next comparison sees what the constructor alone
  // does.
  sim.trace().clear();
  const Outcome made = sim.run("haloDeckContext");
  ASSERT_TRUE(made.ok) << made.message;
  EXPECT_EQ(made.value.asString(), "haloDeckContext1");
  // The context's constructor: title, the delay's option variable, cursor, image.
  EXPECT_EQ(trace(), (std::vector<std::string>{
                         "title OVK Tool", "exec optionVar -q OVKOptionBoxDelayRelease",
                         "cursor crossHair", "image Tesk/OVK/OVKCtxIcon.bmp"}));
  EXPECT_EQ(sim.run("haloDeckContext -q -obd haloDeckContext1").value.asFloat(), 0.25);
  EXPECT_EQ(sim.run("haloDeckContext").value.asString(), "haloDeckContext2");
  EXPECT_EQ(sim.run("haloDeckContext -mlb m myTool").value.asString(), "myTool");
  EXPECT_EQ(sim.run("haloDeckContext -q -mlb myTool").value.asString(), "m");
  // The "m" given to myTool stays with that context: one made without -mlb answers with an empty
  // string.
  EXPECT_EQ(sim.run("haloDeckContext -q -mlb haloDeckContext2").value.asString(), "");

  sim.trace().clear();
  mel("setToolTo myTool;");
  EXPECT_EQ(trace(), std::vector<std::string>{"help "});
}

TEST_F(PluginLoad, AfterUnloadingTheCommandIsGoneAndLoadingAgainBringsItBack) {
  mel("loadPlugin \"haloDeckContext\"; haloDeckContext oldTool;");
  EXPECT_EQ(sim.run("contextInfo -exists oldTool").value.asInt(), 1);
  sim.trace().clear();
  mel("unloadPlugin \"haloDeckContext\";");
  EXPECT_EQ(trace(), std::vector<std::string>{"deregister haloDeckContext"});
  EXPECT_FALSE(sim.plugins().isLoaded("haloDeckContext"));
  EXPECT_FALSE(sim.mel().hasCommand("haloDeckContext"));
  EXPECT_FALSE(sim.isTool("oldTool"));
  EXPECT_EQ(sim.run("contextInfo -exists oldTool").value.asInt(), 0);
  EXPECT_FALSE(sim.run("haloDeckContext").ok);
  // A query that names the old context fails as well, since the command itself is gone and not
  // just its contexts.
  EXPECT_FALSE(sim.run("haloDeckContext -q -mlb oldTool").ok);

  mel("loadPlugin \"haloDeckContext\";");
  // The context made before the unload stays gone; the command makes new ones.
  EXPECT_EQ(sim.run("contextInfo -ex oldTool").value.asInt(), 0);
  EXPECT_EQ(sim.run("haloDeckContext").value.asString(), "haloDeckContext1");
  EXPECT_EQ(sim.run("contextInfo -ex haloDeckContext1").value.asInt(), 1);
}

TEST_F(PluginLoad, AFailingRegistrationIsHandedBackAndNothingIsLoaded) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing; each works on the
    // simulator it is handed.
    void (*takeTheName)(Simulator&);
  };
  const Case cases[] = {
      {"a MEL procedure",
       [](Simulator& s) { ASSERT_TRUE(s.run("global proc haloDeckContext() {}").ok); }},
      {"a command",
       [](Simulator& s) {
         s.mel().defineCommand("haloDeckContext",
                               [](halodeck::mel::Invocation&) { return halodeck::mel::Value(); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a simulator of its own, because the name taken in one case would still be
    // taken in the next.
    Simulator s;
    s.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    // This has to come before loadPlugin, so that the module's registration meets a name already
    // in use.
    c.takeTheName(s);
    const Outcome loaded = s.run("loadPlugin \"haloDeckContext\"");
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.message.find("initializePlugin"), std::string::npos) << loaded.message;
    EXPECT_FALSE(s.plugins().isLoaded("haloDeckContext"));
    // The attempt to register is traced although it fails, and no deregistration follows it.
    ASSERT_EQ(s.trace().entries().size(), 1u);
    EXPECT_EQ(s.trace().entries()[0].op, "register");
    EXPECT_TRUE(s.run("haloDeckContext").ok) << "what held the name still answers";
  }
}

TEST_F(PluginLoad, AFailingDeregistrationIsHandedBackAndThePluginStaysLoaded) {
  mel("loadPlugin \"haloDeckContext\";");
  // The host forgets the command behind the plug-in's back, so deregistering it fails.
  ASSERT_TRUE(sim.contextCommands().remove("haloDeckContext"));
  // Leaves only what the unload itself does in the trace.
  sim.trace().clear();
  const Outcome unloaded = sim.run("unloadPlugin \"haloDeckContext\"");
  EXPECT_FALSE(unloaded.ok);
  EXPECT_NE(unloaded.message.find("uninitializePlugin"), std::string::npos) << unloaded.message;
  // The module did ask to deregister: the error comes from that call and not from an unload that
  // stopped earlier.
  EXPECT_EQ(trace(), std::vector<std::string>{"deregister haloDeckContext"});
  EXPECT_TRUE(sim.plugins().isLoaded("haloDeckContext"));
}

TEST_F(PluginLoad, AModuleThatCannotBeLoadedIsNamedWithTheReason) {
  const Outcome loaded = sim.run("loadPlugin \"/nonexistent/folder/haloDeckContext.so\"");
  EXPECT_FALSE(loaded.ok);
  EXPECT_NE(loaded.message.find("/nonexistent/folder/haloDeckContext.so"), std::string::npos)
      << loaded.message;
  // No entry at all, not even "register", which a failed registration would have left.
  EXPECT_TRUE(sim.trace().entries().empty());
}

}  // namespace
