// VisualsUISubState: the options page of the note and splash skins (from
// lists that mods can extend), splash and health-bar opacity, the HUD, UI
// style and time-bar choices, flashing lights, camera and score zooms, the
// frame counter, the pause-menu music, rich presence and combo stacking.
// While the note-skin row is selected four receptors slide in at the top and
// show the chosen skin; choosing a pause song plays it at once, and the menu
// music comes back when the page goes (unless the options came from a song).
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/tweens/PxTween.h"
#include "runtime/Array.h"
#include "source/options/BaseOptionsMenu.h"

namespace game {

class PX_GAME_API VisualsUISubState : public BaseOptionsMenu {
  RT_CLASS(VisualsUISubState, BaseOptionsMenu)

 public:
  VisualsUISubState();

  rt::Ref<Option> uiCustomize;
  rt::Ref<Option> timeBarCustomize;
  bool hidedHud = false;
  int32_t noteOptionID = -1;
  rt::Ref<pixie::PxTypedGroup> notes;
  rt::Ref<rt::Array> notesTween = rt::make<rt::Array>();  // of PxTween, by lane
  double noteY = 90;
  bool changedMusic = false;

  void changeSelection(int32_t change = 0) override;
  void changeNoteSkin(rt::Ref<pixie::PxSprite> note);
  void onChangeNoteSkin();
  void onChangeHideHUD();
  void onChangeFPSCounter();
  void onChangePauseMusic();
  void destroy() override;
};

}  // namespace game
