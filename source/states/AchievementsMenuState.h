// AchievementsMenuState: every achievement of the game and the enabled mods
// in a grid of icons, four to a row, with the selected one's name,
// description and progress below. Locked ones show the locked icon and
// "???"; hidden locked ones are not listed. Reset (on an unlocked one or one
// with progress) opens ResetAchievementSubstate, a yes/no prompt that takes
// the achievement back to locked with no progress and writes the save.
#pragma once

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/MusicBeatSubstate.h"

namespace pixie {
class PxObject;
class PxText;
class PxTween;
class PxTypedSpriteGroup;
}  // namespace pixie

namespace game {

class Alphabet;
class Bar;

class PX_GAME_API AchievementsMenuState : public MusicBeatState {
  RT_CLASS(AchievementsMenuState, MusicBeatState)

 public:
  AchievementsMenuState();

  int32_t curSelected = 0;
  rt::Ref<rt::Array> options;
  rt::Ref<pixie::PxTypedSpriteGroup> grpOptions;
  rt::Ref<pixie::PxText> nameText;
  rt::Ref<pixie::PxText> descText;
  rt::Ref<pixie::PxText> progressTxt;
  rt::Ref<Bar> progressBar;
  rt::Ref<pixie::PxObject> camFollow;
  int32_t MAX_PER_ROW = 4;
  bool goingBack = false;
  rt::Ref<pixie::PxTween> barTween;

  void update(double elapsed) override;
  void create() override;
  rt::Ref<rt::Record> makeAchievement(const std::string& achievement, const rt::Value& data, bool unlocked,
                                      std::optional<std::string> mod = std::nullopt);
  void _changeSelection();
  static int32_t sortByID(const rt::Value& a, const rt::Value& b);

  // The selected entry, or null when none is listed.
  rt::Record* selected() const;
  // A tween of the progress bar's percent to `to` (0.5 s, quadOut), kept in `barTween`.
  void tweenBar(double to);
  // A number as the gallery writes it: at most 15 significant digits, no trailing zeros.
  static std::string number(double value);
  // The most characters of an achievement's name and description that are shown.
  static constexpr size_t kLongestName = 128;
  static constexpr size_t kLongestDescription = 2048;
};

class PX_GAME_API ResetAchievementSubstate : public MusicBeatSubstate {
  RT_CLASS(ResetAchievementSubstate, MusicBeatSubstate)

 public:
  ResetAchievementSubstate();

  bool onYes = false;
  rt::Ref<Alphabet> yesText;
  rt::Ref<Alphabet> noText;

  void update(double elapsed) override;
  void updateOptions();

  // The message of a reset the save could not be written for.
  static constexpr const char* SAVE_FAILED = "The reset could not be saved: it holds for this run only.";

 private:
  void resetEntry();
};

}  // namespace game
