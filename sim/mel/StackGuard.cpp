// Finds the lowest usable stack address of the calling thread once and compares
// the current frame against it, keeping a safety margin for the work done below
// the last check (a command implementation, a sanitizer report, ...).
#include "StackGuard.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <pthread.h>
#define HALODECK_HAVE_STACK_BOUNDS 1
#endif

namespace halodeck::mel::detail {

namespace {

constexpr std::uintptr_t kMargin = 512 * 1024;
constexpr std::uintptr_t kFallbackBudget = 512 * 1024;  // used when bounds are unknown

std::uintptr_t frameAddress() {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

struct Bounds {
  bool known = false;
  std::uintptr_t low = 0;  // lowest address the stack may reach, margin included
};

Bounds computeBounds() {
  Bounds b;
#ifdef HALODECK_HAVE_STACK_BOUNDS
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr != nullptr && size > 0) {
      std::uintptr_t low = reinterpret_cast<std::uintptr_t>(addr);
      std::uintptr_t margin = size / 4 < kMargin ? size / 4 : kMargin;
      b.known = true;
      b.low = low + margin;
    }
    pthread_attr_destroy(&attr);
  }
#endif
  if (!b.known) {
    std::uintptr_t here = frameAddress();
    b.known = true;
    b.low = here > kFallbackBudget ? here - kFallbackBudget : 0;
  }
  return b;
}

}  // namespace

bool stackNearlyFullAt(std::uintptr_t position) {
  thread_local Bounds bounds = computeBounds();
  return position < bounds.low;
}

bool stackNearlyFull() { return stackNearlyFullAt(frameAddress()); }

std::uintptr_t stackPosition() { return frameAddress(); }

}  // namespace halodeck::mel::detail
