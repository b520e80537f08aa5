// PlazaCrowd: the plaza's lower crowd. It bops like any dancing scenery and
// cheers ("hey") on the "Hey!" event for the event's number of seconds; a
// bop does not cut a running cheer short.
#pragma once

#include <string>

#include "source/objects/BGSprite.h"

namespace game {

class PX_GAME_API PlazaCrowd : public BGSprite {
  RT_CLASS(PlazaCrowd, BGSprite)

 public:
  explicit PlazaCrowd(double x = 0, double y = 0, const std::string& sprite = "christmas/bottomBop",
                      const std::string& idle = "Bottom Level Boppers Idle",
                      const std::string& hey = "Bottom Level Boppers HEY");

  double heyTimer = 0;

  void update(double elapsed) override;
  void dance(bool forceplay = false) override;
};

}  // namespace game
