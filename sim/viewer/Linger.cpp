#include "viewer/Linger.h"

#include <sched.h>

namespace halodeck::viewer {

namespace {

constexpr std::chrono::milliseconds kLinger{60};
constexpr int kProcessorsToLinger = 4;

int processorsOfThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

}  // namespace

std::chrono::milliseconds lingerTime() {
  static const std::chrono::milliseconds time =
      processorsOfThisProcess() >= kProcessorsToLinger ? kLinger : std::chrono::milliseconds(0);
  return time;
}

}  // namespace halodeck::viewer
