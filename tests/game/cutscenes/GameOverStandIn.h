// The reflection of the game-over screen's stand-in (see PlayCutsceneFixture.h):
// included by exactly one source of each test program that uses it.
#pragma once

#include "game/cutscenes/PlayCutsceneFixture.h"

RT_STATIC_REFLECT(cutscenes::GameOverStandIn, "substates.GameOverSubstate") {
  using G = cutscenes::GameOverStandIn;
  c.staticField("characterName", &G::characterName)
      .staticField("deathSoundName", &G::deathSoundName)
      .staticField("loopSoundName", &G::loopSoundName)
      .staticField("endSoundName", &G::endSoundName);
}
