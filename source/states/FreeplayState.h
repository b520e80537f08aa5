// FreeplayState: every song of every available week in one list, each row
// the song's name in letters with its icon, over a background tinted with
// the song's colour. It shows the best score and accuracy of the song and
// difficulty (counting towards them), previews the instrumental and voices
// in place (the music player), opens the gameplay changers and the reset
// prompt, enters the song, or goes back to the main menu. Locked weeks'
// songs are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/LiveList.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/MusicPlayer.h"

namespace pixie {
class PxSound;
class PxSprite;
class PxText;
class PxTypedGroup;
class ColorTween;
}  // namespace pixie

namespace game {

class Alphabet;
class SongMetadata;

class PX_GAME_API FreeplayState : public MusicBeatState, public MusicPlayer::Owner {
  RT_CLASS(FreeplayState, MusicBeatState)

 public:
  explicit FreeplayState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                         rt::Ref<pixie::TransitionData> transOut = nullptr);

  static rt::Ref<pixie::PxSound> vocals;
  static int32_t curSelected;
  static std::string lastDifficultyName;

  rt::LiveList<rt::Ref<SongMetadata>> songs;
  double lerpSelected = 0;
  int32_t curDifficulty = -1;
  rt::Ref<pixie::PxSprite> scoreBG;
  rt::Ref<pixie::PxText> scoreText;
  rt::Ref<pixie::PxText> diffText;
  int32_t lerpScore = 0;
  double lerpRating = 0;
  int32_t intendedScore = 0;
  double intendedRating = 0;
  rt::Ref<pixie::PxTypedGroup> grpSongs;
  // The songs' icons ("objects.HealthIcon"), when the program has them.
  rt::LiveList<rt::Ref<pixie::PxSprite>> iconArray;
  rt::Ref<pixie::PxSprite> bg;
  int32_t intendedColor = 0;
  rt::Ref<pixie::ColorTween> colorTween;
  rt::Ref<pixie::PxSprite> missingTextBG;
  rt::Ref<pixie::PxText> missingText;
  std::string bottomString;
  rt::Ref<pixie::PxText> bottomText;
  rt::Ref<pixie::PxSprite> bottomBG;
  rt::Ref<MusicPlayer> player;
  int32_t instPlaying = -1;
  double holdTime = 0;
  int32_t _drawDistance = 4;
  rt::Ref<rt::Array> _lastVisibles = rt::make<rt::Array>();

  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void destroy() override;

  void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter, int32_t color);
  bool weekIsLocked(const std::string& name);
  void changeSelection(int32_t change = 0, bool playSound = true);
  void changeDiff(int32_t change = 0);
  void _updateSongLastDifficulty();
  void positionHighscore();
  void updateTexts(double elapsed = 0);
  static void destroyFreeplayVocals();

  // What the song player asks of the menu.
  std::string playerSongName() const override;
  std::vector<pixie::PxBasic*> playerScoreTexts() override { return {scoreBG.get(), diffText.get(), scoreText.get()}; }
  pixie::PxText* playerBottomText() override { return bottomText.get(); }
  std::string playerBottomString() const override { return bottomString; }
  double& playerHoldTime() override { return holdTime; }
  void playerPositionHighscore() override { positionHighscore(); }
  pixie::PxSound* playerVocals() const override { return vocals.get(); }

  // The accuracy as the score line shows it: two decimals, rounded down ("98.70").
  static std::string ratingText(double rating);
  // A week entry's colour: opaque, from its three components clamped to
  // 0..255, or (146, 113, 253) without three.
  static int32_t songColor(const rt::Value& components);
  // The text of a chart error as the menu shows it.
  static std::string chartErrorText(const std::string& error);
  // The most letters a row of the list shows: the row is squeezed to the
  // screen's width, so past this its letters are no longer told apart.
  static constexpr size_t kLongestRowName = 120;
  // A song's name as its row shows it: whole, or its first kLongestRowName
  // characters, the cut said in the log.
  static std::string rowName(const std::string& songName);

 private:
  bool playing() const;
  // The song at the selection, null when a script left something else there.
  rt::Ref<SongMetadata> selectedSong() const;
  Alphabet* row(size_t i) const;
  // The list input and the actions of one frame; false when the frame ended early.
  bool handleInput(double elapsed);
  void preview();
  // The chart that cannot be read, reported on screen with the cancel sound.
  void showChartError(const std::string& error);
  // The error veil with a heading and a text; the log line names `logged`
  // (the text when empty).
  void showLoadError(const std::string& heading, const std::string& text, const std::string& logged = "");
  bool enterSong(double elapsed);
  void stopPreview();
};

}  // namespace game
