// NoteSplashDebugState: tunes a note-splash skin over the four receptors of
// one side: the texture under "images/noteSplashes/", the animation name
// prefix, the frame-rate range and, per note and animation set, a draw
// offset. It starts on the chosen mod's first skin (the game's own when the
// mod has none). Enter twice (the second within SECOND_ENTER_SECONDS; one
// too late says so) writes the splash file "<texture>.txt" into the chosen
// mod's "images/noteSplashes/", which the game reads before the base
// game's, without a dialog: a base-game file is never written.
//
// The save refuses a texture name that would lead the file out of the
// mod's folder, writes atomically, keeps the mod's previous file as
// "<texture>.txt.bak" and shows a failed write; offsets of sets the atlas
// does not (yet) have are kept rather than dropped.
#pragma once

#include <string>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxInputText;
class PxSprite;
class PxText;
class PxTypedGroup;
class PxUINumericStepper;
}  // namespace pixie

namespace game {

class EditorDirtyFlag;

class PX_GAME_API NoteSplashDebugState : public MusicBeatState {
  RT_CLASS(NoteSplashDebugState, MusicBeatState)

 public:
  NoteSplashDebugState();
  ~NoteSplashDebugState() override;

  static inline const std::string defaultTexture = "noteSplashes";
  static constexpr double SECOND_ENTER_SECONDS = 0.5;

  rt::Ref<rt::Record> config;
  int32_t forceFrame = -1;
  int32_t curSelected = 0;
  int32_t maxNotes = 4;
  rt::Ref<pixie::PxSprite> selection;
  rt::Ref<pixie::PxTypedGroup> notes;
  rt::Ref<pixie::PxTypedGroup> splashes;
  rt::Ref<pixie::PxInputText> imageInputText;
  rt::Ref<pixie::PxInputText> nameInputText;
  rt::Ref<pixie::PxUINumericStepper> stepperMinFps;
  rt::Ref<pixie::PxUINumericStepper> stepperMaxFps;
  rt::Ref<pixie::PxText> offsetsText;
  rt::Ref<pixie::PxText> curFrameText;
  rt::Ref<pixie::PxText> curAnimText;
  rt::Ref<pixie::PxText> savedText;
  rt::Ref<rt::Array> selecArr;
  rt::Ref<pixie::PxSprite> missingTextBG;
  rt::Ref<pixie::PxText> missingText;
  int32_t curAnim = 1;
  double visibleTime = 0;
  double pressEnterToSave = 0;
  std::string textureName = defaultTexture;
  std::string texturePath;
  rt::Ref<rt::Array> copiedArray;
  int32_t maxAnims = 0;
  int32_t maxFrame = 0;
  // Offsets, frame rates or the animation name changed since the last save
  // or texture load.
  rt::Ref<EditorDirtyFlag> unsaved;

  void create() override;
  void destroy() override;
  void update(double elapsed) override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;

  void loadFrames();
  void reloadAnims();
  bool addAnimAndCheck(rt::Ref<pixie::PxSprite> spr, const std::string& name, const std::string& anim,
                       double framerate = 24, bool loop = false);
  void changeAnim(int32_t change = 0);
  void changeSelection(int32_t change = 0);
  rt::Ref<rt::Array> selectedArray(int32_t sel = -1);
  void updateOffsetText();
  void saveFile();

  // The splash file's text of a configuration: the prefix, the two rates,
  // then one "x y" line an offset, numbers in their shortest form.
  static std::string fileText(const rt::Record& config);
  // Why a typed texture name may not name a file; empty when it may.
  static std::string refusal(const std::string& texture);
  // The skin the editor opens on: the chosen mod's first one by name, or the default.
  static std::string startTexture();
  // Where a skin's splash file is saved: under the chosen mod's folder.
  static std::string savePlace(const std::string& texture);

 private:
  pixie::PxSprite* splash(int32_t i) const;
  void showLoadError(const std::string& typed, const std::string& why);
  void imageEntered(const std::string& text);
  void placeSplash(int32_t i);
};

}  // namespace game
