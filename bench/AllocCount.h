// Heap allocations made while a measured piece of code runs: the benchmark binary
// replaces the global operator new, which counts only while a Counting scope is open.
#pragma once

namespace bench {

// Number of operator new calls since the program started, counted only inside
// Counting scopes.
long long allocationCount();

// Opens a counting scope for its lifetime (scopes do not nest).
class Counting {
 public:
  Counting();
  ~Counting();
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
};

}  // namespace bench
