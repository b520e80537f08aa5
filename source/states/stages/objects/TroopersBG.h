// TroopersBG: one soldier of the rover stage's crowd. It runs in from one side
// timed by the song clock so that it reaches its end point at `strumTime`,
// is shot there, and dies when the shot has played. The speaker character
// fills `animationNotes` with its own chart's notes, which time the crowd; the
// list is the one the characters keep (Character::speakerShots).
#pragma once

#include "pixie/PxSprite.h"
#include "runtime/Array.h"

namespace game {

class PX_GAME_API TroopersBG : public pixie::PxSprite {
  RT_CLASS(TroopersBG, pixie::PxSprite)

 public:
  TroopersBG(double x = 0, double y = 0, bool facingRight = false);

  double roverSpeed = 0.7;
  double endingOffset = 0;
  bool goingRight = false;
  double strumTime = 0;

  static rt::Ref<rt::Array>& animationNotes;

  void resetShit(double x, double y, bool goingRight);
  void update(double elapsed) override;
};

}  // namespace game
