// AttachedText: atlas-letter text that follows another sprite at a fixed
// offset, optionally taking its visibility and opacity (the value shown
// beside an option).
#pragma once

#include <string>

#include "source/objects/Alphabet.h"

namespace game {

class PX_GAME_API AttachedText : public Alphabet {
  RT_CLASS(AttachedText, Alphabet)

 public:
  explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0, bool bold = false,
                        double scale = 1);

  double offsetX = 0;
  double offsetY = 0;
  rt::Ref<pixie::PxSprite> sprTracker;
  bool copyVisible = true;
  bool copyAlpha = false;

  void update(double elapsed) override;
};

}  // namespace game
