// The reflection of the game-over screen's stand-in (see PlayCutsceneFixture.h),
// once for the test program.
#include "game/cutscenes/PlayCutsceneFixture.h"

#include "runtime/ClassBuilder.h"

RT_STATIC_REFLECT(cutscenes::GameOverStandIn, "substates.GameOverSubstate") {
  using G = cutscenes::GameOverStandIn;
  c.staticField("characterName", &G::characterName)
      .staticField("deathSoundName", &G::deathSoundName)
      .staticField("loopSoundName", &G::loopSoundName)
      .staticField("endSoundName", &G::endSoundName);
}
