/*
 * Slides a warning text in and waits for Accept or Back, both of which lead to the title screen.
 * Accept also turns the flashing setting off and saves it; Back leaves the setting as it is. The
 * first key sets leftState, which shuts out further keys while the text leaves and the callbacks
 * make the switch.
 */
#include "source/states/FlashingState.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"

#include "pixie/PxG.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxTimer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/MenuTween.h"
#include "source/states/NoticeScreen.h"
#include "source/states/TitleState.h"

namespace game {

using pixie::PxG;

// Being static, it outlasts the screen: while it is true, update() of any instance ignores the
// keys.
bool FlashingState::leftState = false;

void FlashingState::create() {
  MusicBeatState::create();
  // Built one screen width to the left, so that the tween to x = 0 brings it into view.
  warnText = NoticeScreen::build(*this, -PxG::width, WARNING);
  MenuTween::to(warnText, {{"x", 0.0}}, 1, pixie::PxEase::sineOut);
}

void FlashingState::update(double elapsed) {
  Controls* controls = Controls::instance.get();
  if (!leftState && controls) {
    const bool back = controls->get_BACK();
    if (controls->get_ACCEPT() || back) {
      leftState = true;
      pixie::PxTransitionableState::skipNextTransIn = true;
      pixie::PxTransitionableState::skipNextTransOut = true;
      // The callbacks capture this reference instead of the state, so the text stays alive for as
      // long as they need it.
      rt::Ref<pixie::PxText> text = warnText;
      if (!back) {
        ClientPrefs::data->flashing = false;
        ClientPrefs::saveSettings();
        PxG::sound->play(rt::Value(Paths::sound("confirmMenu")));
        pixie::PxFlicker::flicker(text, 1, 0.1, false, true, [text](pixie::PxFlicker*) {
          MenuTween::to(text, {{"x", double(PxG::width)}}, 0.5, pixie::PxEase::sineIn);
          auto timer = rt::make<pixie::PxTimer>();
          // The timer runs for the same half second as the slide, so the switch comes as the text
          // leaves the screen.
          timer->start(0.5, [](pixie::PxTimer&) { MusicBeatState::switchState(rt::make<TitleState>()); });
        });
      } else {
        PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
        // There is no flicker on this path: the switch hangs on the end of the slide itself, which
        // needs no timer.
        MenuTween::to(text, {{"x", double(PxG::width)}}, 1, pixie::PxEase::sineIn,
                      [] { MusicBeatState::switchState(rt::make<TitleState>()); });
      }
    }
  }
  // Runs on after a key was taken, too.
  MusicBeatState::update(elapsed);
}


}  // namespace game

using game::FlashingState;

RT_REFLECT(FlashingState, "states.FlashingState") {
  c.staticField("leftState", &FlashingState::leftState)
      .field("warnText", &FlashingState::warnText)
      .method("update", &FlashingState::update)
      .method("create", &FlashingState::create)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({rt::Value(), rt::Value()});
}
