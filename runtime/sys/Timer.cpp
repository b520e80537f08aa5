/*
 * Spans come from the steady clock, counted from the first call of start(), and wall time from the
 * system clock.
 */
#include "runtime/sys/Timer.h"

#include <chrono>

#include "runtime/ClassBuilder.h"

namespace rt {

namespace {
const std::chrono::steady_clock::time_point& start() {
  static const auto t = std::chrono::steady_clock::now();
  return t;
}
}  // namespace

double Timer::stamp() noexcept {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start()).count();
}

// The int64_t step keeps the conversion from double in range; past 2147483647 ms, about 24.8 days,
// the result turns negative.
int32_t Timer::milliseconds() noexcept { return int32_t(int64_t(stamp() * 1000.0)); }

double Timer::time() noexcept {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

RT_STATIC_REFLECT(Timer, "Timer") {
  c.staticMethod("stamp", &Timer::stamp).staticMethod("milliseconds", &Timer::milliseconds).staticMethod("time", &Timer::time);
}

}  // namespace rt
