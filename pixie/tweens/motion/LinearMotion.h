// LinearMotion: moves an object along a straight segment.
#pragma once

#include "pixie/tweens/motion/Motion.h"

namespace pixie {

class PX_PIXIE_API LinearMotion : public Motion {
  RT_CLASS(LinearMotion, Motion)

 public:
  explicit LinearMotion(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : Motion(std::move(options), std::move(manager)) {}

  double _fromX = 0, _fromY = 0;
  double _moveX = 0, _moveY = 0;
  double _distance = -1;  // negative: not measured yet

  // The segment's length, measured once.
  double get_distance();

  rt::Ref<LinearMotion> setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                  bool useDuration = true);
  void update(double elapsed) override;
};

}  // namespace pixie
