// MenuItem: the title image of one week in the story menu. It glides to the
// row of its `targetY` (120 pixels a row below y = 480), keeping
// e^(−10.2 × elapsed) of the distance each frame, and a chosen week's title
// flashes between a cyan tint and its own colours. A week without a title
// image ("images/storymenu/<week>.png") shows its title in capitals instead
// of the engine's placeholder: the title given, else the week's file name.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API MenuItem : public pixie::PxSprite {
  RT_CLASS(MenuItem, pixie::PxSprite)

 public:
  explicit MenuItem(double x = 0, double y = 0, const std::string& weekName = "", const std::string& title = "");

  double targetY = 0;
  bool isFlashing = false;
  double _flashingElapsed = 0;
  int32_t _flashColor = int32_t(0xFF33FFFF);
  int32_t flashes_ps = 6;

  // The size of the name a week without a title image shows.
  static constexpr int32_t NAME_SIZE = 64;

  bool set_isFlashing(bool value = true);
  void update(double elapsed) override;
  // Shows a name, in capitals, as the week's title.
  void showName(const std::string& weekName);
  // A name in capitals, in the letters of a week's title without an image;
  // null when nothing could be drawn.
  static rt::Ref<pixie::PxGraphic> nameGraphic(const std::string& text, int32_t size = NAME_SIZE);
};

}  // namespace game
