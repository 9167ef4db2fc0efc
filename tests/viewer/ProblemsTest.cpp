// The viewer runs the menu check whenever it loads the menu scripts: the findings go
// to its log (the terminal) and into the state's "problems", and a reload checks the
// scripts read anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "SimCli.h"
#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kExampleMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

halodeck::viewer::SessionOptions optionsFor(const std::string& menus, std::ostream& log) {
  halodeck::viewer::SessionOptions options;
  options.menus = menus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [] { return 100.0; };
  options.log = &log;
  // Menus written elsewhere that source the example menus find their images.
  options.iconFolders = {std::string(HALODECK_EXAMPLES_DIR) + "/icons"};
  // `source` as halodeck-sim --serve gives it.
  auto folders = std::make_shared<std::vector<std::string>>();
  options.prepare = [folders, menus](halodeck::sim::Simulator& sim) {
    *folders = {fs::path(menus).parent_path().string()};
    halodeck::tools::defineSourceCommand(sim, *folders);
  };
  return options;
}

std::vector<std::string> problemsOf(halodeck::viewer::Session& session) {
  const json state = json::parse(session.state("").body);
  return state.at("problems").get<std::vector<std::string>>();
}

TEST(ViewerProblems, TheExampleMenusHaveNone) {
  std::ostringstream log;
  halodeck::viewer::Session session(optionsFor(kExampleMenus, log));
  EXPECT_EQ(problemsOf(session), std::vector<std::string>{});
  EXPECT_EQ(log.str(), "");
}

TEST(ViewerProblems, FindingsAreLoggedAndInTheStateAndFollowAReload) {
  const fs::path dir = fs::temp_directory_path() /
                       ("halodeck-viewer-" + std::to_string(::getpid()) + "-problems");
  fs::create_directories(dir);
  const std::string menus = (dir / "menus.mel").string();
  // The example menus, then a slot window made taller than the off-screen position hides.
  std::ofstream(menus) << "source \"" << kExampleMenus << "\";\n"
                       << "window -e -h 80 OVK_ContainerWindow3;\n";
  std::ostringstream log;
  halodeck::viewer::Session session(optionsFor(menus, log));
  const std::vector<std::string> problems = problemsOf(session);
  ASSERT_EQ(problems.size(), 1u) << log.str();
  EXPECT_NE(problems[0].find(": warning: window \"OVK_ContainerWindow3\" is 80 px tall"),
            std::string::npos)
      << problems[0];
  EXPECT_EQ(log.str(), problems[0] + "\n");

  // A MEL error stops the scripts; the problem is placed at it.
  std::ofstream(menus, std::ios::trunc) << "// nothing yet\nmakeMyRing 8;\n";
  log.str("");
  session.reload();
  EXPECT_EQ(problemsOf(session),
            (std::vector<std::string>{menus + ":2: error: the script stops here (column 1): "
                                              "unknown command \"makeMyRing\""}));
  EXPECT_EQ(log.str(), menus +
                           ":2: error: the script stops here (column 1): unknown command "
                           "\"makeMyRing\"\n");

  // An error in a sourced file's procedure is placed at the menus' source statement,
  // the places inside after it; the state's menu error starts where it happened.
  const std::string ring = (dir / "ring.mel").string();
  std::ofstream(ring) << "global proc ring() {\n  makeMyRing 8;\n}\nring;\n";
  std::ofstream(menus, std::ios::trunc) << "// the ring\nsource \"ring.mel\";\n";
  session.reload();
  EXPECT_EQ(problemsOf(session),
            (std::vector<std::string>{menus +
                                      ":2: error: the script stops here (column 1): "
                                      "unknown command \"makeMyRing\" (at " +
                                      ring + ":2:3, called from " + ring + ":4:1)"}));
  EXPECT_EQ(json::parse(session.state("").body)["menus"]["error"],
            ring + ":2:3: unknown command \"makeMyRing\" (called from " + ring +
                ":4:1, sourced at " + menus + ":2:1)");
  fs::remove_all(dir);
}

// What the tool's commands fail with is in the output the page shows, naming the
// icon; the same error at every press is shown once, with a count.
TEST(ViewerProblems, ErrorsOfTheToolsCommandsNameTheIconAndAreCounted) {
  const fs::path dir = fs::temp_directory_path() /
                       ("halodeck-viewer-" + std::to_string(::getpid()) + "-tool-errors");
  fs::create_directories(dir);
  const std::string menus = (dir / "menus.mel").string();
  // Slot 1 of the left-button menu names a control that is not there.
  std::ofstream(menus) << "source \"" << kExampleMenus << "\";\n"
                       << "$gOVK_main[1] = \"iconTypo\";\n";
  std::ostringstream log;
  halodeck::viewer::Session session(optionsFor(menus, log));
  for (int tap = 0; tap < 2; ++tap) {
    for (const char* type : {"press", "release"})
      session.event(json{{"type", type}, {"x", 500}, {"y", 400}, {"button", "left"}}.dump(), "");
  }
  const std::string output = json::parse(session.state("").body)["output"];
  const std::string typo =
      "// Error: menu \"main\", slot 1, icon \"iconTypo\" (no such control): the tool's "
      "\"control -e -vis 1 iconTypo\": control \"iconTypo\" not found\n";
  EXPECT_NE(output.find(typo + "// (the error above came 2 times in a row)\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find(typo), output.rfind(typo)) << output;
  fs::remove_all(dir);
}

}  // namespace
