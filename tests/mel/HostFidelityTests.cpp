// What public scripts that work in the host show the host does, where the 2008
// reference or the simulator said otherwise: a table of cases per kind, each a few
// lines of MEL and what the host gives (what it prints, or the error it stops with).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mel/Interpreter.h"

namespace halodeck::mel::testing {
namespace {

// The two outcomes are checked differently: a case that runs to the end has its printed text
// compared in full, while a case that fails is checked only for part of its error, and its output
// field is ignored.
struct HostCase {
  const char* name;
  const char* source;
  const char* output;  // what it prints when it runs to the end
  const char* error;   // "" when it runs to the end; else part of its error
};

// Runs each case in a fresh interpreter, `lenient` or not.
void runCases(const std::vector<HostCase>& cases, bool lenient) {
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With a new model and interpreter for each case, sources can reuse names such as W and C, and
    // line numbers in warnings start again at 1.
    UiModel ui;
    Interpreter mel(ui);
    // Has to be set before the run, since it decides whether an unknown command or flag stops the
    // script or is skipped with a warning.
    mel.lenient = lenient;
    const Outcome o = mel.run(c.source);
    if (*c.error == '\0') {
      EXPECT_TRUE(o.ok) << o.message;
      // Exact, down to a missing or extra newline. In lenient runs the warnings are part of this
      // text too, so a change to their wording shows up here.
      EXPECT_EQ(mel.output(), c.output);
    } else {
      EXPECT_FALSE(o.ok);
      EXPECT_NE(o.message.find(c.error), std::string::npos) << o.message;
    }
  }
}

// Leaves W open with the layout C as the current parent and B inside it, so B's parent path is
// "W|C". The text ends in a separator, so further statements can be added straight after it.
const char* const kWindow = "window W; columnLayout C; button -bgc 0.5 0.25 1 B; ";

// In the moving case F leaves C for D and takes In along: F's parent becomes "V|D", In's becomes
// "V|D|F", and C is left with B alone. The second window is made before the move, so the old and
// the new parent lie in different windows.
TEST(HostFidelity, ModesThatScriptsUseAndTheHostAnswers) {
  // The strings built with append are temporaries whose c_str() goes into the table. They live
  // until the end of this whole call, which is why the table is written inside it; held in a
  // variable of its own, it would keep pointers to freed text.
  runCases(
      {
          {"window -q -ex of a window", "window W; print `window -q -ex W`;", "1", ""},
          {"window -q -ex of none", "print `window -q -exists Nope`;", "0", ""},
          {"columnLayout -q -ex", "window W; columnLayout C; print `columnLayout -q -ex C`;", "1",
           ""},
          {"button -q -bgc", std::string(kWindow).append("print `button -q -bgc B`;").c_str(),
           "0.5\n0.25\n1\n", ""},
          {"button -q -p: the parent's whole path",
           std::string(kWindow).append("print `button -q -parent B`;").c_str(), "W|C", ""},
          {"-ex is still no edit flag", "window W; window -e -ex W;", "",
           "can only be used in create or query mode"},
          {"-e -p moves a control, with what it holds, after the children there",
           "window W; columnLayout C; formLayout F; button In; setParent ..; button B; "
           "window V; columnLayout D; formLayout -e -p D F; "
           "print (`formLayout -q -p F` + \" \" + `button -q -p In` + \" \" + "
           "stringArrayToString(`columnLayout -q -ca C`, \",\"));",
           "V|D V|D|F B", ""},
          {"a control cannot move into what it holds",
           "window W; columnLayout C; formLayout F; columnLayout G; formLayout -e -p G F;", "",
           "\"F\" cannot be moved into \"G\", which it holds"},
          {"-ex is still no edit flag for controls",
           "window W; columnLayout C; columnLayout -e -ex C;", "",
           "can only be used in create or query mode"},
      },
      false);
}

TEST(HostFidelity, FormLayoutAttachments) {
  // F ends up with three children: A, Inner and B, which -p adds after the nested layout is
  // closed. Deep belongs to Inner, so it is not counted in the "3" and cannot be attached to F.
  const char* const form =
      "window W; formLayout F; button A; columnLayout Inner; button Deep; setParent ..; "
      "button -p F B; ";
  // Returns a string by value, which sources then owns.
  auto with = [form](const char* more) { return std::string(form) + more; };
  // Kept alive for the table's pointers.
  const std::vector<std::string> sources = {
      with("string $edge[] = {\"A\", \"top\"}; formLayout -e -af $edge 5 F; "
           "print `formLayout -q -nch F`;"),
      with("formLayout -e -attachForm {\"B\", \"left\", \"3\"} F; print \"ok\";"),
      with("formLayout -e -ac B top 2 A -ap A left 0 10 F; print \"ok\";"),
      with("formLayout -e -af Deep top 0 F;"),
      with("formLayout -e -af Nothing top 0 F;"),
      with("formLayout -e -af {\"A\", \"top\", \"1\", \"2\"} F;"),
      with("proc inForm() { button -p F C2; } inForm(); formLayout -e -af C2 top 0 F; "
           "print \"ok\";"),
  };
  // The cases refer to sources by index, so both lists must change together. -af takes three
  // values however they are grouped: {"A", "top"} followed by 5 makes three, {"B", "left", "3"}
  // makes three on its own, and {"A", "top", "1", "2"} has one too many and is refused.
  runCases(
      {
          {"an edge given as a string array", sources[0].c_str(), "3", ""},
          {"a whole attachment as a string array", sources[1].c_str(), "ok", ""},
          {"children made with -p and after a nested layout", sources[2].c_str(), "ok", ""},
          {"a control inside a nested layout is not the form's child", sources[3].c_str(), "",
           "flag -af of \"formLayout\": \"Deep\" is not a child of \"F\""},
          {"a control that was never made", sources[4].c_str(), "",
           "\"Nothing\" is not a child of \"F\""},
          {"an array with more than the flag takes", sources[5].c_str(), "",
           "takes 3 values, but the array given has more"},
          {"a child made by a procedure", sources[6].c_str(), "ok", ""},
      },
      false);
}

// In the template case the label is stored by -dt, applied while T is pushed with -pst and no
// longer applied after -ppt. B therefore reads "From T", B2 reads as empty, and `button -q -ex T`
// gives 0 because the template is not a button: "From T||0".
TEST(HostFidelity, FlagsOfLaterReleasesThatScriptsUse) {
  // Sources joined with kWindow are built at run time, so this vector has to outlive the pointers
  // taken from it, and must not change once they have been taken.
  const std::vector<std::string> sources = {
      std::string(kWindow) + "button -e -ebg 0 B; print `button -q -enableBackground B`;",
      std::string(kWindow) + "button -e -nbg 1 -dpc \"drop\" -dgc \"drag\" B; print \"ok\";",
      "window -nde 1 -t \"T\" W; print `window -q -nestedDockingEnabled W`;",
      "polyCube -n c; print `ls -l -fl c`;",
      "window W; columnLayout C; floatField -tze 1 F; print `floatField -q -tze F`;",
      "uiTemplate T; button -dt T -l \"From T\"; window W; columnLayout C; "
      "setUITemplate -pst T; button B; setUITemplate -ppt; button B2; "
      "print (`button -q -l B` + \"|\" + `button -q -l B2` + \"|\" + `button -q -ex T`);",
      "uiTemplate T; window W; columnLayout -dt T; print `uiTemplate -ex T`;",
      "button -dt NoSuchTemplate;",
  };
  // "c" is expected with a newline after it because ls gives an array, which prints one element to
  // a line; the single values in the other cases print without one.
  runCases(
      {
          {"-enableBackground", sources[0].c_str(), "0", ""},
          {"-noBackground, -dropCallback, -dragCallback", sources[1].c_str(), "ok", ""},
          {"window -nestedDockingEnabled", sources[2].c_str(), "1", ""},
          {"ls -long and -flatten", sources[3].c_str(), "c\n", ""},
          {"floatField -showTrailingZeros", sources[4].c_str(), "1", ""},
          {"a UI template's flags for the controls made under it", sources[5].c_str(), "From T||0",
           ""},
          {"-defineTemplate makes no control", sources[6].c_str(), "1", ""},
          {"-defineTemplate of a template not made", sources[7].c_str(), "",
           "UI template \"NoSuchTemplate\" not found"},
      },
      false);
}

// Writing $a[3] in an array of two makes its size 4 and fills index 2 with a zero vector, hence "4
// 4 5 6 0 0 0" and then "1;4;0;7;". By reference, two calls to add leave two names in the caller's
// array, so the size 2 joined to $names[1] prints "2b". Where the types differ, the procedure
// changes a converted copy, and the caller's 1.5 stays.
TEST(HostFidelity, TheLanguageAsScriptsWriteIt) {
  // The radio case prints "B 10 2 0": B is chosen at first; after the edit A reads 1 and B reads
  // 0; the collection counts 2 buttons; and it is gone once its window is deleted. In the path
  // case, "M|all" is refused because N, the menu made last, is the current parent, and a path must
  // agree with it.
  runCases(
      {
          {"vector arrays", R"(vector $a[] = {<<1, 2, 3>>, <<4, 5, 6>>}; $a[3] = <<7, 8, 9>>;
              print (size($a) + " " + $a[1] + " " + $a[2] + "\n");
              for ($v in $a) print ($v.x + ";");)",
           "4 4 5 6 0 0 0\n1;4;0;7;", ""},
          {"a vector array in a procedure",
           R"(proc vector[] two() { vector $r[]; $r[1] = <<1, 1, 1>>; return $r; }
              vector $t[] = two(); print(size($t));)",
           "2", ""},
          {"vectors do not mix with other values", "$a = {<<1, 2, 3>>, \"x\"};", "",
           "an array cannot hold vectors and other values together"},
          {"$v.x components", "vector $v = <<1, 2, 3>>; print ($v.x + $v.y * $v.z);", "7", ""},
          {"a procedure name with a '.'", "global proc rig.build() { print \"built\"; } rig.build;",
           "built", ""},
          {"a command whose first argument is in parentheses",
           "string $n = \"x\"; print `substitute (\"x\") $n \"y\"`;", "y", ""},
          {"a command in command form inside parentheses",
           "window W; if (window -exists W) print \"yes\"; if (!(window -ex V)) print \" no\";",
           "yes no", ""},
          {"a whole path as a new control's name",
           "window -mb 1 W; menu -l \"Select\" M; menuItem -l \"All\" M|all; "
           "print `menuItem -q -l M|all`;",
           "All", ""},
          {"a whole path that names another parent",
           "window -mb 1 W; menu M; menu N; menuItem M|all;", "",
           "the path \"M|all\" names the parent \"M\", but \"all\" is made in \"W|N\""},
          {"a popup menu on a layout",
           "window W; columnLayout C; popupMenu -p C P; menuItem -l \"Go\" G; "
           "print `popupMenu -q -ia P`;",
           "G\n", ""},
          {"arrays are passed by reference",
           R"(proc add(string $list[], string $item) { $list[size($list)] = $item; }
              string $names[]; add($names, "a"); add $names "b"; print (size($names) + $names[1]);)",
           "2b", ""},
          {"an array of another type is converted, the caller's kept",
           R"(proc setFirst(int $n[]) { $n[0] = 9; } float $f[] = {1.5}; setFirst($f); print $f[0];)",
           "1.5", ""},
          {"setParent -q gives the whole path",
           "window W; formLayout F; columnLayout C; print `setParent -q`; setParent ..; "
           "print (\" \" + `setParent -q`);",
           "W|F|C W|F", ""},
          {"radio buttons join the collection made before them; one is chosen",
           "window W; columnLayout C; radioCollection R; radioButton -l \"A\" A; "
           "radioButton -l \"B\" -sl B; print `radioCollection -q -sl R`; "
           "radioCollection -e -sl A R; print (\" \" + `radioButton -q -sl A` + "
           "`radioButton -q -sl B` + \" \" + `radioCollection -q -nci R`); deleteUI W; "
           "print (\" \" + `radioCollection -ex R`);",
           "B 10 2 0", ""},
          {"a name of blanks is no name",
           "window W; columnLayout C; text \" \"; text \" \"; "
           "print `columnLayout -q -nch C`;",
           "2", ""},
      },
      false);
}

// The value an unknown command leaves has no type of its own yet. It is read as an empty string,
// as 0 or as an empty array according to where it is used, and a variable that holds it can still
// become a string or an array later.
TEST(HostFidelity, LenientStubsGiveTheValueTheContextAsksFor) {
  const char* const warning =
      "// Warning: line 1: unknown command \"unknownProc\" skipped: it gives an empty value "
      "(lenient mode)\n";
  // Listed in the order of the cases, which pick them by index. The last one is "0 1" because $sel
  // counts as an empty array at first and holds one element after $sel[0] is set.
  const std::vector<std::string> outputs = {
      std::string(warning) + "[]", std::string(warning) + "0",   std::string(warning) + "0 0",
      std::string(warning) + "x!", std::string(warning) + "0 1",
  };
  runCases(
      {
          {"a string flag",
           "optionVar -sv \"k\" `unknownProc`; print (\"[\" + `optionVar -q k` + \"]\");",
           outputs[0].c_str(), ""},
          {"a boolean flag",
           "window W; columnLayout C; checkBox -v `unknownProc` B; "
           "print `checkBox -q -v B`;",
           outputs[1].c_str(), ""},
          {"a float flag, once per name",
           "optionVar -fv \"f\" `unknownProc`; optionVar -iv \"i\" (unknownProc()); "
           "print (`optionVar -q f` + \" \" + `optionVar -q i`);",
           outputs[2].c_str(), ""},
          {"a variable takes the type of its first use",
           "$lay = `unknownProc`; $lay = \"x\"; print ($lay + \"!\");", outputs[3].c_str(), ""},
          {"as an array, then an element",
           "$sel = `unknownProc`; print (size($sel) + \" \"); $sel[0] = 1; print(size($sel));",
           outputs[4].c_str(), ""},
      },
      true);
}

// The script has to go on after each warning, so the cases end by printing something: text such as
// "on", or a value read back from what was made. That print follows the warning's newline
// directly, as in "(lenient mode)\non".
TEST(HostFidelity, LenientRunsWarnWhereTheHostCannotBeToldAndGoOn) {
  // In the first case the 3 must be skipped along with its flag, or it would be left over as an
  // object; -t "T" after it still takes effect, so the title reads back as "T". In the last, P
  // falls back to the current layout C and does exist afterwards, hence the 1.
  runCases(
      {
          {"an unknown flag with its value",
           "window -noSuchFlag 3 -t \"T\" W; print `window -q -t W`;",
           "// Warning: line 1: flag -noSuchFlag of \"window\" is not known to the simulator: "
           "skipped with the value after it (lenient mode)\nT",
           ""},
          {"a flag in a mode the reference does not list",
           "window W; window -e -retain W; print \"on\";",
           "// Warning: line 1: flag -retain of \"window\" is used in edit mode, which the "
           "reference does not list (it lists create mode): taken as given (lenient mode)\non",
           ""},
          {"an attachment to a control a skipped command would have made",
           "window W; formLayout F; $s = `scrollField`; formLayout -e -af $s top 0 F; print "
           "\"on\";",
           "// Warning: line 1: unknown command \"scrollField\" skipped: it gives an empty value "
           "(lenient mode)\n// Warning: line 1: flag -af of \"formLayout\" names \"\", which was "
           "not made (perhaps by a command the simulator does not know): the attachment is "
           "skipped (lenient mode)\non",
           ""},
          {"a list line a skipped command would have named",
           "window W; columnLayout C; textScrollList -a \"one\" L; "
           "textScrollList -e -si `workspace -q -rd` L; print `textScrollList -q -ni L`;",
           "// Warning: line 1: unknown command \"workspace\" skipped: it gives an empty value "
           "(lenient mode)\n// Warning: line 1: flag -si of \"textScrollList\" names \"\", which "
           "\"L\" does not hold (perhaps a value a skipped command gave): skipped (lenient "
           "mode)\n1",
           ""},
          {"a popup menu on a control a skipped command would have made",
           "window W; columnLayout C; popupMenu -p ffg P; print `popupMenu -ex P`;",
           "// Warning: line 1: parent \"ffg\" of \"P\" was not made (perhaps by a command the "
           "simulator does not know): it goes into \"C\" (lenient mode)\n1",
           ""},
      },
      true);
}

}  // namespace
}  // namespace halodeck::mel::testing
