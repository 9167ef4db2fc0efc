// The number of slots on the ring: positions 0 to kSlotCount - 1, numbered clockwise
// from straight up. Every per-slot array, slot window and loop over the ring counts
// to it. Plain C++98, as the plug-in includes it; the menu check, the tests, the
// benchmarks and the fuzzers use it too.
#pragma once

const int kSlotCount = 8;
