// Built-in commands: windows, controls, layouts, option variables, print, eval.
#include <algorithm>
#include <stdexcept>

#include "MenuHost.h"

namespace halodeck::mel::testing {
namespace {

// Runs script text through an Interpreter bound to a UiModel and checks three things: the Outcome
// it returns, the text it writes and the state left in the model. Most tests are tables, where a
// loop runs a row's source, asserts success first and only then compares the value, since a failed
// run has no value worth comparing. Rows that only read share one prepared model, while rows that
// create or edit objects get a fresh UiModel and Interpreter so that names and settings cannot
// leak between them. The UiModel is declared before the Interpreter that takes it, so it is also
// destroyed after it. This struct pairs one read-only command with its expected value and serves
// both query tables.
struct QueryCase {
  const char* query;
  Value expected;
};

// The rows share one MenuHost, so a row here may only query or test existence; an edit would
// change what later rows see. Short and long flag spellings are mixed on purpose of coverage: -tlc
// and -topLeftCorner both give an integer pair.
TEST(MelUiQueries, EachQueryReturnsWhatTheModelHolds) {
  // Existence is asked per kind of object. OVK_Container3SubMenuIcon answers to picture but gives
  // 0 for iconTextButton -ex, and sphereBtn gives 0 for window -exists because it is a control.
  // The general control command accepts several kinds. Asking for an option variable that was not
  // set gives the integer 0 and is no error.
  const std::vector<QueryCase> cases = {
      {"window -q -tlc OVK_ContainerWindow3", IA({100, 200})},
      {"window -q -topLeftCorner InfoTextWindow", IA({-50, 0})},
      {"window -q -wh OVK_ContainerWindow3", IA({300, 240})},
      {"window -q -w OVK_ContainerWindow3", I(300)},
      {"window -q -height OVK_ContainerWindow3", I(240)},
      {"window -q -t OVK_ContainerWindow3", S("Menu")},
      {"window -q -vis OVK_ContainerWindow3", I(0)},
      {"window -q -s OVK_ContainerWindow3", I(0)},
      {"window -q -tb OVK_ContainerWindow3", I(0)},
      {"window -q -mnb OVK_ContainerWindow3", I(0)},
      {"window -ex OVK_ContainerWindow3", I(1)},
      {"window -ex OVK_ContainerWindow9", I(0)},
      {"window -exists sphereBtn", I(0)},
      {"iconTextButton -q -c cubeBtn", S("polyCube")},
      {"iconTextButton -q -command sphereBtn", S("polySphere")},
      {"iconTextButton -q -dtg cubeBtn", S("cube")},
      {"iconTextButton -q -l cubeBtn", S("Cube")},
      {"iconTextButton -q -i cubeBtn", S("cube.png")},
      {"iconTextButton -q -i1 sphereBtn", S("sphere.png")},
      {"iconTextButton -q -w sphereBtn", I(40)},
      {"iconTextButton -q -h sphereBtn", I(36)},
      {"iconTextButton -q -ann cubeBtn", S("Make a cube")},
      {"iconTextButton -q -st InfoTextWindowTextButton", S("textOnly")},
      {"iconTextButton -q -c InfoTextWindowTextButton", S("")},
      {"iconTextButton -q -dtg InfoTextWindowTextButton", S("")},
      {"iconTextButton -q -l InfoTextWindowTextButton", S("")},
      {"iconTextButton -q -iol InfoTextWindowTextButton", S("")},
      {"iconTextButton -q -vis OVKOptionActiveButton", I(0)},
      {"iconTextButton -q -vis sphereBtn", I(1)},
      {"iconTextButton -ex sphereBtn", I(1)},
      {"iconTextButton -ex OVK_Container3SubMenuIcon", I(0)},
      {"picture -q -i OVK_Container3SubMenuIcon", S("sub.png")},
      {"picture -q -vis OVK_Container3SubMenuIcon", I(0)},
      {"picture -q -vis OVK_Container3OptionBoxIcon", I(1)},
      {"symbolCheckBox -q -v OVKEditButton", I(1)},
      {"symbolCheckBox -q -v OVKLinkButton", I(0)},
      {"symbolCheckBox -q -oni OVKEditButton", S("on.png")},
      {"symbolCheckBox -q -ofi OVKEditButton", S("off.png")},
      {"control -q -vis OVK_Container3SubMenuIcon", I(0)},
      {"control -q -dtg sphereBtn", S("sphere")},
      {"control -q -w sphereBtn", I(40)},
      {"control -q -ann cubeBtn", S("Make a cube")},
      {"control -ex OVKQuitButton", I(1)},
      {"control -ex NoSuchButton", I(0)},
      {"columnLayout -ex columnLayout1", I(1)},
      {"optionVar -q OVKOptionBoxDelayRelease", F(0.25)},
      {"optionVar -ex OVKOptionBoxDelayRelease", I(1)},
      {"optionVar -ex NoSuchVar", I(0)},
      {"optionVar -q NoSuchVar", I(0)},
  };
  MenuHost host;
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    Outcome o = host.mel.run(c.query);
    // The assert ends the test at the first query that fails, while a wrong value below only marks
    // its row and lets the rest run.
    ASSERT_TRUE(o.ok) << c.query << ": " << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected)) << c.query;
  }
}

// Edits are checked twice, in the model's own fields and through queries, so a query that reads
// some other copy of the state would be caught.
TEST(MelUiQueries, QueriesFollowEdits) {
  MenuHost host;
  ASSERT_TRUE(
      host.mel
          .run("iconTextButton -e -l \"Ball\" -c \"polyBall\" -dtg ball -vis 0 sphereBtn;"
               "window -e -wh 11 22 -t \"T\" OVK_ContainerWindow3; showWindow OVK_ContainerWindow3")
          .ok);
  // The references are taken after the script has run and stay in use while the later queries run,
  // which only read the model.
  Control& c = host.control("sphereBtn");
  EXPECT_EQ(c.label, "Ball");
  EXPECT_EQ(c.command, "polyBall");
  EXPECT_EQ(c.docTag, "ball");
  EXPECT_FALSE(c.visible);
  Window& w = host.window("OVK_ContainerWindow3");
  EXPECT_EQ(w.width, 11);
  EXPECT_EQ(w.height, 22);
  EXPECT_TRUE(w.shown);
  EXPECT_TRUE(sameValue(host.mel.run("iconTextButton -q -l sphereBtn").value, S("Ball")));
  EXPECT_TRUE(sameValue(host.mel.run("window -q -wh OVK_ContainerWindow3").value, IA({11, 22})));
  // The window was not visible in the prepared host, so a 1 here comes from showWindow.
  EXPECT_TRUE(sameValue(host.mel.run("window -q -vis OVK_ContainerWindow3").value, I(1)));
}

// A name may be given as a path with bars between its parts, and the part after the last bar
// decides which object is meant.
TEST(MelUiQueries, PathsNameTheirLastElement) {
  MenuHost host;
  const char* path = "OVK_ContainerWindow3|columnLayout1|sphereBtn";
  // Both commands go in one run, and the Outcome carries the value of the last one, so o.value is
  // the visibility and not the result of the edit.
  Outcome o = host.mel.run(std::string("iconTextButton -e -l \"Path\" ") + path + ";" +
                           "control -q -vis " + path);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, I(1)));
  EXPECT_EQ(host.control("sphereBtn").label, "Path");
  // Comparing addresses proves that the path and the short name reach the same object and not two
  // equal ones.
  EXPECT_EQ(host.ui.findControl(path), &host.control("sphereBtn"));
  EXPECT_EQ(host.ui.findWindow("|OVK_ContainerWindow3"), &host.window("OVK_ContainerWindow3"));
  // The leading parts of this path exist, yet the lookup gives null because the last one does not;
  // it must not fall back to the parent.
  EXPECT_EQ(host.ui.findControl("OVK_ContainerWindow3|columnLayout1|nothing"), nullptr);
}

// A control goes into the current parent, which creating a window or layout moves to the new
// object and setParent moves explicitly.
TEST(MelUiCommands, ControlsAreMadeInTheCurrentParentWithUniqueNames) {
  UiModel ui;
  Interpreter mel(ui);
  // The current parent goes W, then L, where both buttons are made. The step to .. returns to W
  // for P, and setParent L goes back into the layout for C. The backquotes capture each button's
  // generated name, which is the only way the test can find them.
  Outcome o = mel.run(
      "window W; columnLayout L; string $a = `iconTextButton`; string $b = `iconTextButton -vis 0`;"
      "setParent ..; picture P; setParent L; symbolCheckBox C;");
  ASSERT_TRUE(o.ok) << o.message;
  // The variables outlive the run, so the generated names can be read back here. The assert above
  // must come first, because the pointers are dereferenced at once.
  std::string a = mel.variable("$a")->s, b = mel.variable("$b")->s;
  EXPECT_NE(a, b);
  // These two are asserts because the lines below dereference the results.
  ASSERT_NE(ui.findControl(a), nullptr);
  ASSERT_NE(ui.findControl(b), nullptr);
  EXPECT_TRUE(ui.findControl(a)->visible);
  EXPECT_FALSE(ui.findControl(b)->visible);
  EXPECT_EQ(ui.findControl(a)->parent, "L");
  EXPECT_EQ(ui.findControl("P")->parent, "W");
  EXPECT_EQ(ui.findControl("C")->parent, "L");
  std::vector<std::string> order;
  for (const Control* c : ui.controlsIn("W")) order.push_back(c->name);
  // The list follows creation order and not the tree: C is inside L but comes after P, because it
  // was made later. A walk of the tree would give L, a, b, C, P. The window itself is not in the
  // list.
  EXPECT_EQ(order, (std::vector<std::string>{"L", a, b, "P", "C"}));
}

// The expected text is a fragment of the message, so a row can leave out wording around the part
// that matters.
TEST(MelUiCommands, CreationErrorsNameTheProblem) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Flags take their values by count before object names are read. In "window -e -tlc 1 W" the W
  // is taken as the second coordinate and fails as an integer, whereas without it the flag is
  // simply one value short. Flag names appear in the message as they were typed, -height staying
  // -height and -h staying -h.
  const std::vector<Case> cases = {
      {"iconTextButton lonely", "no window to hold the control \"lonely\""},
      {"window W; iconTextButton B; picture B", "an object named \"B\" already exists"},
      {"window W; window W", "an object named \"W\" already exists"},
      {"window W; iconTextButton -p Nowhere B", "parent \"Nowhere\" not found"},
      {"window W; iconTextButton B; picture -e -vis 0 B",
       "\"B\" is a iconTextButton, not a picture"},
      {"window W; iconTextButton -foo 1 B", "invalid flag -foo for \"iconTextButton\""},
      {"window W; iconTextButton B -w", "flag -w of \"iconTextButton\" needs 1 value"},
      {"window W; iconTextButton -w wide B", "needs an integer, got \"wide\""},
      {"window -e -tlc 1", "flag -tlc of \"window\" needs 2 values"},
      {"window -e -tlc 1 W", "flag -tlc of \"window\" needs an integer, got \"W\""},
      {"window W; window -e -q -w W", "cannot edit and query at the same time"},
      {"window W; window -q W", "needs a flag saying what to query"},
      {"window W; deleteUI W; showWindow W", "window \"W\" not found"},
      {"deleteUI Nothing", "object \"Nothing\" not found"},
      {"control newOne", "\"control\" only edits and queries"},
      // A size below zero is refused, on a window as on a control, made or edited.
      {"window -w -2 W", "flag -w of \"window\" takes a size of 0 or more, got -2"},
      {"window W; window -e -height -1 W",
       "flag -height of \"window\" takes a size of 0 or more, got -1"},
      {"window -wh 10 -5 W", "flag -wh of \"window\" takes a size of 0 or more, got -5"},
      {"window W; columnLayout; iconTextButton -h -3 B",
       "flag -h of \"iconTextButton\" takes a size of 0 or more, got -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // A new model for each row is needed because nearly all of them reuse the name W, which would
    // otherwise fail as already existing.
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    EXPECT_FALSE(o.ok) << c.source;
    EXPECT_NE(o.message.find(c.message), std::string::npos) << c.source << " -> " << o.message;
  }
}

// Deleting a window must take its layouts and controls along, both from lookup by name and from
// the creation order list.
TEST(MelUiCommands, DeleteUIRemovesAWindowWithEverythingInIt) {
  MenuHost host;
  ASSERT_TRUE(host.mel.run("deleteUI OVK_ContainerWindow3").ok);
  EXPECT_EQ(host.ui.findWindow("OVK_ContainerWindow3"), nullptr);
  for (const char* gone : {"columnLayout1", "sphereBtn", "cubeBtn", "OVK_Container3SubMenuIcon"}) {
    EXPECT_EQ(host.ui.findControl(gone), nullptr) << gone;
    // A name left in creationOrder would refer to an object that is gone, so the count has to be 0
    // and not merely lower than before.
    EXPECT_EQ(std::count(host.ui.creationOrder.begin(), host.ui.creationOrder.end(), gone), 0)
        << gone;
  }
  // This control lives outside the deleted window, so it shows that the removal stops at the
  // window's own contents.
  EXPECT_NE(host.ui.findControl("OVKEditButton"), nullptr);
  ASSERT_TRUE(host.mel.run("deleteUI OVK_ContainerWindow2").ok);  // the current parent's window
  // The current parent is reset to an empty name, so that later controls are not placed in a
  // layout that no longer exists.
  EXPECT_EQ(host.ui.currentParent, "");
}

// The Outcome holds the bare message, while the output holds the same message with the error
// prefix, the line number and a newline.
TEST(MelUiCommands, FailedQueryReportsAnErrorAndNoValue) {
  MenuHost host;
  Outcome o = host.mel.run("iconTextButton -q -c noSuchButton");
  EXPECT_FALSE(o.ok);
  // A void value keeps a failed query apart from one that succeeded with 0 or an empty string.
  EXPECT_TRUE(o.value.isVoid());
  EXPECT_EQ(o.message, "iconTextButton \"noSuchButton\" not found");
  EXPECT_EQ(host.mel.output(), "// Error: line 1: iconTextButton \"noSuchButton\" not found\n");
}

// Each row sets variables and reads them back in one run, so the value compared is that of its
// last command.
TEST(MelOptionVar, SetQueryExistsRemove) {
  struct Case {
    const char* source;
    Value expected;
  };
  // The type follows the flag used: -iv with 2.9 stores the integer 2, dropping the fraction. One
  // command may set several variables, as with c and d. Repeating -sva for a name appends, so x
  // and then y give a two-element array. After -rm the variable reads as 0, just like one that was
  // not set.
  const std::vector<Case> cases = {
      {"optionVar -iv a 3; optionVar -q a", I(3)},
      {"optionVar -intValue a 2.9; optionVar -q a", I(2)},
      {"optionVar -fv b 1.5; optionVar -query b", F(1.5)},
      {"optionVar -sv c \"hello\"; optionVar -q c", S("hello")},
      {"optionVar -sv c \"x\" -iv d 4; optionVar -q d", I(4)},
      {"optionVar -iv e 1; optionVar -ex e", I(1)},
      {"optionVar -iv e 1; optionVar -rm e; optionVar -exists e", I(0)},
      {"optionVar -iv e 1; optionVar -remove e; optionVar -q e", I(0)},
      {"optionVar -sva l \"x\" -sva l \"y\"; optionVar -q l", SA({"x", "y"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": " << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected)) << c.source;
  }
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run("optionVar -iv delay 7").ok);
  // Reads the model directly, since option variables are held in the UiModel and not in the
  // interpreter. Looking the key up with at would throw if the set had not stored it.
  EXPECT_TRUE(sameValue(ui.optionVars.at("delay").value, I(7)));
}

// Print adds nothing of its own to a scalar, but writes a newline after each array element, the
// last one included.
TEST(MelCoreCommands, PrintWritesScalarsAndOneArrayElementPerLine) {
  struct Case {
    const char* source;
    const char* output;
  };
  // Three prints in a row give "a32.5": no separators, and 2.50 loses its trailing zero. The sum
  // 0.1 + 0.2 must print as 0.3, so floats are written with fewer digits than a double holds. The
  // row with \\n needs two levels of escaping, one for C++ and one for the script's own string.
  const std::vector<Case> cases = {
      {"print \"a\"; print 3; print 2.50", "a32.5"},
      {"print(1 + 2)", "3"},
      {"string $a[] = {\"x\", \"y\"}; print $a", "x\ny\n"},
      {"int $n[] = {1, 2, 3}; print $n", "1\n2\n3\n"},
      {"print (0.1 + 0.2)", "0.3"},
      {"print \"line\\n\"", "line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    std::string seen;
    // The callback receives the text in pieces and joins them, so seen must match the
    // interpreter's own buffer whatever the size of the pieces. It is set before the run in order
    // to miss nothing.
    mel.onOutput = [&seen](std::string_view t) { seen.append(t); };
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": " << o.message;
    EXPECT_EQ(mel.output(), c.output) << c.source;
    EXPECT_EQ(seen, c.output) << c.source;
  }
}

// Text given to eval runs in the same interpreter, so it can call procedures the host has already
// defined, and its last value becomes the value of eval.
TEST(MelCoreCommands, EvalRunsNestedAndReturnsItsValue) {
  MenuHost host;
  Outcome o = host.mel.run("eval \"OVK_Describe(\\\"s\\\", 2)\"");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, S("main:ss")));
  // The inner sum is the integer 42, and assigning it to a string variable turns it into "42". The
  // bare $r at the end makes that string the value of the run.
  o = host.mel.run("string $r = eval(\"1 + 41\"); $r");
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_TRUE(sameValue(o.value, S("42")));
}

// An error inside eval also stops the script around it, but must be written once and not again by
// the outer command.
TEST(MelCoreCommands, EvalErrorFailsTheOuterCommandAndIsReportedOnce) {
  MenuHost host;
  Outcome o = host.mel.run("$before = 1;\neval \"fooBar\";\n$after = 1;");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.line, 2);
  EXPECT_EQ(o.message, "unknown command \"fooBar\"");
  EXPECT_EQ(host.mel.output(), "// Error: line 1: unknown command \"fooBar\"\n");
  EXPECT_NE(host.mel.variable("$before"), nullptr);
  // A null variable shows that the third line did not run, whereas $before keeps the effect of the
  // line that ran before the failure.
  EXPECT_EQ(host.mel.variable("$after"), nullptr);
}

TEST(MelCoreCommands, SizeOfArraysAndStrings) {
  struct Case {
    const char* source;
    long long size;
  };
  // Assigning to index 4 of an empty array grows it to 5 elements, which is why its size is 5 and
  // not 1. For a string the size is its length. The braces row uses command syntax, without
  // parentheses.
  const std::vector<Case> cases = {
      {"size($gOVK_main)", 2},
      {"size(\"hello\")", 5},
      {"string $e[]; size($e)", 0},
      {"size {1, 2, 3}", 3},
      {"int $a[]; $a[4] = 1; size($a)", 5},
  };
  // The host is shared because the first row reads a variable that its scripts set up. The
  // declared names differ from row to row, since variables persist between runs.
  MenuHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Outcome o = host.mel.run(c.source);
    ASSERT_TRUE(o.ok) << c.source << ": " << o.message;
    EXPECT_TRUE(sameValue(o.value, I(c.size))) << c.source;
  }
  // A plain number has no size, so this is an error and not 1.
  EXPECT_FALSE(host.mel.run("size(3)").ok);
}

// Like QueryCase, but the source may hold several statements; the expected value is that of the
// last, which is how an array filled by an earlier call gets inspected.
struct LibraryCase {
  const char* source;
  Value expected;
};

// Functions such as tokenize and clear change the array variable passed to them, so the table
// checks both the value they return and, with a trailing $p or $a, what they left in the variable.
// Tokenize returns the number of parts: "a|b||c" gives 3, because neighbouring separators make no
// empty part. It also replaces old contents, so an empty text leaves an empty array.
TEST(MelLibrary, StringAndArrayFunctionsGiveWhatTheHostGives) {
  // In these patterns the bar is an ordinary character. "^.*|" therefore runs greedily to the last
  // bar, and "|group1|pCube1" becomes "pCube1". Substitute replaces the first match only, "foo"
  // giving "f0o", whereas substituteAllString takes plain text from left to right without overlap:
  // "aaa" with "aa" to "b" gives "ba". An empty search text changes nothing. Gmatch must cover the
  // whole string, strcmp gives just -1, 0 or 1 in these rows, and sort puts capitals first. Mag of
  // (1, 2, 2) is the root of 9, so 3.
  const std::vector<LibraryCase> cases = {
      {"string $p[]; tokenize(\"a|b||c\", \"|\", $p)", I(3)},
      {"string $p[]; tokenize(\"a|b||c\", \"|\", $p); $p", SA({"a", "b", "c"})},
      {"string $p[]; tokenize \"  one two\\tthree \" $p; $p", SA({"one", "two", "three"})},
      {"string $p[]; tokenize(\"x_y.z\", \"._\", $p); $p", SA({"x", "y", "z"})},
      {"string $p[] = {\"old\"}; tokenize(\"\", \"|\", $p); $p", SA({})},
      {"proc int count(string $s) { string $w[]; return `tokenize $s $w`; } count(\"a b c d\")",
       I(4)},
      {"string $a[] = {\"x\"}; clear($a); size($a)", I(0)},
      {"int $a[] = {1, 2}; clear $a; $a", IA({})},
      {"substitute \"o\" \"foo\" \"0\"", S("f0o")},
      {"substitute(\"^.*|\", \"|group1|pCube1\", \"\")", S("pCube1")},
      {"substitute(\"[0-9]+$\", \"pCube12\", \"\")", S("pCube")},
      {"substitute(\"x\", \"abc\", \"y\")", S("abc")},
      {"substitute(\"(ab)+\", \"xababy\", \"-\")", S("x-y")},
      {"match \"[0-9]+\" \"pCube12Shape\"", S("12")},
      {"match(\"[^|]*$\", \"|a|b|leaf\")", S("leaf")},
      {"match(\"^p.*e\", \"pCubeShape\")", S("pCubeShape")},
      {"match(\"b?c\", \"ac\")", S("c")},
      {"match(\"\\\\.\", \"a.b\")", S(".")},
      {"match(\"\\\\d\\\\d\", \"v12\")", S("12")},
      {"match(\"z\", \"abc\")", S("")},
      {"substituteAllString(\"a.b.c\", \".\", \"_\")", S("a_b_c")},
      {"substituteAllString(\"aaa\", \"aa\", \"b\")", S("ba")},
      {"substituteAllString(\"abc\", \"\", \"x\")", S("abc")},
      {"gmatch \"pCube1\" \"pCube*\"", I(1)},
      {"gmatch(\"pCube1\", \"*Sphere*\")", I(0)},
      {"gmatch(\"ab\", \"a?\")", I(1)},
      {"gmatch(\"a7\", \"a[0-9]\")", I(1)},
      {"gmatch(\"ax\", \"a[!x]\")", I(0)},
      {"gmatch(\"a*\", \"a\\\\*\")", I(1)},
      {"gmatch(\"\", \"*\")", I(1)},
      {"strcmp(\"abc\", \"abc\")", I(0)},
      {"strcmp(\"abc\", \"abd\")", I(-1)},
      {"strcmp(\"b\", \"a\")", I(1)},
      {"toupper \"pCube1\"", S("PCUBE1")},
      {"tolower(\"MiXeD 1\")", S("mixed 1")},
      {"startsWith(\"OVK_main\", \"OVK_\")", I(1)},
      {"startsWith(\"OV\", \"OVK_\")", I(0)},
      {"endsWith(\"menu.mel\", \".mel\")", I(1)},
      {"endsWith(\"mel\", \".mel\")", I(0)},
      {"stringArrayRemove({\"b\"}, {\"a\", \"b\", \"c\", \"b\"})", SA({"a", "c"})},
      {"stringArrayContains(\"b\", {\"a\", \"b\"})", I(1)},
      {"stringArrayContains(\"z\", {\"a\", \"b\"})", I(0)},
      {"stringArrayToString({\"a\", \"b\", \"c\"}, \", \")", S("a, b, c")},
      {"string $e[]; stringArrayToString($e, \"-\")", S("")},
      {"stringToStringArray(\"a,b,,c\", \",\")", SA({"a", "b", "c"})},
      {"sort({\"pear\", \"Apple\", \"fig\"})", SA({"Apple", "fig", "pear"})},
      {"sort({3, 1, 2})", IA({1, 2, 3})},
      {"sort({2.5, -1.0})", FA({-1.0, 2.5})},
      {"mag(<<1, 2, 2>>)", F(3)},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
  }
}

// Messages are compared whole, so any change to their wording has to be made here too.
TEST(MelLibrary, BadArgumentsAndPatternsAreErrorsThatNameThem) {
  // The rows separate the wrong number of arguments, the wrong type, and a last argument that is
  // not a variable: tokenize must write its parts somewhere, so a literal array is refused
  // although its type fits. Pattern errors quote the whole pattern and then the cause. The message
  // of the error command is its text alone, with no prefix.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"string $p[]; tokenize(\"a\", \"b\", \"c\", $p)",
       "\"tokenize\" takes 2 or 3 arguments, got 4"},
      {"string $s; tokenize(\"a b\", $s)",
       "the last argument of \"tokenize\" must be a string array, not string"},
      {"string $p[]; tokenize(\"a b\", {\"x\"})",
       "the last argument of \"tokenize\" must be an array variable"},
      {"string $s; clear($s)", "\"clear\" needs an array, not string"},
      {"match(\"(a\", \"a\")", "regular expression \"(a\": '(' without ')'"},
      {"match(\"a)\", \"a\")", "regular expression \"a)\": ')' without '('"},
      {"match(\"[a\", \"a\")", "regular expression \"[a\": '[' without ']'"},
      {"match(\"*a\", \"a\")", "regular expression \"*a\": nothing to repeat before '*'"},
      {"match(\"[z-a]\", \"a\")", "regular expression \"[z-a]\": the range z-a is backwards"},
      {"stringArrayContains(\"a\", \"a\")",
       "argument 2 of \"stringArrayContains\" must be a string array, not string"},
      {"toupper({\"a\"})", "argument 1 of \"toupper\" must be a string, not string[]"},
      {"strcmp -x \"a\" \"b\"", "invalid flag -x for \"strcmp\""},
      {"sort(\"abc\")", "\"sort\" needs an array, not string"},
      {"mag({1, 2})", "\"mag\" needs a vector: cannot convert int[] to vector"},
      {"error \"No selection\"", "No selection"},
      {"error(\"a\", \"b\")", "\"error\" takes 1 argument, got 2"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
  }
}

// Eight starred groups can share the run of a's in a vast number of ways, and since no b follows,
// a backtracking matcher would try them all before giving up. Matching has to count towards the
// interpreter's work limit, or this call would run on far too long.
TEST(MelLibrary, ABacktrackingPatternEndsAtTheWorkLimit) {
  UiModel ui;
  Interpreter mel(ui);
  // Allows 1,048,576 units of work, set before the run so that it applies to the whole script.
  mel.limits.maxWork = 1 << 20;
  Outcome o = mel.run(
      "string $s = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\";"
      " match(\"a*a*a*a*a*a*a*a*b\", $s)");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "work limit exceeded");
}

// A warning lets the script go on and the run succeed, while an error stops it at once, so "never"
// is not printed.
TEST(MelLibrary, ErrorAndWarningWriteTheHostsMessages) {
  struct Case {
    const char* source;
    bool ok;
    const char* output;
  };
  const std::vector<Case> cases = {
      {"warning \"Nothing selected\"", true, "// Warning: Nothing selected\n"},
      {"print 1;\nwarning -showLineNumber true \"careful\"", true,
       "1// Warning: line 2: careful\n"},
      {"warning(\"w\"); print \"goes on\"", true, "// Warning: w\ngoes on"},
      {"print 1;\nerror \"Select a mesh\"; print \"never\"", false,
       "1// Error: line 2: Select a mesh\n"},
      {"proc check() { error \"in proc\"; }\ncheck();", false, "// Error: line 1: in proc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    EXPECT_EQ(mel.run(c.source).ok, c.ok);
    EXPECT_EQ(mel.output(), c.output);
  }
}

// No person is there to press a button, so a dialog takes the next scripted answer if there is
// one. Without one it gives the default button from -db, and without that the dismiss string,
// which is "dismiss" unless -ds sets another.
TEST(MelDialogs, NobodyAnswersSoTheyGiveTheDefaultButtonOrTheScriptedAnswer) {
  struct Case {
    const char* source;
    std::vector<DialogAnswer> scripted;
    Value expected;
  };
  // The dismiss string is accepted as a scripted answer although it is no button, and a dialog
  // made without -b accepts "Confirm". An answer to promptDialog may also bring typed text, marked
  // by true in its last member; a later promptDialog -q -text then returns it. With no answer
  // scripted, that query gives the text the dialog was opened with.
  const std::vector<Case> cases = {
      {"confirmDialog -t \"Delete\" -m \"Sure?\" -b \"Yes\" -b \"No\" -db \"Yes\" -cb \"No\" -ds "
       "\"No\"",
       {},
       S("Yes")},
      {"confirmDialog -m \"Sure?\" -b \"Yes\" -b \"No\"", {}, S("dismiss")},
      {"confirmDialog -m \"Sure?\" -b \"Yes\" -b \"No\" -ds \"closed\"", {}, S("closed")},
      {"confirmDialog -m \"Sure?\" -b \"Yes\" -b \"No\" -db \"Yes\"", {{"No", "", false}}, S("No")},
      {"confirmDialog -m \"Sure?\" -b \"Yes\" -ds \"gone\"", {{"gone", "", false}}, S("gone")},
      {"confirmDialog -m \"Info\"", {{"Confirm", "", false}}, S("Confirm")},
      {"promptDialog -t \"Name\" -m \"Menu name:\" -tx \"main\" -b \"OK\" -b \"Cancel\" -db \"OK\"",
       {},
       S("OK")},
      {"promptDialog -m \"Name:\" -tx \"main\" -b \"OK\" -db \"OK\"; promptDialog -q -tx",
       {},
       S("main")},
      {"promptDialog -m \"Name:\" -tx \"main\" -b \"OK\" -b \"Cancel\"; promptDialog -q -text",
       {{"OK", "sub", true}},
       S("sub")},
      {"string $r = `promptDialog -m \"Name:\" -b \"OK\" -b \"Cancel\" -db \"OK\"`;"
       " if ($r == \"OK\") $r = `promptDialog -q -text`; $r",
       {{"OK", "typed", true}},
       S("typed")},
      // one scripted answer, for the first dialog only
      {"confirmDialog -b A -b B -db A; confirmDialog -b A -b B -db A", {{"B", "", false}}, S("A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    // The answers must be in place before the run, because each dialog takes its own as it opens.
    // In the last row the first dialog uses up "B", so the second falls back to its default and
    // the run gives "A".
    ui.dialogs.answers.assign(c.scripted.begin(), c.scripted.end());
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
  }
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(
      mel.run("confirmDialog -t \"Delete\" -m \"Sure?\" -b \"Yes\" -b \"No\" -db \"No\"").ok);
  // The size is asserted because the first element is read right after it. One dialog must leave
  // one record.
  ASSERT_EQ(ui.dialogs.shown.size(), 1u);
  const ShownDialog& d = ui.dialogs.shown[0];
  EXPECT_EQ(d.command, "confirmDialog");
  EXPECT_EQ(d.title, "Delete");
  EXPECT_EQ(d.message, "Sure?");
  EXPECT_EQ(d.buttons, (std::vector<std::string>{"Yes", "No"}));
  // The record keeps the answer given as well as the question. Here it is "No", from -db, as
  // nothing was scripted.
  EXPECT_EQ(d.answer, "No");
}

// A scripted answer that the dialog does not offer is an error and is not swapped for the default,
// so a misspelt answer in a test shows up.
TEST(MelDialogs, AnAnswerThatIsNoneOfTheButtonsOrABadFlagIsAnError) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"confirmDialog -b Yes -b No",
       "the answer scripted for this confirmDialog, \"Maybe\", is none of its buttons (\"Yes\", "
       "\"No\", "
       "or the dismiss string \"dismiss\")"},
      {"confirmDialog -tx \"a\"", "invalid flag -tx for \"confirmDialog\""},
      {"confirmDialog -q -m", "flag -m of \"confirmDialog\" can only be used in create mode"},
      {"confirmDialog -m \"a\" extra", "\"confirmDialog\" takes no objects, got 1"},
      {"promptDialog -zz 1", "invalid flag -zz for \"promptDialog\""},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    UiModel ui;
    Interpreter mel(ui);
    // The same unsuitable answer is queued for each row, yet only the first row complains of it.
    // The others must report their flag or argument error, which shows that these are checked
    // before the answer is.
    ui.dialogs.answers.push_back({"Maybe", "", false});
    Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
  }
}

// In lenient mode an unknown command gives an empty value and one warning per command name, so a
// script written for a fuller host can still run.
TEST(MelLenient, AnUnknownCommandIsWarnedOfOnceAndGivesAnEmptyValue) {
  struct Case {
    const char* source;
    Value expected;
    const char* output;
  };
  // Shared by the rows that use this command. Because the output is compared whole, a second
  // warning for the same name would fail the row that calls it four times.
  const char* const kListWarning =
      "// Warning: line 1: unknown command \"listRelatives\" skipped: it gives an empty value "
      "(lenient mode)\n";
  // The empty value takes the form its place asks for: an array of size 0, the string "", the
  // number 0, false in a condition, or no turns in a for-in loop. So "$f + 1" gives 1.0 and "$s +
  // \"!\"" gives "!". Stored into an array element it still makes an element, hence one empty
  // string and not an empty array. Printing it writes nothing.
  const std::vector<Case> cases = {
      {"xform -t 1 2 3 pCube1; print \"on\"", Value(),
       "// Warning: line 1: unknown command \"xform\" skipped: it gives an empty value (lenient "
       "mode)\non"},
      {"string $sel[] = `listRelatives -c`; size($sel)", I(0), kListWarning},
      {"$sel = `listRelatives -c`; size($sel)", I(0), kListWarning},
      {"string $s = `listRelatives`; $s + \"!\"", S("!"), kListWarning},
      {"float $f = `listRelatives`; $f + 1", F(1), kListWarning},
      {"int $n = 0; for ($o in `listRelatives -c`) $n++; $n", I(0), kListWarning},
      {"if (`listRelatives`) $r = 1; else $r = 2; $r", I(2), kListWarning},
      {"listRelatives; listRelatives(); `listRelatives`; $x = `listRelatives` + 1", I(1),
       kListWarning},
      {"string $a[]; $a[0] = `listRelatives`; $a", SA({""}), kListWarning},
      {"proc string name() { return `listRelatives`; } name()", S(""), kListWarning},
      {"print `listRelatives`; size(`listRelatives`)", I(0), kListWarning},
      {"studioTool(1, \"a\") + 2", I(2),
       "// Warning: line 1: unknown command \"studioTool\" skipped: it gives an empty value "
       "(lenient mode)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    UiModel ui;
    Interpreter mel(ui);
    mel.lenient = true;
    Outcome o = mel.run(c.source);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
    EXPECT_EQ(mel.output(), c.output);
  }
  UiModel ui;
  Interpreter mel(ui);
  Outcome o = mel.run("listRelatives -c");  // not lenient: an error, as before
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "unknown command \"listRelatives\"");
  // The mode can be switched on an interpreter already in use. It covers only names that are not
  // commands at all.
  mel.lenient = true;
  o = mel.run("window -e -w 3 Nope");  // a known command's own errors stay errors
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "window \"Nope\" not found");
}

// Follows a host command from definition to removal, then checks its rank against the built-in
// commands and what happens when it throws.
TEST(MelCoreCommands, HostCommandsComeAndGo) {
  UiModel ui;
  Interpreter mel(ui);
  EXPECT_TRUE(mel.hasCommand("window"));
  EXPECT_TRUE(mel.hasCommand("tokenize"));  // fills its last argument: the evaluator's help
  EXPECT_TRUE(mel.hasCommand("confirmDialog"));
  EXPECT_FALSE(mel.hasCommand("hostThing"));
  // The handler gets its arguments unparsed: for "hostThing a -b 3" the flag counts like the rest,
  // and the result is 3.
  mel.defineCommand("hostThing", [](Invocation& inv) {
    return Value::makeInt(static_cast<long long>(inv.args.size()));
  });
  EXPECT_TRUE(mel.hasCommand("hostThing"));
  EXPECT_TRUE(sameValue(mel.run("hostThing a -b 3").value, I(3)));
  mel.removeCommand("hostThing");
  EXPECT_FALSE(mel.hasCommand("hostThing"));
  // After removal the name must fail to run as well as be absent from hasCommand.
  EXPECT_FALSE(mel.run("hostThing").ok);
  // Defining a host command under a built-in name is accepted but has no effect on the run below,
  // which still gives the integer 0 and not this string.
  mel.defineCommand("window", [](Invocation&) { return Value::makeString("not built in"); });
  EXPECT_TRUE(sameValue(mel.run("window -ex nothing").value, I(0)));  // built-in wins
  // The return type has to be written out, because a body that only throws would be deduced as
  // returning void and would not fit a handler that gives a Value.
  mel.defineCommand("throws", [](Invocation&) -> Value { throw std::runtime_error("host broke"); });
  Outcome o = mel.run("throws");
  EXPECT_FALSE(o.ok);
  // A C++ exception from a handler must not escape from run; it becomes a failed Outcome whose
  // message contains the exception's text.
  EXPECT_NE(o.message.find("host broke"), std::string::npos);
}

}  // namespace
}  // namespace halodeck::mel::testing

namespace halodeck::mel::testing {
namespace {

// A window with one of each of the host's plain controls, layouts and menus.
const char* const kControlsScript = R"MEL(
window -menuBar true -wh 300 200 Settings;
menu -label "File" FileMenu;
  menuItem -label "Save" -command "print save" SaveItem;
  menuItem -divider true Rule;
  menuItem -label "Recent" -subMenu true RecentMenu;
    menuItem -label "one.mel" OneItem;
  setParent -menu ..;
  menuItem -label "Grid" -checkBox true GridItem;
menu -label "Help" -helpMenu true HelpMenu;
formLayout -nd 100 Form;
  frameLayout -label "Object" -collapsable true -mw 2 -mh 3 Frame;
    columnLayout -adj true Column;
      rowLayout -nc 3 -cw3 60 80 40 -cl3 "right" "left" "center" -ct3 "right" "both" "left" -co3 2 4 6 -ad3 2 Row;
        text -label "Name" -align "right" NameLabel;
        textField -text "crate" -cc "print #1" NameField;
        button -label "Go" -c "print go" GoButton;
      setParent ..;
      checkBox -label "Snap" -value true -onc "print on" SnapBox;
      intField -value 7 -min 1 -max 10 CountField;
      floatField -value 0.5 -pre 2 ScaleField;
      separator -style "double" -hr true Rule2;
      optionMenu -label "Axis" -cc "print #1" AxisMenu;
        menuItem -label "X" AxisX;
        menuItem -label "Y" AxisY;
      optionMenuGrp -label "Mode" -cw2 40 80 ModeGroup;
        menuItem -label "Fast";
        menuItem -label "Fine";
    setParent ..;
  setParent ..;
  tabLayout Tabs;
    rowColumnLayout -nc 2 -cw 1 50 -cw 2 70 -rh 1 30 First;
    setParent ..;
    scrollLayout -cr true Second;
    setParent ..;
  tabLayout -e -tl First "One" -tl Second "Two" -sti 2 Tabs;
  setParent ..;
  menuBarLayout Bar;
    menu -label "Edit" EditMenu;
    columnLayout InBar;
    setParent ..;
  setParent ..;
  popupMenu -button 3 -p GoButton GoPopup;
    menuItem -label "Again" AgainItem;
)MEL";

// The script is run once and the rows only read, so they can share its result. A bare setParent
// and setParent -q count as reads here, since neither moves the current parent.
TEST(MelUiControls, EachQueryGivesWhatTheHostGives) {
  // Counts follow direct children only. Column has 7: Row, SnapBox, CountField, ScaleField, Rule2,
  // AxisMenu and ModeGroup; the three controls inside Row are not added. FileMenu has 4 items,
  // since OneItem belongs to RecentMenu. Menus and child layouts are listed apart, so Bar gives
  // EditMenu for -ma and InBar for -ca. The script's setParent steps end in Form, while the
  // current menu is tracked separately and ends as GoPopup.
  const std::vector<QueryCase> cases = {
      {"button -q -l GoButton", S("Go")},
      {"button -q -c GoButton", S("print go")},
      {"button -ex GoButton", I(1)},
      {"button -ex NameLabel", I(0)},
      {"button -q -npm GoButton", I(1)},
      {"button -q -pma GoButton", SA({"GoPopup"})},
      {"text -q -l NameLabel", S("Name")},
      {"text -q -al NameLabel", S("right")},
      {"textField -q -tx NameField", S("crate")},
      {"textField -q -text NameField", S("crate")},
      {"checkBox -q -v SnapBox", I(1)},
      {"checkBox -q -l SnapBox", S("Snap")},
      {"intField -q -v CountField", I(7)},
      {"intField -q -max CountField", I(10)},
      {"floatField -q -v ScaleField", F(0.5)},
      {"floatField -q -pre ScaleField", I(2)},
      {"separator -q -st Rule2", S("double")},
      {"separator -q -hr Rule2", I(1)},
      {"optionMenu -q -v AxisMenu", S("X")},
      {"optionMenu -q -sl AxisMenu", I(1)},
      {"optionMenu -q -ni AxisMenu", I(2)},
      {"optionMenu -q -ils AxisMenu", SA({"AxisX", "AxisY"})},
      {"optionMenu -q -ill AxisMenu", SA({"AxisMenu|AxisX", "AxisMenu|AxisY"})},
      {"optionMenu -q -l AxisMenu", S("Axis")},
      {"optionMenuGrp -q -v ModeGroup", S("Fast")},
      {"optionMenuGrp -q -ni ModeGroup", I(2)},
      {"rowLayout -q -nc Row", I(3)},
      {"rowLayout -q -nch Row", I(3)},
      {"rowLayout -q -ca Row", SA({"NameLabel", "NameField", "GoButton"})},
      {"columnLayout -q -nch Column", I(7)},
      {"formLayout -q -ca Form", SA({"Frame", "Tabs", "Bar"})},
      {"frameLayout -q -l Frame", S("Object")},
      {"frameLayout -q -cll Frame", I(1)},
      {"frameLayout -q -cl Frame", I(0)},
      {"frameLayout -q -mw Frame", I(2)},
      {"frameLayout -q -ca Frame", SA({"Column"})},
      {"tabLayout -q -tl Tabs", SA({"One", "Two"})},
      {"tabLayout -q -st Tabs", S("Second")},
      {"tabLayout -q -sti Tabs", I(2)},
      {"tabLayout -q -nch Tabs", I(2)},
      {"rowColumnLayout -q -nc First", I(2)},
      {"scrollLayout -q -cr Second", I(1)},
      {"menuBarLayout -q -ma Bar", SA({"EditMenu"})},
      {"menuBarLayout -q -nm Bar", I(1)},
      {"menuBarLayout -q -ca Bar", SA({"InBar"})},
      {"menu -q -l FileMenu", S("File")},
      {"menu -q -ia FileMenu", SA({"SaveItem", "Rule", "RecentMenu", "GridItem"})},
      {"menu -q -ni FileMenu", I(4)},
      {"menu -q -hm HelpMenu", I(1)},
      {"menu -ex FileMenu", I(1)},
      {"menu -ex SaveItem", I(0)},
      {"menuItem -q -l SaveItem", S("Save")},
      {"menuItem -q -c SaveItem", S("print save")},
      {"menuItem -q -d Rule", I(1)},
      {"menuItem -q -sm RecentMenu", I(1)},
      {"menuItem -q -cb GridItem", I(1)},
      {"menuItem -q -icb GridItem", I(1)},
      {"menuItem -q -icb SaveItem", I(0)},
      {"menuItem -ex OneItem", I(1)},
      {"popupMenu -q -b GoPopup", I(3)},
      {"popupMenu -q -ia GoPopup", SA({"AgainItem"})},
      {"control -q -vis NameField", I(1)},
      {"setParent -q", S("Settings|Form")},  // the whole path, as the host gives it
      {"setParent", S("Form")},
      {"setParent -q -menu", S("GoPopup")},
      {"setParent -q -m", S("GoPopup")},
  };
  UiModel ui;
  Interpreter mel(ui);
  // If the set-up fails, each row below would fail for the same reason, so the test stops here and
  // shows the interpreter's output.
  ASSERT_TRUE(mel.run(kControlsScript).ok) << mel.output();
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    Outcome o = mel.run(c.query);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
  }
  // Where they went in the model.
  EXPECT_EQ(ui.findControl("FileMenu")->parent, "Settings");
  // An item made with -subMenu true becomes the current menu, so OneItem lands inside it until
  // setParent -menu .. steps back out to FileMenu for GridItem.
  EXPECT_EQ(ui.findControl("OneItem")->parent, "RecentMenu");
  EXPECT_EQ(ui.findControl("GridItem")->parent, "FileMenu");
  EXPECT_EQ(ui.findControl("EditMenu")->parent, "Bar");
  // A popup menu hangs from the control named by -p, so its parent can be a button and not only a
  // window or layout.
  EXPECT_EQ(ui.findControl("GoPopup")->parent, "GoButton");
  EXPECT_EQ(ui.findControl("AxisY")->parent, "AxisMenu");
  const Control& row = *ui.findControl("Row");
  EXPECT_EQ(row.adjustableColumn, 2);
  // Columns are numbered from 1, so at(3) is the last of the three. The values come from the
  // matching place in the row's flags: -cw3 60 80 40 gives column 2 the size 80, and -co3 2 4 6
  // gives column 3 the offset 6.
  ASSERT_EQ(row.columns.size(), 3u);
  EXPECT_EQ(row.columns.at(2).size, 80);
  EXPECT_EQ(row.columns.at(3).align, "center");
  EXPECT_EQ(row.columns.at(2).attach, "both");
  EXPECT_EQ(row.columns.at(3).offset, 6);
}

// Each row makes one edit and then reads it back with a separate run, often through a different
// flag from the one that was set.
TEST(MelUiControls, EditsChangeWhatQueriesGive) {
  struct Case {
    const char* edit;
    const char* query;
    Value expected;
  };
  // The label and the index of an optionMenu are two views of one selection, so setting "Y" reads
  // back as 2 and setting 2 reads back as "Y". Inserting "es" with the cursor untouched turns
  // "crate" into "cratees". For menuItem -ia an empty name means first place, and otherwise the
  // new item follows the one named. The -mi position counts from 0, unlike tab and item numbers,
  // which start at 1. Deleting FileMenu also removes OneItem, two levels down.
  const std::vector<Case> cases = {
      {"textField -e -tx \"box\" NameField", "textField -q -tx NameField", S("box")},
      {"textField -e -it \"es\" NameField", "textField -q -tx NameField", S("cratees")},
      {"checkBox -e -v off SnapBox", "checkBox -q -v SnapBox", I(0)},
      {"intField -e -v 3 CountField", "intField -q -v CountField", I(3)},
      {"floatField -e -v 2.25 ScaleField", "floatField -q -v ScaleField", F(2.25)},
      {"optionMenu -e -v \"Y\" AxisMenu", "optionMenu -q -sl AxisMenu", I(2)},
      {"optionMenu -e -sl 2 AxisMenu", "optionMenu -q -v AxisMenu", S("Y")},
      {"optionMenuGrp -e -sl 2 ModeGroup", "optionMenuGrp -q -v ModeGroup", S("Fine")},
      {"button -e -l \"Run\" GoButton", "button -q -l GoButton", S("Run")},
      {"text -e -l \"Title\" NameLabel", "text -q -label NameLabel", S("Title")},
      {"frameLayout -e -cl true Frame", "frameLayout -q -collapse Frame", I(1)},
      {"tabLayout -e -st First Tabs", "tabLayout -q -sti Tabs", I(1)},
      {"tabLayout -e -tli 1 \"Uno\" Tabs", "tabLayout -q -tl Tabs", SA({"Uno", "Two"})},
      {"menu -e -dai FileMenu", "menu -q -ni FileMenu", I(0)},
      {"menu -e -l \"Files\" FileMenu", "menu -q -l FileMenu", S("Files")},
      {"menuItem -e -cb false GridItem", "menuItem -q -cb GridItem", I(0)},
      {"menuItem -e -l \"Write\" SaveItem", "menuItem -q -l SaveItem", S("Write")},
      {"menuItem -ia \"\" -l \"New\" -p FileMenu NewItem", "menu -q -ia FileMenu",
       SA({"NewItem", "SaveItem", "Rule", "RecentMenu", "GridItem"})},
      {"menuItem -ia SaveItem -l \"Open\" -p FileMenu OpenItem", "menu -q -ia FileMenu",
       SA({"SaveItem", "OpenItem", "Rule", "RecentMenu", "GridItem"})},
      {"setParent -m FileMenu; menuItem Last", "menu -q -ia FileMenu",
       SA({"SaveItem", "Rule", "RecentMenu", "GridItem", "Last"})},
      {"setParent -m RecentMenu; menuItem Two", "setParent -q -m", S("RecentMenu")},
      {"setParent -m RecentMenu; setParent -m ..", "setParent -q -m", S("FileMenu")},
      {"deleteUI -menuItem SaveItem", "menu -q -ia FileMenu",
       SA({"Rule", "RecentMenu", "GridItem"})},
      {"deleteUI -menu HelpMenu", "menu -ex HelpMenu", I(0)},
      {"deleteUI -menu FileMenu", "menuItem -ex OneItem", I(0)},
      {"menuBarLayout -e -mi EditMenu 0 Bar; menu -p Bar Second2; menuBarLayout -e -mi Second2 0 "
       "Bar",
       "menuBarLayout -q -ma Bar", SA({"Second2", "EditMenu"})},
      {"windowPref -enableAll false", "windowPref -q -enableAll", I(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    UiModel ui;
    Interpreter mel(ui);
    // The whole window is built anew for each row, because the expected lists assume the script's
    // original items and order.
    ASSERT_TRUE(mel.run(kControlsScript).ok) << mel.output();
    Outcome e = mel.run(c.edit);
    ASSERT_TRUE(e.ok) << e.message;
    Outcome o = mel.run(c.query);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
  }
}

// Covers objects put where they cannot go, names that do not exist, and numbers or words outside
// their range, with each message compared whole.
TEST(MelUiControls, MistakesAreRefusedWithAMessageThatNamesThem) {
  // Unlike the size errors in the creation tests, many of these messages give a flag's long name
  // even when the short one was typed: -ia is reported as -insertAfter and -cw as -columnWidth.
  // The first row also shows that an unnamed menu has its generated name, menu1, before it is
  // refused.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"window Plain; menu -label \"File\"",
       "window \"Plain\" has no menu bar for the menu \"menu1\": make the window with -menuBar "
       "true"},
      {"menu -label \"File\" Lost", "no window to hold the menu \"Lost\""},
      {"window Plain; columnLayout C; menu -p C M",
       "parent \"C\" of the menu \"M\" is a columnLayout, not a window or menuBarLayout"},
      {"menuItem -label \"Lost\" Item",
       "no menu to hold the menu item \"Item\": make a menu first"},
      {"window -mb 1 W; menu M; menuItem -p Nowhere I",
       "menu \"Nowhere\" not found for the menu item \"I\""},
      {"window W; columnLayout C; button B; menuItem -p B I",
       "\"B\" is a button, which holds no menu items"},
      {"window -mb 1 W; menu M; menuItem A; menuItem -ia Z B",
       "flag -insertAfter of \"menuItem\": \"Z\" is not an item of \"M\""},
      {"popupMenu P", "no control or layout to hold the popup menu \"P\""},
      {"window W; columnLayout C; optionMenu O; menuItem -l \"a\"; optionMenu -e -v \"b\" O",
       "optionMenu \"O\" has no item labelled \"b\""},
      {"window W; columnLayout C; optionMenu O; menuItem -l \"a\"; optionMenu -e -sl 2 O",
       "optionMenu \"O\" has 1 item, so -select 2 is out of range"},
      {"window W; rowLayout -cw 0 10 R",
       "flag -columnWidth: column and row numbers run from 1 to 1000, got 0"},
      {"window W; rowLayout -cl2 \"left\" \"middle\" R",
       "flag -columnAlign2 needs one of left, center, right, got \"middle\""},
      {"window W; rowLayout -cat 1 \"top\" 0 R",
       "flag -columnAttach needs one of left, right, both, got \"top\""},
      {"window W; rowColumnLayout -nc 0 G", "flag -numberOfColumns needs a number from 1, got 0"},
      {"window W; tabLayout T; tabLayout -e -tl Nobody \"x\" T",
       "flag -tabLabel of \"tabLayout\": \"Nobody\" is not a child of \"T\""},
      {"window W; tabLayout T; columnLayout A; setParent ..; tabLayout -e -sti 3 T",
       "flag -selectTabIndex of \"tabLayout\": \"T\" has 1 tab, so tab 3 is out of range"},
      {"window W; menuBarLayout B; menuBarLayout -e -mi Nope 0 B",
       "flag -menuIndex of \"menuBarLayout\": \"Nope\" is not a menu of \"B\""},
      {"window W; columnLayout C; setParent -menu C", "\"C\" is a columnLayout, not a menu"},
      {"setParent -menu Nothing", "menu \"Nothing\" not found"},
      {"window W; columnLayout C; button B; deleteUI -menu B", "menu \"B\" not found"},
      {"window -mb 1 W; menu M; deleteUI -menuItem M", "menu item \"M\" not found"},
      {"window W; columnLayout C; button B; checkBox -q -v B", "\"B\" is a button, not a checkBox"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    UiModel ui;
    Interpreter mel(ui);
    Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
  }
  // A refused item leaves nothing behind.
  UiModel ui;
  Interpreter mel(ui);
  // The item's name is valid and its menu exists; only the -ia target is wrong, so the failure
  // comes from placing the item and not from making it.
  EXPECT_FALSE(mel.run("window -mb 1 W; menu M; menuItem -ia Z B").ok);
  EXPECT_EQ(ui.findControl("B"), nullptr);
}

// These commands stand in for a person at the window: they change the value as a click or typing
// would, and then run the callback, with #1 replaced by the new value.
TEST(MelUiControls, SimClickAndSimSetValueActAsAPersonAndRunTheCallbacks) {
  struct Case {
    const char* action;
    const char* output;  // what the callbacks printed
    const char* query;
    Value expected;
  };
  // SnapBox starts on and has only an -onc callback, so one click turns it off silently and a
  // second prints "on". CountField keeps to its range of 1 to 10, so 50 becomes 10 and -4 becomes
  // 1. GridItem starts checked, so its click passes 0. In the last row the callback deletes the
  // window that holds the clicked button, so simClick must not rely on the button once the
  // callback has run.
  const std::vector<Case> cases = {
      {"simClick GoButton", "go", "button -q -l GoButton", S("Go")},
      {"simClick SnapBox", "", "checkBox -q -v SnapBox", I(0)},
      {"simClick SnapBox; simClick SnapBox", "on", "checkBox -q -v SnapBox", I(1)},
      {"simSetValue SnapBox 0; simSetValue SnapBox 1", "on", "checkBox -q -v SnapBox", I(1)},
      {"simSetValue NameField \"barrel\"", "barrel", "textField -q -tx NameField", S("barrel")},
      {"simSetValue CountField 50", "", "intField -q -v CountField", I(10)},  // within -max
      {"simSetValue CountField -4", "", "intField -q -v CountField", I(1)},   // within -min
      {"simSetValue ScaleField 1.75", "", "floatField -q -v ScaleField", F(1.75)},
      {"simSetValue AxisMenu \"Y\"", "Y", "optionMenu -q -sl AxisMenu", I(2)},
      {"simSetValue Tabs One", "", "tabLayout -q -st Tabs", S("First")},
      {"simClick SaveItem", "save", "menuItem -q -l SaveItem", S("Save")},
      {"menuItem -e -c \"print #1\" GridItem; simClick GridItem", "0", "menuItem -q -cb GridItem",
       I(0)},
      {"simClick Frame", "", "frameLayout -q -cl Frame", I(1)},
      {"button -e -c \"deleteUI -window Settings\" GoButton; simClick GoButton", "",
       "window -ex Settings", I(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    UiModel ui;
    Interpreter mel(ui);
    ASSERT_TRUE(mel.run(kControlsScript).ok) << mel.output();
    // Drops anything the set-up wrote, so that the comparison below sees only what the callbacks
    // print.
    mel.clearOutput();
    Outcome o = mel.run(c.action);
    ASSERT_TRUE(o.ok) << o.message;
    // Compared before the query runs, so the query cannot add to the text being checked.
    EXPECT_EQ(mel.output(), c.output);
    o = mel.run(c.query);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(sameValue(o.value, c.expected));
  }
  // A person could not use a hidden or disabled control, so these commands refuse it too, along
  // with kinds that take no click or hold no value. In the last row the click itself is fine, but
  // its callback fails, and that error becomes the error of simClick with its message unchanged.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"simClick NameLabel", "simClick: \"NameLabel\" is a text, which cannot be clicked"},
      {"simClick Rule", "simClick: \"Rule\" is a divider, so it cannot be clicked"},
      {"simClick RecentMenu", "simClick: \"RecentMenu\" is a sub-menu, so it cannot be clicked"},
      {"simClick Nobody", "simClick: control \"Nobody\" not found"},
      {"simClick", "\"simClick\" takes 1 argument, got 0"},
      {"simClick -x GoButton", "invalid flag -x for \"simClick\""},
      {"button -e -vis 0 GoButton; simClick GoButton",
       "simClick: \"GoButton\" is hidden, so it cannot be used"},
      {"button -e -en 0 GoButton; simClick GoButton",
       "simClick: \"GoButton\" is disabled, so it cannot be used"},
      {"simSetValue GoButton 1",
       "simSetValue: \"GoButton\" is a button, which holds no value to set"},
      {"simSetValue CountField many", "simSetValue: the value must be a number, got \"many\""},
      {"simSetValue AxisMenu \"W\"", "optionMenu \"AxisMenu\" has no item labelled \"W\""},
      {"simSetValue Tabs Third", "simSetValue: tabLayout \"Tabs\" has no tab \"Third\""},
      {"simSetValue NameField", "\"simSetValue\" takes 2 arguments, got 1"},
      {"button -e -c \"noSuchProc\" GoButton; simClick GoButton", "unknown command \"noSuchProc\""},
  };
  for (const auto& [source, message] : refused) {
    SCOPED_TRACE(source);
    UiModel ui;
    Interpreter mel(ui);
    ASSERT_TRUE(mel.run(kControlsScript).ok) << mel.output();
    // Some rows first edit the button and then click it in the same run. The message checked is
    // still that of the click, as the edit succeeds.
    Outcome o = mel.run(source);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, message);
  }
}

// A text field group and a text scroll list: what their flags leave, as queries show it.
TEST(MelUiCommands, TextFieldGroupsAndScrollListsKeepTheirTextAndLines) {
  // The loop compares wanted in two ways: exactly for rows that succeed, and as a fragment of the
  // message for rows that fail.
  struct Case {
    const char* name;
    const char* source;  // run after the set-up
    const char* wanted;  // the printed result, or the error's text
    bool ok;
  };
  // The -cc text is itself a script, hence the doubled escapes. Its backquoted query runs when the
  // callback fires and not when the group is made, so it reads the text just typed: "changed
  // typed" and not "changed a".
  const char* const setUp =
      "window W; columnLayout;\n"
      "textFieldGrp -label \"Name\" -cw2 60 100 -text \"a\" -cc \"print (\\\"changed \\\" + "
      "`textFieldGrp -q -tx G`)\" G;\n"
      "textScrollList -append \"one\" -append \"two\" -append \"three\" "
      "-sc \"print \\\"picked\\\"\" L;\n";
  // Lines are numbered from 1, and the selected indices come back as an array, so one index prints
  // as "2\n" while the plain count prints as "3". With single selection the last -sii wins, so 1
  // and then 3 leaves "three"; -ams 1 keeps both. When "one" is removed, the selected "three"
  // moves from index 3 to 2, which shows that the selection follows the line and not its number.
  const Case cases[] = {
      {"the group's text", "print `textFieldGrp -q -text G`;", "a", true},
      {"text edited", "textFieldGrp -e -tx \"b\" G; print `textFieldGrp -q -tx G`;", "b", true},
      {"typed: its change command", "simSetValue G \"typed\";", "changed typed", true},
      {"the lines", "print `textScrollList -q -allItems L`;", "one\ntwo\nthree\n", true},
      {"their number", "print `textScrollList -q -ni L`;", "3", true},
      {"one selected", "textScrollList -e -si \"two\" L; print `textScrollList -q -sii L`;", "2\n",
       true},
      {"a second replaces the first",
       "textScrollList -e -sii 1 -sii 3 L; print `textScrollList -q -si L`;", "three\n", true},
      {"several when allowed",
       "textScrollList -e -ams 1 -sii 1 -sii 3 L; print `textScrollList -q -si L`;", "one\nthree\n",
       true},
      {"a line removed, the selection follows",
       "textScrollList -e -si \"three\" -ri \"one\" L; print `textScrollList -q -sii L`;", "2\n",
       true},
      {"removed all", "textScrollList -e -ra L; print `textScrollList -q -ni L`;", "0", true},
      {"picked as a person picks: its select command", "simSetValue L \"two\";", "picked", true},
      {"a line past the end", "textScrollList -e -sii 4 L;",
       "has 3 lines, so -selectIndexedItem 4 "
       "is out of range",
       false},
      {"a line it lacks", "textScrollList -e -si \"four\" L;", "has no line \"four\"", false},
      {"picking a line it lacks", "simSetValue L \"four\";", "has no line \"four\"", false},
      {"-append is no query", "textScrollList -q -append L;", "-append", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiModel ui;
    Interpreter mel(ui);
    ASSERT_TRUE(mel.run(setUp).ok);
    // Keeps the output so far, so that its length can be cut off below and only the text written
    // by the row's own source is compared.
    const std::string before = mel.output();
    const Outcome o = mel.run(c.source);
    // Comparing with c.ok lets one loop serve both outcomes; the message is shown if a row
    // succeeds or fails unexpectedly.
    EXPECT_EQ(o.ok, c.ok) << o.message;
    if (c.ok) EXPECT_EQ(mel.output().substr(before.size()), c.wanted);
    else EXPECT_NE(o.message.find(c.wanted), std::string::npos) << o.message;
  }
}

}  // namespace
}  // namespace halodeck::mel::testing
