/*
 * Runs a number from start to end and passes it to an optional callback. `tween` stores the
 * callback, start and range; `update` advances the base class, derives `value`, then calls out.
 * `calling_` and `dropPending_` let `update` and `destroy` agree on which of them releases the
 * callback.
 */
#include "pixie/tweens/misc/NumTween.h"

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<NumTween> NumTween::tween(double fromValue, double toValue, double duration_,
                                  std::function<void(double)> tweenFunction) {
  _tweenFunction = std::move(tweenFunction);
  value = _start = fromValue;
  _range = toValue - fromValue;
  duration = duration_;
  start();
  return rt::Ref<NumTween>(this);
}

void NumTween::update(double elapsed) {
  PxTween::update(elapsed);
  value = _range * scale + _start;
  if (!_tweenFunction) return;
  // The function may end the tween; it is dropped after it returns, not
  // while it runs.
  struct Guard {
    NumTween& t;
    // A destructor does this so that the flags are reset even when the function throws.
    ~Guard() {
      t.calling_ = false;
      if (t.dropPending_) {
        t.dropPending_ = false;
        t._tweenFunction = nullptr;
      }
    }
  } guard{*this};
  calling_ = true;
  _tweenFunction(value);
}

void NumTween::destroy() {
  PxTween::destroy();
  // Clearing a `std::function` during its own call would destroy captures it may still be using.
  if (calling_) dropPending_ = true;
  else _tweenFunction = nullptr;
}

RT_REFLECT(NumTween, "pixie.tweens.misc.NumTween") {
  c.field("value", &NumTween::value)
      .field("_tweenFunction", &NumTween::_tweenFunction)
      .field("_start", &NumTween::_start)
      .field("_range", &NumTween::_range)
      .method("tween", &NumTween::tween, {rt::Value()})
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
