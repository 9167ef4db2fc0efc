// Runs the benchmarks, then prints the summary tables.
#include <benchmark/benchmark.h>

#include "Report.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::printSummary();
  return 0;
}
