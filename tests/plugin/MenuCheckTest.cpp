// The menu check: a small menu script that passes with no finding, and a table of
// broken copies of it, each with the findings it must give, placed at the line that
// made the window, control or array entry concerned. Run in process with the
// plug-in loaded; halodeck-sim --check itself is tested in SimCliTest and below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"
#include "SimProcess.h"
#include "app/PluginLoader.h"
#include "app/Simulator.h"
#include "check/MenuCheck.h"

using halodeck::test::ProcessResult;
using halodeck::test::runSim;
using halodeck::test::TempDir;
using halodeck::test::writeText;

namespace {

using Strings = std::vector<std::string>;

// Every window, control, global and procedure the tool needs; the left menu "main"
// opens the sub-menu "sub", the middle menu "mid" is empty.
const char* const kGoodMenus =
    "global proc popUpEditMarkingMenu(string $menu) { print $menu; }\n"
    "global proc OVK_LinkMenu(string $menu) { print $menu; }\n"
    "int $n;\n"
    "for ($n = 0; $n < 8; $n++) {\n"
    "  string $w = \"OVK_ContainerWindow\" + $n;\n"
    "  string $c = \"OVK_Container\" + $n;\n"
    "  window -tlc -50 0 -wh 34 44 $w;\n"
    "  rowLayout -nc 1 ($c + \"Form\");\n"
    "  picture -vis 0 ($c + \"OptionBoxIcon\");\n"
    "  picture -vis 0 ($c + \"SubMenuIcon\");\n"
    "  showWindow $w;\n"
    "}\n"
    "window -tlc -50 0 -wh 40 50 OVKActiveWindow;\n"
    "columnLayout;\n"
    "iconTextButton -vis 0 OVKOptionActiveButton;\n"
    "showWindow OVKActiveWindow;\n"
    "window -tlc -50 0 -wh 60 20 InfoTextWindow;\n"
    "iconTextButton InfoTextWindowTextButton;\n"
    "showWindow InfoTextWindow;\n"
    "window -tlc -50 0 -wh 40 44 OVKEditWheelWindow;\n"
    "columnLayout;\n"
    "symbolCheckBox OVKEditButton;\n"
    "symbolCheckBox OVKLinkButton;\n"
    "symbolCheckBox OVKQuitButton;\n"
    "showWindow OVKEditWheelWindow;\n"
    "setParent OVK_Container0Form;\n"
    "iconTextButton -c \"print 1\" -dtg \"None\" -vis 0 iconA;\n"
    "setParent OVK_Container2Form;\n"
    "iconTextButton -c \"PopupSubMenu:sub\" -dtg \"None\" -vis 0 iconSub;\n"
    "setParent OVK_Container4Form;\n"
    "iconTextButton -c \"print 4\" -dtg \"print 44\" -vis 0 iconB;\n"
    "global string $gOVK_main[] = {\"iconA\", \"\", \"iconSub\", \"\", \"\", \"\", \"\", \"\"};\n"
    "global string $gOVK_sub[] = {\"\", \"\", \"\", \"\", \"iconB\", \"\", \"\", \"\"};\n"
    "global string $gOVK_mid[] = {\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"};\n"
    "global string $gOVKMCurrentMenu;\n"
    "global string $gOVKCurrentIcon[];\n"
    "global string $gHD_Ctx;\n"
    "global string $gBeforeOVKMTool;\n"
    "$gHD_Ctx = `haloDeckContext -mlb main -mmb mid`;\n"
    "$gBeforeOVKMTool = `currentCtx`;\n"
    "setToolTo $gHD_Ctx;\n";

// One change to the good script. The edits of a case are applied in order, each to the result of
// the one before, and each at the first match alone, so `from` has to be long enough to hit the
// intended place first. It may span lines, and adding or removing a line moves the lines below it.
struct Edit {
  std::string from;  // replaced once; must be in the script
  std::string to;
};

// A finding: its severity, the text marking its line in the broken script ("" for
// no line) and its message.
struct Expect {
  // The word as Finding::text() prints it: "error", "warning" or "note" in the table below.
  const char* severity;
  // Looked up in the script after the edits, so it has to be text that is still there then. The
  // first line holding it counts: "-vis 0 iconA" finds the line making the icon, as the array
  // further down names it without the flag.
  std::string lineWith;
  // "@DIR" stands for the script's folder and any other "@" for its path, since neither is known
  // until the case has its temporary folder.
  std::string message;
};

// The findings have to be complete and in the order the check reports them, as the two lists are
// compared whole. One edit may cause several: with "$n < 7" the loop makes slots 0 to 6, so the
// window and both marker pictures of slot 7 are missing, which gives three findings.
struct CheckCase {
  const char* name;
  std::vector<Edit> edits;
  std::vector<Expect> findings;
};

// The line number of the first line holding `marker` (0 when not found).
int lineOf(const std::string& text, const std::string& marker) {
  int line = 1;
  size_t start = 0;
  // Equality is let in for the empty last line after a final newline: there `start` equals the
  // size, for which substr still gives an empty string. One further and substr would throw.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    // On the last line `end` is npos, which as a length means up to the end of the text; otherwise
    // the length is end - start, without the newline.
    const std::string one = text.substr(start, end == std::string::npos ? end : end - start);
    if (one.find(marker) != std::string::npos) return line;
    // This has to come before the step to the next line: npos + 1 wraps round to 0, and the search
    // would start again at the top and never end.
    if (end == std::string::npos) break;
    start = end + 1;
    ++line;
  }
  return 0;
}

// The table is built at the first call and shared afterwards. Messages that name a second place
// work out its line from the good script: in the fillSub case without a declaration, the
// procedure's first line replaces the array's line, so the assignment is at that line + 1. An edit
// that adds lines above such a place would have to be counted in as well.
const std::vector<CheckCase>& cases() {
  // Counts in the messages follow from the edits. In the image case the edited picture line runs
  // eight times in the loop, and iconA names the same file: the finding is placed at the picture
  // of slot 0, and the seven other pictures and iconA make the "8 more controls". In the case with
  // two wrong entries, iconA stands in slot 1 of the array but was made under the form of slot 0,
  // which gives the slot-window finding.
  static const std::vector<CheckCase> table = {
      {"slot window 7 missing",
       {{"$n < 8", "$n < 7"}},
       {{"error", "", "window \"OVK_ContainerWindow7\" is missing: slot window 7 of the ring"},
        {"error", "",
         "picture \"OVK_Container7OptionBoxIcon\" is missing: the option-box marker of slot 7"},
        {"error", "",
         "picture \"OVK_Container7SubMenuIcon\" is missing: the sub-menu marker of slot 7, the "
         "tool's record of a sub-menu icon"}}},
      {"label window never shown",
       {{"showWindow InfoTextWindow;\n", ""}},
       {{"error", "-wh 60 20 InfoTextWindow",
         "window \"InfoTextWindow\" is never shown (showWindow): the tool only moves it, so it "
         "stays invisible"}}},
      {"highlight frame taller than 50 px",
       {{"-wh 40 50 OVKActiveWindow", "-wh 40 51 OVKActiveWindow"}},
       {{"warning", "-wh 40 51 OVKActiveWindow",
         "window \"OVKActiveWindow\" is 51 px tall: the off-screen position (top -50) hides only "
         "50 px, so its lower part stays on screen at the top left"}}},
      {"edit wheel made as a layout",
       {{"window -tlc -50 0 -wh 40 44 OVKEditWheelWindow;\ncolumnLayout;",
         "window -tlc -50 0 -wh 40 44 wheel;\ncolumnLayout OVKEditWheelWindow;"},
        {"showWindow OVKEditWheelWindow;", "showWindow wheel;"}},
       {{"error", "columnLayout OVKEditWheelWindow",
         "\"OVKEditWheelWindow\" is a columnLayout, not a window: the edit wheel"},
        {"error", "symbolCheckBox OVKEditButton",
         "\"OVKEditButton\" sits in window \"wheel\", not in \"OVKEditWheelWindow\": a choice of "
         "the edit wheel"},
        {"error", "symbolCheckBox OVKLinkButton",
         "\"OVKLinkButton\" sits in window \"wheel\", not in \"OVKEditWheelWindow\": a choice of "
         "the edit wheel"},
        {"error", "symbolCheckBox OVKQuitButton",
         "\"OVKQuitButton\" sits in window \"wheel\", not in \"OVKEditWheelWindow\": a choice of "
         "the edit wheel"}}},
      {"option-box button of the wrong kind",
       {{"iconTextButton -vis 0 OVKOptionActiveButton", "picture -vis 0 OVKOptionActiveButton"}},
       {{"error", "picture -vis 0 OVKOptionActiveButton",
         "\"OVKOptionActiveButton\" is a picture, not an iconTextButton: the option-box button, "
         "shown inside the highlight frame"}}},
      {"label button outside the label window",
       {{"iconTextButton InfoTextWindowTextButton;\n", ""},
        {"symbolCheckBox OVKQuitButton;\n",
         "symbolCheckBox OVKQuitButton;\niconTextButton InfoTextWindowTextButton;\n"}},
       {{"error", "iconTextButton InfoTextWindowTextButton",
         "\"InfoTextWindowTextButton\" sits in window \"OVKEditWheelWindow\", not in "
         "\"InfoTextWindow\": the label window's button, which shows the label"}}},
      {"no $gHD_Ctx",
       {{"global string $gHD_Ctx;\n", ""},
        {"$gHD_Ctx = `", "$gTool = `"},
        {"setToolTo $gHD_Ctx", "setToolTo $gTool"}},
       {{"error", "",
         "global string $gHD_Ctx is not declared: the release compares it with currentCtx to "
         "give the viewport back"}}},
      {"$gHD_Ctx names another tool",
       {{"setToolTo $gHD_Ctx;", "$gHD_Ctx = \"moveSuperContext\";"}},
       {{"error", "$gHD_Ctx = \"moveSuperContext\"",
         "$gHD_Ctx is \"moveSuperContext\", which names no tool made by haloDeckContext"}}},
      {"$gBeforeOVKMTool names no tool",
       {{"$gBeforeOVKMTool = `currentCtx`;", "$gBeforeOVKMTool = \"lassoTool\";"}},
       {{"error", "$gBeforeOVKMTool = \"lassoTool\"",
         "$gBeforeOVKMTool is \"lassoTool\", which names no tool: setToolTo fails at every "
         "release"}}},
      {"$gOVKCurrentIcon not declared",
       {{"global string $gOVKCurrentIcon[];\n", ""}},
       {{"warning", "",
         "global string[] $gOVKCurrentIcon is not declared: the tool writes the icons of the "
         "sub-menu entered last into it"}}},
      {"$gOVKMCurrentMenu of the wrong type",
       {{"global string $gOVKMCurrentMenu;", "global int $gOVKMCurrentMenu;"}},
       {{"error", "global int $gOVKMCurrentMenu",
         "$gOVKMCurrentMenu is int, not string: the tool writes the name of the sub-menu "
         "entered last into it"}}},
      {"OVK_LinkMenu missing, popUpEditMarkingMenu without its argument",
       {{"global proc OVK_LinkMenu(string $menu) { print $menu; }\n", ""},
        {"popUpEditMarkingMenu(string $menu) { print $menu; }",
         "popUpEditMarkingMenu() { print \"edit\"; }"}},
       {{"error", "",
         "procedure popUpEditMarkingMenu takes 0 arguments, not 1: the edit wheel's \"edit\" "
         "choice calls it with the menu's name"},
        {"error", "",
         "procedure OVK_LinkMenu is not defined: the edit wheel's \"link\" choice calls it with "
         "the menu's name"}}},
      {"entry naming no control, and an entry in the wrong slot window",
       {{"{\"iconA\", \"\", \"iconSub\", \"\",",
         "{\"iconA\", \"iconA\", \"iconSub\", \"OVK_main3\","}},
       {{"error", "-vis 0 iconA",
         "menu \"main\", slot 1: icon \"iconA\" sits in window \"OVK_ContainerWindow0\", not in "
         "\"OVK_ContainerWindow1\": it shows in the wrong place on the ring"},
        {"error", "$gOVK_main[]", "menu \"main\", slot 3: \"OVK_main3\" names no control"}}},
      {"entry set on its own line names a picture",
       {{"global string $gOVKMCurrentMenu;",
         "$gOVK_main[6] = \"OVK_Container6SubMenuIcon\";\nglobal string $gOVKMCurrentMenu;"}},
       {{"error", "$gOVK_main[6] =",
         "menu \"main\", slot 6: \"OVK_Container6SubMenuIcon\" is a picture, not an "
         "iconTextButton: the tool cannot read its command"}}},
      {"nine entries",
       {{"\"iconA\", \"\", \"iconSub\", \"\", \"\", \"\", \"\", \"\"}",
         "\"iconA\", \"\", \"iconSub\", \"\", \"\", \"\", \"\", \"\", \"iconB\"}"}},
       {{"warning", "$gOVK_main[]",
         "menu \"main\": $gOVK_main has 9 entries; only the first eight (slots 0-7) are shown"}}},
      {"names the tool refuses",
       {{"{\"iconA\", \"\",", "{\"iconA\", \"icon;A\","}, {"-mmb mid", "-mmb \"mid menu\""}},
       {{"error", "$gHD_Ctx = `",
         "menu \"mid menu\" bound to the middle button (-mmb) is not a plain word (ASCII "
         "letters, digits, _): the tool does not fetch its array, and a press shows an empty "
         "ring"},
        {"error", "$gOVK_main[]",
         "menu \"main\", slot 1: \"icon;A\" is not a control name (ASCII letters, digits, _ and "
         "|): the tool treats the slot as empty"}}},
      {"bound menu without an array, no middle menu",
       {{"-mlb main -mmb mid", "-mlb mian"}},
       {{"note", "$gHD_Ctx = `",
         "no menu is bound to the middle button (-mmb): a press with it shows an empty ring"},
        {"error", "$gHD_Ctx = `",
         "menu \"mian\" (bound to the left button (-mlb)) has no array $gOVK_mian: its ring "
         "comes up empty"}}},
      {"sub-menu without an array",
       {{"PopupSubMenu:sub", "PopupSubMenu:shapes"}},
       {{"error", "PopupSubMenu:shapes",
         "menu \"main\", slot 2: sub-menu icon \"iconSub\" names menu \"shapes\", which has no "
         "array $gOVK_shapes"}}},
      {"sub-menu prefix mistyped",
       {{"PopupSubMenu:sub", "PopupMenu:sub"}},
       {{"error", "PopupMenu:sub",
         "menu \"main\", slot 2: sub-menu command \"PopupMenu:sub\" names no menu after its "
         "13-character prefix (the name starts at character 14: write \"PopupSubMenu:\" and the "
         "menu's name)"}}},
      {"sub-menu command in lower case",
       {{"PopupSubMenu:sub", "popupSubMenu:sub"}},
       {{"warning", "popupSubMenu:sub",
         "menu \"main\", slot 2: command \"popupSubMenu:sub\" does not begin with \"Popup\" "
         "exactly, so it is no sub-menu icon: a release runs it as MEL"}}},
      {"a menu reached through a sub-menu is checked too",
       {{"{\"\", \"\", \"\", \"\", \"iconB\",", "{\"\", \"\", \"\", \"\", \"iconC\","}},
       {{"error", "$gOVK_sub[]", "menu \"sub\", slot 4: \"iconC\" names no control"}}},
      {"doc tags that look like \"None\"",
       {{"-dtg \"None\" -vis 0 iconA", "-dtg \"None \" -vis 0 iconA"},
        {"-dtg \"None\" -vis 0 iconSub", "-dtg \"none\" -vis 0 iconSub"}},
       {{"warning", "-vis 0 iconA",
         "menu \"main\", slot 0: doc tag \"None \" is an option-box command, not \"None\""},
        {"warning", "-vis 0 iconSub",
         "menu \"main\", slot 2: doc tag \"none\" is an option-box command, not \"None\""}}},
      {"an icon made by a procedure is placed at its call",
       {{"iconTextButton -c \"print 1\" -dtg \"None\" -vis 0 iconA;",
         "global proc makeIcon(string $tag) {\n"
         "  iconTextButton -c \"print 1\" -dtg $tag -vis 0 iconA;\n"
         "}\n"
         "makeIcon(\"NONE\");"}},
       {{"warning", "makeIcon(\"NONE\")",
         "menu \"main\", slot 0: doc tag \"NONE\" is an option-box command, not \"None\" (made "
         "in makeIcon at @:" +
             std::to_string(lineOf(kGoodMenus, "setParent OVK_Container0Form") + 2) + ")"}}},
      {"an icon without a command",
       {{"-c \"print 4\" ", ""}},
       {{"warning", "-vis 0 iconB",
         "menu \"sub\", slot 4: icon \"iconB\" has no command: a release over it runs nothing"}}},
      {"an icon command and a doc tag that do not parse as MEL",
       {{"-c \"print 1\" -dtg \"None\" -vis 0 iconA",
         "-c \"print \\\"1\" -dtg \"None\" -vis 0 iconA"},
        {"-dtg \"print 44\"", "-dtg \"print (44\""}},
       {{"error", "-vis 0 iconA",
         "menu \"main\", slot 0: the command of icon \"iconA\" does not parse as MEL (syntax "
         "error: unterminated string): a release over it fails and runs nothing"},
        {"error", "-vis 0 iconB",
         "menu \"sub\", slot 4: the doc tag of icon \"iconB\", its option-box command, does not "
         "parse as MEL (syntax error: expected ')' to close the argument of \"print\", found end "
         "of "
         "input): its option box fails and runs nothing"}}},
      {"$gHD_Ctx set without a global declaration",
       {{"global string $gHD_Ctx;\n", ""}},
       {{"error", "$gHD_Ctx = `",
         "$gHD_Ctx is set here without a global declaration (global string $gHD_Ctx; before it): "
         "it is a variable of the script's own, not the global the tool reads: the release "
         "compares it with currentCtx to give the viewport back"}}},
      {"a menu array set without a global declaration",
       {{"global string $gOVK_mid[] = {", "string $gOVK_mid[] = {"}},
       {{"error", "string $gOVK_mid[] = {",
         "$gOVK_mid is set here without a global declaration (global string $gOVK_mid[]; before "
         "it): it is a variable of the script's own, not the global the tool reads: it holds the "
         "icon names of menu \"mid\" (bound to the middle button (-mmb))"}}},
      {"a window of the ring made on screen, an icon made visible",
       {{"window -tlc -50 0 -wh 60 20 InfoTextWindow",
         "window -tlc 100 200 -wh 60 20 InfoTextWindow"},
        {"-dtg \"print 44\" -vis 0 iconB", "-dtg \"print 44\" iconB"}},
       {{"warning", "InfoTextWindow;",
         "window \"InfoTextWindow\" stands on screen (top 100, left 200) when the scripts end: the "
         "tool only moves it, so it shows before any press; make it off screen with -tlc -50 0"},
        {"warning", " iconB;",
         "menu \"sub\", slot 4: icon \"iconB\" is visible when the scripts end: it shows in its "
         "slot window before its menu is on show, beside the icons of other menus there; make it "
         "with -visible 0 (the tool shows it)"}}},
      {"an image that is not found",
       {{"-vis 0 iconA", "-image1 \"nowhere.xpm\" -vis 0 iconA"},
        {"picture -vis 0 ($c + \"SubMenuIcon\");",
         "picture -vis 0 -image \"nowhere.xpm\" ($c + \"SubMenuIcon\");"}},
       {{"warning", "picture -vis 0 -image",
         "image \"nowhere.xpm\" of picture \"OVK_Container0SubMenuIcon\" is not found (looked in "
         "@DIR); 8 more controls name it: the host shows no picture for it; give its folder with "
         "--icons or XBMLANGPATH"}}},
      {"a sub-menu array filled in a procedure without a global declaration",
       {{"global string $gOVK_sub[] = {\"\", \"\", \"\", \"\", \"iconB\", \"\", \"\", \"\"};\n",
         "global string $gOVK_sub[];\nglobal proc fillSub() {\n  string $gOVK_sub[] = {\"\", \"\", "
         "\"\", \"\", \"iconB\", \"\", \"\", \"\"};\n}\nfillSub();\n"}},
       {{"error", "  string $gOVK_sub[] = {",
         "menu \"sub\" (opened by \"iconSub\"): $gOVK_sub is empty, its ring comes up empty: "
         "procedure fillSub fills a variable of its own here, not the global; add global string "
         "$gOVK_sub[]; to fillSub"}}},
      {"a sub-menu array only ever filled in a procedure",
       {{"global string $gOVK_sub[] = {\"\", \"\", \"\", \"\", \"iconB\", \"\", \"\", \"\"};\n",
         "global proc fillSub() {\n  $gOVK_sub = {\"\", \"\", \"\", \"\", \"iconB\", \"\", "
         "\"\", \"\"};\n}\nfillSub();\n"}},
       {{"error", "PopupSubMenu:sub",
         "menu \"main\", slot 2: sub-menu icon \"iconSub\" names menu \"sub\", which has no array "
         "$gOVK_sub (procedure fillSub sets $gOVK_sub at @:" +
             std::to_string(lineOf(kGoodMenus, "global string $gOVK_sub[]") + 1) +
             " without declaring it global there, so it sets a variable of its own: add global "
             "string $gOVK_sub[]; to fillSub)"}}},
      {"a MEL error stops the check",
       {{"setToolTo $gHD_Ctx;", "setToolTo $gHD_Ctx;\n  makeRing 3;"}},
       {{"error", "makeRing 3", "the script stops here (column 3): unknown command \"makeRing\""}}},
      {"a MEL error in a procedure is placed at the script's call, its own place after it",
       {{"setToolTo $gHD_Ctx;",
         "global proc makeMore() {\n  makeRing 3;\n}\nsetToolTo $gHD_Ctx;\n  makeMore();"}},
       {{"error", "makeMore();",
         "the script stops here (column 3): unknown command \"makeRing\" (at @:" +
             std::to_string(lineOf(kGoodMenus, "setToolTo $gHD_Ctx;") + 1) + ":3)"}}},
  };
  return table;
}

// Replaces every match. `from` must not be empty: an empty string is found at every position, and
// the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that itself holds `from` is not
  // replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The findings of the check on one script, as lines of text.
Strings check(const std::string& path) {
  // A simulator of its own for each call, so that windows, globals and procedures left by one
  // script cannot fill a gap in the next.
  halodeck::sim::Simulator sim;
  sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
  // kGoodMenus calls haloDeckContext without a loadPlugin before it, so the plug-in has to be
  // loaded before the script runs.
  sim.plugins().load(HALODECK_PLUGIN_PATH);
  const halodeck::check::CheckResult result = halodeck::check::checkScripts(sim, {path});
  // Without this a script that could not be read might pass for one with no finding, which is just
  // what the tests of good menus expect.
  EXPECT_EQ(result.unreadable, "");
  Strings out;
  // As text, one comparison covers the place, severity and message of a finding, and a failing
  // test prints them in the form a user sees.
  for (const halodeck::check::Finding& f : result.findings) out.push_back(f.text());
  return out;
}

// The base for the table below: as the unbroken script gives nothing, whatever a broken copy gives
// comes from its edits.
TEST(MenuCheck, TheGoodMenusHaveNoFinding) {
  TempDir dir;
  const std::string path = (dir / "menus.mel").string();
  writeText(path, kGoodMenus);
  EXPECT_EQ(check(path), Strings{});
}

TEST(MenuCheck, EachBrokenMenuGivesItsFindingsAtTheirPlaces) {
  for (const CheckCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // Each case starts from the good script again, so edits do not add up from case to case.
    std::string script = kGoodMenus;
    for (const Edit& e : c.edits) {
      const size_t at = script.find(e.from);
      // An edit that no longer matches, say after a change to kGoodMenus, stops the test here.
      // Otherwise replace would be called with npos and throw, without saying which text was not
      // found.
      ASSERT_NE(at, std::string::npos) << "not in the script: " << e.from;
      script.replace(at, e.from.size(), e.to);
    }
    // Made inside the loop, so each case has a folder and path of its own; the placeholders in its
    // messages are filled from that path below.
    TempDir dir;
    const std::string path = (dir / "menus.mel").string();
    writeText(path, script);
    Strings expected;
    for (const Expect& f : c.findings) {
      // A finding with no line is placed at the file alone, "<path>: error: ...". With a line it
      // is "<path>:13: warning: ...", as for the highlight frame, whose window command is the 13th
      // line of the script.
      std::string where = path;
      if (!f.lineWith.empty()) {
        const int line = lineOf(script, f.lineWith);
        // A marker that matches nothing gives 0. Stopping here tells a mistake in the table from a
        // finding reported at the wrong line.
        ASSERT_GT(line, 0) << "no line holds " << f.lineWith;
        where += ":" + std::to_string(line);
      }
      const std::string folder = std::filesystem::path(path).parent_path().string();
      // "@DIR" has to be replaced first. The other way round its "@" would become the script's
      // path, leaving the path followed by "DIR".
      expected.push_back(where + ": " + f.severity + ": " +
                         replaceAll(replaceAll(f.message, "@DIR", folder), "@", path));
    }
    // Compares the whole lists: a missing finding, an extra one or another order fails the case.
    // SCOPED_TRACE adds the case's name to the failure.
    EXPECT_EQ(check(path), expected);
  }
}

// Holds the example script to the same standard as kGoodMenus: not even a note may come up, so a
// new kind of finding that applies to it fails here too.
TEST(MenuCheck, TheExampleMenusHaveNoFinding) {
  EXPECT_EQ(check(std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel"), Strings{});
}

TEST(MenuCheck, FindingsAsJson) {
  // The quotes in the message matter for the JSON form: they have to be escaped there and come
  // back unchanged after parsing, while the text form prints them as they are.
  halodeck::check::Finding error{halodeck::check::Severity::Error, "m.mel", 3, "a \"b\""};
  halodeck::check::Finding warning{halodeck::check::Severity::Warning, "m.mel", 0, "c"};
  EXPECT_EQ(error.text(), "m.mel:3: error: a \"b\"");
  EXPECT_EQ(warning.text(), "m.mel: warning: c");
  const nlohmann::json j = nlohmann::json::parse(halodeck::check::findingsJson({error, warning}));
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 2u);
  // Compared as a whole object, so a key added, dropped or renamed fails here. "text" repeats the
  // line that text() gives, beside the separate fields.
  EXPECT_EQ(j[0], (nlohmann::json{{"file", "m.mel"},
                                  {"line", 3},
                                  {"severity", "error"},
                                  {"message", "a \"b\""},
                                  {"text", "m.mel:3: error: a \"b\""}}));
  EXPECT_EQ(j[1]["severity"], "warning");
  EXPECT_EQ(j[1]["line"], 0);
}

// halodeck-sim --check: exit statuses, the text and JSON forms, scripts sourced
// from others placed in their own file.
TEST(MenuCheckCli, ExitStatusAndOutput) {
  // One folder serves all the runs below. The scripts build on each other, so the order of the
  // writes matters: `broken` is saved once with its first fault and again with both.
  TempDir dir;
  writeText(dir / "good.mel", kGoodMenus);
  std::string broken = kGoodMenus;
  // 25 is the length of the text searched for, so exactly that is replaced. The frame is now 70 px
  // tall, 20 more than the off-screen position hides, which is a warning and not an error.
  broken.replace(broken.find("-wh 40 50 OVKActiveWindow"), 25, "-wh 40 70 OVKActiveWindow");
  writeText(dir / "tall.mel", broken);
  // Replaces the 8 characters of the brace and the quoted name. bad.mel therefore has two faults,
  // the tall frame (a warning) and an entry naming no control (an error), while tall.mel, already
  // written, keeps the first alone.
  broken.replace(broken.find("{\"iconA\""), 8, "{\"iconZ\"");
  std::filesystem::create_directories(dir / "parts");
  writeText(dir / "parts" / "bad.mel", broken);
  // outer.mel holds nothing but the source statement, so a finding placed in bad.mel shows that
  // the place follows the sourced file and not the script given on the command line.
  writeText(dir / "outer.mel", "source \"parts/bad.mel\";\n");
  writeText(dir / "parts" / "stop.mel", "global proc ring() {\n  makeRing 3;\n}\nring;\n");
  writeText(dir / "stops.mel", "print 1;\nsource \"parts/stop.mel\";\n");

  const std::string good = (dir / "good.mel").string();
  const std::string tall = (dir / "tall.mel").string();
  // A script with no finding prints nothing at all, not even a summary, and exits with 0.
  ProcessResult r = runSim({"--check", good}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  r = runSim({"--check", tall}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << "warnings alone are no failure\n" << r.err;
  // Findings go to standard output, one to a line. The line number may be taken from kGoodMenus,
  // since the edit changes a height and adds no line.
  EXPECT_EQ(r.out, tall + ":" + std::to_string(lineOf(kGoodMenus, "OVKActiveWindow;")) +
                       ": warning: window \"OVKActiveWindow\" is 70 px tall: the "
                       "off-screen position (top -50) hides only 50 px, so its lower part stays on "
                       "screen at the top left\n");

  r = runSim({"--check", "--format", "json", (dir / "outer.mel").string()}, dir.path());
  // One error among the findings is enough for status 1, where the warning alone gave 0 above.
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.size(), 2u) << r.out;
  // The warning comes first, although it is the lesser one: the list is not sorted by severity.
  EXPECT_EQ(j[0]["severity"], "warning");
  EXPECT_EQ(j[1]["file"], (dir / "parts" / "bad.mel").string());
  // Neither edit moved a line, so the array is still where the good script has it.
  EXPECT_EQ(j[1]["line"], lineOf(kGoodMenus, "$gOVK_main[]"));
  EXPECT_EQ(j[1]["message"], "menu \"main\", slot 0: \"iconZ\" names no control");

  // A MEL error in a sourced file stops the check at the source statement; the
  // message gives the places inside.
  r = runSim({"--check", (dir / "stops.mel").string()}, dir.path());
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  const std::string stop = (dir / "parts" / "stop.mel").string();
  EXPECT_EQ(r.out, (dir / "stops.mel").string() +
                       ":2: error: the script stops here (column 1): unknown command "
                       "\"makeRing\" (at " +
                       stop + ":2:3, called from " + stop + ":4:1)\n");

  const std::string missing = (dir / "missing.mel").string();
  r = runSim({"--check", missing}, dir.path());
  // Status 2 means the check could not be made, as against 1 for a check that found errors. The
  // reason goes to the error stream, apart from the findings.
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("cannot read menu script \"" + missing + "\": no such file"),
            std::string::npos)
      << r.err;

  // Three command lines that are refused: no script, an unknown format, and --trace together with
  // --check. The last two name a good script, so the options alone are the cause. Each must exit
  // with 2 and show the usage of --check.
  for (const Strings& args : {Strings{"--check"}, Strings{"--check", "--format", "xml", good},
                              Strings{"--check", "--trace", "t.jsonl", good}}) {
    r = runSim(args, dir.path());
    EXPECT_EQ(r.exitStatus, 2) << args.back();
    EXPECT_NE(r.err.find("Usage: halodeck-sim --check"), std::string::npos) << r.err;
  }

  // Images: looked for beside the script, then found through --icons.
  std::string pictured = kGoodMenus;
  // 12 is the length of "-vis 0 iconA". The flag is put in before it, on the same line, so the
  // script differs from the good one by the image name alone.
  pictured.replace(pictured.find("-vis 0 iconA"), 12, "-image1 \"a.xpm\" -vis 0 iconA");
  // The script and the image go into sibling folders, so looking beside the script cannot find the
  // image and only --icons leads to it.
  std::filesystem::create_directories(dir / "menus");
  std::filesystem::create_directories(dir / "art");
  writeText(dir / "menus" / "pictured.mel", pictured);
  // A comment line is all the file holds, and the run with --icons still accepts it: the image has
  // to be found, not to be a complete picture.
  writeText(dir / "art" / "a.xpm", "/* XPM */\n");
  const std::string pictures = (dir / "menus" / "pictured.mel").string();
  r = runSim({"--check", pictures}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // Status 0 again, as a missing image is a warning. No other control names the file, so the
  // message has no count of further controls, unlike the one in the table. It names the folder
  // that was searched.
  EXPECT_EQ(r.out,
            pictures + ":" + std::to_string(lineOf(pictured, "a.xpm")) +
                ": warning: image \"a.xpm\" of iconTextButton \"iconA\" is not found (looked "
                "in " +
                (dir / "menus").string() +
                "): the host shows no picture for it; give its folder with --icons or "
                "XBMLANGPATH\n");
  // The same script as before, with the folder of the image added: the warning has to disappear
  // and nothing else may take its place.
  r = runSim({"--check", "--icons", (dir / "art").string(), pictures}, dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "");

  // The script is the good one, so the failure can only come from the module. It counts as a check
  // that could not be made, status 2, like the missing script above.
  r = runSim({"--check", "--plugin", (dir / "no-such-module.so").string(), good}, dir.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("cannot load"), std::string::npos) << r.err;
}

}  // namespace
