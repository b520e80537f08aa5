// StoryMenuState: the story mode. A column of week titles, the highlighted
// week's three characters on a yellow band (or its background image), its
// track list, a difficulty between two arrows and the week score. Accepting
// an unlocked week sets the play state's playlist and first chart and, a
// second later, enters the song. It owns the map of completed weeks, which
// decides which weeks are locked here and in free play.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxGraphic;
class PxSprite;
class PxText;
class PxTypedGroup;
class VarTween;
}  // namespace pixie

namespace game {

class WeekData;

class PX_GAME_API StoryMenuState : public MusicBeatState {
  RT_CLASS(StoryMenuState, MusicBeatState)

 public:
  explicit StoryMenuState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                          rt::Ref<pixie::TransitionData> transOut = nullptr);

  // Week file name to completed; null when the save held no valid map.
  static rt::Ref<rt::Record> weekCompleted;
  static std::string lastDifficultyName;
  static int32_t curWeek;

  rt::Ref<pixie::PxText> scoreText;
  int32_t curDifficulty = 1;
  rt::Ref<pixie::PxText> txtWeekTitle;
  rt::Ref<pixie::PxSprite> bgSprite;
  rt::Ref<pixie::PxText> txtTracklist;
  rt::Ref<pixie::PxTypedGroup> grpWeekText;
  rt::Ref<pixie::PxTypedGroup> grpWeekCharacters;
  rt::Ref<pixie::PxTypedGroup> grpLocks;
  rt::Ref<pixie::PxText> missingText;
  rt::Ref<pixie::PxTypedGroup> difficultySelectors;
  rt::Ref<pixie::PxSprite> sprDifficulty;
  rt::Ref<pixie::PxSprite> leftArrow;
  rt::Ref<pixie::PxSprite> rightArrow;
  rt::Ref<rt::Array> loadedWeeks;
  bool loadingError = false;
  int32_t lerpScore = 0;
  int32_t intendedScore = 0;
  bool movedBack = false;
  bool selectedWeek = false;
  bool stopspamming = false;
  rt::Ref<pixie::VarTween> tweenDifficulty;

  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void changeWeek(int32_t change = 0);
  void changeDifficulty(int32_t change = 0);
  void selectWeek();
  void updateText();
  bool weekIsLocked(const std::string& name);

  // The lock rule over a completed-weeks map (null: nothing completed).
  static bool isLocked(const WeekData& week, const rt::Record* completed);
  // The completed-weeks map of a saved value: a record of Booleans, else null.
  static rt::Ref<rt::Record> completedWeeksFrom(const rt::Value& saved);
  // The text of a loading error as the menu shows it.
  static std::string loadingErrorText(const std::string& error);
  // The track list a week shows: its song names, one a line, in capitals.
  static std::string trackListText(const WeekData& week);

 private:
  WeekData* shownWeek() const;
  int32_t shownWeekCount() const;
  // The whole screen was made: no loading error stopped its build part way.
  bool built() const;
  void buildWeeks();
  // The picture of a difficulty: its image, else its name in words (one
  // picture a name, so that showing it again is no change).
  rt::Ref<pixie::PxGraphic> difficultyImage(const std::string& name);
  // The room for a difficulty's picture between the selector's arrows.
  static constexpr double DIFFICULTY_WIDTH = 308;
  std::map<std::string, rt::Ref<pixie::PxGraphic>> difficultyWords_;
};

}  // namespace game
