// Motion: the base of the tweens that move an object along a path.
//
// It holds the object and the current point (`x`, `y`), makes the object
// immovable while it drives it (restored by `onEnd`), and writes the point
// into the object's position. Each step first places the object at the point
// computed by the previous step, then the kind computes the next point; the
// last step of a cycle places the object on its final point at once.
#pragma once

#include "pixie/tweens/PxTween.h"

namespace pixie {

class PX_PIXIE_API Motion : public PxTween {
  RT_CLASS(Motion, PxTween)

 public:
  explicit Motion(rt::Value options = {}, rt::Ref<PxTweenManager> manager = nullptr)
      : PxTween(std::move(options), std::move(manager)) {}

  double x = 0;
  double y = 0;
  rt::Ref<PxObject> _object;
  bool _wasObjectImmovable = false;

  void destroy() override;
  void update(double elapsed) override;
  void onEnd() override;
  bool isTweenOf(const rt::Value& object, const std::optional<std::string>& field) override;

  rt::Ref<Motion> setObject(rt::Ref<PxObject> object);
  void postUpdate();

 protected:
  // Duration from the argument: seconds, or a speed over the path's length.
  // Returns the speed in units per second either way.
  double setDuration(double durationOrSpeed, bool useDuration, double length) {
    duration = useDuration ? durationOrSpeed : length / durationOrSpeed;
    return useDuration ? length / durationOrSpeed : durationOrSpeed;
  }
  // The kinds' closing step: the object sits on the final point at once.
  void placeIfFinished() {
    if (finished) postUpdate();
  }
};

}  // namespace pixie
