// TransitionEffect: what a transition shows: a sprite group that covers the
// screen (started with IN, done at FULL) or uncovers it (OUT, done at
// EMPTY), then, `_finalDelayTime` seconds later on the timer manager, marks
// itself finished and runs `finishCallback` once. The base draws nothing;
// TransitionFade and TransitionTiles are the effects.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/PxCamera.h"
#include "pixie/addons/transition/TransitionData.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/util/PxTimer.h"

namespace pixie {

class PX_PIXIE_API TransitionEffect : public PxSpriteGroup {
  RT_CLASS(TransitionEffect, PxSpriteGroup)

 public:
  explicit TransitionEffect(rt::Ref<TransitionData> data);

  std::function<void()> finishCallback;
  bool finished = false;
  bool _started = false;
  int32_t _endStatus = 2;
  double _finalDelayTime = 0;
  rt::Ref<PxCamera> _customCamera;
  rt::Ref<TransitionData> _data;

  void destroy() override;
  virtual void start(int32_t status);
  virtual void setStatus(int32_t status);
  void delayThenFinish();
  void onFinish(PxTimer* timer);

 private:
  // The timer of a pending finish, cancelled when the effect goes first.
  rt::Ref<PxTimer> _finishTimer;
};

}  // namespace pixie
