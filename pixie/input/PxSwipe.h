// PxSwipe: one finished press and release of a mouse button or touch point,
// with its distance, direction and duration derived on every read.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace pixie {
class PxInput;
class PxPointer;
}  // namespace pixie

namespace pixie {

class PX_PIXIE_API PxSwipe : public rt::Object {
  RT_CLASS(PxSwipe, rt::Object)

 public:
  // The points are kept by reference; the end time is the game's ticks now.
  PxSwipe(int32_t ID = 0, PxPoint startPosition = nullptr, PxPoint endPosition = nullptr, int32_t startTimeInTicks = 0);

  const int32_t ID;
  const PxPoint startPosition;
  const PxPoint endPosition;
  int32_t _startTimeInTicks;
  int32_t _endTimeInTicks;

  double get_distance() const;
  double get_radians() const;
  double get_degrees() const;
  double get_angle() const { return get_degrees(); }
  double get_duration() const { return (_endTimeInTicks - _startTimeInTicks) / 1000.0; }
  std::string toString() const override;

  // The per-update step every pressable pointer shares, after its record's update:
  // a just press stores where (the pointer's screen position) and when; a just
  // release appends a swipe from there to the pointer's position now to PxG.swipes.
  static void trackGesture(const PxInput& input, const PxPointer& pointer, PxPoint& justPressedPosition,
                           int32_t& justPressedTimeInTicks);

 private:
  double dx() const;
  double dy() const;
};

}  // namespace pixie
