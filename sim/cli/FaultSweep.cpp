// The sweep's report: which runs to make, and one line per broken invariant.
#include "FaultSweep.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "sweep/Invariants.h"
#include "sweep/Isolation.h"
#include "sweep/Observer.h"
#include "sweep/Record.h"

namespace fs = std::filesystem;

namespace halodeck::tools {

namespace {

using sweep::RunPlan;
using sweep::RunRecord;

// What came back from one isolated run. The record is whole only when `trouble` is empty;
// otherwise it may be blank or partly filled.
struct Outcome {
  std::string trouble;
  RunRecord record;
};

// The plan is observed inside the isolated call, and the record crosses back as bytes: serialize
// on that side, parse on this one. Bytes that do not parse become trouble too, so a caller has one
// field to test.
Outcome runOne(const RunPlan& plan, double timeoutSeconds) {
  const sweep::IsolatedOutcome isolated = sweep::runIsolated(
      [&plan] { return sweep::serialize(sweep::observeRun(plan)); }, timeoutSeconds);
  Outcome outcome{isolated.trouble, {}};
  if (outcome.trouble.empty() && !sweep::parse(isolated.bytes, outcome.record))
    outcome.trouble = "the run left no whole record of itself";
  return outcome;
}

// The pairs of calls to fail, first < second: every pair when there are no more
// than `wanted`, else `wanted` of them drawn without repeats from the seed.
std::vector<std::pair<long long, long long>> drawPairs(long long calls, long long wanted,
                                                       unsigned long long seed) {
  std::vector<std::pair<long long, long long>> out;
  // Four calls make 4 * 3 / 2 = 6 pairs, so wanting 10 lists all six, from (1, 2) to (3, 4),
  // without using the seed. One call makes no pair and gives an empty list.
  const long long all = calls * (calls - 1) / 2;
  if (wanted >= all) {
    for (long long a = 1; a <= calls; ++a)
      for (long long b = a + 1; b <= calls; ++b) out.emplace_back(a, b);
    return out;
  }
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> pick(1, calls);
  std::set<std::pair<long long, long long>> drawn;
  // `wanted` is below `all` here, so an undrawn pair is always left and the loop has something to
  // find. Sorting makes (5, 2) and (2, 5) the same pair, and a call drawn against itself is thrown
  // away.
  while (static_cast<long long>(out.size()) < wanted) {
    long long a = pick(random);
    long long b = pick(random);
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    if (drawn.insert({a, b}).second) out.emplace_back(a, b);
  }
  return out;
}

// Names a run for the report: calls 3 and 7 give "calls 3 and 7 (X; no call)" when the record
// holds X for the first and nothing for the second.
std::string describeRun(const std::vector<long long>& calls, const RunRecord& record) {
  if (calls.empty()) return "fault-free run";
  std::string which = calls.size() == 1 ? "call " : "calls ";
  for (size_t i = 0; i < calls.size(); ++i)
    which += (i == 0 ? "" : " and ") + std::to_string(calls[i]);
  std::string what;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& call = i < record.failedCalls.size() && !record.failedCalls[i].empty()
                                  ? record.failedCalls[i]
                                  : std::string("no call");
    what += (i == 0 ? "" : "; ") + call;
  }
  return which + " (" + what + ")";
}

}  // namespace

int runFaultSweep(const FaultSweepOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream file(options.scenario, std::ios::binary);
  std::error_code ec;
  // Opening a folder as a stream can succeed on Linux, so it is tested for separately.
  if (!file || fs::is_directory(options.scenario, ec)) {
    err << "halodeck-sim: cannot read scenario \"" << options.scenario << "\"\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  RunPlan plan;
  plan.source = text.str();
  const fs::path parent = fs::path(options.scenario).parent_path();
  plan.folder = parent.empty() ? std::string(".") : parent.string();
  plan.plugin = options.plugin;

  // Text still buffered could be carried into a child process and written twice, so the streams
  // are emptied before the first run; report empties `out` again after it prints.
  out.flush();
  err.flush();
  long long runs = 0;
  long long brokenRuns = 0;
  // Counts runs, not findings: a run with three broken invariants prints three lines but adds one
  // to `brokenRuns`.
  auto report = [&](const std::vector<long long>& calls, const RunRecord& record,
                    const std::vector<std::string>& broken) {
    ++runs;
    if (broken.empty()) return;
    ++brokenRuns;
    const std::string which = describeRun(calls, record);
    for (const std::string& what : broken) out << which << ": " << what << "\n";
    out.flush();
  };

  // `failAt` is still empty, so this is the run the others are measured against. It has nothing to
  // be compared with itself and is judged by its own recorded problems.
  const Outcome reference = runOne(plan, options.timeoutSeconds);
  report({}, reference.record,
         reference.trouble.empty() ? reference.record.problems
                                   : std::vector<std::string>{reference.trouble});
  // Without a whole record there is no call count and nothing to compare with, so the sweep ends
  // after this one run.
  if (!reference.trouble.empty()) {
    out << runs << " runs, " << brokenRuns << " broke an invariant\n";
    return 1;
  }
  if (!reference.record.stopped.empty())
    out << "note: the scenario stops with an error: " << reference.record.stopped << "\n";
  const long long calls = reference.record.counted;
  if (calls == 0) {
    err << "halodeck-sim: the scenario \"" << options.scenario
        << "\" makes no call of the plug-in: nothing to sweep\n";
    return 2;
  }

  // Each inner list holds the calls that fail together in one run. Three calls give {1}, {2}, {3}
  // without --pairs, and at most {1, 2}, {1, 3}, {2, 3} with it.
  std::vector<std::vector<long long>> plans;
  if (options.pairs > 0) {
    for (const auto& [a, b] : drawPairs(calls, options.pairs, options.seed))
      plans.push_back({a, b});
  } else {
    for (long long call = 1; call <= calls; ++call) plans.push_back({call});
  }
  for (const std::vector<long long>& failAt : plans) {
    // The plan is reused with only `failAt` changed, so that a difference from the reference comes
    // from the failed calls.
    plan.failAt = failAt;
    const Outcome run = runOne(plan, options.timeoutSeconds);
    report(failAt, run.record, sweep::brokenInvariants(run.trouble, run.record, reference.record));
  }
  out << runs << " runs, " << brokenRuns << " broke an invariant\n";
  return brokenRuns == 0 ? 0 : 1;
}

}  // namespace halodeck::tools
