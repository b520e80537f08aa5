#include "runtime/sys/FrameShare.h"

namespace rt {

double FrameShare::seconds = 0.5;

bool FrameShare::add(double now, double took) noexcept {
  const double start = now - took;
  if (start - windowStart_ > 1.0) {
    // A new window; the one before counts only when the calls ran on without a pause.
    lastOver_ = windowUsed_ > seconds && start - lastEnd_ < 1.0;
    windowStart_ = start;
    windowUsed_ = 0;
  }
  windowUsed_ += took;
  lastEnd_ = now;
  return lastOver_ && windowUsed_ > seconds;
}

}  // namespace rt
