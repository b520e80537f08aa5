// AttachedPxText: a text that follows another sprite, offset by (xAdd,
// yAdd), taking its angle and opacity: the labels of the chart editor's notes
// and events.
#pragma once

#include <optional>
#include <string>

#include "pixie/text/PxText.h"

namespace game {

class PX_GAME_API AttachedPxText : public pixie::PxText {
  RT_CLASS(AttachedPxText, pixie::PxText)

 public:
  explicit AttachedPxText(double x = 0, double y = 0, double fieldWidth = 0,
                          std::optional<std::string> text = std::nullopt, int32_t size = 8, bool embeddedFont = true);

  rt::Ref<pixie::PxSprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;

  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace game
