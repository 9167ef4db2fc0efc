// How the cost of the simulated host grows with what a session has done and with
// the size of a menu. Two runs, each on the command line (the simulator as
// halodeck-sim runs it, scenario statements and all) and in the viewer (its
// session answering every event with the page's view of the state, as the page
// asks for it):
//
//   gestures  10,000 gestures, each running the example menu's Cube icon, which
//             makes an object in the scene ("cube", "cube1", ...);
//   icons     a menu script that makes 40,000 more icons (5,000 menus of eight),
//             then one gesture on the example menu.
//
// For each it prints the time (wall clock and processor) and the memory (resident,
// and the process's peak)
// of each tenth (each part in a process of its own, so that the peak is its own),
// the cost per gesture or per icon in the first tenth and the last,
// and their ratio against the goal of at most 1.5.
//
//   build/bench/bench/halodeck_scale_bench [--gestures N] [--icons N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "viewer/Session.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

const std::string kMenus = std::string(HALODECK_EXAMPLES_DIR) + "/menus/haloDeckMenus.mel";

// Resident memory now and the process's peak, in MiB.
double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The processor time this process has used (user and system), in seconds: what
// the work itself cost, whatever else the machine was doing meanwhile.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Tenth {
  double seconds = 0;  // wall clock
  double cpu = 0;      // processor time
  double resident = 0;
  double peak = 0;
};

// Runs `step` n times in tenths; each tenth timed, with the memory after it.
std::vector<Tenth> inTenths(int n, const std::function<void(int)>& step) {
  std::vector<Tenth> out;
  int done = 0;
  for (int t = 0; t < 10; ++t) {
    const int until = n * (t + 1) / 10;
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    for (; done < until; ++done) step(done);
    out.push_back({std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds() - cpu,
                   residentMiB(), peakMiB()});
  }
  return out;
}

// The cost per step is judged on processor time, which other work on the machine
// does not inflate as it does the wall clock.
bool report(const char* what, const char* unit, int n, const std::vector<Tenth>& tenths) {
  std::printf("\n%s: %d %ss in tenths\n", what, n, unit);
  std::printf(
      "| tenth | time | processor time | per %s (processor) | resident | peak |\n"
      "|---:|---:|---:|---:|---:|---:|\n",
      unit);
  double total = 0;
  for (size_t t = 0; t < tenths.size(); ++t) {
    total += tenths[t].seconds;
    std::printf("| %zu | %.3f s | %.3f s | %.1f us | %.1f MiB | %.1f MiB |\n", t + 1,
                tenths[t].seconds, tenths[t].cpu, tenths[t].cpu / (n / 10.0) * 1e6,
                tenths[t].resident, tenths[t].peak);
  }
  const double ratio = tenths.back().cpu / tenths.front().cpu;
  const bool met = ratio <= 1.5;
  std::printf("%s: %.3f s in all; per %s, last tenth / first: %.2f (goal at most 1.5: %s)\n", what,
              total, unit, ratio, met ? "met" : "NOT met");
  return met;
}

// One gesture that runs the icon in slot 2 (Cube): press, rest, two moves right,
// release; `event` delivers each at its time.
void cubeGesture(double& now, const std::function<void(const char*, int)>& event) {
  const std::pair<const char*, int> steps[] = {
      {"press", 500}, {"hold", 500}, {"drag", 520}, {"drag", 540}, {"release", 540}};
  for (const auto& [type, x] : steps) {
    now += 0.1;
    event(type, x);
  }
}

// The command line: MEL statements, as a scenario runs them. A release gives the
// tool back to the one the menus recorded; each press picks the haloDeck tool
// again, as the viewer does.
void commandLineEvent(halodeck::sim::Simulator& sim, double now, const char* type, int x) {
  const std::string button = std::string(type) == "press"     ? "simButton left 1; "
                             : std::string(type) == "release" ? "simButton left 0; "
                                                              : "";
  sim.run("simTime " + std::to_string(now) + "; simCursor " + std::to_string(x) + " 400; " +
          button +
          (std::string(type) == "press" ? "global string $gHD_Ctx; setToolTo $gHD_Ctx; " : "") +
          "simEvent " + type + ";");
}

// The viewer: the page's requests, each asking for what came after its last answer
// (and for the scene only when it changed).
struct Page {
  halodeck::viewer::Session& session;
  std::string since;
  void event(const char* type, int x) {
    const halodeck::viewer::Reply reply = session.event(
        json{{"type", type}, {"x", x}, {"y", 400}, {"button", "left"}}.dump(), since, "page");
    if (reply.status != 200) {
      std::fprintf(stderr, "viewer answered %d: %s\n", reply.status, reply.body.c_str());
      std::exit(1);
    }
    const json s = json::parse(reply.body);
    since = "trace:" + std::to_string(s["traceLength"].get<size_t>()) +
            ",output:" + std::to_string(s["outputLength"].get<size_t>()) +
            ",recentCommands:" + std::to_string(s["recentCommandsLength"].get<size_t>()) +
            ",undo:" + std::to_string(s["undoLength"].get<size_t>()) +
            ",scene:" + std::to_string(s["sceneRevision"].get<unsigned long long>());
  }
};

std::string menuText() {
  std::ifstream in(kMenus);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example menus, run as the scenario's statements.
bool loadMenus(halodeck::sim::Simulator& sim) {
  const halodeck::mel::Outcome o = sim.mel().run(menuText(), kMenus);
  if (!o.ok) std::fprintf(stderr, "the example menus failed: %s\n", o.message.c_str());
  return o.ok;
}

halodeck::viewer::SessionOptions viewerOptions(const std::string& menus, double& now) {
  halodeck::viewer::SessionOptions options;
  options.menus = menus;
  options.plugin = HALODECK_PLUGIN_PATH;
  options.clock = [&now] { return now; };
  return options;
}

// A menu script: the example menus, then `icons` more icons in menus of eight.
const char* kBigMenus = R"(
global proc OVKBench_AddMenus(int $from, int $to) {
  int $m;
  int $slot;
  for ($m = $from; $m < $to; $m++) {
    string $menu = "bench" + $m;
    for ($slot = 0; $slot < 8; $slot++)
      OVK_AddIcon($menu, $slot, "Bench", "OVK_cube.xpm", "OVKDemo_Run cube", "None");
  }
}
)";

// Runs one part in a child process of its own, so that its peak memory is its own;
// true when the part met its goals.
bool inOwnProcess(const std::function<bool()>& part) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return part();
  if (child == 0) {
    const bool ok = part();
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int gestures = 10000;
  int icons = 40000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--gestures") gestures = std::atoi(argv[i + 1]);
    else if (flag == "--icons") icons = std::atoi(argv[i + 1]);
  }
  bool met = true;
  double now = 100.0;
  met &= inOwnProcess([&] {
    bool ok = true;
    halodeck::sim::Simulator sim;
    sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    if (!loadMenus(sim)) return false;
    ok &= report("command line, gestures that each make an object", "gesture", gestures,
                 inTenths(gestures, [&](int) {
                   cubeGesture(
                       now, [&](const char* type, int x) { commandLineEvent(sim, now, type, x); });
                 }));
    std::printf("objects made: %zu\n", sim.ui().scene.objects.size());
    return ok;
  });
  met &= inOwnProcess([&] {
    bool ok = true;
    halodeck::viewer::Session session(viewerOptions(kMenus, now));
    Page page{session, ""};
    ok &= report("viewer, gestures that each make an object", "gesture", gestures,
                 inTenths(gestures, [&](int) {
                   cubeGesture(now, [&](const char* type, int x) { page.event(type, x); });
                 }));
    return ok;
  });
  const int menus = icons / 8;
  met &= inOwnProcess([&] {
    bool ok = true;
    halodeck::sim::Simulator sim;
    sim.setDefaultPluginPath(HALODECK_PLUGIN_PATH);
    if (!loadMenus(sim) || !sim.run(kBigMenus).ok) return false;
    ok &= report(
        "command line, a menu script making icons", "icon", menus * 8, inTenths(menus, [&](int m) {
          sim.run("OVKBench_AddMenus(" + std::to_string(m) + ", " + std::to_string(m + 1) + ");");
        }));
    const auto start = Clock::now();
    cubeGesture(now, [&](const char* type, int x) { commandLineEvent(sim, now, type, x); });
    std::printf("a gesture with %d more icons: %.2f ms\n", menus * 8,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return ok;
  });
  met &= inOwnProcess([&] {
    bool ok = true;
    // The viewer loads a menu script of its own, made here; its icons are drawn
    // from the example's folder.
    const std::string file = "/tmp/halodeck-scale-bench-menus.mel";
    {
      std::ofstream out(file);
      out << menuText() << kBigMenus;
    }
    halodeck::viewer::SessionOptions options = viewerOptions(file, now);
    options.iconFolders = {std::string(HALODECK_EXAMPLES_DIR) + "/icons"};
    halodeck::sim::Simulator* sim = nullptr;
    options.prepare = [&sim](halodeck::sim::Simulator& s) { sim = &s; };
    halodeck::viewer::Session session(options);
    Page page{session, ""};
    // Each tenth: its icons made by the session's simulator and one gesture
    // answered (the first that draws the ring after them), then gestures timed on
    // their own, with them all in the ring's windows (hidden).
    std::vector<double> gestureMs;
    std::vector<double> makeSeconds;
    std::vector<double> makeCpu;
    std::vector<Tenth> tenths = inTenths(10, [&](int t) {
      const auto made = Clock::now();
      const double madeCpu = cpuSeconds();
      sim->run("OVKBench_AddMenus(" + std::to_string(menus * t / 10) + ", " +
               std::to_string(menus * (t + 1) / 10) + ");");
      // The first answer that draws the ring after them indexes what they added.
      cubeGesture(now, [&](const char* type, int x) { page.event(type, x); });
      makeSeconds.push_back(std::chrono::duration<double>(Clock::now() - made).count());
      makeCpu.push_back(cpuSeconds() - madeCpu);
      // The fastest of five, so that the machine's other work counts for little.
      double fastest = 1e300;
      for (int g = 0; g < 5; ++g) {
        const auto start = Clock::now();
        cubeGesture(now, [&](const char* type, int x) { page.event(type, x); });
        fastest = std::min(fastest,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      gestureMs.push_back(fastest);
    });
    for (size_t t = 0; t < tenths.size(); ++t) {
      tenths[t].seconds = makeSeconds[t];
      tenths[t].cpu = makeCpu[t];
    }
    ok &= report("viewer, a menu script making icons (then a gesture)", "icon", menus * 8, tenths);
    std::printf(
        "| tenth | icons | gesture (5 events answered, the fastest of 5) |\n|---:|---:|---:|\n");
    for (size_t t = 0; t < gestureMs.size(); ++t)
      std::printf("| %zu | %d | %.2f ms |\n", t + 1, menus * 8 * static_cast<int>(t + 1) / 10,
                  gestureMs[t]);
    const double ratio = gestureMs.back() / gestureMs.front();
    std::printf("viewer gesture, last tenth / first: %.2f (goal at most 1.5: %s)\n", ratio,
                ratio <= 1.5 ? "met" : "NOT met");
    ok &= ratio <= 1.5;
    std::remove(file.c_str());
    return ok;
  });
  std::printf("\n%s\n", met ? "every goal met" : "a goal was NOT met");
  return met ? 0 : 1;
}
