// PxTimer: counts game time in loops of a fixed length and calls its
// callback after an update in which at least one loop completed.
//
// A timer is counted by its manager (the global one unless given another),
// which calls the callbacks only after every timer has been counted for the
// frame. A finished timer leaves the manager just before its last callback,
// so the callback may start it again.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace pixie {

class PxTimerManager;

class PX_PIXIE_API PxTimer : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxTimer, rt::Object)

 public:
  explicit PxTimer(rt::Ref<PxTimerManager> manager = nullptr);

  static rt::Ref<PxTimerManager> globalManager;

  rt::Ref<PxTimerManager> manager;
  double time = 0;
  int32_t loops = 0;
  bool active = false;
  bool finished = false;
  // Called with the timer.
  rt::Ref<rt::Function> onComplete;
  // Loops counted one by one in an update, the rest at once (see update).
  static constexpr int32_t kMostStepsAnUpdate = 4096;
  double _timeCounter = 0;
  int32_t _loopsCounter = 0;
  bool _inManager = false;

  double get_timeLeft() const { return time - _timeCounter; }
  double get_elapsedTime() const { return _timeCounter; }
  int32_t get_loopsLeft() const { return loops - _loopsCounter; }
  int32_t get_elapsedLoops() const { return _loopsCounter; }
  double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

  // Negative time and loops count as their absolute values; 0 loops run without end.
  PxTimer& start(double time = 1, rt::Ref<rt::Function> onComplete = nullptr, int32_t loops = 1);
  PxTimer& start(double time, std::function<void(PxTimer&)> onComplete, int32_t loops = 1);
  PxTimer& start(double time, std::nullptr_t, int32_t loops = 1) { return start(time, rt::Ref<rt::Function>(), loops); }
  // Starts again with a new loop length (the current one when negative), the same callback and loops.
  PxTimer& reset(double newTime = -1);
  void cancel();
  void update(double elapsed);
  void onLoopFinished();
  // Drops the callback only; a running timer keeps counting until cancelled.
  void destroy() override;
};

}  // namespace pixie
