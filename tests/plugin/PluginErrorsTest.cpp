// Errors of the MEL the tool runs, as halodeck-sim writes them: each names the menu,
// the slot and the icon concerned and where the icon was made, and the place inside
// a procedure where it failed rather than "line 1" of the command's text; the same
// error again with nothing written in between is written once, with a count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"

using halodeck::test::lines;
using halodeck::test::ProcessResult;
using halodeck::test::runSim;
using halodeck::test::TempDir;
using halodeck::test::writeText;

namespace {

using Strings = std::vector<std::string>;

// The example menus with slot 1 of "main" naming a control that is not there (a
// typo), slot 3 an icon whose command fails inside a procedure, and slot 5 one whose
// option-box command does not parse. The menus file sources the example menus on its
// first line, so the line of kMenus n is line n + 1 of the file.
const char* const kMenus =
    "global proc failing() {\n"
    "  print \"start\\n\";\n"
    "  noSuchThing 1;\n"
    "}\n"
    "setParent OVK_Container3Form;\n"
    "iconTextButton -c \"failing\" -dtg \"None\" -vis 0 iconFail;\n"
    "setParent OVK_Container5Form;\n"
    "iconTextButton -c \"print 5\" -dtg \"print (5\" -vis 0 iconOpt;\n"
    "$gOVK_main[1] = \"iconTypo\";\n"
    "$gOVK_main[3] = \"iconFail\";\n"
    "$gOVK_main[5] = \"iconOpt\";\n";

TEST(PluginErrors, NameTheIconAndAreCountedWhenTheyRepeat) {
  TempDir dir;
  const std::string menus = (dir / "menus.mel").string();
  writeText(menus, "source \"" + std::string(HALODECK_EXAMPLES_DIR) +
                       "/menus/haloDeckMenus.mel\";\n" + kMenus);
  std::string scenario = "source \"menus.mel\";\nsimTime 10;\nsimButton left 1;\n";
  // Three taps at the centre: each press shows the icons, and the typo fails.
  for (int tap = 0; tap < 3; ++tap)
    scenario += "setToolTo $gHD_Ctx;\nsimCursor 500 400;\nsimEvent press;\nsimEvent release;\n";
  scenario += "print \"three taps\\n\";\n";
  // A flick onto slot 3 (down and right): its command fails inside the procedure.
  scenario +=
      "setToolTo $gHD_Ctx;\nsimEvent press;\nsimEvent drag;\nsimCursor 542 442;\nsimEvent "
      "drag;\nsimEvent release;\n";
  // A rest on slot 5 (down and left) until its option box is up, and a release.
  scenario +=
      "setToolTo $gHD_Ctx;\nsimCursor 500 400;\nsimEvent press;\nsimEvent hold;\nsimEvent "
      "drag;\nsimCursor 458 442;\nsimEvent drag;\nsimEvent hold;\nsimTime 11;\nsimEvent "
      "hold;\nsimEvent release;\nprint \"done\\n\";\n";
  writeText(dir / "scenario.mel", scenario);
  const ProcessResult r = runSim({(dir / "scenario.mel").string()}, dir.path());
  ASSERT_EQ(r.exitStatus, 0) << r.err << r.out;
  const std::string typo =
      "// Error: menu \"main\", slot 1, icon \"iconTypo\" (no such control): the tool's "
      "\"control -e -vis 1 iconTypo\": control \"iconTypo\" not found";
  EXPECT_EQ(
      lines(r.out),
      (Strings{"haloDeck: haloDeckContext1 is the current tool; it returns to "
               "selectSuperContext",
               typo, "// (the error above came 3 times in a row)", "three taps", typo, "start",
               "// Error: menu \"main\", slot 3, icon \"iconFail\" (made at " + menus +
                   ":7): its command failed at " + menus + ":4:3: unknown command \"noSuchThing\"",
               typo,
               "// Error: menu \"main\", slot 5, icon \"iconOpt\" (made at " + menus +
                   ":9): its option-box command: syntax error: expected ')' to close the "
                   "argument of \"print\", found end of input",
               "done"}));
}

}  // namespace
