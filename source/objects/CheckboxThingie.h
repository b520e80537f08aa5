// CheckboxThingie: the animated check box beside a switch option. Setting
// `daValue` plays the transition ("checking" or "unchecking"); when it ends
// the box settles on the still animation ("checked" or "unchecked"). Each
// animation has its own drawing offset. The box can follow a sprite (the
// option's label), 130 pixels to its left and 30 below, and take its alpha.
#pragma once

#include <string>

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API CheckboxThingie : public pixie::PxSprite {
  RT_CLASS(CheckboxThingie, pixie::PxSprite)

 public:
  explicit CheckboxThingie(double x = 0, double y = 0, bool checked = false);

  rt::Ref<pixie::PxSprite> sprTracker;
  bool daValue = false;
  bool copyAlpha = true;
  double offsetX = 0;
  double offsetY = 0;

  bool set_daValue(bool check);
  void animationFinished(const std::string& name);
  void update(double elapsed) override;

 private:
  void show(const char* anim, double ox, double oy);
};

}  // namespace game
