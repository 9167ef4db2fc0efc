// halodeck-sim's --serve, --port and --icons options.
#include <gtest/gtest.h>

#include "SimCli.h"
#include "app/Simulator.h"
#include "mel/FileSpace.h"

namespace {

using halodeck::tools::parseOptions;

// The same bare argument that is a scenario without --serve is taken as the menu scripts with it,
// so `scenario` has to stay empty here. Port 0 must be accepted as a value, not treated as a
// missing one.
TEST(ServeOption, TakesAPortAndTheMenuScripts) {
  const auto parsed = parseOptions({"--serve", "--port", "0", "menus.mel"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.options.serve);
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_EQ(parsed.options.menus, "menus.mel");
  EXPECT_TRUE(parsed.options.scenario.empty());

  const auto bare = parseOptions({"--serve"});
  ASSERT_TRUE(bare.ok) << bare.error;
  EXPECT_TRUE(bare.options.menus.empty());  // the example menus
  EXPECT_EQ(parseOptions({"--serve", "--port=9000"}).options.port, 9000);
}

TEST(ServeOption, TakesLenientAndTheScriptPathAsScenariosDo) {
  // Both spellings of --script-path add to one list: "a:b" is split at the colon into two folders,
  // then "c" is appended, giving a, b, c in search order.
  const auto parsed = parseOptions(
      {"--serve", "--lenient", "--script-path", "a:b", "--script-path=c", "menus.mel"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_TRUE(parsed.options.lenient);
  EXPECT_EQ(parsed.options.scriptPath, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(parsed.options.menus, "menus.mel");
  EXPECT_FALSE(parseOptions({"--serve"}).options.lenient);
}

TEST(ServeOption, TakesTheFolderForFilesAsScenariosDo) {
  // "." is used because the folder must exist when the options are parsed; the last check shows a
  // missing one being refused at that point.
  const auto parsed = parseOptions({"--serve", "--files", ".", "menus.mel"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.options.files, ".");
  EXPECT_TRUE(parseOptions({"--serve"}).options.files.empty());  // a fresh one for its life
  EXPECT_FALSE(parseOptions({"--serve", "--files", "no/such/folder"}).ok);
}

TEST(ServeOption, EverySessionOfTheViewerWorksInTheSameFolderForFiles) {
  auto temporary = std::make_shared<halodeck::mel::SharedTemporaryFolder>();
  const auto parsed = parseOptions({"--serve"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // One prepare function is applied to two simulators in turn, as a viewer does at start and after
  // a reload. The first simulator is destroyed before the second is made, so only the folder can
  // carry the file over.
  const auto prepare = halodeck::tools::viewerPrepare(parsed.options, "menus.mel", temporary);
  {
    halodeck::sim::Simulator first;
    prepare(first);
    ASSERT_TRUE(
        first.run("int $f = `fopen \"saved.mel\" \"w\"`; fprint $f \"kept\"; fclose $f;").ok);
  }
  halodeck::sim::Simulator reloaded;  // the session after a reload
  prepare(reloaded);
  // The value of the last statement becomes the result of the run. The file was written without a
  // newline, so the line read back is exactly "kept".
  const auto o = reloaded.run("int $f = `fopen \"saved.mel\" \"r\"`; fgetline $f");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.value.s, "kept");
  EXPECT_EQ(reloaded.mel().files().folder(), temporary->path());

  // The shared temporary folder is still passed in below, yet a folder named in the options takes
  // precedence over it.
  halodeck::mel::TemporaryFolder given;  // --files DIR
  const auto withFiles = parseOptions({"--serve", "--files", given.path().string()});
  ASSERT_TRUE(withFiles.ok) << withFiles.error;
  halodeck::sim::Simulator session;
  halodeck::tools::viewerPrepare(withFiles.options, "menus.mel", temporary)(session);
  EXPECT_EQ(session.mel().files().folder(), given.path());
}

TEST(ServeOption, RefusesABadPortAndOptionsThatDoNotGoWithIt) {
  // 65536 is one past the highest 16-bit port, and "80x" starts with a valid number, so the whole
  // text has to be checked.
  for (const char* port : {"65536", "-1", "80x", ""}) {
    const auto parsed = parseOptions({"--serve", "--port", port});
    EXPECT_FALSE(parsed.ok) << port;
    EXPECT_NE(parsed.error.find("--port"), std::string::npos) << parsed.error;
  }
  EXPECT_FALSE(parseOptions({"--port", "9000", "scenario.mel"}).ok);
  EXPECT_FALSE(parseOptions({"--serve", "--trace", "t.jsonl"}).ok);
}

TEST(ServeOption, TakesImageFoldersInTheOrderGivenForTheViewerAndScenarios) {
  const auto serve = parseOptions({"--serve", "--icons", "a", "--icons=b", "menus.mel"});
  ASSERT_TRUE(serve.ok) << serve.error;
  EXPECT_EQ(serve.options.icons, (std::vector<std::string>{"a", "b"}));
  const auto scenario = parseOptions({"--icons", "c", "scenario.mel"});
  ASSERT_TRUE(scenario.ok) << scenario.error;
  EXPECT_EQ(scenario.options.icons, (std::vector<std::string>{"c"}));
  // An empty value counts as no value at all, and the message names the option.
  const auto empty = parseOptions({"--icons", "", "scenario.mel"});
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.error, "option --icons needs a value");
}

}  // namespace
