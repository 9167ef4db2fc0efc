// The global allocation functions of the benchmark binary. Every operator new of the
// process, the plug-in's code and the SDK stand-in's shared library included, comes
// here; the count grows only while a Counting scope is open, so the benchmark loops
// themselves are not counted.
#include "AllocCount.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
long long allocations = 0;

void* allocate(std::size_t size) {
  if (counting) ++allocations;
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocateNoThrow(std::size_t size) noexcept {
  if (counting) ++allocations;
  if (size == 0) size = 1;
  return std::malloc(size);
}

}  // namespace

namespace bench {

long long allocationCount() { return allocations; }

Counting::Counting() { counting = true; }
Counting::~Counting() { counting = false; }

}  // namespace bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
