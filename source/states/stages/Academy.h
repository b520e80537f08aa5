// Academy: the stage "academy", a pixel-art courtyard blown up by the pixel
// zoom, with a row of dancing girls whose mood the chart switches with the
// event "BG Crowd Expression". Its partner defaults to "gf-pixel" and it gives
// the game-over screen pixel defaults. "mentor" starts the music "Recess"
// when the stage is built and "thistles" an angry sound.
//
// In story mode, the first time through, the song opens with the pixel
// dialogue box read from "data/<song>/<song>Dialogue.txt" beside the chart,
// shown after a 2.1-second fade from black (the black cover shows for
// "mentor" only). Without that file the fade ends in the countdown.
#pragma once

#include <optional>
#include <string>

#include "source/backend/BaseStage.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/states/stages/objects/BackgroundGirls.h"

namespace game {

class PX_GAME_API Academy : public BaseStage {
  RT_CLASS(Academy, BaseStage)

 public:
  rt::Ref<BackgroundGirls> bgGirls;
  rt::Ref<DialogueBox> doof;

  void create() override;
  void beatHit() override;
  bool takesEvent(std::string_view eventName) const override;
  void eventCalled(const std::string& eventName, const std::string& value1, const std::string& value2,
                   std::optional<double> flValue1, std::optional<double> flValue2, double strumTime) override;
  void initDoof();
  void academyIntro();

  // The pixel dialogue box of a stage's song from its text file, drawn on the
  // HUD camera and wired to the play state; null when the song has no file.
  static rt::Ref<DialogueBox> buildDialogue(BaseStage& stage);
  // The path of a song's dialogue text file.
  static std::string dialoguePath(const std::string& songName);
};

}  // namespace game
