/*
 * Turns a press and its later release into a swipe record and derives its measurements from the
 * two points and two times. trackGesture keeps the press data in variables its caller owns, so the
 * same two must be passed on every update until the release. Nothing derived is cached, so a
 * change to a point or a time shows in the next read.
 */
#include "pixie/input/PxSwipe.h"

#include <cmath>
#include <numbers>

#include "pixie/input/PxInput.h"
#include "pixie/input/PxPointer.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(PxSwipe, "pixie.input.PxSwipe") {
  c.readonly("ID", [](const PxSwipe& s) { return s.ID; })
      .readonly("startPosition", [](const PxSwipe& s) { return s.startPosition; })
      .readonly("endPosition", [](const PxSwipe& s) { return s.endPosition; })
      .readonly("distance", &PxSwipe::get_distance)
      .readonly("angle", &PxSwipe::get_angle)
      .readonly("degrees", &PxSwipe::get_degrees)
      .readonly("radians", &PxSwipe::get_radians)
      .readonly("duration", &PxSwipe::get_duration)
      .field("_startTimeInTicks", &PxSwipe::_startTimeInTicks)
      .field("_endTimeInTicks", &PxSwipe::_endTimeInTicks)
      .method("toString", &PxSwipe::toString)
      .constructor<int32_t, PxPoint, PxPoint, int32_t>({rt::Value(0), rt::Value(), rt::Value(), rt::Value(0)});
}

PxSwipe::PxSwipe(int32_t ID, PxPoint startPosition, PxPoint endPosition, int32_t startTimeInTicks)
    : ID(ID), startPosition(std::move(startPosition)), endPosition(std::move(endPosition)),
      _startTimeInTicks(startTimeInTicks), _endTimeInTicks(engineState::ticks()) {}

// A missing point counts as 0, 0, so a swipe built without points has distance 0 and angle 0.
double PxSwipe::dx() const { return (endPosition ? endPosition->x : 0) - (startPosition ? startPosition->x : 0); }
double PxSwipe::dy() const { return (endPosition ? endPosition->y : 0) - (startPosition ? startPosition->y : 0); }
double PxSwipe::get_distance() const { return std::sqrt(dx() * dx() + dy() * dy()); }
// The result lies between -pi and pi, measured from the positive x axis. A move of 0, 10 gives pi
// / 2, which get_degrees turns into 90; a move of 0, -10 gives -90.
double PxSwipe::get_radians() const { return std::atan2(dy(), dx()); }
double PxSwipe::get_degrees() const { return get_radians() * (180 / std::numbers::pi); }

void PxSwipe::trackGesture(const PxInput& input, const PxPointer& pointer, PxPoint& justPressedPosition,
                           int32_t& justPressedTimeInTicks) {
  // The press time is stored even when there is no point to hold the position. A press takes
  // precedence: the release branch is not tried in the same call.
  if (input.get_justPressed()) {
    if (justPressedPosition) justPressedPosition->set(pointer.screenX, pointer.screenY);
    justPressedTimeInTicks = engineState::ticks();
  } else if (rt::Array* swipes = engineState::swipes(); input.get_justReleased() && swipes) {
    // Needs a swipe list; without one a release leaves no record. The end is a new point with its
    // fractions kept, while the start was saved from the truncated screen fields.
    swipes->push(rt::Value(
        rt::make<PxSwipe>(input.ID, justPressedPosition, pointer.getScreenPosition(), justPressedTimeInTicks)));
  }
}

std::string PxSwipe::toString() const {
  return PxStringUtil::getDebugString({
      LabelValuePair::weak("ID", rt::Value(ID)),
      LabelValuePair::weak("start", rt::ValueTraits<PxPoint>::to(startPosition)),
      LabelValuePair::weak("end", rt::ValueTraits<PxPoint>::to(endPosition)),
      LabelValuePair::weak("distance", rt::Value(get_distance())),
      LabelValuePair::weak("degrees", rt::Value(get_degrees())),
      LabelValuePair::weak("duration", rt::Value(get_duration())),
  });
}

}  // namespace pixie
