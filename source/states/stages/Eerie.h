// Eerie: the stage "eerie", a house on a Halloween night struck by lightning
// at random beats: thunder, the house's lightning frames, the characters'
// "scared" poses, a camera bump and a white flash. In story mode, the first
// time through, "fiend" opens with a lightning strike before the countdown.
#pragma once

#include <cstdint>

#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"

namespace game {

class PX_GAME_API Eerie : public BaseStage {
  RT_CLASS(Eerie, BaseStage)

 public:
  rt::Ref<BGSprite> halloweenBG;
  rt::Ref<BGSprite> halloweenWhite;
  int32_t lightningStrikeBeat = 0;
  int32_t lightningOffset = 8;

  void create() override;
  void createPost() override;
  void beatHit() override;
  void lightningStrikeShit();
  void fiendCutscene();
};

}  // namespace game
