// HealthIcon: a character's head beside the health bar (and in menus and
// editors). Its image holds two faces side by side: frame 0 the normal face,
// frame 1 the losing face; the owner picks the frame. A player's icon is
// mirrored. With `sprTracker` set the icon follows that sprite, to its right.
//
// The image is "images/icons/<name>.png", else "icons/icon-<name>", else
// "icons/icon-face" (mod folders first); a name ending "-pixel" is drawn
// without smoothing.
#pragma once

#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Array.h"

namespace game {

class PX_GAME_API HealthIcon : public pixie::PxSprite {
  RT_CLASS(HealthIcon, pixie::PxSprite)

 public:
  explicit HealthIcon(std::optional<std::string> character = std::string("bf"), bool isPlayer = false,
                      bool allowGPU = true);

  rt::Ref<pixie::PxSprite> sprTracker;
  bool isOldIcon = false;
  bool isPlayer = false;
  // `char` by name.
  std::string char_;
  rt::Ref<rt::Array> iconOffsets;

  void changeIcon(const std::string& character, bool allowGPU = true);
  std::string getCharacter() const { return char_; }
  // The image key an icon of this name loads.
  static std::string iconKey(const std::string& character);

  void update(double elapsed) override;
  void updateHitbox() override;
};

}  // namespace game
