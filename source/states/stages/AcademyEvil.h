// AcademyEvil: the stage "academyEvil", the academy gone wrong: an animated
// pixel-art background, an after-image trail behind the opponent and
// background ghouls that the chart shows with the event "Trigger BG Ghouls".
// The music "RecessScary" starts with the stage for every song. Its partner
// defaults to "gf-pixel" and it gives the game-over screen pixel defaults.
//
// In story mode, the first time through, the song opens on a red screen where
// a portrait fades in and plays its one animation to a death sound; the
// screen then fades to white and back and the pixel dialogue box starts.
// Without the song's dialogue file the red screen lifts after its first 2.1
// seconds and the countdown starts, as for any other song.
#pragma once

#include <optional>
#include <string>

#include "source/backend/BaseStage.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/objects/BGSprite.h"

namespace game {

class PX_GAME_API AcademyEvil : public BaseStage {
  RT_CLASS(AcademyEvil, BaseStage)

 public:
  rt::Ref<BGSprite> bgGhouls;
  rt::Ref<DialogueBox> doof;

  void create() override;
  void createPost() override;
  bool takesEvent(std::string_view eventName) const override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void eventPushed(rt::Value event) override;
  void initDoof();
  void academyIntro();

 private:
  void afterDeathSound(rt::Ref<pixie::PxSprite> red, rt::Ref<pixie::PxSprite> portrait);
};

}  // namespace game
