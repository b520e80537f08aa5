// Rover: the stage "rover", a battlefield of layered scenery with a rover
// rolling round the background, foreground rovers bopping on the beat and,
// when the third character is the speaker, a crowd of soldiers timed by the
// speaker's own chart. In story mode, the first time through, "hmph",
// "cannons" and "strain" open with a cutscene of the talking opponent.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/group/PxTypedGroup.h"
#include "pxanimate/PxAnimate.h"
#include "source/backend/BaseStage.h"
#include "source/cutscenes/CutsceneHandler.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/objects/BackgroundRover.h"

namespace game {

class PX_GAME_API Rover : public BaseStage {
  RT_CLASS(Rover, BaseStage)

 public:
  rt::Ref<BGSprite> roverWatchtower;
  rt::Ref<BackgroundRover> roverGround;
  rt::Ref<pixie::PxTypedGroup> trooperRun;
  rt::Ref<pixie::PxTypedGroup> foregroundSprites;
  rt::Ref<CutsceneHandler> cutsceneHandler;
  rt::Ref<pxanimate::PxAnimate> trooper;
  rt::Ref<pxanimate::PxAnimate> vex;
  rt::Ref<pixie::PxSprite> daruverodCutscene;
  int32_t dualWieldAnimPlayed = 0;

  void create() override;
  void createPost() override;
  void countdownTick(Countdown count, int32_t num) override;
  void beatHit() override;
  void everyoneDance();

  void prepareCutscene();
  void hmphIntro();
  void cannonsIntro();
  void strainIntro();
  void zoomBack();

 private:
  void finishCutscene();
  // A cutscene step at a cutscene time.
  void at(double time, std::function<void()> step);
  void follow(double x, double y);
};

}  // namespace game
