/*
 * Collects benchmark figures in memory and prints them as markdown tables. Each call to record
 * finds or adds the row of that name and fills the half that belongs to its host, so the null-host
 * and simulated-host runs of one event meet in one line. printSummary then formats the rows, and
 * has to run after the benchmarks have recorded theirs.
 */
#include "Report.h"

#include <cstdio>
#include <map>
#include <vector>

namespace bench {

namespace {

struct Row {
  std::string name;
  Figures null;
  Figures sim;
  bool haveNull = false;
  bool haveSim = false;
};

// Rows in the order in which they were first recorded.
std::vector<Row>& rows(Table table) {
  static std::map<Table, std::vector<Row>> all;
  // An unknown table gets an empty list here, which is why printSummary can ask for a table that
  // was never recorded.
  return all[table];
}

// The reference points into the table's vector, so it holds only until another row is added to
// that table.
Row& rowNamed(Table table, const std::string& name) {
  std::vector<Row>& list = rows(table);
  for (Row& r : list)
    if (r.name == name) return r;
  list.push_back(Row{name, {}, {}, false, false});
  return list.back();
}

std::string duration(double ns) {
  char buffer[32];
  // Precision falls as the value grows within the microseconds: 1234 ns prints as 1.23 µs, 12345
  // ns as 12.3 µs.
  if (ns >= 1e6) {
    std::snprintf(buffer, sizeof buffer, "%.2f ms", ns / 1e6);
  } else if (ns >= 1e4) {
    std::snprintf(buffer, sizeof buffer, "%.1f µs", ns / 1e3);
  } else if (ns >= 1e3) {
    std::snprintf(buffer, sizeof buffer, "%.2f µs", ns / 1e3);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.0f ns", ns);
  }
  return buffer;
}

std::string number(double value, const char* format) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Returns a pointer into text, so the string must outlive the printf that uses it; printRows keeps
// its strings in locals for that.
const char* cell(bool have, const std::string& text) { return have ? text.c_str() : "-"; }

void printRows(const std::vector<Row>& list, bool allocations) {
  for (const Row& r : list) {
    const Figures& n = r.null;
    const Figures& s = r.sim;
    const double commands = r.haveNull ? n.commands : s.commands;
    const std::string plugin = duration(n.ns);
    const std::string floor = duration(n.floorNs);
    // Without null-host figures this divides zero by zero, but cell then prints a dash in place of
    // the result.
    const std::string ratio = number(n.ns / n.floorNs, "%.2f");
    const std::string simTime = duration(s.ns);
    // One millisecond is 1e6 ns, so an event of 2500 ns shows as 0.25%.
    const std::string share = number(s.ns / 1e6 * 100.0, "%.2f") + "%";
    std::printf("| %s | %s | %s | %s | %s | %s | %s |", r.name.c_str(),
                number(commands, "%.0f").c_str(), cell(r.haveNull, plugin), cell(r.haveNull, floor),
                cell(r.haveNull, ratio), cell(r.haveSim, simTime), cell(r.haveSim, share));
    if (allocations) {
      // The last of the three numbers is the difference: 5 on the plug-in path and 3 in the floor
      // print as 5.0 / 3.0 / 2.0.
      const std::string allocs = number(n.allocs, "%.1f") + " / " + number(n.floorAllocs, "%.1f") +
                                 " / " + number(n.allocs - n.floorAllocs, "%.1f");
      std::printf(" %s |", cell(r.haveNull, allocs));
    }
    std::printf("\n");
  }
}

}  // namespace

void record(Table table, const std::string& row, Host host, const Figures& figures) {
  Row& r = rowNamed(table, row);
  if (host == Host::Null) {
    r.null = figures;
    r.haveNull = true;
  } else {
    r.sim = figures;
    r.haveSim = true;
  }
}

void printSummary() {
  if (!rows(Table::Handlers).empty()) {
    std::printf(
        "\n### Handlers\n\n"
        "Null host: commands counted and dropped, queries answered from a table. Floor: the\n"
        "same command strings, built beforehand, handed to the same host. Simulated host:\n"
        "the MEL interpreter runs every command; share of the 1 ms between two reports of\n"
        "a 1000 Hz mouse.\n\n"
        "| event | commands | plug-in, null host | floor | ratio | simulated host | share of "
        "1 ms | heap allocations per event: plug-in path / floor / plug-in's own |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|\n");
    // The flag must agree with the heading above: true adds the eighth column, which the doPress
    // table does not have.
    printRows(rows(Table::Handlers), true);
  }
  if (!rows(Table::PressScaling).empty()) {
    std::printf(
        "\n### doPress by filled slots\n\n"
        "| event | commands | plug-in, null host | floor | ratio | simulated host | share of "
        "1 ms |\n|---|---:|---:|---:|---:|---:|---:|\n");
    printRows(rows(Table::PressScaling), false);
  }
  std::fflush(stdout);
}

}  // namespace bench
