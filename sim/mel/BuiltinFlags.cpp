// The flag tables of the built-in commands. Each row is a flag as the host's
// command reference has it (long name, short name, value types, modes), from the
// oldest reference that has the flag; tests/mel/FlagTableTests.cpp holds every row
// against that reference. Only flags that the simulator models are listed: a flag
// not listed is refused as an invalid flag, as a misspelt one would be.
#include "BuiltinFlags.h"

#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace halodeck::mel::detail {

namespace {

using Rows = std::vector<FlagSpec>;

// Appends b to a copy of the first list, so a shared list such as "layout" can start several
// tables without changing. Nothing is merged: a flag in both lists ends up with two rows, so a
// caller must not add a flag that the base list already has.
Rows join(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A row whose flag the host accepts in more modes than the reference lists, as
// public scripts that work in the host show: `modes` are the further ones, `why`
// says which scripts and what the host answers.
FlagSpec relaxed(FlagSpec row, const char* modes, const char* why) {
  // The further modes go into a field of their own and the row's own modes stay as the reference
  // has them. The -exists row of a control thus still says "C" and carries "Q" beside it.
  row.relaxed = modes;
  row.why = why;
  return row;
}

// A flag that the reference lacks, from the reference of the later release `since`,
// which public scripts use.
FlagSpec later(FlagSpec row, const char* since, const char* why) {
  // The row's modes are those of the later release, and "since" tells it apart from a row that the
  // older reference has.
  row.since = since;
  row.why = why;
  return row;
}

// Shared by the -exists rows of controlFlags and window. Other -exists rows, as in
// menuHolderFlags, menuItem, windowPref and uiTemplate, are plain "C" and do not carry the extra
// query mode.
constexpr const char* kExistsQueried =
    "scripts write `-q -ex NAME` (window -q -ex: 21 uses in 18 files); the host answers as -ex";

// The flags every control and layout command shares (the reference's "(control)").
Rows controlFlags(bool noBackground) {
  // The value types have one letter per value, so "fff" is three floats and "" a flag without a
  // value. In the modes, C, Q and E stand for create, query and edit, and M for a flag that may be
  // repeated. These 18 rows open each table built on controlFlags, so a flag added here must not
  // clash with a long or short name in any of those tables.
  Rows rows = {
      kEditFlag,
      kQueryFlag,
      relaxed({"exists", "ex", "", "C"}, "Q", kExistsQueried),
      relaxed({"parent", "p", "s", "C"}, "QE",
              "scripts ask `button -q -parent NAME` (the host answers the parent's whole path) "
              "and move a layout with `formLayout -e -p PARENT NAME`"),
      {"visible", "vis", "b", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"annotation", "ann", "s", "CQE"},
      {"docTag", "dtg", "s", "CQE"},
      {"enable", "en", "b", "CQE"},
      {"manage", "m", "b", "CQE"},
      relaxed({"backgroundColor", "bgc", "fff", "CE"}, "Q",
              "scripts ask `button -q -bgc NAME`; the host answers the colour (the 2016 "
              "reference lists CQE)"),
      {"preventOverride", "po", "b", "CQE"},
      {"dragCallback", "dgc", "s", "CE"},
      {"dropCallback", "dpc", "s", "CE"},
      {"defineTemplate", "dt", "s", "C"},
      {"useTemplate", "ut", "s", "C"},
      {"isObscured", "io", "", "Q"},
  };
  // True means that the control has the -noBackground flag. picture, textFieldGrp and
  // textScrollList pass false and get 18 rows; the other callers pass true and get 20, since
  // -enableBackground comes and goes with it.
  if (noBackground) {
    rows.push_back(later({"noBackground", "nbg", "b", "CE"}, "2015",
                         "scripts for later hosts clear a control's background with it"));
    rows.push_back(later({"enableBackground", "ebg", "b", "CQE"}, "2015",
                         "scripts for later hosts turn -backgroundColor on and off with it"));
  }
  return rows;
}

// The queries every layout answers: what it holds.
Rows layoutQueries() {
  // rowLayout and the common "layout" list take these two rows from here. columnLayout and
  // formLayout write the same two rows out in their own tables, so a change here does not reach
  // them.
  return {{"childArray", "ca", "", "Q"}, {"numberOfChildren", "nch", "", "Q"}};
}

// The popup menus a control holds.
Rows popupQueries() {
  // Added to button, text, textFieldGrp and textScrollList. Both flags are query only, so they
  // report the menus and cannot attach one.
  return {{"popupMenuArray", "pma", "", "Q"}, {"numberOfPopupMenus", "npm", "", "Q"}};
}

// The numbered forms of a per-column flag, as the reference lists them: for N
// from 1 to 6, `-columnWidthN` / `-cwN` takes N values (one per column, -cw3 10 20
// 30), or one value (`perColumn` false: -adjustableColumn3 2 names the column that
// adjusts in a row of three). Their names are made here, so they are kept for the
// life of the program, as the tables' literals are.
Rows numberedFlags(std::string_view longBase, std::string_view shortBase, char kind, bool perColumn,
                   const char* modes) {
  // The rows point into these strings. Short strings usually hold their characters inside the
  // string object, so a vector that grew would move them and leave the rows dangling; a deque that
  // grows at its end leaves its elements in place. Each call adds 18 strings, three for each N,
  // and the eight calls made while the tables are built leave 144.
  static std::deque<std::string> names;  // a deque: views of its strings stay valid
  Rows rows;
  for (int n = 1; n <= 6; ++n) {
    const std::string& longName = names.emplace_back(std::string(longBase) + std::to_string(n));
    const std::string& shortName = names.emplace_back(std::string(shortBase) + std::to_string(n));
    // Per column, the kind letter is repeated N times: n = 3 and 'i' give "iii", three integers.
    // Otherwise it is a single letter whatever N is, so adjustableColumn3 takes just "i". The text
    // is stored in the deque because the row is given its c_str() pointer, which must outlive this
    // call.
    const std::string& args = names.emplace_back(
        perColumn ? std::string(static_cast<size_t>(n), kind) : std::string(1, kind));
    rows.push_back({longName, shortName, args.c_str(), modes});
  }
  return rows;
}

// The parts of a primitive's construction that the scene model keeps.
Rows primitiveFlags(const Rows& sizes) {
  // -name can be given only on creation, and -constructionHistory can be queried but not edited,
  // while the sizes that the callers pass are CQE. polyCube gets 4 + 3 = 7 rows and polySphere 4 +
  // 1 = 5.
  return join(
      {kEditFlag, kQueryFlag, {"name", "n", "s", "C"}, {"constructionHistory", "ch", "b", "CQ"}},
      sizes);
}

// ---- commands that tests/data/mel-flags.tsv does not list
//
// The rows below are the host's command reference as this simulator's authors know
// it (the reference of the host's 2008 to 2016 releases), not checked row by row
// against a page of it: the flag test leaves these tables out of its comparison
// and fails once the reference lists one of these commands, so that its rows are
// then checked. Each row is written as the others are (FlagParser.h).

const std::set<std::string_view>& unreferenced() {
  // This set alone decides what flagTableFromReference answers; the place where a table is built
  // does not. contextInfo is listed here though makeTables assigns it itself, while checkBox,
  // floatField and frameLayout are built in addUnreferencedTables and are not listed, so the
  // answer for them is true.
  static const std::set<std::string_view> names = {
      "separator",   "textField",       "intField",   "rowColumnLayout", "scrollLayout",
      "tabLayout",   "menuBarLayout",   "menu",       "menuItem",        "popupMenu",
      "optionMenu",  "optionMenuGrp",   "filetest",   "sysFile",         "getFileList",
      "internalVar", "about",           "uiTemplate", "setUITemplate",   "contextInfo",
      "radioButton", "radioCollection",
  };
  return names;
}

// The callbacks and limits of the numeric fields; `kind` is 'i' or 'f'.
Rows numericFieldFlags(const char* kind) {
  // A std::string, so that the test below compares text. Two const char pointers would compare
  // addresses, and equal literals need not share one.
  static const std::string f = "f";
  // "kind" becomes the value type of -value, -minValue, -maxValue and -step, so these four agree
  // with each other. Pass a string literal, as both callers do, since the tables last as long as
  // the program.
  Rows rows = {
      {"value", "v", kind, "CQE"},
      {"minValue", "min", kind, "CQE"},
      {"maxValue", "max", kind, "CQE"},
      {"step", "s", kind, "CQE"},
      {"editable", "ed", "b", "CQE"},
      {"changeCommand", "cc", "s", "CE"},
      {"dragCommand", "dc", "s", "CE"},
      {"enterCommand", "ec", "s", "CE"},
      {"receiveFocusCommand", "rfc", "s", "CE"},
  };
  // An integer field gets the nine rows above and a float field eleven. With controlFlags(true) in
  // front, intField has 29 rows and floatField 31.
  if (f == kind) {
    rows.push_back({"precision", "pre", "i", "CQE"});
    rows.push_back(later({"showTrailingZeros", "tze", "b", "CQE"}, "2011",
                         "scripts for later hosts show a float field's zeros with it"));
  }
  return rows;
}

// The flags of a menu that holds items: menu and popupMenu.
Rows menuHolderFlags() {
  // Menus do not go through controlFlags, so sizes, colours and drag callbacks are absent, and
  // anything else that a menu shares with controls has to be listed by its own table. menu adds
  // -enable, -visible and -docTag that way; popupMenu has none of the three. -deleteAllItems
  // belongs to edit mode only.
  return {
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"parent", "p", "s", "C"},
      {"allowOptionBoxes", "aob", "b", "CQ"},
      {"postMenuCommand", "pmc", "s", "CE"},
      {"postMenuCommandOnce", "pmo", "b", "CQE"},
      {"deleteAllItems", "dai", "", "E"},
      {"itemArray", "ia", "", "Q"},
      {"numberOfItems", "ni", "", "Q"},
      {"defineTemplate", "dt", "s", "C"},
      {"useTemplate", "ut", "s", "C"},
  };
}

// Fills in part of the map that makeTables is building. The keys are string views on literals, so
// the map holds no copy of a name, and a key made from a temporary string would dangle. Each
// statement assigns, so a command given twice would silently keep its last table; no command is
// assigned both here and in makeTables.
void addUnreferencedTables(std::map<std::string_view, FlagTable>& t) {
  // ---- controls
  t["separator"] = join(controlFlags(true), {
                                                {"style", "st", "s", "CQE"},
                                                {"horizontal", "hr", "b", "CQE"},
                                            });
  t["checkBox"] = join(controlFlags(true), {
                                               {"label", "l", "s", "CQE"},
                                               {"value", "v", "b", "CQE"},
                                               {"align", "al", "s", "CQE"},
                                               {"editable", "ed", "b", "CQE"},
                                               {"recomputeSize", "rs", "b", "CQE"},
                                               {"changeCommand", "cc", "s", "CE"},
                                               {"onCommand", "onc", "s", "CE"},
                                               {"offCommand", "ofc", "s", "CE"},
                                           });
  // Close to textFieldGrp but not the same: -insertText is edit only here and also allowed on
  // creation there, and -enterCommand is only here. One shared list could not serve both.
  t["textField"] =
      join(controlFlags(true), {
                                   {"text", "tx", "s", "CQE"},
                                   {"insertText", "it", "s", "E"},
                                   {"insertionPosition", "ip", "i", "CQE"},
                                   {"editable", "ed", "b", "CQE"},
                                   {"font", "fn", "s", "CQE"},
                                   {"fileName", "fi", "s", "CQE"},
                                   {"drawInactiveFrame", "dif", "b", "CQE"},
                                   {"alwaysInvokeEnterCommandOnReturn", "aie", "b", "CQE"},
                                   {"changeCommand", "cc", "s", "CE"},
                                   {"enterCommand", "ec", "s", "CE"},
                                   {"receiveFocusCommand", "rfc", "s", "CE"},
                               });
  t["intField"] = join(controlFlags(true), numericFieldFlags("i"));
  t["floatField"] = join(controlFlags(true), numericFieldFlags("f"));
  t["optionMenu"] = join(controlFlags(true), {
                                                 {"label", "l", "s", "CQE"},
                                                 {"value", "v", "s", "CQE"},
                                                 {"select", "sl", "i", "CQE"},
                                                 {"changeCommand", "cc", "s", "CE"},
                                                 {"alwaysCallChangeCommand", "acc", "b", "CQE"},
                                                 {"beforeShowPopup", "bsp", "s", "CE"},
                                                 {"itemListLong", "ill", "", "Q"},
                                                 {"itemListShort", "ils", "", "Q"},
                                                 {"numberOfItems", "ni", "", "Q"},
                                             });
  // -columnWidth and its numbered forms look alike but mean different things. "-cw 2 80" is a
  // column and its width, while "-cw2 80 100" gives the widths of the first two columns; both are
  // "ii". The first may be repeated and edited, the numbered rows here are create only. For
  // alignment the short names differ too: -cal sets one column, -cl1 to -cl6 the first N.
  t["optionMenuGrp"] = join(join(controlFlags(true),
                                 {
                                     {"label", "l", "s", "CQE"},
                                     {"extraLabel", "el", "s", "CQE"},
                                     {"value", "v", "s", "CQE"},
                                     {"select", "sl", "i", "CQE"},
                                     {"changeCommand", "cc", "s", "CE"},
                                     {"itemListLong", "ill", "", "Q"},
                                     {"itemListShort", "ils", "", "Q"},
                                     {"numberOfItems", "ni", "", "Q"},
                                     {"adjustableColumn", "adj", "i", "CE"},
                                     {"columnWidth", "cw", "ii", "CEM"},
                                     {"columnAlign", "cal", "is", "CEM"},
                                     {"columnAttach", "cat", "isi", "CEM"},
                                 }),
                            join(numberedFlags("columnWidth", "cw", 'i', true, "C"),
                                 numberedFlags("columnAlign", "cl", 's', true, "C")));

  // -select has no value here, as it picks this very button, whereas -select of radioCollection
  // takes a string to say which button is meant. -collection can be given on creation and queried,
  // but not edited.
  t["radioButton"] = join(controlFlags(true), {
                                                  {"label", "l", "s", "CQE"},
                                                  {"select", "sl", "", "CQE"},
                                                  {"collection", "cl", "s", "CQ"},
                                                  {"align", "al", "s", "CQE"},
                                                  {"editable", "ed", "b", "CQE"},
                                                  {"recomputeSize", "rs", "b", "CQE"},
                                                  {"data", "da", "i", "CQE"},
                                                  {"changeCommand", "cc", "s", "CE"},
                                                  {"onCommand", "onc", "s", "CE"},
                                                  {"offCommand", "ofc", "s", "CE"},
                                              });
  // Starts from its own short list and not from controlFlags, so control flags such as -width,
  // -visible and -annotation are not accepted for a collection.
  t["radioCollection"] = Rows{
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"select", "sl", "s", "CQE"},
      {"collectionItemArray", "cia", "", "Q"},
      {"numberOfCollectionItems", "nci", "", "Q"},
      {"global", "gl", "b", "CQ"},
      {"parent", "p", "s", "C"},
      {"defineTemplate", "dt", "s", "C"},
      {"useTemplate", "ut", "s", "C"},
  };

  // ---- layouts
  const Rows layout = join(controlFlags(true), layoutQueries());
  // "layout" holds 22 rows, the 20 of controlFlags(true) and the two layout queries, and join
  // copies it for each of the five tables from here to menuBarLayout. A flag put into it reaches
  // just these five; rowLayout, columnLayout and formLayout are put together separately in
  // makeTables. Mind the short names: -cll lets the frame collapse, -cl collapses it.
  t["frameLayout"] = join(layout, {
                                      {"label", "l", "s", "CQE"},
                                      {"labelVisible", "lv", "b", "CQE"},
                                      {"labelAlign", "la", "s", "CQE"},
                                      {"labelIndent", "li", "i", "CQE"},
                                      {"labelWidth", "lw", "i", "CQE"},
                                      {"font", "fn", "s", "CQE"},
                                      {"borderStyle", "bs", "s", "CQE"},
                                      {"borderVisible", "bv", "b", "CQE"},
                                      {"collapsable", "cll", "b", "CQE"},
                                      {"collapse", "cl", "b", "CQE"},
                                      {"collapseCommand", "cc", "s", "CE"},
                                      {"expandCommand", "ec", "s", "CE"},
                                      {"preCollapseCommand", "pcc", "s", "CE"},
                                      {"preExpandCommand", "pec", "s", "CE"},
                                      {"marginWidth", "mw", "i", "CQE"},
                                      {"marginHeight", "mh", "i", "CQE"},
                                  });
  // The counts have no E, so they are fixed at creation. The per-column and per-row flags start
  // with the number of the column or row, and M lets a script repeat them: "-nc 2 -cw 1 80 -cw 2
  // 120" sets two widths. They have no Q, so these settings cannot be read back.
  t["rowColumnLayout"] = join(layout, {
                                          {"numberOfColumns", "nc", "i", "CQ"},
                                          {"numberOfRows", "nr", "i", "CQ"},
                                          {"columnWidth", "cw", "ii", "CEM"},
                                          {"columnAlign", "cal", "is", "CEM"},
                                          {"columnAttach", "cat", "isi", "CEM"},
                                          {"columnOffset", "co", "isi", "CEM"},
                                          {"columnSpacing", "cs", "ii", "CEM"},
                                          {"rowHeight", "rh", "ii", "CEM"},
                                          {"rowAlign", "ral", "is", "CEM"},
                                          {"rowAttach", "rat", "isi", "CEM"},
                                          {"rowOffset", "ro", "isi", "CEM"},
                                          {"rowSpacing", "rs", "ii", "CEM"},
                                      });
  // The scroll area's size can only be queried, while the thickness of the bars is the other way
  // round: it can be set and edited but not queried.
  t["scrollLayout"] = join(layout, {
                                       {"childResizable", "cr", "b", "CQE"},
                                       {"minChildWidth", "mcw", "i", "CQE"},
                                       {"horizontalScrollBarThickness", "hst", "i", "CE"},
                                       {"verticalScrollBarThickness", "vst", "i", "CE"},
                                       {"resizeCommand", "rc", "s", "CE"},
                                       {"scrollAreaWidth", "saw", "", "Q"},
                                       {"scrollAreaHeight", "sah", "", "Q"},
                                   });
  // -tabLabel names the tab by its child and -tabLabelIndex by number, which is why one is "ss"
  // and the other "is". Both may be repeated, one use per tab, as in "-tl a First -tl b Second".
  // -selectTab and -selectTabIndex pair up in the same way. -scrollable can be given only on
  // creation.
  t["tabLayout"] = join(layout, {
                                    {"tabLabel", "tl", "ss", "CQEM"},
                                    {"tabLabelIndex", "tli", "is", "CQEM"},
                                    {"selectTab", "st", "s", "CQE"},
                                    {"selectTabIndex", "sti", "i", "CQE"},
                                    {"tabsVisible", "tv", "b", "CQE"},
                                    {"scrollable", "scr", "b", "C"},
                                    {"childResizable", "cr", "b", "CQE"},
                                    {"innerMarginWidth", "imw", "i", "CE"},
                                    {"innerMarginHeight", "imh", "i", "CE"},
                                    {"changeCommand", "cc", "s", "CE"},
                                    {"preSelectCommand", "psc", "s", "CE"},
                                    {"selectCommand", "sc", "s", "CQE"},
                                    {"doubleClickCommand", "dcc", "s", "CE"},
                                    {"moveTab", "mt", "ii", "CE"},
                                });
  t["menuBarLayout"] = join(layout, {
                                        {"menuArray", "ma", "", "Q"},
                                        {"numberOfMenus", "nm", "", "Q"},
                                        {"menuBarVisible", "mbv", "b", "CQE"},
                                        {"menuIndex", "mi", "si", "E"},
                                    });

  // ---- UI templates
  t["uiTemplate"] = Rows{kEditFlag,
                         kQueryFlag,
                         {"exists", "ex", "", "C"},
                         {"defineTemplate", "dt", "s", "C"},
                         {"useTemplate", "ut", "s", "C"}};
  // Neither flag takes a value, so in "setUITemplate -pst NAME" the name is an ordinary argument.
  // The table has neither kQueryFlag nor kEditFlag, so the command has no query or edit form.
  t["setUITemplate"] = Rows{{"pushTemplate", "pst", "", "C"}, {"popTemplate", "ppt", "", "C"}};

  // ---- files and the system (FileCommands.cpp)
  t["filetest"] = Rows{
      {"r", "r", "", "C"},  // readable
      {"w", "w", "", "C"},  // writable
      {"x", "x", "", "C"},  // executable
      {"f", "f", "", "C"},  // a regular file
      {"d", "d", "", "C"},  // a folder
      {"h", "h", "", "C"},  // a link
      {"l", "l", "", "C"},  // a link
      {"s", "s", "", "C"},  // not empty
      {"e", "e", "",
       "C"},  // exists; from a later reference (used by scripts for the host's 2018 release)
  };
  // For -copy, -move and -rename the string is the flag's own value and the other path is an
  // ordinary argument: "sysFile -ren NEW OLD" reads NEW with the flag. -delete, -makeDir and
  // -removeEmptyDir take no value, so their path is the ordinary argument.
  t["sysFile"] = Rows{
      {"delete", "del", "", "C"}, {"makeDir", "md", "", "C"}, {"removeEmptyDir", "red", "", "C"},
      {"copy", "cp", "s", "C"},   {"move", "mov", "s", "C"},  {"rename", "ren", "s", "C"},
  };
  t["getFileList"] = Rows{{"folder", "fld", "s", "C"}, {"filespec", "fs", "s", "C"}};
  // Each flag asks for one folder, yet is marked C and not Q, because a script writes "internalVar
  // -usd" without -q.
  t["internalVar"] = Rows{
      {"userAppDir", "uad", "", "C"},       {"userPrefDir", "upd", "", "C"},
      {"userScriptDir", "usd", "", "C"},    {"userTmpDir", "utd", "", "C"},
      {"userWorkspaceDir", "uwd", "", "C"}, {"userPresetsDir", "ups", "", "C"},
      {"userShelfDir", "ush", "", "C"},     {"userMarkingMenuDir", "umm", "", "C"},
      {"userBitmapsDir", "ubd", "", "C"},
  };
  // Questions in create mode without a value, as for internalVar. A short name has meaning only
  // inside its own table: -b is -batch here and -button for popupMenu, and -p is -product here and
  // -parent for controls.
  t["about"] = Rows{
      {"version", "v", "", "C"},      {"application", "a", "", "C"},
      {"product", "p", "", "C"},      {"operatingSystem", "os", "", "C"},
      {"uiLanguage", "uil", "", "C"}, {"environmentFile", "env", "", "C"},
      {"preferences", "pd", "", "C"}, {"batch", "b", "", "C"},
      {"is64", "x64", "", "C"},       {"linux", "li", "", "C"},
      {"linux64", "l64", "", "C"},    {"macOS", "mac", "", "C"},
      {"irix", "ir", "", "C"},        {"ntOS", "nt", "", "C"},
      {"windows", "win", "", "C"},
  };

  // ---- menus
  t["menu"] = join(menuHolderFlags(), {
                                          {"label", "l", "s", "CQE"},
                                          {"enable", "en", "b", "CQE"},
                                          {"visible", "vis", "b", "CQE"},
                                          {"docTag", "dtg", "s", "CQE"},
                                          {"tearOff", "to", "b", "CQ"},
                                          {"helpMenu", "hm", "b", "CQE"},
                                          {"mnemonic", "mn", "s", "CQE"},
                                          {"familyImage", "fi", "s", "CQE"},
                                      });
  // -button is an integer and each modifier a boolean of its own, so modifiers can be combined, as
  // in "-b 3 -ctl 1 -sh 1".
  t["popupMenu"] = join(menuHolderFlags(), {
                                               {"button", "b", "i", "CQE"},
                                               {"altModifier", "alt", "b", "CQE"},
                                               {"ctrlModifier", "ctl", "b", "CQE"},
                                               {"shiftModifier", "sh", "b", "CQE"},
                                               {"markingMenu", "mm", "b", "CQE"},
                                           });
  // Built on neither controlFlags nor menuHolderFlags, so a change to those lists does not reach
  // menu items. The kind of item cannot be edited: -divider, -subMenu and -optionBox are CQ.
  // -checkBox and -radioButton are CQE, because their boolean is the state of the mark;
  // -isCheckBox, -isRadioButton and -isOptionBox are the queries that ask for the kind.
  t["menuItem"] = Rows{
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"parent", "p", "s", "C"},
      {"label", "l", "s", "CQE"},
      {"command", "c", "s", "CQE"},
      {"annotation", "ann", "s", "CQE"},
      {"docTag", "dtg", "s", "CQE"},
      {"enable", "en", "b", "CQE"},
      {"image", "i", "s", "CQE"},
      {"checkBox", "cb", "b", "CQE"},
      {"radioButton", "rb", "b", "CQE"},
      {"divider", "d", "b", "CQ"},
      {"subMenu", "sm", "b", "CQ"},
      {"tearOff", "to", "b", "C"},
      {"optionBox", "ob", "b", "CQ"},
      {"optionBoxIcon", "obi", "s", "CQE"},
      {"boldFont", "bld", "b", "CQ"},
      {"italicized", "itl", "b", "CQ"},
      {"insertAfter", "ia", "s", "C"},
      {"keyEquivalent", "ke", "s", "CQE"},
      {"altModifier", "alt", "b", "CQE"},
      {"ctrlModifier", "ctl", "b", "CQE"},
      {"optionModifier", "opt", "b", "CQE"},
      {"commandModifier", "cmd", "b", "CQE"},
      {"mnemonic", "mn", "s", "CQE"},
      {"echoCommand", "ec", "b", "CQE"},
      {"enableCommandRepeat", "ecr", "b", "CE"},
      {"dragMenuCommand", "dmc", "s", "CE"},
      {"dragDoubleClickCommand", "ddc", "s", "CE"},
      {"allowOptionBoxes", "aob", "b", "CQ"},
      {"postMenuCommand", "pmc", "s", "CE"},
      {"postMenuCommandOnce", "pmo", "b", "CQE"},
      {"data", "da", "i", "CQE"},
      {"isCheckBox", "icb", "", "Q"},
      {"isRadioButton", "irb", "", "Q"},
      {"isOptionBox", "iob", "", "Q"},
      {"sourceType", "stp", "s", "CQE"},
      {"defineTemplate", "dt", "s", "C"},
      {"useTemplate", "ut", "s", "C"},
  };
}

// Builds the whole map, one table per command. A new built-in that looks up its flags needs an
// entry here or in addUnreferencedTables, even an empty one, or builtinFlags throws for it. Call
// this only through tables(): a second run would add another 144 strings to the deque in
// numberedFlags.
std::map<std::string_view, FlagTable> makeTables() {
  std::map<std::string_view, FlagTable> t;

  // ---- windows
  t["window"] = Rows{
      kEditFlag,
      kQueryFlag,
      relaxed({"exists", "ex", "", "C"}, "Q", kExistsQueried),
      {"defineTemplate", "dt", "s", "C"},
      {"useTemplate", "ut", "s", "C"},
      later({"nestedDockingEnabled", "nde", "b", "CQE"}, "2011",
            "scripts for later hosts let docked panels nest in the window with it"),
      {"topLeftCorner", "tlc", "ii", "CQE"},
      {"widthHeight", "wh", "ii", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"topEdge", "te", "i", "CQE"},
      {"leftEdge", "le", "i", "CQE"},
      {"title", "t", "s", "CQE"},
      {"visible", "vis", "b", "CQE"},
      {"sizeable", "s", "b", "CQE"},
      {"titleBar", "tb", "b", "CQE"},
      {"toolbox", "tlb", "b", "CQE"},
      {"menuBar", "mb", "b", "CQ"},
      {"menuBarVisible", "mbv", "b", "CQE"},
      {"minimizeButton", "mnb", "b", "CQE"},
      {"maximizeButton", "mxb", "b", "CQE"},
      {"resizeToFitChildren", "rtf", "b", "CQE"},
      {"retain", "ret", "", "C"},
      {"iconName", "in", "s", "CQE"},
      {"iconify", "i", "b", "CQE"},
      {"titleBarMenu", "tbm", "b", "CQE"},
      {"docTag", "dtg", "s", "CQE"},
      {"backgroundColor", "bgc", "fff", "CE"},
  };
  // The six rows from -topLeftCorner to -leftEdge have the same types and modes as in window, but
  // are separate copies, so a change to one table leaves the other as it was. -remove has no
  // value; the name of the window is an ordinary argument.
  t["windowPref"] = Rows{
      kEditFlag,
      kQueryFlag,
      {"exists", "ex", "", "C"},
      {"remove", "r", "", "C"},
      {"removeAll", "ra", "", "C"},
      {"topLeftCorner", "tlc", "ii", "CQE"},
      {"widthHeight", "wh", "ii", "CQE"},
      {"width", "w", "i", "CQE"},
      {"height", "h", "i", "CQE"},
      {"topEdge", "te", "i", "CQE"},
      {"leftEdge", "le", "i", "CQE"},
      {"enableAll", "ea", "b", "CQ"},
      {"maximized", "max", "b", "CQE"},
      {"loadAll", "la", "", "C"},
      {"saveAll", "sa", "", "C"},
  };
  // An empty table is not the same as no table: showWindow is known and accepts no flag, while a
  // command without an entry makes builtinFlags throw.
  t["showWindow"] = Rows{};
  // The current parent can be queried but there is no edit form. -menu is the one flag here that
  // goes with -q, as in "setParent -q -m"; -upLevel and -topLevel belong to the plain form.
  t["setParent"] = Rows{
      kQueryFlag, {"upLevel", "u", "", "C"}, {"topLevel", "top", "", "C"}, {"menu", "m", "", "CQ"}};
  t["deleteUI"] = Rows{{"window", "wnd", "", "C"},
                       {"control", "ctl", "", "C"},
                       {"layout", "lay", "", "C"},
                       {"menu", "m", "", "C"},
                       {"menuItem", "mi", "", "C"}};

  // ---- controls
  t["control"] = controlFlags(true);
  // The two overlay colours differ in length: -overlayLabelColor is three floats and
  // -overlayLabelBackColor four, so one row is no pattern for the other. -doubleClickCommand can
  // be queried here, while the rows of that name in textScrollList and tabLayout are CE.
  t["iconTextButton"] =
      join(controlFlags(true), {
                                   {"command", "c", "s", "CQE"},
                                   {"label", "l", "s", "CQE"},
                                   {"imageOverlayLabel", "iol", "s", "CQE"},
                                   {"image", "i", "s", "CQE"},
                                   {"image1", "i1", "s", "CQE"},
                                   {"image2", "i2", "s", "CQE"},
                                   {"image3", "i3", "s", "CQE"},
                                   {"style", "st", "s", "CQE"},
                                   {"flat", "fla", "b", "CQE"},
                                   {"font", "fn", "s", "CQE"},
                                   {"align", "al", "s", "CQE"},
                                   {"highlightImage", "hi", "s", "CQE"},
                                   {"selectionImage", "si", "s", "CQE"},
                                   {"disabledImage", "di", "s", "CQE"},
                                   {"doubleClickCommand", "dcc", "s", "CQE"},
                                   {"labelOffset", "lo", "i", "CQE"},
                                   {"marginWidth", "mw", "i", "CQE"},
                                   {"marginHeight", "mh", "i", "CQE"},
                                   {"overlayLabelColor", "olc", "fff", "CQE"},
                                   {"overlayLabelBackColor", "olb", "ffff", "CQE"},
                                   {"useAlpha", "ua", "b", "CQE"},
                                   {"scaleIcon", "sic", "", "CE"},
                                   {"commandRepeatable", "rpt", "b", "CQE"},
                                   {"sourceType", "stp", "s", "CE"},
                               });
  // Passing false leaves out -noBackground and -enableBackground, though -backgroundColor stays:
  // 18 shared rows and two of its own make 20.
  t["picture"] =
      join(controlFlags(false), {{"image", "i", "s", "CQE"}, {"tile", "tl", "b", "CQE"}});
  t["symbolCheckBox"] = join(controlFlags(true), {
                                                     {"value", "v", "b", "CQE"},
                                                     {"image", "i", "s", "CQE"},
                                                     {"onImage", "oni", "s", "CQE"},
                                                     {"offImage", "ofi", "s", "CQE"},
                                                     {"disableOnImage", "dni", "s", "CQE"},
                                                     {"disableOffImage", "dfi", "s", "CQE"},
                                                     {"changeCommand", "cc", "s", "CE"},
                                                     {"onCommand", "onc", "s", "CE"},
                                                     {"offCommand", "ofc", "s", "CE"},
                                                     {"innerMargin", "im", "", "CQE"},
                                                 });
  // 20 shared rows, two popup queries and six of its own make 28. -command is CQE, so a script can
  // read it back, unlike a callback such as -changeCommand of checkBox.
  t["button"] =
      join(join(controlFlags(true), popupQueries()), {
                                                         {"command", "c", "s", "CQE"},
                                                         {"label", "l", "s", "CQE"},
                                                         {"align", "al", "s", "CQE"},
                                                         {"actOnPress", "aop", "b", "CQE"},
                                                         {"actionIsSubstitute", "ais", "b", "CQE"},
                                                         {"recomputeSize", "rs", "b", "CQE"},
                                                     });
  t["text"] =
      join(join(controlFlags(true), popupQueries()), {
                                                         {"label", "l", "s", "CQE"},
                                                         {"align", "al", "s", "CQE"},
                                                         {"font", "fn", "s", "CQE"},
                                                         {"recomputeSize", "rs", "b", "CQE"},
                                                         {"wordWrap", "ww", "b", "CQ"},
                                                         {"hyperlink", "hl", "b", "CQE"},
                                                     });

  // A text field with a label beside it; the 2008 reference gives it no enter
  // command: typing runs -changeCommand.
  t["textFieldGrp"] = join(join(join(controlFlags(false), popupQueries()),
                                {
                                    {"label", "l", "s", "CQE"},
                                    {"text", "tx", "s", "CQE"},
                                    {"insertText", "it", "s", "CE"},
                                    {"editable", "ed", "b", "CQE"},
                                    {"changeCommand", "cc", "s", "CE"},
                                    {"adjustableColumn", "adj", "i", "CE"},
                                    {"columnWidth", "cw", "ii", "CE"},
                                    {"columnAlign", "cal", "is", "CE"},
                                    {"columnAttach", "cat", "isi", "CE"},
                                }),
                           numberedFlags("columnWidth", "cw", 'i', true, "CE"));
  // A list of lines to pick from. -append and the (de)selections may be repeated.
  t["textScrollList"] = join(join(controlFlags(false), popupQueries()),
                             {
                                 {"append", "a", "s", "CEM"},
                                 {"removeItem", "ri", "s", "CEM"},
                                 {"removeIndexedItem", "rii", "i", "CEM"},
                                 {"removeAll", "ra", "", "CE"},
                                 {"selectItem", "si", "s", "CQEM"},
                                 {"selectIndexedItem", "sii", "i", "CQEM"},
                                 {"deselectItem", "di", "s", "CEM"},
                                 {"deselectIndexedItem", "dii", "i", "CEM"},
                                 {"deselectAll", "da", "", "CE"},
                                 {"showIndexedItem", "shi", "i", "CE"},
                                 {"allItems", "ai", "", "Q"},
                                 {"numberOfItems", "ni", "", "Q"},
                                 {"numberOfSelectedItems", "nsi", "", "Q"},
                                 {"numberOfRows", "nr", "i", "CQE"},
                                 {"allowMultiSelection", "ams", "b", "CQE"},
                                 {"selectCommand", "sc", "s", "CE"},
                                 {"doubleClickCommand", "dcc", "s", "CE"},
                                 {"deleteKeyCommand", "dkc", "s", "CE"},
                             });

  // ---- layouts
  t["columnLayout"] = join(controlFlags(true), {
                                                   {"adjustableColumn", "adj", "b", "CE"},
                                                   {"rowSpacing", "rs", "i", "CQE"},
                                                   {"columnWidth", "cw", "i", "CQE"},
                                                   {"columnAttach", "cat", "si", "CE"},
                                                   {"columnAlign", "cal", "s", "CE"},
                                                   {"columnOffset", "co", "si", "CE"},
                                                   {"childArray", "ca", "", "Q"},
                                                   {"numberOfChildren", "nch", "", "Q"},
                                               });
  // -columnWidth, -columnAlign and -columnAttach set one column each and may be
  // repeated; the numbered forms (-cw1..6, -cl1..6, -ct1..6, -co1..6, -ad1..6) set
  // the first N columns at once.
  t["rowLayout"] = join(join(join(controlFlags(true), layoutQueries()),
                             {
                                 {"numberOfColumns", "nc", "i", "CQ"},
                                 {"adjustableColumn", "adj", "i", "CE"},
                                 {"columnWidth", "cw", "ii", "CEM"},
                                 {"columnAttach", "cat", "isi", "CEM"},
                                 {"columnAlign", "cal", "is", "CEM"},
                                 {"rowAttach", "rat", "isi", "CEM"},
                             }),
                        join(join(numberedFlags("columnWidth", "cw", 'i', true, "C"),
                                  numberedFlags("columnAlign", "cl", 's', true, "C")),
                             join(join(numberedFlags("columnAttach", "ct", 's', true, "C"),
                                       numberedFlags("columnOffset", "co", 'i', true, "C")),
                                  numberedFlags("adjustableColumn", "ad", 'i', false, "C"))));
  // The attach flags begin with the child and its edge. Then come an offset for -attachForm, an
  // offset and a position for -attachPosition, and an offset and the neighbouring control for
  // -attachControl, hence "ssi", "ssii" and "ssis". With "-nd 100", "-ap b left 5 50" puts the
  // left edge of b at an offset of 5 from the middle. M lets one call attach many edges.
  t["formLayout"] = join(controlFlags(true), {
                                                 {"attachForm", "af", "ssi", "CEM"},
                                                 {"attachPosition", "ap", "ssii", "CEM"},
                                                 {"attachControl", "ac", "ssis", "CEM"},
                                                 {"attachNone", "an", "ss", "CEM"},
                                                 {"numberOfDivisions", "nd", "i", "CQE"},
                                                 {"childArray", "ca", "", "Q"},
                                                 {"numberOfChildren", "nch", "", "Q"},
                                             });
  addUnreferencedTables(t);

  // ---- the rest of the interpreter's built-ins
  t["optionVar"] = Rows{
      {"intValue", "iv", "si", "CM"},
      {"floatValue", "fv", "sf", "CM"},
      {"stringValue", "sv", "ss", "CM"},
      {"intValueAppend", "iva", "si", "CM"},
      {"floatValueAppend", "fva", "sf", "CM"},
      {"stringValueAppend", "sva", "ss", "CM"},
      {"query", "q", "s", ""},  // -q NAME: the query form takes the variable's name
      {"exists", "ex", "s", "C"},
      {"remove", "rm", "s", "CM"},
      {"clearArray", "ca", "s", "CM"},
  };
  // The short names are easy to mix up: -lp is -lowestPriority, while -lowPriority is -low.
  // Neither takes a value, so the script to run is an ordinary argument.
  t["evalDeferred"] = Rows{{"lowPriority", "low", "", "C"}, {"lowestPriority", "lp", "", "C"}};

  // ---- scene commands
  t["polyCube"] = primitiveFlags(
      {{"width", "w", "f", "CQE"}, {"height", "h", "f", "CQE"}, {"depth", "d", "f", "CQE"}});
  // -radius is the only size listed, so a subdivision flag such as -sx is refused as invalid.
  t["polySphere"] = primitiveFlags({{"radius", "r", "f", "CQE"}});
  t["polyCone"] = primitiveFlags({{"radius", "r", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyCylinder"] = primitiveFlags({{"radius", "r", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyPlane"] = primitiveFlags({{"width", "w", "f", "CQE"}, {"height", "h", "f", "CQE"}});
  t["polyTorus"] =
      primitiveFlags({{"radius", "r", "f", "CQE"}, {"sectionRadius", "sr", "f", "CQE"}});
  // -type takes one name at a time and may be repeated, as in "ls -typ mesh -typ camera"; the
  // other flags are switches without a value. There is no kQueryFlag, because the plain call is
  // already the question.
  t["ls"] = Rows{{"selection", "sl", "", "C"},
                 {"long", "l", "", "C"},  // every name in the scene is its full name
                 {"flatten", "fl", "", "C"},
                 {"dagObjects", "dag", "", "C"},
                 {"transforms", "tr", "", "C"},
                 {"type", "typ", "s", "CM"},
                 {"showType", "st", "", "C"}};
  // These are switches without a value, so the objects are ordinary arguments, as in "select -add
  // a b". -add and -all have no shorter form, and their rows repeat the long name in the short
  // name's place.
  t["select"] = Rows{{"add", "add", "", "C"},    {"deselect", "d", "", "C"},
                     {"toggle", "tgl", "", "C"}, {"replace", "r", "", "C"},
                     {"clear", "cl", "", "C"},   {"all", "all", "", "C"}};
  t["delete"] = Rows{};

  // ---- commands of the simulated host
  t["timerX"] = Rows{{"startTime", "st", "f", "C"}};
  t["currentCtx"] = Rows{};
  t["setToolTo"] = Rows{};
  // The short form is -qt, since -q is the query flag in other tables.
  t["loadPlugin"] = Rows{{"quiet", "qt", "", "C"}};
  t["unloadPlugin"] = Rows{{"force", "f", "", "C"}};
  t["contextInfo"] = Rows{{"exists", "ex", "", "C"}};
  return t;
}

// Built on first use and kept to the end of the program. A local static is initialised once even
// if several threads arrive together, and that also covers the static deque in numberedFlags,
// which is filled only during this step. The map does not change afterwards, so references to its
// tables stay valid.
const std::map<std::string_view, FlagTable>& tables() {
  static const std::map<std::string_view, FlagTable> all = makeTables();
  return all;
}

}  // namespace

// Returns a reference into the static map, so the caller need not copy the table. The name must
// match exactly, case included. A missing entry throws instead of giving an empty table, since an
// empty table already means a command without flags.
const FlagTable& builtinFlags(std::string_view command) {
  auto it = tables().find(command);
  if (it == tables().end()) {
    throw std::out_of_range("no flag table for \"" + std::string(command) + "\"");
  }
  return it->second;
}

// True for any name that is not in unreferenced(), even one without a table: "nosuch" gives true.
// The answer means something only for names that builtinFlagCommands() returns.
bool flagTableFromReference(std::string_view command) { return unreferenced().count(command) == 0; }

// The names come out in the map's order, sorted by character, so "about" is first. The views point
// at the literals used as keys and stay valid after the vector is gone.
std::vector<std::string_view> builtinFlagCommands() {
  std::vector<std::string_view> out;
  for (const auto& entry : tables()) out.push_back(entry.first);
  return out;
}

}  // namespace halodeck::mel::detail
