/*
 * Replaces the global new and delete with versions built on malloc and free. The other forms of
 * new end in the nothrow one, so each request is counted once, and only between Start and Stop.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void test_support::AllocationCounter::Start() {
  allocations = 0;
  counting = true;
}

long test_support::AllocationCounter::Stop() {
  counting = false;
  return allocations;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  // malloc(0) may return null, which would read as a failed allocation, so a request for 0 bytes
  // asks for 1.
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
  if (void* p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
