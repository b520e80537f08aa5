// FailingAllocations: allocation failures made on purpose, for the code that
// must live through them. The test program's operator new (and new[]) hands
// on to the one it replaces (in the sanitized build the sanitizer's own, so
// its checks stay whole) until a test arms a failure; only allocations of
// the thread that armed it fail. Link tests/support/FailingAllocations.cpp
// into the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pxtest {

class FailingAllocations {
 public:
  // From now on, the `nth` allocation (1: the next one) throws std::bad_alloc,
  // once; counting starts only after an allocation of exactly `afterSize`
  // bytes (0: at once), which itself succeeds: the object whose constructor
  // the failure is to meet.
  static void failNth(int64_t nth, size_t afterSize = 0);
  // Every allocation of at least `bytes` throws until disarmed.
  static void failFrom(size_t bytes);
  static void disarm();
  // Allocations failed since the last arming.
  static int64_t failed();

  // Disarms when it goes.
  struct Armed {
    Armed() = default;
    ~Armed() { disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
  };
};

}  // namespace pxtest
