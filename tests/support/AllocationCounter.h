#pragma once
// Counts heap allocations, for tests that check a frame allocates nothing. A test executable that
// lists tests/support/AllocationCounter.cpp among its sources gets a global operator new that counts
// while counting is on (every form of new and delete meets the same pair of functions).

namespace test_support {

struct AllocationCounter {
  /// Starts counting from zero.
  static void Start();
  /// Stops counting and returns how many allocations happened since Start.
  static long Stop();
};

}  // namespace test_support
