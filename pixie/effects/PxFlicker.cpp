/*
 * Blinks objects with a repeating timer and keeps a map from each object to the flicker started
 * for it through flicker(). That call takes an instance from the pool, starts it and then
 * registers it. The timer drives flickerProgress, and both its last loop and stop() end in
 * release(), which clears the map entry and puts the instance back in the pool.
 */
#include "pixie/effects/PxFlicker.h"

#include "pixie/PxBasic.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ds/Map.h"

namespace pixie {

PxPool<PxFlicker>& PxFlicker::_pool() {
  // Allocated once and never deleted, so no destructor runs at program exit while other static
  // objects may still use the pool.
  static PxPool<PxFlicker>* p = new PxPool<PxFlicker>([] { return rt::make<PxFlicker>(); });
  return *p;
}

std::unordered_map<PxBasic*, rt::Ref<PxFlicker>>& PxFlicker::_boundObjects() {
  static auto* m = new std::unordered_map<PxBasic*, rt::Ref<PxFlicker>>();
  return *m;
}

rt::Ref<PxFlicker> PxFlicker::flicker(rt::Ref<PxBasic> Object, double Duration, double Interval, bool EndVisibility,
                                      bool ForceRestart, Callback CompletionCallback, Callback ProgressCallback) {
  if (!Object) return nullptr;
  auto it = _boundObjects().find(Object.get());
  if (it != _boundObjects().end()) {
    if (!ForceRestart) return it->second;
    // The old flicker ends without its completion callback. Its map entry is erased on the way, so
    // `it` must not be used after this call.
    stopFlickering(Object.get());
  }
  // An interval of zero or less takes the engine's current elapsed time as the step, which comes
  // to about one toggle per frame.
  if (Interval <= 0) Interval = engineState::elapsed();
  rt::Ref<PxFlicker> f = _pool().get();
  f->start(Object, Duration, Interval, EndVisibility, std::move(CompletionCallback), std::move(ProgressCallback));
  _boundObjects()[Object.get()] = f;
  return f;
}

bool PxFlicker::isFlickering(PxBasic* Object) { return Object && _boundObjects().count(Object) != 0; }

void PxFlicker::stopFlickering(PxBasic* Object) {
  auto it = _boundObjects().find(Object);
  if (it == _boundObjects().end()) return;
  // The reference is copied out of the map because stop() erases the entry that holds it.
  rt::Ref<PxFlicker> f = it->second;
  f->stop();
}

// The number of toggles is duration / step with the fraction cut off: 0.1 seconds at 0.04 gives 2.
void PxFlicker::start(rt::Ref<PxBasic> Object, double Duration, double Interval, bool EndVisibility,
                      Callback CompletionCallback, Callback ProgressCallback) {
  object = std::move(Object);
  duration = Duration;
  interval = Interval;
  completionCallback = std::move(CompletionCallback);
  progressCallback = std::move(ProgressCallback);
  endVisibility = EndVisibility;
  // Started again, the earlier timer would go on toggling the object too.
  if (timer) timer->cancel();
  timer = rt::make<PxTimer>();
  // A step that is still not positive (no frame has run yet) would loop the
  // timer without end in one update; the smallest positive step is used.
  const double step = interval > 0 ? interval : 1e-6;
  // The timer holds its flicker: one a script made and let go of while it
  // ran was freed under its timer, whose next toggle crashed the game.
  timer->start(step, [self = rt::Ref<PxFlicker>(this)](PxTimer& t) { self->flickerProgress(t); },
               int32_t(duration / step));
}

void PxFlicker::flickerProgress(PxTimer& t) {
  // Holds the flicker for the whole call, since a callback may release or destroy it.
  rt::Ref<PxFlicker> self(this);
  if (!object) return;
  object->set_visible(!object->visible);
  if (progressCallback) {
    // The copy keeps the running function alive if the callback replaces or clears the member.
    Callback cb = progressCallback;
    cb(this);
  }
  // The object is tested again because the progress callback may have destroyed this flicker. A
  // timer with a loop count of 0 doesn't enter this branch.
  if (t.loops > 0 && t.get_loopsLeft() == 0 && object) {
    object->set_visible(endVisibility);
    if (completionCallback) {
      Callback cb = completionCallback;
      cb(this);
    }
    release();
  }
}

void PxFlicker::stop() {
  rt::Ref<PxFlicker> self(this);
  if (timer) timer->cancel();
  // A stopped flicker leaves its object shown, whatever endVisibility says, and doesn't run the
  // completion callback.
  if (object) object->set_visible(true);
  release();
}

void PxFlicker::release() {
  rt::Ref<PxFlicker> self(this);
  // A released flicker toggles nothing more (a script may release one that runs).
  if (timer) timer->cancel();
  if (object) {
    auto it = _boundObjects().find(object.get());
    // Only this flicker's own entry is erased: one begun through start() directly isn't in the
    // map, and the object may be registered to another flicker.
    if (it != _boundObjects().end() && it->second.get() == this) _boundObjects().erase(it);
  }
  // The instance goes back last, since the map lookup above still needs `object`.
  _pool().put(self);
}

void PxFlicker::destroy() {
  object = nullptr;
  timer = nullptr;
  completionCallback = nullptr;
  progressCallback = nullptr;
}

}  // namespace pixie

using pixie::PxFlicker;

RT_REFLECT(PxFlicker, "pixie.effects.PxFlicker") {
  const rt::Value n;
  c.field("object", &PxFlicker::object)
      .field("endVisibility", &PxFlicker::endVisibility)
      .field("timer", &PxFlicker::timer)
      .field("completionCallback", &PxFlicker::completionCallback)
      .field("progressCallback", &PxFlicker::progressCallback)
      .field("duration", &PxFlicker::duration)
      .field("interval", &PxFlicker::interval)
      .method("start", &PxFlicker::start)
      .method("flickerProgress", [](PxFlicker& f, rt::Ref<pixie::PxTimer> t) { f.flickerProgress(*pxNeed(t.get())); })
      .method("stop", &PxFlicker::stop)
      .method("release", &PxFlicker::release)
      .method("destroy", &PxFlicker::destroy)
      .staticMethod("flicker", &PxFlicker::flicker,
                    {rt::Value(1.0), rt::Value(0.04), rt::Value(true), rt::Value(true), n, n})
      .staticMethod("isFlickering", &PxFlicker::isFlickering)
      .staticMethod("stopFlickering", &PxFlicker::stopFlickering)
      // A copy: each flickering object with its flicker.
      .staticProperty("_boundObjects",
                      [] {
                        auto bound = rt::make<rt::ObjectMap>();
                        for (const auto& [object, flicker] : PxFlicker::_boundObjects())
                          bound->set(rt::Value(static_cast<rt::Object*>(object)), rt::Value(flicker));
                        return bound;
                      },
                      nullptr);
}
