// PopUpMotion: where a judgement's pop-ups start and how they fall, shared
// by the play state and the chart editor's test play. Each sprite comes in
// centred on the screen (its size before scaling); `anchor` is the x the
// pop-ups are laid out from; the speeds grow with the playback rate and the
// fall with its square; the player's combo offsets (rating x and y, digits
// x and y) move them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixie {
class PxSprite;
}

namespace game {

class PX_GAME_API PopUpMotion {
 public:
  static void rating(pixie::PxSprite& s, double anchor, double rate, bool visible);
  static void combo(pixie::PxSprite& s, double anchor, double rate, bool visible);
  // Digit `i` of the combo (from 0, left to right).
  static void digit(pixie::PxSprite& s, double anchor, size_t i, double rate, bool visible);
  // Entry `i` of the player's combo offsets, 0 when missing.
  static int32_t comboOffset(size_t i);
};

}  // namespace game
