// The menu editor and the link window of the example menus, through the real
// halodeck-sim: a slot edited from the edit wheel and saved shows at the next press
// of a fresh simulator on the same files folder; a menu linked to the middle button
// opens at a middle press; a new sub-menu, a swap and a clear change what the tool
// shows; damaged saved menus are set aside for the defaults.
// The scenarios are in tests/data/editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Json.h"
#include "SimProcess.h"

namespace fs = std::filesystem;
using halodeck::test::lines;
using halodeck::test::ProcessResult;
using halodeck::test::readText;
using halodeck::test::runSim;
using halodeck::test::TempDir;
using halodeck::test::writeText;

namespace {

const std::string kScenarios = HALODECK_EDITOR_SCENARIOS_DIR;
const std::string kMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

// A scenario run with --files `files` and a trace; the run must reach its end.
struct ScenarioRun {
  ProcessResult result;
  std::vector<std::string> out;
  std::vector<nlohmann::json> trace;
};

ScenarioRun runScenario(const std::string& name, const fs::path& files, const TempDir& work) {
  ScenarioRun run;
  const std::string trace = (work / (name + ".jsonl")).string();
  run.result = runSim(
      {"--files", files.string(), "--trace", trace, kScenarios + "/" + name + ".mel"}, work.path());
  run.out = lines(run.result.out);
  for (const std::string& line : lines(readText(trace)))
    run.trace.push_back(nlohmann::json::parse(line));
  return run;
}

// The output holds these whole lines, in this order (others may come between).
void expectLines(const ScenarioRun& run, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& line : wanted) {
    while (at < run.out.size() && run.out[at] != line) ++at;
    EXPECT_LT(at, run.out.size()) << "output line missing or out of order: \"" << line << "\"\n"
                                  << run.result.out;
    if (at < run.out.size()) ++at;
  }
}

// The commands the plug-in ran with undo on: the icons' commands, in order.
std::vector<std::string> undoable(const ScenarioRun& run) {
  std::vector<std::string> out;
  for (const nlohmann::json& e : run.trace)
    if (e.value("op", "") == "exec" && e.value("undo", 0) == 1) out.push_back(e.value("cmd", ""));
  return out;
}

int fetches(const ScenarioRun& run, const std::string& menu) {
  int n = 0;
  for (const nlohmann::json& e : run.trace)
    if (e.value("cmd", "") == "string $fakeStringArray[] =$gOVK_" + menu) ++n;
  return n;
}

TEST(MenuEditor, AnEditedSlotIsSavedAndShowsAtTheNextPressOfAFreshSimulator) {
  TempDir work;
  const fs::path files = work / "files";
  fs::create_directory(files);

  const ScenarioRun edit = runScenario("edit-and-save", files, work);
  ASSERT_EQ(edit.result.exitStatus, 0) << edit.result.err << edit.result.out;
  expectLines(
      edit,
      {
          "popUpEditMarkingMenu: edit the menu main",
          "editor: haloDeck: edit the menu main",
          "slot 6: Say hello | OVK_hello.bmp | print \"Hello from the left-button menu\\n\"",
          "Not applied: the command does not parse as MEL: print (\"greetings\"",
          "Not applied: the command does not parse as MEL: } print \"ran while checking\\n\"; {",
          "Not applied: the image \"OVK_nosuch.bmp\" is missing: pick one of the list, or give a "
          "file "
          "that is on the image path",
          "icon: Say hello | OVK_hello.bmp | print \"Hello from the left-button menu\\n\"",
          "Slot 6 applied: the next press shows it.",
          "icon: Greet | OVK_sphere.bmp | print \"greetings from the editor\\n\"",
          "Saved: these menus load at the next start.",
      });
  // The check of a command parses it and runs none of it.
  EXPECT_EQ(std::count(edit.out.begin(), edit.out.end(), "ran while checking"), 0);
  EXPECT_TRUE(undoable(edit).empty());

  // One plain MEL file in the user's preferences folder, as a user would write it.
  const fs::path saved = files / "prefs" / "haloDeckUserMenus.mel";
  const std::vector<std::string> text = lines(readText(saved));
  const std::vector<std::string> wanted = {
      "global string $gOVK_main[];",
      "$gOVK_main[6] = OVK_AddIcon(\"main\", 6, \"Greet\", \"OVK_sphere.bmp\", "
      "\"print \\\"greetings from the editor\\\\n\\\"\", \"None\");",
      "$gOVK_shapes[0] = OVK_AddIcon(\"shapes\", 0, \"Cone\", \"OVK_cone.bmp\", "
      "\"OVKDemo_Run cone\", \"None\");",
      "$gOVK_tools[7] = OVK_AddIcon(\"tools\", 7, \"Delete selected\", \"OVK_delete.bmp\", "
      "\"OVKDemo_DeleteSelected\", \"None\");",
      "$gOVKMenus = {\"main\", \"tools\", \"shapes\"};",
      "$gOVKLeftMenu = \"main\";",
      "$gOVKMiddleMenu = \"tools\";",
  };
  for (const std::string& line : wanted)
    EXPECT_NE(std::find(text.begin(), text.end(), line), text.end())
        << "not in the saved file: " << line << "\n"
        << readText(saved);
  EXPECT_FALSE(fs::exists(files / "prefs" / "haloDeckUserMenus.mel.new"));

  // The menu check passes the menus with the saved file: no finding at all.
  const ProcessResult check = runSim({"--check", "--files", files.string(), kMenus}, work.path());
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(check.out, "");

  // A fresh simulator on the same folder: the next press shows slot 6 as edited, and
  // a flick onto it runs its new command. Reset to default then deletes the file.
  const ScenarioRun next = runScenario("next-press", files, work);
  ASSERT_EQ(next.result.exitStatus, 0) << next.result.err << next.result.out;
  expectLines(next, {
                        "slot 6 shows: Greet | OVK_sphere.bmp | visible 1",
                        "greetings from the editor",
                        "Back to the default menus; no saved menus load at start.",
                        "slot 6 now: Say hello",
                        "saved file: 0",
                    });
  EXPECT_EQ(undoable(next), std::vector<std::string>{"print \"greetings from the editor\\n\""});
  EXPECT_FALSE(fs::exists(saved));
}

TEST(MenuEditor, ANewSubMenuASwapAndAClearChangeTheMenuTheToolShows) {
  TempDir work;
  const ScenarioRun run = runScenario("slots", work.path(), work);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
  expectLines(run, {
                       "A menu's name is one word of letters, digits and _.",
                       "There is a menu \"shapes\" already: pick it in the list.",
                       "Made the menu \"extras\", opened from slot 1.",
                       "slot 1: OVK_main1 runs PopupSubMenu:extras",
                       "sub-menus listed: tools, shapes, extras",
                       "Pick the slot to swap slot 2 with.",
                       "Swapped slot 2 and slot 3.",
                       "slots 2 and 3: \"\" \"OVK_main3\" labelled Cube",
                       "Slot 0 cleared.",
                       "slot 0: \"\"",
                       "ran cube",
                       "entered: extras",
                   });
  // The flick down right ran Cube from its new slot; the move up right entered the
  // new sub-menu.
  EXPECT_EQ(undoable(run), std::vector<std::string>{"OVKDemo_Run cube"});
  int entered = 0;
  for (const nlohmann::json& e : run.trace)
    if (e.value("cmd", "") == "$gOVKCurrentIcon = $gOVK_extras") ++entered;
  EXPECT_EQ(entered, 1);
}

TEST(MenuEditor, TheLinkWindowPutsAMenuOnTheMiddleButtonAndIntoAnotherMenusSlot) {
  TempDir work;
  const ScenarioRun link = runScenario("link-middle", work.path(), work);
  ASSERT_EQ(link.result.exitStatus, 0) << link.result.err << link.result.out;
  expectLines(link, {
                        "OVK_LinkMenu: link the menu main",
                        "link window: haloDeck: link the menu main",
                        "\"main\" is on the middle button.",
                        "middle button: main",
                        "ran cube",
                        "Slot 3 of \"tools\" opens \"main\".",
                        "tools slot 3: OVK_tools3 runs PopupSubMenu:main",
                    });
  // The left press and the middle press both fetched main; the middle one's flick
  // ran main's Cube.
  EXPECT_EQ(fetches(link, "main"), 2);
  EXPECT_EQ(fetches(link, "tools"), 0);
  EXPECT_EQ(undoable(link), std::vector<std::string>{"OVKDemo_Run cube"});
}

TEST(MenuEditor, ApplyRefusesACommandThatWouldRunAtTheCheckOrReadsAsASubMenu) {
  TempDir work;
  const ScenarioRun run = runScenario("refusals", work.path(), work);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
  // The refusal quotes the command; a line of its own is the print having run.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), "ran at the check"), 0) << run.result.out;
  const std::string popup =
      "Not applied: the command begins with \"Popup\", which the tool reads as a sub-menu "
      "entry: tick \"Opens a sub-menu\" and pick the menu";
  expectLines(run, {"Not applied: the command does not parse as MEL: // \"", popup, popup,
                    "slot 6: Say hello runs print \"Hello from the left-button menu\\n\""});
}

// Scenarios that say what the editor did, line by line.
TEST(MenuEditor, EditsSayWhatTheyDid) {
  struct Case {
    const char* name;
    const char* scenario;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"an icon of a menu named like the slot windows takes a free name",
       "window-name",
       {"Made the menu \"ContainerWindow\", opened from slot 1.",
        "Slot 3 applied: the next press shows it.",
        "slot 3: OVK_ContainerWindow3_1 labelled Three"}},
      {"apply after \"Swap with...\" ends the swap",
       "swap-then-apply",
       {"Pick the slot to swap slot 2 with.", "Slot 2 applied: the next press shows it.", "",
        "picked: Slot 6 (left), label Say hello", "slots 2 and 6: Box, Say hello"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    const ScenarioRun run = runScenario(c.scenario, work.path(), work);
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
    EXPECT_EQ(run.result.err, "");
    expectLines(run, c.lines);
  }
}

TEST(MenuEditor, DamagedSavedMenusAreReportedSetAsideAndTheDefaultsLoad) {
  // Each damage in its own folder: a file that does not parse, and one that stops
  // halfway, after it has made an icon of its own.
  const std::vector<std::pair<const char*, std::string>> damages = {
      {"does not parse",
       "global string $gOVK_main[];\n$gOVK_main[7] = OVK_AddIcon(\"main\", 7, "
       "\"Broken\", \"OVK_cube.bmp\", \"print (\\\"x\\\", \"None\");\n"},
      {"stops halfway",
       "global string $gOVK_main[];\n$gOVK_main = {\"\", \"\", \"\", \"\", \"\", "
       "\"\", \"\", \"\"};\n$gOVK_main[6] = OVK_AddIcon(\"main\", 6, \"Half\", "
       "\"OVK_cube.bmp\", \"print 1\", \"None\");\nnoSuchCommand;\n"},
      {"binds no menu", "global string $gOVK_main[];\n"},
  };
  for (const auto& [what, damaged] : damages) {
    SCOPED_TRACE(what);
    TempDir work;
    fs::create_directories(work / "prefs");
    const fs::path saved = work / "prefs" / "haloDeckUserMenus.mel";
    writeText(saved, damaged);
    const ScenarioRun run = runScenario("damaged", work.path(), work);
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
    const std::string warning = "// Warning: haloDeck: the saved menus " + saved.string() +
                                " are damaged (";
    EXPECT_NE(run.result.out.find(warning), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("); they were set aside as " + saved.string() +
                                  ".damaged, and the default menus load"),
              std::string::npos)
        << run.result.out;
    expectLines(run, {"saved file: 0, set aside: 1", "slot 6: Say hello"});
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(readText(saved.string() + ".damaged"), damaged);
  }
}

TEST(MenuEditor, MenusSetAsideBeforeAreKeptWhenSavedMenusAreDamagedAgain) {
  TempDir work;
  fs::create_directories(work / "prefs");
  const fs::path saved = work / "prefs" / "haloDeckUserMenus.mel";
  const std::string before = "// set aside at an earlier start\nnoSuchCommand;\n";
  const std::string damaged = "noSuchCommand;\n";
  writeText(saved.string() + ".damaged", before);
  writeText(saved, damaged);
  const ScenarioRun run = runScenario("damaged", work.path(), work);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
  EXPECT_NE(run.result.out.find("; they were set aside as " + saved.string() +
                                ".damaged1, and the default menus load"),
            std::string::npos)
      << run.result.out;
  expectLines(run, {"slot 6: Say hello"});
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_EQ(readText(saved.string() + ".damaged"), before);
  EXPECT_EQ(readText(saved.string() + ".damaged1"), damaged);
}

TEST(MenuEditor, DamagedSavedMenusThatCannotBeSetAsideAreSaidToBeSo) {
  // A folder in the way of the name that the damaged file would take: the rename
  // fails, and the warning says so instead of naming a copy that was never made.
  TempDir work;
  fs::create_directories(work / "prefs" / "haloDeckUserMenus.mel.damaged");
  const fs::path saved = work / "prefs" / "haloDeckUserMenus.mel";
  writeText(saved, "noSuchCommand;\n");
  const ScenarioRun run = runScenario("damaged", work.path(), work);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err << run.result.out;
  EXPECT_NE(run.result.out.find(") and could not be set aside as " + saved.string() +
                                ".damaged; the default menus load"),
            std::string::npos)
      << run.result.out;
  EXPECT_EQ(run.result.out.find("they were set aside"), std::string::npos) << run.result.out;
  expectLines(run, {"slot 6: Say hello"});
  EXPECT_EQ(readText(saved), "noSuchCommand;\n");
}

}  // namespace
