// FrameShare: whether calls into scripts take more than their share of the
// game's time, over windows of one second (a mod's calls together: see
// ModBudget).
//
// Each call's time goes into the window it starts in. A script counts as
// hogging the frame once two windows in a row (calls coming back to back)
// each held more than `seconds` of calls: one slow call alone (a script
// loading its sprites) is left to the per-call budget, while an `onUpdate`
// that takes most of every frame, or one long call every frame, is caught
// within about two seconds.
#pragma once

namespace rt {

class PX_RUNTIME_API FrameShare {
 public:
  // Seconds of each second a script's calls may take.
  static double seconds;

  // Adds a call that took `took` seconds and ended at `now` (seconds of a
  // steady clock); true once the script hogs the frame.
  bool add(double now, double took) noexcept;

 private:
  double windowStart_ = -1e300;
  double windowUsed_ = 0;
  double lastEnd_ = -1e300;
  bool lastOver_ = false;
};

}  // namespace rt
