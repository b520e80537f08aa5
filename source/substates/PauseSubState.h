// PauseSubState: the menu the play state opens over a paused song. A column
// of atlas-letter items over a darkened screen with the song's name, its
// difficulty, the death count and the practice and charting marks; looping
// pause music that fades in; and the chosen action: resume, restart, change
// difficulty, the options, leave to the menus, and in charting mode also
// leave charting mode, skip to a time, end the song and the practice and
// botplay switches. It calls no script function; scripts restart a song
// through `restartSong` and choose a song's own pause track in `songName`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxSound;
class PxSprite;
class PxText;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class Alphabet;

class PX_GAME_API PauseSubState : public MusicBeatSubstate {
  RT_CLASS(PauseSubState, MusicBeatSubstate)

 public:
  PauseSubState();

  // The current song's pause track, over the preference; play state
  // creation clears it.
  static std::optional<std::string> songName;

  rt::Ref<pixie::PxTypedGroup> grpMenuShit;
  // The list shown: the same list object as menuItemsOG or difficultyChoices.
  rt::Ref<rt::Array> menuItems;
  rt::Ref<rt::Array> menuItemsOG;
  rt::Ref<rt::Array> difficultyChoices;
  int32_t curSelected = 0;
  rt::Ref<pixie::PxSound> pauseMusic;
  rt::Ref<pixie::PxText> practiceText;
  rt::Ref<pixie::PxText> skipTimeText;
  rt::Ref<Alphabet> skipTimeTracker;
  // The time "Skip Time" would go to, in milliseconds.
  double curTime = 0;
  rt::Ref<pixie::PxSprite> missingTextBG;
  rt::Ref<pixie::PxText> missingText;
  double holdTime = 0;
  // While above 0, a gamepad's accept is not taken (the press that paused).
  double cantUnpause = 0.1;

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void changeSelection(int32_t change = 0);
  void regenMenu();
  void deleteSkipTimeText();
  std::optional<std::string> getPauseSong();
  void updateSkipTextStuff();
  void updateSkipTimeText();
  static void restartSong(bool noTrans = false);

 private:
  void buildLists();
  void startMusic();
  void addInfoTexts();
  // The difficulty list's accept; true when it took the frame.
  bool acceptDifficulty(const std::string& selected);
  void act(const std::string& selected);
  void openOptions();
  void showChartError(const std::string& message);
  void skipTime(double elapsed);
};

}  // namespace game
