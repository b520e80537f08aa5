// NoteOffsetState: the calibration of the note delay and of where the rating
// and combo pop-ups show in play, over the week-1 stage with two dancing
// characters and a looping 128-beat song. In combo mode the rating and three
// digits move by keys (Shift: by 10) or by dragging; in delay mode left and
// right step the delay by 1 ms and a held direction runs it at 100 ms per
// second (Shift: 300) after half a second. The beat reactions come the delay
// after the music, so the player matches them to what they hear. Accept (a
// pad's Start) switches modes, reset zeroes the mode's values, back returns
// to the options menu, which saves them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/display/shapes/PxShapeCircle.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/StageHost.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"

namespace game {

class PX_GAME_API NoteOffsetState : public MusicBeatState, public StageHost {
  RT_CLASS(NoteOffsetState, MusicBeatState)

 public:
  NoteOffsetState();

  std::string stageDirectory = "week1";
  rt::Ref<Character> daruverod;
  rt::Ref<Character> gf;
  rt::Ref<pixie::PxCamera> camHUD;
  rt::Ref<pixie::PxCamera> camGame;
  rt::Ref<pixie::PxCamera> camOther;
  rt::Ref<pixie::PxText> coolText;
  rt::Ref<pixie::PxSprite> rating;
  rt::Ref<pixie::PxSpriteGroup> comboNums;
  rt::Ref<pixie::PxTypedGroup> dumbTexts;
  double barPercent = 0;
  int32_t delayMin = -500;
  int32_t delayMax = 500;
  rt::Ref<Bar> timeBar;
  rt::Ref<pixie::PxText> timeTxt;
  rt::Ref<Alphabet> beatText;
  rt::Ref<pixie::PxTween> beatTween;
  rt::Ref<pixie::PxText> changeModeText;
  rt::Ref<pixie::PxShapeCircle> controllerPointer;
  bool _lastControllerMode = false;
  double holdTime = 0;
  bool onComboMenu = true;
  std::optional<bool> holdingObjectType;
  pixie::PxPoint startMousePos;
  pixie::PxPoint startComboOffset;
  rt::Ref<pixie::PxTween> zoomTween;
  int32_t lastBeatHit = -1;

  void create() override;
  void update(double elapsed) override;
  void beatHit() override;
  void createTexts();
  void reloadTexts();
  void repositionCombo();
  void updateMode();
  void updateNoteDelay();
  // What it lends the stage behind its notes (StageHost).
  Members stageMembers() override;

  // Entry i of the combo offsets (0 past the end); writing grows the list.
  static int32_t comboOffset(size_t i);
  static void setComboOffset(size_t i, int32_t value);

 private:
  void comboStep(double elapsed, double step, bool pad);
  void delayStep(double elapsed, double step);
  void leave();
  pixie::PxPoint pointerOnHUD(bool pad);
};

}  // namespace game
