// The example menu script (the ring, the menu editor, the link window, the saved
// menus) uses only MEL of the host of its era: every command it runs is in the
// host's command reference table (shared/mel-flags.tsv beside the repository, or the
// project's copy in tests/data), with flags of that command in the modes the table
// gives them; or it is a procedure the script defines, the plug-in's own command,
// or one of the few commands of the host's that the table does not cover, listed
// below with the flags used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mel/Ast.h"
#include "mel/Parser.h"

namespace halodeck::mel::testing {
namespace {

namespace fs = std::filesystem;
using detail::Kind;
using detail::Node;

struct Flag {
  std::string longName;
  std::string shortName;
  std::string modes;  // "CQE", ...
};

struct CommandRows {
  bool query = false;  // the (command) row: Q=yes
  bool edit = false;   // E=yes
  std::vector<Flag> flags;
};

using Table = std::map<std::string, CommandRows>;

// The shared table when it is there (as in CI, at ../shared), else the project's copy.
std::string referencePath() {
  const fs::path shared = HALODECK_SHARED_FLAG_REFERENCE;
  std::error_code ec;
  return fs::exists(shared, ec) ? shared.string() : std::string(HALODECK_FLAG_REFERENCE);
}

Table readTable(const std::string& path) {
  std::ifstream in(path);
  Table table;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() < 5) continue;
    CommandRows& rows = table[f[0]];
    if (f[1] == "(command)") {
      rows.query = f[4].find("Q=yes") != std::string::npos;
      rows.edit = f[4].find("E=yes") != std::string::npos;
    } else if (f[1] != "(positional)") {
      rows.flags.push_back({f[1], f[2], f[4]});
    }
  }
  return table;
}

// Commands of the host that the table has no rows for, with the flags (long and
// short names) and modes the host's reference gives the ones the script uses: the
// file and environment commands, and procedures that take no flags.
Table uncovered() {
  Table t;
  t["haloDeckContext"] = {
      true, true, {{"menuLeftButton", "mlb", "CQE"}, {"menuMiddleButton", "mmb", "CQE"}}};
  t["internalVar"] = {false, false, {{"userPrefDir", "upd", "C"}}};
  t["filetest"] = {false, false, {{"f", "f", "C"}, {"r", "r", "C"}, {"d", "d", "C"}}};
  t["sysFile"] = {false, false, {{"delete", "del", "C"}, {"rename", "ren", "C"}}};
  t["contextInfo"] = {false, false, {{"exists", "ex", "C"}}};
  for (const char* plain : {"fopen", "fprint", "fclose", "getenv", "match", "substitute",
                            "substituteAllString", "tokenize", "clear", "warning", "source"})
    t[plain] = {};
  return t;
}

void procedures(const Node& n, std::set<std::string>& out) {
  if (n.kind == Kind::ProcDef) out.insert(n.text);
  for (const auto& k : n.kids)
    if (k) procedures(*k, out);
}

// What is wrong with each command of `source`, one line each: "line L: ...".
void inspect(const Node& n, const Table& table, const Table& others,
             const std::set<std::string>& procs, std::vector<std::string>& problems) {
  if (n.kind == Kind::Command || n.kind == Kind::Call) {
    std::vector<std::string> flags;
    for (const auto& k : n.kids)
      if (k && k->kind == Kind::FlagArg) flags.push_back(k->text);
    const std::string at = "line " + std::to_string(n.line) + ": " + n.text;
    auto rows = table.find(n.text);
    if (rows == table.end()) rows = others.find(n.text);
    if (procs.count(n.text)) {
      if (!flags.empty()) problems.push_back(at + ": a procedure given a flag -" + flags[0]);
    } else if (rows == others.end()) {
      problems.push_back(at + ": not a command of the reference table");
    } else {
      char mode = 'C';
      for (const std::string& f : flags) {
        if (f == "q" || f == "query") mode = 'Q';
        if (f == "e" || f == "edit") mode = 'E';
      }
      if ((mode == 'Q' && !rows->second.query) || (mode == 'E' && !rows->second.edit))
        problems.push_back(at + ": has no " + (mode == 'Q' ? "query" : "edit") + " mode");
      for (const std::string& f : flags) {
        if (f == "q" || f == "query" || f == "e" || f == "edit") continue;
        const Flag* found = nullptr;
        for (const Flag& row : rows->second.flags)
          if (row.longName == f || row.shortName == f) found = &row;
        if (!found) problems.push_back(at + ": no flag -" + f);
        else if (found->modes.find(mode) == std::string::npos)
          problems.push_back(at + ": flag -" + f + " is not for " +
                             (mode == 'C'   ? "create"
                              : mode == 'Q' ? "query"
                                            : "edit") +
                             " mode (" + found->modes + ")");
      }
    }
  }
  for (const auto& k : n.kids)
    if (k) inspect(*k, table, others, procs, problems);
}

std::vector<std::string> problemsOf(const std::string& source, const Table& table) {
  const detail::Program program = detail::parseProgram(source, 256);
  std::set<std::string> procs;
  for (const auto& s : program.statements) procedures(*s, procs);
  std::vector<std::string> problems;
  const Table others = uncovered();
  for (const auto& s : program.statements) inspect(*s, table, others, procs, problems);
  return problems;
}

TEST(ShippedMenus, UseOnlyCommandsAndFlagsOfTheReferenceTableInTheirModes) {
  const Table table = readTable(referencePath());
  ASSERT_GT(table.size(), 30u) << referencePath();
  std::ifstream in(HALODECK_EXAMPLE_MENUS);
  std::stringstream script;
  script << in.rdbuf();
  ASSERT_NE(script.str().find("OVK_OpenMenuEditor"), std::string::npos);
  EXPECT_EQ(problemsOf(script.str(), table), std::vector<std::string>{}) << referencePath();
}

TEST(ShippedMenus, TheCheckFindsWhatTheTableDoesNotAllow) {
  const Table table = readTable(referencePath());
  struct Case {
    const char* source;
    const char* problem;  // "" when it passes
  };
  const Case cases[] = {
      {"textScrollList -e -append \"x\" L;", ""},
      {"textScrollList -q -selectItem L;", ""},
      {"window -e -retain W;", "line 1: window: flag -retain is not for edit mode (C)"},
      {"textScrollList -q -append L;",
       "line 1: textScrollList: flag -append is not for query "
       "mode (CEM)"},
      {"iconTextButton -e -noSuchFlag 1 B;", "line 1: iconTextButton: no flag -noSuchFlag"},
      {"textField -text \"x\";", "line 1: textField: not a command of the reference table"},
      {"showWindow -e W;", "line 1: showWindow: has no edit mode"},
      {"global proc p() {}\np -x;", "line 2: p: a procedure given a flag -x"},
      {"string $s = `optionMenu -q -v M`;",
       "line 1: optionMenu: not a command of the reference "
       "table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::vector<std::string> found = problemsOf(c.source, table);
    if (std::string(c.problem).empty()) EXPECT_EQ(found, std::vector<std::string>{});
    else EXPECT_EQ(found, std::vector<std::string>{c.problem});
  }
}

}  // namespace
}  // namespace halodeck::mel::testing
