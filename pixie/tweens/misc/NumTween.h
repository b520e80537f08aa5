// NumTween: animates one number and hands every value to a function.
//
// Sound fades, chain pauses (`wait`) and much game code use it through
// `PxTween::num`. The function is called after every step, also during a
// start delay (with the start value).
#pragma once

#include <functional>

#include "pixie/tweens/PxTween.h"

namespace pixie {

class PX_PIXIE_API NumTween : public PxTween {
  RT_CLASS(NumTween, PxTween)

 public:
  explicit NumTween(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  double value = 0;
  std::function<void(double)> _tweenFunction;
  double _start = 0;
  double _range = 0;

  rt::Ref<NumTween> tween(double fromValue, double toValue, double duration,
                          std::function<void(double)> tweenFunction = nullptr);
  void update(double elapsed) override;
  void destroy() override;

 private:
  bool calling_ = false;
  bool dropPending_ = false;
};

}  // namespace pixie
