// The reflection of the stand-in play state and game-over screen: included
// by exactly one source of each test program that uses them.
#pragma once

#include "game/cutscenes/CutsceneFixture.h"

namespace cutscenes {

// The string is the class name that by-name lookups use, so code asking for "states.PlayState"
// reaches FakePlay; changing it would break that link even though everything still compiles.
RT_REFLECT(FakePlay, "states.PlayState") {
  // Static entries bind class-level variables and need no object, while the field and method
  // entries bind members and need a FakePlay to act on.
  c.staticField("instance", &FakePlay::instance)
      .staticField("SONG", &FakePlay::SONG)
      .staticField("isStoryMode", &FakePlay::isStoryMode)
      .staticField("seenCutscene", &FakePlay::seenCutscene)
      .staticField("daPixelZoom", &FakePlay::daPixelZoom)
      .field("songName", &FakePlay::songName)
      .field("inCutscene", &FakePlay::inCutscene)
      .field("canPause", &FakePlay::canPause)
      .field("camGame", &FakePlay::camGame)
      .field("camHUD", &FakePlay::camHUD)
      .field("dad", &FakePlay::dad)
      .field("gfGroup", &FakePlay::gfGroup)
      .field("dadGroup", &FakePlay::dadGroup)
      .field("daruverodGroup", &FakePlay::daruverodGroup)
      .field("startCallback", &FakePlay::startCallback)
      .method("startCountdown", &FakePlay::startCountdown)
      .method("startNextDialogue", &FakePlay::startNextDialogue)
      .method("skipDialogue", &FakePlay::skipDialogue);
}

RT_STATIC_REFLECT(FakeGameOver, "substates.GameOverSubstate") {
  // Four class-level names and no instance members, under the same class name that GameOverStandIn
  // reflects, so a test program should take only one of the two.
  c.staticField("characterName", &FakeGameOver::characterName)
      .staticField("deathSoundName", &FakeGameOver::deathSoundName)
      .staticField("loopSoundName", &FakeGameOver::loopSoundName)
      .staticField("endSoundName", &FakeGameOver::endSoundName);
}

}  // namespace cutscenes
