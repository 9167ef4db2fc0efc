// Every command string the plug-in sends to the host, run against the menu.
#include <functional>

#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

// Runs a table of commands, each on a newly built MenuHost, and checks the returned value or what
// changed in the model. For each case setup runs first, then command; both must succeed and print
// nothing before check receives the host and the command's Outcome. Two further tests cover
// string2MelString: one sends awkward labels through eval into a control and reads them back, the
// other compares the escaped text directly.
struct PluginCase {
  const char* setup;    // MEL run first, to move the model away from the expected state
  const char* command;  // exactly as the plug-in sends it
  std::function<void(MenuHost&, const Outcome&)> check;
};

// The -tlc flag takes top before left, so "-tlc 422 527" means top 422 and left 527. The window
// name is added to the message because a failure is reported at these lines, whichever case
// called.
void expectTopLeft(MenuHost& h, const char* window, int top, int left) {
  EXPECT_EQ(h.window(window).top, top) << window;
  EXPECT_EQ(h.window(window).left, left) << window;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The checks capture nothing and get their host as an argument.
const std::vector<PluginCase>& pluginCases() {
  static const std::vector<PluginCase> cases = {
      {"", "optionVar -q OVKOptionBoxDelayRelease",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, F(0.25))); }},
      {"optionVar -rm OVKOptionBoxDelayRelease", "optionVar -q OVKOptionBoxDelayRelease",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, I(0))); }},
      {"", "string $fakeStringArray[] =$gOVK_main",
       [](MenuHost& h, const Outcome& o) {
         // A declaration with an initializer gives the assigned array as the result of the run, so
         // both the result and the stored variable are compared. The name passed to variable
         // includes the dollar sign.
         EXPECT_TRUE(sameValue(o.value, SA({"sphereBtn", "cubeBtn"})));
         EXPECT_TRUE(sameValue(*h.mel.variable("$fakeStringArray"), o.value));
       }},
      {"", "window -e -tlc -50 0 OVK_ContainerWindow3",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "OVK_ContainerWindow3", -50, 0); }},
      {"control -e -vis 0 sphereBtn", "control -e -vis 1 sphereBtn",
       [](MenuHost& h, const Outcome&) { EXPECT_TRUE(h.control("sphereBtn").visible); }},
      {"iconTextButton -e -c \"polyTorus\" sphereBtn", "iconTextButton -q -c sphereBtn",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, S("polyTorus"))); }},
      {"", "control -q -dtg sphereBtn",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, S("sphere"))); }},
      {"", "picture -e -vis 0 OVK_Container3OptionBoxIcon",
       [](MenuHost& h, const Outcome&) {
         EXPECT_FALSE(h.control("OVK_Container3OptionBoxIcon").visible);
       }},
      {"", "picture -e -vis 1 OVK_Container3SubMenuIcon",
       [](MenuHost& h, const Outcome&) {
         // The menu script creates this icon with -vis 0, so the command makes a real change
         // without any setup.
         EXPECT_TRUE(h.control("OVK_Container3SubMenuIcon").visible);
       }},
      {"", "$gOVKMCurrentMenu =\"sub\"",
       [](MenuHost& h, const Outcome& o) {
         // The script starts this global at "main". The assignment must both return the new text
         // and store it in the global.
         EXPECT_TRUE(sameValue(o.value, S("sub")));
         EXPECT_EQ(h.global("$gOVKMCurrentMenu"), "sub");
       }},
      {"", "timerX",
       [](MenuHost& h, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, F(h.timer))); }},
      {"", "$gOVKCurrentIcon = $gOVK_sub",
       [](MenuHost& h, const Outcome& o) {
         // The target begins as an empty array, so the single element can only have come from
         // $gOVK_sub.
         EXPECT_TRUE(sameValue(o.value, SA({"coneBtn"})));
         EXPECT_TRUE(sameValue(*h.mel.variable("$gOVKCurrentIcon"), SA({"coneBtn"})));
       }},
      {"", "window -e -tlc 422 527 OVK_ContainerWindow3",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "OVK_ContainerWindow3", 422, 527); }},
      {"", "control -e -vis 0 sphereBtn",
       [](MenuHost& h, const Outcome&) { EXPECT_FALSE(h.control("sphereBtn").visible); }},
      {"", "window -e -tlc 419 524 OVKActiveWindow",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "OVKActiveWindow", 419, 524); }},
      {"", "window -e -tlc 378 480 OVKEditWheelWindow",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "OVKEditWheelWindow", 378, 480); }},
      {"window -e -tlc 378 480 OVKEditWheelWindow", "window -e -tlc -50 0 OVKEditWheelWindow",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "OVKEditWheelWindow", -50, 0); }},
      {"", "iconTextButton -q -l sphereBtn",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, S("Sphere"))); }},
      {"", "iconTextButton -e -iol \"Sphere \\\"big\\\" \\\\ x\" InfoTextWindowTextButton",
       [](MenuHost& h, const Outcome&) {
         // Two levels of escaping are undone here. C++ turns the literal into MEL source holding
         // \"big\" and \\, and MEL turns that into "big" in plain quotes and one backslash.
         EXPECT_EQ(h.control("InfoTextWindowTextButton").overlayLabel, "Sphere \"big\" \\ x");
       }},
      {"", "window -e -w 46 InfoTextWindow",
       [](MenuHost& h, const Outcome&) { EXPECT_EQ(h.window("InfoTextWindow").width, 46); }},
      {"", "window -e -tlc 388 482 InfoTextWindow",
       [](MenuHost& h, const Outcome&) { expectTopLeft(h, "InfoTextWindow", 388, 482); }},
      {"window -e -tlc 388 482 InfoTextWindow; window -e -tlc 419 524 OVKActiveWindow;"
       "iconTextButton -e -vis 1 OVKOptionActiveButton",
       "window -e -tlc -50 0 InfoTextWindow;window -e -tlc -50 0 OVKActiveWindow;"
       "iconTextButton -e -visible 0 OVKOptionActiveButton;",
       [](MenuHost& h, const Outcome&) {
         // The menu script already leaves both windows at -50 0 and the button hidden. Without the
         // setup that moves and shows them, a command that did nothing would pass.
         expectTopLeft(h, "InfoTextWindow", -50, 0);
         expectTopLeft(h, "OVKActiveWindow", -50, 0);
         EXPECT_FALSE(h.control("OVKOptionActiveButton").visible);
       }},
      {"", "picture -q -vis OVK_Container2SubMenuIcon",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, I(1))); }},
      {"picture -e -vis 0 OVK_Container2SubMenuIcon", "picture -q -vis OVK_Container2SubMenuIcon",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, I(0))); }},
      {"", "iconTextButton -e -visible 1 OVKOptionActiveButton;",
       [](MenuHost& h, const Outcome&) {
         // Checks that -visible reaches the same property as -vis, with which the script hid this
         // button.
         EXPECT_TRUE(h.control("OVKOptionActiveButton").visible);
       }},
      {"iconTextButton -e -visible 1 OVKOptionActiveButton",
       "iconTextButton -e -visible 0 OVKOptionActiveButton",
       [](MenuHost& h, const Outcome&) {
         EXPECT_FALSE(h.control("OVKOptionActiveButton").visible);
       }},
      {"iconTextButton -e -c \"print \\\"hi\\\"\\n\" sphereBtn",
       "addToRecentCommandQueue (string2MelString(`iconTextButton -q -c sphereBtn`)) \"OVK\" ",
       [](MenuHost& h, const Outcome&) {
         // Fatal, because the next lines index the first entry. It leaves this lambda only, and
         // the loop goes on to the next case.
         ASSERT_EQ(h.ui.recentCommands.size(), 1u);
         // The button's command is print "hi" followed by a real newline. After string2MelString
         // each quote has a backslash before it and the newline is the two characters \n, and that
         // escaped text is what the queue must hold.
         EXPECT_EQ(h.ui.recentCommands[0].command, "print \\\"hi\\\"\\n");
         EXPECT_EQ(h.ui.recentCommands[0].label, "OVK");
       }},
      {"", "if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;",
       [](MenuHost& h, const Outcome&) { EXPECT_EQ(h.tool, "selectSuperContext"); }},
      {"$gHD_Ctx = \"otherCtx\"", "if ( `currentCtx` == $gHD_Ctx) setToolTo $gBeforeOVKMTool;",
       [](MenuHost& h, const Outcome&) { EXPECT_EQ(h.tool, ""); }},
      {"", "$fakeInt = ( `currentCtx` == $gHD_Ctx ) ",
       [](MenuHost& h, const Outcome& o) {
         // The host's context and $gHD_Ctx both start as "haloDeckCtx1", so the comparison gives
         // int 1. $fakeInt is not declared beforehand; the assignment itself creates it, with the
         // int type.
         EXPECT_TRUE(sameValue(o.value, I(1)));
         EXPECT_TRUE(sameValue(*h.mel.variable("$fakeInt"), I(1)));
       }},
      {"$gHD_Ctx = \"otherCtx\"", "$fakeInt = ( `currentCtx` == $gHD_Ctx ) ",
       [](MenuHost&, const Outcome& o) { EXPECT_TRUE(sameValue(o.value, I(0))); }},
      {"", "setToolTo $gBeforeOVKMTool;",
       [](MenuHost& h, const Outcome&) { EXPECT_EQ(h.tool, "selectSuperContext"); }},
      {"",
       "symbolCheckBox -e -v 0 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
       "symbolCheckBox -e -v 1 OVKQuitButton ;",
       [](MenuHost& h, const Outcome&) {
         // The script creates this button with -v 1, so the first case needs no setup to show it
         // being switched off.
         EXPECT_EQ(h.control("OVKEditButton").value, 0);
         EXPECT_EQ(h.control("OVKLinkButton").value, 0);
         EXPECT_EQ(h.control("OVKQuitButton").value, 1);
       }},
      {"symbolCheckBox -e -v 0 OVKEditButton",
       "symbolCheckBox -e -v 1 OVKEditButton ; symbolCheckBox -e -v 0 OVKLinkButton ; "
       "symbolCheckBox -e -v 0 OVKQuitButton ; ",
       [](MenuHost& h, const Outcome&) {
         // The setup switched this button off first; otherwise its starting value of 1 would
         // already satisfy the check.
         EXPECT_EQ(h.control("OVKEditButton").value, 1);
         EXPECT_EQ(h.control("OVKLinkButton").value, 0);
         EXPECT_EQ(h.control("OVKQuitButton").value, 0);
       }},
      {"", "evalDeferred(\"popUpEditMarkingMenu main\")",
       [](MenuHost& h, const Outcome&) { EXPECT_EQ(h.global("$gOVKMCurrentMenu"), "edit:main"); }},
      {"$gOVKMCurrentMenu = \"sub\"", "OVK_LinkMenu main",
       [](MenuHost& h, const Outcome&) {
         // The setup put "sub" here, so "main" shows that the unquoted word reached the procedure
         // as its string argument.
         EXPECT_EQ(h.global("$gOVKMCurrentMenu"), "main");
         // The counter starts at 0 and goes up once per call, so "1" proves that the procedure ran
         // exactly once.
         EXPECT_EQ(h.global("$gLinkCount"), "1");
       }},
      {"", "", [](MenuHost&, const Outcome& o) { EXPECT_TRUE(o.value.isVoid()); }},
  };
  return cases;
}

TEST(MelPluginCommands, EveryIssuedCommandParsesAndActs) {
  for (const PluginCase& c : pluginCases()) {
    SCOPED_TRACE(std::string("command: ") + c.command);
    // A new host for each case keeps one case's edits from reaching the next, so the order of the
    // table does not matter.
    MenuHost host;
    Outcome prepared = host.mel.run(c.setup);
    // A failed setup or command ends the whole test at that case, while a failed EXPECT inside
    // check lets the remaining cases run.
    ASSERT_TRUE(prepared.ok) << prepared.message;
    // Deferred work is done by the time run returns: the evalDeferred case reads the changed
    // global straight afterwards.
    Outcome o = host.mel.run(c.command);
    ASSERT_TRUE(o.ok) << "line " << o.line << ": " << o.message;
    EXPECT_EQ(host.mel.output(), "");
    c.check(host, o);
  }
}

// A label is written into a command through string2MelString and must come back
// as the same text, never running any of it.
TEST(MelPluginCommands, LabelsRoundTripThroughEscapingAndRunNothing) {
  // Each label is chosen to break a particular shortcut in escaping. The second would close the
  // surrounding quotes and run print if left as it is. The third starts with a backslash and a
  // quote: escaping only the quote would give \\", where the pair of backslashes is one character
  // and the quote ends the string. The trailing backslash would swallow the closing quote.
  const std::vector<std::string> labels = {
      "Sphere \"big\" \\ x",
      "\"; print \"owned\"; \"",
      "\\\"; print \"owned\"; //",
      "`print \"owned\"`",
      "tab\there\nnew line\rcr",
      "trailing backslash \\",
      "",
  };
  for (const std::string& label : labels) {
    SCOPED_TRACE("label: " + label);
    MenuHost host;
    // Hands the label over as a value, so it reaches string2MelString without having been written
    // as a MEL literal first. The captured reference outlives the host, which is local to this
    // iteration.
    host.mel.defineCommand("rawLabel", [&label](Invocation&) { return Value::makeString(label); });
    // The label is parsed as MEL only inside eval, which undoes the escaping once. The query comes
    // last because the value of the last statement is the result of the run.
    Outcome o = host.mel.run(
        "string $escaped = string2MelString(`rawLabel`);\n"
        "eval(\"iconTextButton -e -iol \\\"\" + $escaped + \"\\\" InfoTextWindowTextButton\");\n"
        "iconTextButton -q -iol InfoTextWindowTextButton");
    ASSERT_TRUE(o.ok) << o.message;
    // Looks at the model directly, while the next check goes through the query; together they show
    // that neither storing nor reading alters the text.
    EXPECT_EQ(host.control("InfoTextWindowTextButton").overlayLabel, label);
    EXPECT_TRUE(sameValue(o.value, S(label)));
    // If any part of a label ran, its print would leave this word in the output.
    EXPECT_EQ(host.mel.output().find("owned"), std::string::npos) << host.mel.output();
  }
}

// The input has 11 characters, five of them special. Each special one becomes two, so 16 come
// back: a newline turns into a backslash and the letter n, for example.
TEST(MelPluginCommands, String2MelStringEscapesQuotesBackslashesAndControlCharacters) {
  MenuHost host;
  host.mel.defineCommand("raw", [](Invocation&) { return Value::makeString("a\"b\\c\nd\te\rf"); });
  Outcome o = host.mel.run("string2MelString(`raw`)");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, S("a\\\"b\\\\c\\nd\\te\\rf")));
}

}  // namespace
}  // namespace halodeck::mel::testing
