// StoryMenuLayout: the pieces of the story menu's picture that the week and
// menu-character editors show too, made in one place: the yellow band, the
// three character slots on it, the "Menu_Tracks" label and the track list.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace pixie {
class PxSprite;
class PxText;
}  // namespace pixie

namespace game {

class MenuCharacter;

class PX_GAME_API StoryMenuLayout {
  RT_STATIC_CLASS(StoryMenuLayout)

 public:
  static constexpr int32_t BAND_COLOR = int32_t(0xFFF9CF51);
  static constexpr double BAND_Y = 56;

  // The black bar across the top, above the band.
  static rt::Ref<pixie::PxSprite> blackBar();
  // The band across the game area, 386 pixels high, below the black bar.
  static rt::Ref<pixie::PxSprite> band();
  // The menu character of slot 0, 1 or 2 (opponent, daruverod, partner).
  static rt::Ref<MenuCharacter> character(int32_t slot, const std::string& name);
  // The tracks label at y, smoothed as the player prefers.
  static rt::Ref<pixie::PxSprite> tracksLabel(double y);
  // The track list under a label at y.
  static rt::Ref<pixie::PxText> trackList(double labelY);
};

}  // namespace game
