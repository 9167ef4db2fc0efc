// The built-in commands' flags against the host's command reference: every row of
// the simulator's flag tables is checked against tests/data/mel-flags.tsv, and a
// table of cases shows the interpreter refusing what the host refuses.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MenuHost.h"
#include "mel/BuiltinFlags.h"

#ifndef HALODECK_FLAG_REFERENCE
#error "HALODECK_FLAG_REFERENCE must name tests/data/mel-flags.tsv"
#endif

namespace halodeck::mel::testing {
namespace {

// One data line of the reference file, kept as plain text apart from the command and long name,
// which become the map keys. readReference fills it by position, so a field added, removed or
// moved here has to be matched in the braces there.
struct ReferenceRow {
  std::string shortName;
  std::string args;   // the reference's argument types, blank-separated
  std::string modes;  // "CQE", ...; for the (command) row: "U=yes Q=yes E=yes"
  std::string note;   // where the row comes from, when not the 2008 reference
};

// command -> long name (or "(command)") -> row
using Reference = std::map<std::string, std::map<std::string, ReferenceRow>>;

// Empty fields between two tabs are kept, so later columns keep their index: "a", tab, tab, "b"
// gives three fields with an empty one in the middle. getline yields nothing after a final tab, so
// "a", tab, "b", tab gives two fields, and an empty line gives none.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// Reads the whole file into a nested map. Rows of one command need not stand together, as each is
// filed under its first two columns; a second row with the same command and long name replaces the
// earlier one.
Reference readReference() {
  std::ifstream in(HALODECK_FLAG_REFERENCE);
  // The macro has to expand to a quoted string literal: it is joined to the message here at
  // compile time and is also passed as the path to open. Throwing stops the test at once, rather
  // than letting it go on with an empty map.
  if (!in) throw std::runtime_error("cannot read the flag reference " HALODECK_FLAG_REFERENCE);
  Reference ref;
  std::string line;
  // Dropped unread, because a heading with five or more columns would otherwise be stored as if it
  // were a command.
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::vector<std::string> f = splitTabs(line);
    // Columns 0 to 4 are indexed without a further check below, so shorter lines, blank ones among
    // them, have to be passed over first.
    if (f.size() < 5) continue;
    // Columns 0 and 1 are the keys, 2 to 4 the short name, argument types and modes. Column 5 is
    // not read. The note is column 6 and may be missing: a row of six fields gets an empty note, a
    // row of seven takes the last one.
    ref[f[0]][f[1]] = ReferenceRow{f[2], f[3], f[4], f.size() > 6 ? f[6] : ""};
  }
  return ref;
}

// The reference's argument types as the letters of a FlagSpec's `args`.
std::string argLetters(const std::string& types) {
  // Several types share a letter, so the check cannot tell them apart: a table row with 'f' agrees
  // with float, linear or angle alike, and one with 'i' with int or uint.
  static const std::map<std::string, char> kLetters = {
      {"boolean", 'b'}, {"int", 'i'},   {"uint", 'i'},   {"float", 'f'},
      {"linear", 'f'},  {"angle", 'f'}, {"string", 's'}, {"script", 's'},
  };
  // A flag without values compares as an empty string. Without this line the word "none" would be
  // looked up like a type and come out as "?".
  if (types == "none") return "";
  std::string out;
  std::istringstream in(types);
  std::string word;
  while (in >> word) {
    auto it = kLetters.find(word);
    // An unlisted type still takes up a place, so it shows in the comparison instead of vanishing:
    // "string linear matrix" becomes "sf?", not "sf".
    out += it == kLetters.end() ? '?' : it->second;
  }
  return out;
}

// The walk goes from the simulator's rows to the reference, not the other way: a flag that only
// the reference lists is not reported here. The exceptions are edit and query, which are compared
// in both directions after each command's rows have been walked.
TEST(FlagTables, EveryRowIsTheFlagAsTheReferenceHasIt) {
  const Reference ref = readReference();
  // The size counts distinct keys in the first column, "(control)" included, not rows. The bound
  // catches a file cut short before the lookups below fail one after another.
  ASSERT_GT(ref.size(), 30u) << "the flag reference " HALODECK_FLAG_REFERENCE " looks truncated";
  const std::vector<std::string_view> commands = detail::builtinFlagCommands();
  // With no commands the loop below would not run once, and the test would pass without having
  // checked a row.
  ASSERT_FALSE(commands.empty());
  for (std::string_view command : commands) {
    SCOPED_TRACE(std::string(command));
    // Looked up before the branch because both sides need it: a table not taken from the reference
    // must find no entry, one taken from it must find one.
    auto entry = ref.find(std::string(command));
    if (!detail::flagTableFromReference(command)) {
      // Written without the reference at hand: once the reference lists the
      // command, its rows are to be checked like the others.
      EXPECT_EQ(entry, ref.end())
          << "the reference now lists this command: check its table against it";
      // The rows cannot be compared, but a command that is listed as having a table must at least
      // have one flag in it.
      EXPECT_FALSE(detail::builtinFlags(command).rows().empty());
      continue;
    }
    // An ASSERT rather than an EXPECT, since the entry is dereferenced next. It leaves the whole
    // test, so commands after this one are not checked in that run.
    ASSERT_NE(entry, ref.end()) << "the reference has no rows for this command";
    const auto& rows = entry->second;
    auto commandRow = rows.find("(command)");
    ASSERT_NE(commandRow, rows.end());
    const std::string& commandModes = commandRow->second.modes;
    // Both are gathered while the flags are walked and compared with the command's own modes only
    // after the loop.
    bool hasEdit = false;
    bool hasQuery = false;
    // The flags every control shares are listed once, under "(control)".
    const auto& shared = ref.at("(control)");
    for (const detail::FlagSpec& flag : detail::builtinFlags(command).rows()) {
      const std::string longName(flag.longName);
      SCOPED_TRACE(longName);
      // Mode switches are not looked up as flags, since the reference gives them as "Q=yes" and
      // "E=yes" in the (command) row. A switch with any long name but "edit" counts as the query
      // one.
      if (flag.isModeSwitch()) {
        (longName == "edit" ? hasEdit : hasQuery) = true;
        continue;
      }
      // A departure from the reference says why, in one line.
      const bool departs = *flag.relaxed || *flag.since;
      // Holds both ways: a departure without a reason fails, and so does a reason left behind on a
      // row that no longer departs.
      EXPECT_EQ(departs, *flag.why != '\0') << "a relaxed or later row gives its reason";
      EXPECT_EQ(std::string(flag.why).find('\n'), std::string::npos);
      auto row = rows.find(longName);
      bool found = row != rows.end();
      // Having a "parent" flag is what makes a command a control here; there is no separate list
      // to keep up.
      const bool isControl = detail::builtinFlags(command).find("parent") != nullptr;
      // The command's own row is preferred, and the shared "(control)" rows are tried only when it
      // has none. A command may thus list a shared flag again with other modes, and its own row is
      // the one compared.
      if (!found && isControl) {
        row = shared.find(longName);
        found = row != shared.end();
      }
      // A later flag with no row has nothing to be compared with and ends here. One whose row
      // carries the "not in 2008 ref" note goes on and is held to that row like any other flag.
      if (*flag.since) {
        // From a later reference: absent from the 2008 one (or noted so in the table).
        EXPECT_TRUE(!found || row->second.note.find("not in 2008 ref") != std::string::npos)
            << "the 2008 reference lists this flag: it is no later flag";
        // atoi gives 0 for text that does not begin with a number, so such an entry fails as well.
        // The bound is strict: "2008" itself is refused.
        EXPECT_GT(std::atoi(flag.since), 2008) << flag.since;
        if (!found) continue;
      }
      // Past this point row is dereferenced, so a flag that was not found must not get further.
      ASSERT_TRUE(found)
          << "not a flag of this command in the reference (a later one is marked so)";
      // Each character of relaxed is one extra mode letter. With "CQ" in the reference, "E"
      // passes, while "Q" fails because nothing is relaxed by it.
      for (const char* m = flag.relaxed; *m; ++m)
        EXPECT_EQ(row->second.modes.find(*m), std::string::npos)
            << "relaxed to a mode the reference lists already: " << *m;
      EXPECT_EQ(std::string(flag.shortName), row->second.shortName);
      EXPECT_EQ(std::string(flag.args), argLetters(row->second.args)) << row->second.args;
      // Compared as whole strings, so the order of the letters counts. A relaxed mode belongs in
      // relaxed alone; adding it to modes as well would fail here.
      EXPECT_EQ(std::string(flag.modes), row->second.modes);
    }
    // Fails in either direction: when the table has an edit switch that the command row does not
    // grant, and when the row says "E=yes" but the table has no such switch.
    EXPECT_EQ(hasEdit, commandModes.find("E=yes") != std::string::npos) << commandModes;
    EXPECT_EQ(hasQuery, commandModes.find("Q=yes") != std::string::npos) << commandModes;
  }
}

// Each command is run with a flag that no table should hold, and must answer with the flag error.
TEST(FlagTables, EveryCommandWithATableUsesIt) {
  // A table that no command reads would pass the check above and prove nothing.
  UiModel ui;
  Interpreter mel(ui);
  // Commands named here are passed over, so nothing is demanded of them. The others come from
  // builtinFlagCommands, so a new table is covered without a change to this test.
  const std::vector<std::string> hostCommands = {"timerX",     "currentCtx",   "setToolTo",
                                                 "loadPlugin", "unloadPlugin", "contextInfo"};
  for (std::string_view command : detail::builtinFlagCommands()) {
    SCOPED_TRACE(std::string(command));
    if (std::find(hostCommands.begin(), hostCommands.end(), command) != hostCommands.end())
      continue;
    Outcome o = mel.run(std::string(command) + " -noSuchFlagAnywhere");
    EXPECT_FALSE(o.ok);
    // Compared in full, unlike the cases below: a failure for another reason, or one that names
    // another command, does not count.
    EXPECT_EQ(o.message, "invalid flag -noSuchFlagAnywhere for \"" + std::string(command) + "\"");
  }
}

// One command line and what the interpreter makes of it: "" runs, else the error
// contains this text.
struct FlagCase {
  const char* name;
  const char* source;
  const char* error;
};

// The cases rely on these names and on where they sit. B, P and C are children of the form F,
// because setParent comes after them; Btn and Chk are made after F is closed and are not. Mn is
// the last menu made, so a case can add an item without naming a menu.
const char* const kSetUp = R"MEL(
window -tlc 10 20 -wh 60 40 W;
formLayout F;
  iconTextButton -style "iconOnly" B;
  picture P;
  symbolCheckBox C;
setParent ..;
rowLayout -nc 2 R;
setParent ..;
button Btn;
checkBox Chk;
tabLayout T;
setParent ..;
window -menuBar true MW;
menu Mn;
menuItem Mi;
)MEL";

// Some messages follow from how words are shared out. In "symbolCheckBox -e -im 1 C" the flag
// takes no value, so both 1 and C are left as objects: "got 2". In "window -e -w 1 -width 2 W" the
// two spellings count as one flag, and the error names the one that came second.
TEST(FlagCases, TheInterpreterRefusesWhatTheHostRefuses) {
  const std::vector<FlagCase> cases = {
      // names as the reference has them
      {"evalDeferred -low is low priority", "evalDeferred -low \"print 1\"", ""},
      {"evalDeferred -lp is lowest priority", "evalDeferred -lp \"print 1\"", ""},
      {"evalDeferred has no -evaluateNext", "evalDeferred -en \"print 1\"",
       "invalid flag -en for \"evalDeferred\""},
      {"picture -tile is -tl", "picture -e -tl 1 P", ""},
      {"picture -t is no flag", "picture -e -t 1 P", "invalid flag -t for \"picture\""},
      {"picture has no -noBackground", "picture -e -nbg 1 P", "invalid flag -nbg for \"picture\""},
      {"symbolCheckBox -innerMargin is -im", "symbolCheckBox -e -im C", ""},
      {"symbolCheckBox -im takes no value", "symbolCheckBox -e -im 1 C",
       "takes at most 1 object, got 2"},
      {"symbolCheckBox -imr is no flag", "symbolCheckBox -e -imr 1 C", "invalid flag -imr"},
      {"symbolCheckBox has no -highlightImage", "symbolCheckBox -e -hi \"x\" C",
       "invalid flag -hi"},
      {"iconTextButton -scaleIcon takes no value", "iconTextButton -e -sic B", ""},
      {"iconTextButton -sic 1 leaves a word over", "iconTextButton -e -sic 1 B",
       "takes at most 1 object, got 2"},
      {"window has no -closeCommand", "window -e -cc \"x\" W", "invalid flag -cc for \"window\""},
      {"window -topEdge moves it", "window -e -te 5 W", ""},
      // create, query and edit modes
      {"window -retain is create-only", "window -e -retain W",
       "flag -retain of \"window\" can only be used in create mode"},
      {"window -ret in create mode", "window -ret W2", ""},
      {"window -menuBar cannot be edited", "window -e -mb 1 W",
       "flag -mb of \"window\" can only be used in create or query mode"},
      {"window -exists: scripts query it, the host answers", "window -q -ex W", ""},
      {"window -exists cannot be edited", "window -e -ex W",
       "flag -ex of \"window\" can only be used in create or query mode"},
      {"window -backgroundColor cannot be queried", "window -q -bgc W",
       "flag -bgc of \"window\" can only be used in create or edit mode"},
      {"control -parent: scripts query it, the host answers", "control -q -p B", ""},
      {"a new parent: scripts move controls, the host moves them", "iconTextButton -e -p F B", ""},
      {"symbolCheckBox -changeCommand cannot be queried", "symbolCheckBox -q -cc C",
       "can only be used in create or edit mode"},
      {"iconTextButton -scaleIcon cannot be queried", "iconTextButton -q -sic B",
       "can only be used in create or edit mode"},
      {"rowLayout -numberOfColumns cannot be edited", "rowLayout -e -nc 3 R",
       "flag -nc of \"rowLayout\" can only be used in create or query mode"},
      {"rowLayout -adjustableColumn cannot be queried", "rowLayout -q -adj R",
       "can only be used in create or edit mode"},
      {"setParent -upLevel in create mode", "setParent -u", ""},
      {"windowPref -remove is create-only", "windowPref -e -r W",
       "flag -r of \"windowPref\" can only be used in create mode"},
      {"deleteUI takes no -edit", "deleteUI -e W", "invalid flag -e for \"deleteUI\""},
      {"showWindow has no -query", "showWindow -q W", "invalid flag -q for \"showWindow\""},
      {"optionVar has no -edit", "optionVar -e -iv a 1", "invalid flag -e for \"optionVar\""},
      {"poly commands: -name is create-only", "polyCube -n a; polyCube -e -n b polyCube1",
       "flag -n of \"polyCube\" can only be used in create mode"},
      // multi-use
      {"window -tlc may be given once", "window -e -tlc 1 2 -tlc 3 4 W",
       "flag -tlc of \"window\" can be used only once"},
      {"the short and long name are one flag", "window -e -w 1 -width 2 W",
       "flag -width of \"window\" can be used only once"},
      {"formLayout -attachForm is multi-use", "formLayout -e -af B top 0 -af B left 0 F", ""},
      {"optionVar -intValue is multi-use", "optionVar -iv a 1 -iv b 2", ""},
      {"optionVar -exists is not", "optionVar -ex a -ex b",
       "flag -ex of \"optionVar\" can be used only once"},
      {"rowLayout -columnWidth is multi-use", "rowLayout -e -cw 1 10 -cw 2 20 R", ""},
      {"ls -type is multi-use", "ls -typ polyCube -typ polySphere", ""},
      {"select -add is not", "polyCube; select -add pCube1 -add pCube1",
       "flag -add of \"select\" can be used only once"},
      // formLayout attachments
      {"attach a child that is not there", "formLayout -e -af Nobody top 0 F",
       "\"Nobody\" is not a child of \"F\""},
      {"attach an edge that is not one", "formLayout -e -af B middle 0 F",
       "needs an edge: top, left, bottom or right, got \"middle\""},
      {"attachControl needs another child", "formLayout -e -ac B top 0 B F",
       "\"B\" is not another child of \"F\""},
      {"attachPosition takes four values", "formLayout -e -ap B top 0",
       "flag -ap of \"formLayout\" needs 4 values"},
      // row layouts' numbered flags: -cwN takes N values and only in create mode
      {"rowLayout -cw3 takes three widths", "rowLayout -nc 3 -cw3 10 20 30 R3", ""},
      {"rowLayout -columnWidth3 is its long name", "rowLayout -nc 3 -columnWidth3 10 20 30 R3", ""},
      {"rowLayout -cw3 with two widths", "rowLayout -nc 3 -cw3 10 20 -adj 1 R3",
       "flag -cw3 of \"rowLayout\" needs 3 values"},
      {"rowLayout -cw2 cannot be edited", "rowLayout -e -cw2 1 2 R",
       "flag -cw2 of \"rowLayout\" can only be used in create mode"},
      {"rowLayout -cw2 may be given once", "rowLayout -cw2 1 2 -cw2 3 4 R3",
       "flag -cw2 of \"rowLayout\" can be used only once"},
      {"rowLayout -cl6 takes six words", "rowLayout -cl6 left left left left left right R3", ""},
      {"rowLayout -ct2 and -co2 go together", "rowLayout -ct2 left both -co2 4 8 R3", ""},
      {"rowLayout -ad3 names one column", "rowLayout -nc 3 -ad3 2 R3", ""},
      {"rowLayout -cw7 is no flag", "rowLayout -cw7 1 2 3 4 5 6 7 R3",
       "invalid flag -cw7 for \"rowLayout\""},
      {"rowLayout -numberOfChildren only queries", "rowLayout -e -nch R",
       "flag -nch of \"rowLayout\" can only be used in query mode"},
      {"rowColumnLayout -cw is multi-use", "rowColumnLayout -nc 2 -cw 1 10 -cw 2 20 G", ""},
      {"rowColumnLayout -nc cannot be edited", "rowColumnLayout G; rowColumnLayout -e -nc 2 G",
       "flag -nc of \"rowColumnLayout\" can only be used in create or query mode"},
      // controls, layouts and menus
      {"button -command cannot be given twice", "button -c \"a\" -c \"b\" B2",
       "flag -c of \"button\" can be used only once"},
      {"button -actOnPress is -aop", "button -e -aop 1 Btn", ""},
      {"text -wordWrap cannot be edited", "text Tx; text -e -ww 1 Tx",
       "flag -ww of \"text\" can only be used in create or query mode"},
      {"checkBox -changeCommand cannot be queried", "checkBox -q -cc Chk",
       "flag -cc of \"checkBox\" can only be used in create or edit mode"},
      {"checkBox has no -image", "checkBox -e -i \"x\" Chk", "invalid flag -i for \"checkBox\""},
      {"textField -insertText only edits", "textField -it \"x\" Tf",
       "flag -it of \"textField\" can only be used in edit mode"},
      {"floatField -precision", "floatField -pre 4 Ff", ""},
      {"intField has no -precision", "intField -pre 4 If", "invalid flag -pre for \"intField\""},
      {"tabLayout -tabLabel is multi-use",
       "columnLayout -p T A; columnLayout -p T Z; tabLayout -e -tl A a -tl Z z T", ""},
      {"tabLayout -scrollable is create-only", "tabLayout -e -scr 1 T",
       "flag -scr of \"tabLayout\" can only be used in create mode"},
      {"frameLayout -collapse", "frameLayout -cll 1 -cl 1 Fr", ""},
      {"scrollLayout -scrollAreaWidth only queries", "scrollLayout -saw S",
       "flag -saw of \"scrollLayout\" can only be used in query mode"},
      {"menuItem -subMenu cannot be edited", "menuItem -e -sm 1 Mi",
       "flag -sm of \"menuItem\" can only be used in create or query mode"},
      {"menuItem -divider", "menuItem -d 1", ""},
      {"menu -deleteAllItems only edits", "menu -dai Mn2",
       "flag -dai of \"menu\" can only be used in edit mode"},
      {"menu -tearOff cannot be edited", "menu -e -to 1 Mn",
       "flag -to of \"menu\" can only be used in create or query mode"},
      {"popupMenu -button", "popupMenu -p Btn -b 3 Pm", ""},
      {"optionMenu -itemListLong only queries", "optionMenu -ill Om",
       "flag -ill of \"optionMenu\" can only be used in query mode"},
      {"optionMenuGrp -cw2", "optionMenuGrp -l \"x\" -cw2 40 80 Og", ""},
      {"menuBarLayout -menuIndex only edits", "menuBarLayout -mi a 0 Mb",
       "flag -mi of \"menuBarLayout\" can only be used in edit mode"},
      {"separator -style", "separator -st \"in\" Sp", ""},
      {"setParent -menu queries", "setParent -q -m", ""},
      {"deleteUI -menuItem", "deleteUI -mi Mi", ""},
      {"deleteUI -menu", "deleteUI -m Mn", ""},
      {"windowPref -enableAll cannot be edited", "windowPref -e -ea 1 W",
       "flag -ea of \"windowPref\" can only be used in create or query mode"},
      {"windowPref -maximized", "windowPref -max 1 W; windowPref -e -max 0 W", ""},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, since some of them delete, move or rename what the set-up made;
    // their order in the table does not matter.
    UiModel ui;
    Interpreter mel(ui);
    // Stops the whole test, since a set-up that fails would fail in the same way for the cases
    // that follow.
    ASSERT_TRUE(mel.run(kSetUp).ok) << mel.output();
    Outcome o = mel.run(c.source);
    if (*c.error == '\0') {
      EXPECT_TRUE(o.ok) << c.source << ": " << o.message;
    } else {
      EXPECT_FALSE(o.ok) << c.source;
      // Only part of the message is looked for, so a case may leave out the line number or the
      // command's name when they are not the point.
      EXPECT_NE(o.message.find(c.error), std::string::npos) << c.source << " -> " << o.message;
    }
  }
}

// Values are written with short flag names and read back by query or straight from the model,
// which shows where each one ends up.
TEST(FlagCases, FlagsWithoutValuesReadAsSetAndFixedNamesStoreWhereTheyShould) {
  UiModel ui;
  Interpreter mel(ui);
  ASSERT_TRUE(mel.run(kSetUp).ok) << mel.output();
  ASSERT_TRUE(mel.run("symbolCheckBox -e -im C; iconTextButton -e -sic B; picture -e -tl 1 P;"
                      "window -e -te 7 -le 9 W")
                  .ok)
      << mel.output();
  // The flag was given with no value after it, yet it reads back as the integer 1.
  EXPECT_TRUE(sameValue(mel.run("symbolCheckBox -q -im C").value, I(1)));
  EXPECT_TRUE(sameValue(mel.run("picture -q -tl P").value, I(1)));
  // Read from the model because -scaleIcon cannot be queried. The script wrote -sic, but the value
  // is stored under the long name; at() throws if that key is missing.
  EXPECT_TRUE(sameValue(ui.findControl("B")->looks.at("scaleIcon"), I(1)));
  // The edit replaces the 10 and 20 that the set-up gave with -tlc, so 7 and 9 can only come from
  // -te and -le.
  EXPECT_EQ(ui.findWindow("W")->top, 7);
  EXPECT_EQ(ui.findWindow("W")->left, 9);
  EXPECT_TRUE(sameValue(mel.run("window -q -te W").value, I(7)));
}

}  // namespace
}  // namespace halodeck::mel::testing
