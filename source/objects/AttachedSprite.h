// AttachedSprite: a sprite that follows another sprite every frame: its
// position plus an offset and its scroll factor, and, as asked, its angle,
// opacity and visibility. The following runs after the sprite's own update,
// so the copied values are the ones drawn in that frame.
#pragma once

#include <optional>
#include <string>

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API AttachedSprite : public pixie::PxSprite {
  RT_CLASS(AttachedSprite, pixie::PxSprite)

 public:
  // With an animation prefix: the sparrow atlas of the key (in the folder)
  // and its animation "idle"; with a key only: the still image.
  explicit AttachedSprite(std::optional<std::string> file = std::nullopt,
                          std::optional<std::string> anim = std::nullopt,
                          std::optional<std::string> library = std::nullopt, bool loop = false);

  rt::Ref<pixie::PxSprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;
  double angleAdd = 0;
  double alphaMult = 1;
  bool copyAngle = true;
  bool copyAlpha = true;
  bool copyVisible = false;

  void update(double elapsed) override;
};

}  // namespace game
