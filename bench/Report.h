// The figures of the last run of each benchmark, kept for the summary tables that the
// benchmark binary prints after Google Benchmark's own output.
#pragma once

#include <string>

namespace bench {

struct Figures {
  double commands = 0;     // commands handed to the host per event
  double ns = 0;           // plug-in, nanoseconds per event
  double floorNs = 0;      // floor, nanoseconds per event (null host only)
  double allocs = 0;       // heap allocations per event, plug-in path (null host only)
  double floorAllocs = 0;  // heap allocations per event, floor (null host only)
};

enum class Table { Handlers, PressScaling };
enum class Host { Null, Simulated };

// Records the figures of one row of a table, measured in one of the two hosts; a
// later call for the same row and host replaces them.
void record(Table table, const std::string& row, Host host, const Figures& figures);

// Prints the tables as markdown.
void printSummary();

}  // namespace bench
