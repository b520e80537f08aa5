// TitleState: the game's first screen.
//
// Every visit does the program's own start-up work: the global and the top
// mod, the engine's variable time step, the save store, the preferences (two
// of them forced off and all saved back), the scores, the title layout
// ("images/gfDanceTitle.json"), the full-screen state and the completed
// weeks. On a first start (no "flashing" entry in the store yet) it sends the
// player to the flashing-lights warning.
//
// The first visit of a run waits a second, starts the menu music and plays
// the intro: credit lines, the portal logo, a random line of the intro texts
// ("data/introText.txt" of the base game and the mods, parts split at "--")
// and the three title words, beat by beat over a black cover; beat 17 or
// press-start lifts it with a white flash. Later visits show the title at
// once. Press-start leads to the main menu (or to the outdated notice when
// `mustUpdate` is set); Escape ends the program; when the title music ends a
// loop on a visit after press-start, the attract video plays. After the
// intro, the secret direction sequence starts the ringtone music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/LiveList.h"
#include "runtime/Value.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxSprite;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class Alphabet;

class PX_GAME_API TitleState : public MusicBeatState {
  RT_CLASS(TitleState, MusicBeatState)

 public:
  explicit TitleState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                      rt::Ref<pixie::TransitionData> transOut = nullptr);

  // Class level (the volume-key lists are those of ClientPrefs).
  static bool initialized;
  static std::string updateVersion;
  static bool playJingle;
  static bool closedState;
  // The secret direction sequence: left 1, right 16, up 256, down 4096 (a setting).
  static std::vector<int32_t> defaultCheatSequence;

  rt::Ref<pixie::PxSprite> blackScreen;
  rt::Ref<pixie::PxTypedGroup> credGroup;
  rt::Ref<Alphabet> credTextShit;
  rt::Ref<pixie::PxTypedGroup> textGroup;
  rt::Ref<pixie::PxSprite> ngSpr;
  rt::LiveList<int32_t> titleTextColors{int32_t(0xFF33FFFF), int32_t(0xFF3333CC)};
  rt::LiveList<double> titleTextAlphas{1, 0.64};
  // The intro text of this visit, in parts; null when there is none.
  rt::Value curWacky;
  rt::Ref<pixie::PxSprite> wackyImage;
  bool mustUpdate = false;
  // The title layout: a record of the file's keys (empty when the file is missing).
  rt::Value titleJSON;
  rt::Ref<pixie::PxSprite> logoBl;
  // The outline and hue shaders ("shaders.TitleOutline", "shaders.ColorSwap"), when the program has them.
  rt::Ref<rt::Object> outlineShaderShit;
  rt::Ref<pixie::PxSprite> gfDance;
  bool danceLeft = false;
  rt::Ref<pixie::PxSprite> titleText;
  rt::Ref<rt::Object> swagShader;
  bool transitioning = false;
  bool newTitle = false;
  double titleTimer = 0;
  rt::Ref<rt::Array> cheatArray = rt::make<rt::Array>();
  int32_t curCheatPos = 0;
  bool cheatActive = false;
  int32_t sickBeats = 0;
  bool skippedIntro = false;
  bool increaseVolume = false;

  void update(double elapsed) override;
  void draw() override;
  void create() override;
  void beatHit() override;

  void startIntro();
  void moveToAttract();
  rt::Ref<rt::Array> getIntroTextShit();
  void cheatCodeShit();
  void codePress(int32_t input);
  void startCheat();
  void createCoolText(const std::vector<std::string>& textArray, double offset = 0);
  void addMoreText(const std::string& text, double offset = 0);
  void deleteCoolText();
  void skipIntro();

  // The intro texts of file texts, in order: each trimmed and split into
  // lines, lines trimmed, empty and repeated lines dropped, each split at
  // every "--" (empty parts kept).
  static rt::Ref<rt::Array> parseIntroTexts(const std::vector<std::string>& fileTexts);
  // The files the intro texts come from, in order, each once.
  static std::vector<std::string> introTextFiles();
  // A number of the layout (0 when missing or not a number).
  double layoutNumber(const char* key) const;
  // The title music's tempo: the layout's "bpm", or the game's own layout's
  // when the layout gives none above 0.
  double titleBpm() const;
  // The title layout file as a record (the game's own one with `ignoreMods`);
  // null, with a log line, when it is missing or cannot be read.
  static rt::Value readLayout(bool ignoreMods);
  // The press-start sprite's colour and alpha at a point of its cycle.
  struct Breath {
    int32_t color;
    double alpha;
  };
  Breath breathAt(double timer) const;
  // The most letters an intro line shows: the screen holds some thirty of
  // them, and each letter is a sprite of its own.
  static constexpr size_t kLongestIntroLine = 120;

 private:
  // One intro line: bold letters centred across the screen, row `row` down.
  rt::Ref<Alphabet> coolLine(const std::string& text, int32_t row, double offset);
  std::string wackyPart(size_t index) const;
  // The title music's completion handler is `moveToAttract` (or none).
  void attractOnMusicEnd(bool on);
  rt::Ref<rt::Function> attractHandler_;
  // A key of the title layout file, null when it has none.
  rt::Value layoutValue(const char* key) const;
};

}  // namespace game
