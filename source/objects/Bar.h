// Bar: the game's two-colour bar (health bar, song-time bar, progress
// bars). A frame image lies over a left and a right fill — white rectangles
// tinted by their colours and cut by clip rectangles — that meet at a point
// set by `percent`. The fill area is the image less `barOffset` (3 pixels)
// on each side.
//
// While `enabled`, `update` polls `valueFunction` and maps its result from
// `bounds` to 0-100 (no function: 0); with `enabled` off, a `percent` set
// from outside holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/group/PxTypedSpriteGroup.h"
#include "runtime/Function.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API Bar : public pixie::PxTypedSpriteGroup {
  RT_CLASS(Bar, pixie::PxTypedSpriteGroup)

 public:
  explicit Bar(double x = 0, double y = 0, const std::string& image = "healthBar",
               rt::Ref<rt::Function> valueFunction = nullptr, double boundMin = 0, double boundMax = 1);

  rt::Ref<pixie::PxSprite> leftBar;
  rt::Ref<pixie::PxSprite> rightBar;
  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<rt::Function> valueFunction;
  double percent = 0;
  // `min` and `max`.
  rt::Ref<rt::Record> bounds;
  bool leftToRight = true;
  double barCenter = 0;
  int32_t barWidth = 1;
  int32_t barHeight = 1;
  pixie::PxPoint barOffset;
  bool enabled = true;

  void setBounds(double min, double max);
  void setColors(std::optional<int32_t> left = std::nullopt, std::optional<int32_t> right = std::nullopt);
  void updateBar();
  void regenerateClips();
  double set_percent(double value);
  bool set_leftToRight(bool value);
  int32_t set_barWidth(int32_t value);
  int32_t set_barHeight(int32_t value);
  void update(double elapsed) override;
};

}  // namespace game
