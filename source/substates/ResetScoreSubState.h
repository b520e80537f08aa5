// ResetScoreSubState: the yes/no box that the free-play and story menus open
// with the reset key: "Reset the score of <song or week> (<difficulty>)?".
// Left and right toggle the choice (it opens on "No"); accept on "Yes" erases
// that stored score; accept or back then close the box.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"
#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxSprite;
}

namespace game {

class Alphabet;
class HealthIcon;

class PX_GAME_API ResetScoreSubState : public MusicBeatSubstate {
  RT_CLASS(ResetScoreSubState, MusicBeatSubstate)

 public:
  // A week of -1 asks for the song's score, any other for that week's.
  ResetScoreSubState(std::string song = "", int32_t difficulty = 0, std::string character = "", int32_t week = -1);

  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<rt::Array> alphabetArray;
  rt::Ref<HealthIcon> icon;
  bool onYes = false;
  rt::Ref<Alphabet> yesText;
  rt::Ref<Alphabet> noText;
  std::string song;
  int32_t difficulty = 0;
  int32_t week = -1;

  void update(double elapsed) override;
  void updateOptions();

 private:
  std::string weekFileName() const;
};

}  // namespace game
