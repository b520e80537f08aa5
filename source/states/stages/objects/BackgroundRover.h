// BackgroundRover: the rover rolling slowly round an ellipse behind the rover
// stage's battlefield, turned along its path.
#pragma once

#include "source/objects/BGSprite.h"

namespace game {

class PX_GAME_API BackgroundRover : public BGSprite {
  RT_CLASS(BackgroundRover, BGSprite)

 public:
  BackgroundRover();

  double offsetX = 400;
  double offsetY = 1300;
  double roverSpeed = 0;
  double roverAngle = 0;

  void update(double elapsed) override;
};

}  // namespace game
