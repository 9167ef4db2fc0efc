// The commands of the simulated host (timerX, currentCtx, setToolTo, contextInfo,
// loadPlugin, unloadPlugin) read their flags as the host's reference has them, and loadPlugin
// loads the file it is given, whatever that file is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/PluginLoader.h"
#include "app/Simulator.h"

namespace fs = std::filesystem;
using halodeck::mel::Outcome;
using halodeck::sim::Simulator;
using halodeck::test::TempDir;

namespace {

// One row of the table: a MEL source and the exact message its run must fail with. The message is
// compared whole, so a change to the wording of a command's error has to be made in the table as
// well.
struct HostCase {
  const char* source;
  const char* error;  // "" when it runs
};

TEST(HostCommands, FlagsAndArgumentsAsTheHostTakesThem) {
  const std::vector<HostCase> cases = {
      {"timerX", ""},
      {"timerX -startTime", "flag -startTime of \"timerX\" needs 1 value"},
      {"timerX 3", "\"timerX\" takes no arguments, got 1"},
      {"currentCtx -q", "invalid flag -q for \"currentCtx\""},
      {"setToolTo", "\"setToolTo\" takes 1 argument, got 0"},
      {"setToolTo moveSuperContext scaleSuperContext", "\"setToolTo\" takes 1 argument, got 2"},
      {"setToolTo nowhere", "setToolTo: no tool context named \"nowhere\""},
      {"contextInfo -exists selectSuperContext", ""},
      {"contextInfo -ex nowhere", ""},
      {"contextInfo moveSuperContext", ""},
      {"contextInfo nowhere", "contextInfo: no tool context named \"nowhere\""},
      {"contextInfo -exists", "\"contextInfo\" takes 1 argument, got 0"},
      {"contextInfo -q -ex selectSuperContext", "invalid flag -q for \"contextInfo\""},
      {"loadPlugin", "\"loadPlugin\" takes at least 1 argument, got 0"},
      {"loadPlugin -q haloDeckContext", "invalid flag -q for \"loadPlugin\""},
      {"loadPlugin -qt haloDeckContext; unloadPlugin -f haloDeckContext", ""},
      {"unloadPlugin haloDeckContext",
       "unloadPlugin: no plug-in named \"haloDeckContext\" is loaded"},
      // The scenario commands word a wrong count and a flag as every command does.
      {"simTime 1 2 3", "\"simTime\" takes 1 or 2 arguments, got 3"},
      {"simCursor 10", "\"simCursor\" takes 2 arguments, got 1"},
      {"simEvent", "\"simEvent\" takes 1 argument, got 0"},
      {"simFault", "\"simFault\" takes at least 1 argument, got 0"},
      {"simTime -x 1", "invalid flag -x for \"simTime\""},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.source);
    // A new simulator for each row keeps the state of one row from the next: the last unloadPlugin
    // row must find haloDeckContext not loaded. Setting the default path loads nothing yet; it
    // lets loadPlugin find the module when a row gives the bare name.
    Simulator sim;
    sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    const Outcome o = sim.run(c.source);
    if (*c.error == '\0') {
      EXPECT_TRUE(o.ok) << o.message;
    } else {
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.message, c.error);
    }
  }
}

TEST(HostCommands, ContextInfoTellsWhichToolContextsExist) {
  Simulator sim;
  sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
  // Asserted, since the loop below looks for the context "made", which exists only if both
  // commands ran. It must be found in the same way as the two contexts the host has of its own.
  ASSERT_TRUE(sim.run("loadPlugin haloDeckContext; haloDeckContext made").ok);
  for (const char* name : {"selectSuperContext", "scaleSuperContext", "made"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sim.run(std::string("contextInfo -exists ") + name).value.asInt(), 1);
  }
  EXPECT_EQ(sim.run("contextInfo -exists haloDeckContext").value.asInt(), 0);  // a command
  // An empty name is still an argument, so the answer is 0; with no argument at all the command
  // fails on its count, as in the table above.
  EXPECT_EQ(sim.run("contextInfo -exists \"\"").value.asInt(), 0);
}

TEST(HostCommands, TimerXWithAStartTimeGivesTheSecondsSince) {
  Simulator sim;
  ASSERT_TRUE(sim.run("simTime 12.5").ok);
  // With a start time the result is the clock minus that time, 12.5 - 10 = 2.5; without one it is
  // the clock itself. The clock stays where simTime put it, so both values are independent of how
  // long the test takes.
  const Outcome o = sim.run("timerX -st 10");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_DOUBLE_EQ(o.value.asFloat(), 2.5);
  EXPECT_DOUBLE_EQ(sim.run("timerX").value.asFloat(), 12.5);
}

TEST(HostCommands, ThePlugInLoadsFromAFileOfAnyName) {
  // Declared before the simulator and so destroyed after it: the folder outlives the simulator
  // that loaded the copy.
  TempDir dir;
  const fs::path copy = dir / "renamed-module.so";
  fs::copy_file(HALODECK_PLUGIN_PATH, copy);
  Simulator sim;
  sim.setDefaultPluginPath(copy.string());
  const Outcome o = sim.run("loadPlugin \"haloDeckContext\"");
  ASSERT_TRUE(o.ok) << o.message;
  // The name comes from the plug-in, not from the file: nothing in "renamed-module.so" would lead
  // to "haloDeckContext".
  EXPECT_EQ(o.value.sa, std::vector<std::string>{"haloDeckContext"});
  EXPECT_TRUE(sim.plugins().isLoaded("haloDeckContext"));
  EXPECT_TRUE(sim.mel().hasCommand("haloDeckContext"));
  ASSERT_TRUE(sim.run("loadPlugin -quiet \"haloDeckContext\"").ok);  // the same one, loaded
  EXPECT_EQ(sim.output(), "");
}

TEST(HostCommands, AFolderOrAMissingFileIsAnErrorNamingIt) {
  TempDir dir;
  const std::string folder = (dir / "plug-ins").string();
  fs::create_directory(folder);
  const std::string missing = (dir / "missing.so").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {folder, "loadPlugin: cannot load \"" + folder + "\": it is a folder, not a plug-in file"},
      {missing, "loadPlugin: cannot load \"" + missing + "\": there is no such file"},
  };
  // Each path is tried twice, first as the default path behind the bare name, then as the argument
  // itself. Both ways must give the same message with the full path in it.
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    Simulator sim;
    sim.setDefaultPluginPath(path);
    Outcome o = sim.run("loadPlugin \"haloDeckContext\"");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
    o = sim.run("loadPlugin \"" + path + "\"");  // named by its path
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
  }
}

}  // namespace
