// MusicBeatSubstate: the base of the game's substates. It follows the song
// clock with its own step, beat and section counters and calls the same
// three hooks as the state base, and nothing more (no stages, camera, fades
// or keys). Its counters start at 0 whatever the clock says.
#pragma once

#include <cstdint>

#include "pixie/PxSubState.h"

namespace game {

class Controls;

class PX_GAME_API MusicBeatSubstate : public pixie::PxSubState {
  RT_CLASS(MusicBeatSubstate, pixie::PxSubState)

 public:
  MusicBeatSubstate();

  int32_t curSection = 0;
  int32_t stepsToDo = 0;
  // Kept for scripts; the class never changes them.
  double lastBeat = 0;
  double lastStep = 0;
  int32_t curStep = 0;
  int32_t curBeat = 0;
  double curDecStep = 0;
  double curDecBeat = 0;

  void update(double elapsed) override;
  virtual void stepHit();
  virtual void beatHit() {}
  virtual void sectionHit() {}

  double getBeatsOnSection();
  void updateCurStep();
  void updateBeat();
  void updateSection();
  void rollbackSection();
  rt::Ref<Controls> get_controls();
};

}  // namespace game
