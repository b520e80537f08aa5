#include "pixie/util/PxTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<PxTimerManager> PxTimer::globalManager;

PxTimer::PxTimer(rt::Ref<PxTimerManager> m) : manager(m ? std::move(m) : globalManager) {}

PxTimer& PxTimer::start(double t, rt::Ref<rt::Function> callback, int32_t n) {
  if (manager && !_inManager) {
    manager->add(rt::Ref<PxTimer>(this));
    _inManager = true;
  }
  active = true;
  finished = false;
  time = std::fabs(t);
  // The lowest int has no positive twin: as many loops as an int holds
  // (a script's 2^31 wraps to it, and it ran as an endless timer).
  loops = n == INT32_MIN ? INT32_MAX : n < 0 ? -n : n;
  onComplete = std::move(callback);
  _timeCounter = 0;
  _loopsCounter = 0;
  return *this;
}

PxTimer& PxTimer::start(double t, std::function<void(PxTimer&)> callback, int32_t n) {
  rt::Ref<rt::Function> fn;
  if (callback)
    fn = rt::fn([callback = std::move(callback)](rt::Args a) {
      if (auto* timer = a.empty() ? nullptr : a[0].objectAs<PxTimer>()) callback(*timer);
      return rt::Value();
    });
  return start(t, fn, n);
}

PxTimer& PxTimer::reset(double newTime) {
  return start(newTime < 0 ? time : newTime, onComplete, loops);
}

void PxTimer::cancel() {
  finished = true;
  active = false;
  if (manager && _inManager) {
    _inManager = false;
    manager->remove(rt::Ref<PxTimer>(this));
  }
}

void PxTimer::update(double elapsed) {
  _timeCounter += elapsed;
  for (int32_t steps = 0; _timeCounter >= time && active && !finished; ++steps) {
    // Loops far shorter than the time passed (a script's 1e-300 seconds, or
    // a whole day in one update) would take longer than the game has: past
    // this many in one update, the rest are counted at once.
    if (steps == kMostStepsAnUpdate) {
      const double more = time > 0 ? std::floor(_timeCounter / time) : double(INT32_MAX);
      const int64_t left = loops > 0 ? int64_t(loops) - _loopsCounter : int64_t(INT32_MAX) - _loopsCounter;
      const int64_t n = std::isfinite(more) && more < double(left) ? int64_t(more) : left;
      _loopsCounter = int32_t(std::min<int64_t>(int64_t(_loopsCounter) + n, INT32_MAX));
      _timeCounter = time > 0 && std::isfinite(_timeCounter) ? std::fmod(_timeCounter, time) : 0;
      if (loops > 0 && _loopsCounter >= loops) finished = true;
      break;
    }
    _timeCounter -= time;
    if (_loopsCounter < INT32_MAX) ++_loopsCounter;  // an endless timer's count stops at the largest
    if (loops > 0 && _loopsCounter >= loops) finished = true;
    // A zero-length loop without end completes one loop per update.
    if (time <= 0 && loops == 0) break;
  }
}

void PxTimer::onLoopFinished() {
  rt::Ref<PxTimer> keep(this);  // the callback may drop the last other holder
  if (finished) cancel();
  if (onComplete) {
    rt::Ref<rt::Function> fn = onComplete;
    rt::Value self(keep);
    fn->call(rt::Args(&self, 1));
  }
}

void PxTimer::destroy() { onComplete = nullptr; }

}  // namespace pixie

using pixie::PxTimer;

RT_REFLECT(PxTimer, "pixie.util.PxTimer") {
  c.field("manager", &PxTimer::manager)
      .field("time", &PxTimer::time)
      .field("loops", &PxTimer::loops)
      .field("active", &PxTimer::active)
      .field("finished", &PxTimer::finished)
      .field("onComplete", &PxTimer::onComplete)
      .field("_timeCounter", &PxTimer::_timeCounter)
      .field("_loopsCounter", &PxTimer::_loopsCounter)
      .field("_inManager", &PxTimer::_inManager)
      .readonly("timeLeft", &PxTimer::get_timeLeft)
      .readonly("elapsedTime", &PxTimer::get_elapsedTime)
      .readonly("loopsLeft", &PxTimer::get_loopsLeft)
      .readonly("elapsedLoops", &PxTimer::get_elapsedLoops)
      .readonly("progress", &PxTimer::get_progress)
      .method(
          "start",
          [](PxTimer& t, double time, rt::Ref<rt::Function> fn, int32_t loops) {
            t.start(time, std::move(fn), loops);
            return rt::Ref<PxTimer>(&t);
          },
          {rt::Value(1.0), rt::Value(), rt::Value(1)})
      .method(
          "reset",
          [](PxTimer& t, double time) {
            t.reset(time);
            return rt::Ref<PxTimer>(&t);
          },
          {rt::Value(-1.0)})
      .method("cancel", &PxTimer::cancel)
      .method("update", &PxTimer::update)
      .method("onLoopFinished", &PxTimer::onLoopFinished)
      .method("destroy", &PxTimer::destroy)
      .staticField("globalManager", &PxTimer::globalManager)
      .constructor<rt::Ref<pixie::PxTimerManager>>({rt::Value()});
}
