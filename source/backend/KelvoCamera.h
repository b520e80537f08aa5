// KelvoCamera: the game camera every beat-aware screen installs.
//
// The engine camera with a time-based follow: each update closes the same
// fraction of the distance to the scroll target per second of game time,
// 1 - e^(-followLerp * elapsed), whatever the frame rate; `followLerp` is a
// rate per second and is stored unbounded.
#pragma once

#include <optional>

#include "pixie/PxCamera.h"

namespace game {

class PX_GAME_API KelvoCamera : public pixie::PxCamera {
  RT_CLASS(KelvoCamera, pixie::PxCamera)

 public:
  KelvoCamera(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

  void update(double elapsed) override;
  double set_followLerp(double value) override;
  void updateFollowDelta(std::optional<double> elapsed = std::nullopt);
};

}  // namespace game
