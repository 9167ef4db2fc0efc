// Every handler measured twice in one run: through the plug-in into the null host,
// and the floor, the same command strings built beforehand and handed to the same
// host; then end to end in the simulated host, with the MEL interpreter running
// every command. doPress is also measured for 0, 1, 4 and 8 filled slots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "AllocCount.h"
#include "Cases.h"
#include "Floor.h"
#include "Report.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration d) {
  return std::chrono::duration<double, std::nano>(d).count();
}

// Events counted for the allocation figures, after the warm-up.
const int kCountedRounds = 16;
// Batches of plug-in and floor taken in turn for the time figures.
const int kBatches = 15;

// The plug-in against the floor, in the null host. The benchmark's own time is the
// plug-in's; the counters carry both sides' times from batches taken in turn, the
// ratio, the commands and the heap allocations of one event.
Figures againstFloor(benchmark::State& state, NullScene& scene, const Case& c) {
  auto once = [&c] {
    c.prepare();
    c.event();
  };
  // Warm-up: the context's arrays reach the size they keep.
  for (int i = 0; i < 2 * c.cycle; ++i) once();

  scene.host.startRecording();
  for (int i = 0; i < c.cycle; ++i) once();
  Floor floor(scene.host.stopRecording());
  floor.run();

  Figures f;
  f.commands = static_cast<double>(floor.commands()) / c.cycle;
  const double counted = kCountedRounds * c.cycle;
  long long before = allocationCount();
  {
    Counting counting;
    for (int i = 0; i < kCountedRounds * c.cycle; ++i) once();
  }
  f.allocs = static_cast<double>(allocationCount() - before) / counted;
  before = allocationCount();
  {
    Counting counting;
    for (int i = 0; i < kCountedRounds; ++i) floor.run();
  }
  f.floorAllocs = static_cast<double>(allocationCount() - before) / counted;

  for (auto _ : state) once();

  // The figures themselves come from batches of the plug-in and of the floor taken
  // in turn, the fastest batch of each side counting: whatever else the machine
  // does then slows both sides alike, and only the least disturbed batch is kept.
  const long long iterations = static_cast<long long>(state.iterations());
  const long long rounds = std::max(1LL, iterations / kBatches / c.cycle);
  double pluginBest = 0;
  double floorBest = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    const Clock::time_point t0 = Clock::now();
    for (long long i = 0; i < rounds * c.cycle; ++i) once();
    const Clock::time_point t1 = Clock::now();
    for (long long i = 0; i < rounds; ++i) floor.run();
    const Clock::time_point t2 = Clock::now();
    const double pluginNs = nanoseconds(t1 - t0);
    const double floorNs = nanoseconds(t2 - t1);
    if (batch == 0 || pluginNs < pluginBest) pluginBest = pluginNs;
    if (batch == 0 || floorNs < floorBest) floorBest = floorNs;
  }
  const double events = static_cast<double>(rounds * c.cycle);
  f.ns = pluginBest / events;
  f.floorNs = floorBest / events;
  state.counters["cmds"] = f.commands;
  state.counters["floor_ns"] = f.floorNs;
  state.counters["ratio"] = f.ns / f.floorNs;
  state.counters["allocs"] = f.allocs;
  state.counters["floor_allocs"] = f.floorAllocs;
  state.counters["own_allocs"] = f.allocs - f.floorAllocs;
  return f;
}

// End to end in the simulated host. What the host keeps of past commands (trace,
// recent-command queue, script output) is dropped now and then, outside the
// measurement.
Figures endToEnd(benchmark::State& state, SimScene& scene, const Case& c) {
  auto once = [&c] {
    c.prepare();
    c.event();
  };
  for (int i = 0; i < 2 * c.cycle; ++i) once();
  scene.forget();
  for (int i = 0; i < c.cycle; ++i) once();
  Figures f;
  f.commands = static_cast<double>(scene.commandsTraced()) / c.cycle;
  scene.forget();

  long long sinceForget = 0;
  // One event timed on its own; the host's record of past commands is dropped now
  // and then, outside the time. Inside Google Benchmark's loop, what is not the
  // event is also left out of the benchmark's own time.
  auto timedEvent = [&](bool inLoop) {
    const bool pause = inLoop && !c.lightPrepare;
    if (pause) state.PauseTiming();
    c.prepare();
    if (pause) state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    c.event();
    const double ns = nanoseconds(Clock::now() - t0);
    if (++sinceForget == 4096) {
      if (inLoop) state.PauseTiming();
      scene.forget();
      sinceForget = 0;
      if (inLoop) state.ResumeTiming();
    }
    return ns;
  };
  for (auto _ : state) timedEvent(true);

  // As against the floor: the fastest of several batches counts.
  const long long iterations = static_cast<long long>(state.iterations());
  const long long perBatch = std::max(1LL, iterations / kBatches / c.cycle) * c.cycle;
  double best = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    double ns = 0;
    for (long long i = 0; i < perBatch; ++i) ns += timedEvent(false);
    if (batch == 0 || ns < best) best = ns;
  }
  f.ns = best / static_cast<double>(perBatch);
  state.counters["cmds"] = f.commands;
  state.counters["share_of_1ms_pct"] = f.ns / 1e6 * 100.0;
  return f;
}

// A whole gesture and a start-loop run also get a row per pointer event.
void recordHandler(const Case& c, Host host, const Figures& f) {
  record(Table::Handlers, c.name, host, f);
  if (c.pointerEvents > 1) {
    Figures each = f;
    const double n = c.pointerEvents;
    each.commands /= n;
    each.ns /= n;
    each.floorNs /= n;
    each.allocs /= n;
    each.floorAllocs /= n;
    const std::string what = c.pointerEvents == 7 ? "whole gesture, per event"
                                                  : "start loop, per pass";
    record(Table::Handlers, what, host, each);
  }
}

void NullHostHandler(benchmark::State& state, CaseId id) {
  NullScene scene(worldOf(id));
  const Case c = makeCase(id, scene);
  recordHandler(c, Host::Null, againstFloor(state, scene, c));
}

void SimHostHandler(benchmark::State& state, CaseId id) {
  SimScene scene(worldOf(id));
  const Case c = makeCase(id, scene);
  recordHandler(c, Host::Simulated, endToEnd(state, scene, c));
}

std::string pressRow(int filled) {
  return "doPress, " + std::to_string(filled) + " filled slot" + (filled == 1 ? "" : "s");
}

void NullHostPress(benchmark::State& state) {
  const int filled = static_cast<int>(state.range(0));
  NullScene scene(mainMenu(filled));
  const Case c = makeCase(CaseId::Press, scene);
  record(Table::PressScaling, pressRow(filled), Host::Null, againstFloor(state, scene, c));
}

void SimHostPress(benchmark::State& state) {
  const int filled = static_cast<int>(state.range(0));
  SimScene scene(mainMenu(filled));
  const Case c = makeCase(CaseId::Press, scene);
  record(Table::PressScaling, pressRow(filled), Host::Simulated, endToEnd(state, scene, c));
}

#define HALODECK_HANDLER(id)                                                         \
  BENCHMARK_CAPTURE(NullHostHandler, id, CaseId::id)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(SimHostHandler, id, CaseId::id)->Unit(benchmark::kMicrosecond)

HALODECK_HANDLER(Press);
HALODECK_HANDLER(DragHighlight);
HALODECK_HANDLER(DragSubMenu);
HALODECK_HANDLER(FirstHold);
HALODECK_HANDLER(HoldAtRest);
HALODECK_HANDLER(ReleaseRuns);
HALODECK_HANDLER(Gesture);
HALODECK_HANDLER(StartLoop);

BENCHMARK(NullHostPress)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(SimHostPress)->Arg(0)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench
