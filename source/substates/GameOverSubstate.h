// GameOverSubstate: the screen the play state opens over itself when the
// player dies. The player character is replaced by its dead version, the
// death sound and the death animation play, the camera moves onto the dead
// character, then the game-over music loops until the player retries
// (confirm animation, end jingle, fade to black, the song again) or leaves
// for the story or free-play menu. The names of the dead character and of
// the three sounds are class-level settings that a chart may override and
// scripts may change; every step is told to the play state's scripts.
#pragma once

#include <string>

#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxObject;
}

namespace game {

class Character;

class PX_GAME_API GameOverSubstate : public MusicBeatSubstate {
  RT_CLASS(GameOverSubstate, MusicBeatSubstate)

 public:
  GameOverSubstate();

  static std::string characterName;
  static std::string deathSoundName;
  static std::string loopSoundName;
  static std::string endSoundName;
  // The folder of the rover stage's game-over jeers, which is also the start
  // of each one's name ("<folder>/<folder>-<1 to 25>").
  static constexpr const char* ROVER_JEERS = "roverjeer";
  static rt::Ref<GameOverSubstate> instance;

  rt::Ref<Character> daruverod;
  rt::Ref<pixie::PxObject> camFollow;
  bool moveCamera = false;
  bool playingDeathSound = false;
  std::string stageSuffix;
  double charX = 0;
  double charY = 0;
  bool startedDeath = false;
  bool isEnding = false;

  // The four names at their defaults, then the chart's overrides.
  static void resetVariables();

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void coolStartDeath(double volume = 1);
  void endBullshit();

 private:
  void leave();
  void firstDeathFrame();
  void playJeer();

  // Set once the player chose to leave for the menu.
  bool left_ = false;
};

}  // namespace game
