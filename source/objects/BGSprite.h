// BGSprite: a piece of stage scenery: a still image that is drawn but not
// updated, or an animated sprite from a sparrow atlas whose first animation
// is its idle, with a scroll factor for parallax. Scenery classes derive from
// it for `dance`.
#pragma once

#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Array.h"

namespace game {

class PX_GAME_API BGSprite : public pixie::PxSprite {
  RT_CLASS(BGSprite, pixie::PxSprite)

 public:
  explicit BGSprite(std::optional<std::string> image = std::nullopt, double x = 0, double y = 0,
                    double scrollX = 1, double scrollY = 1, rt::Ref<rt::Array> animArray = nullptr,
                    bool loop = false);

  std::optional<std::string> idleAnim;

  virtual void dance(bool forceplay = false);
};

}  // namespace game
