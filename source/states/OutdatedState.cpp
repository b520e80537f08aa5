/*
 * Shows a one-text notice and waits in update() for a key: accept opens releasesURL, back does
 * not, and both set leftState, which shuts out further keys while the text fades for a second. The
 * end of that fade switches to the main menu. The reflection block at the end gives scripts the
 * fields and methods by name.
 */
#include "source/states/OutdatedState.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/states/MainMenuState.h"
#include "source/backend/MenuTween.h"
#include "source/states/NoticeScreen.h"
#include "source/states/TitleState.h"

namespace game {

using pixie::PxG;

bool OutdatedState::leftState = false;
std::string OutdatedState::releasesURL = "https://bravio.land/zestra/releases";

std::string OutdatedState::noticeText(const std::string& version, const std::string& newer) {
  return "Sup bro, looks like you're running an   \n\r\n\t\t\toutdated version of Zestra Engine (" + version +
         "),\n\r\n\t\t\tplease update to " + newer +
         "!\n\r\n\t\t\tPress ESCAPE to proceed anyway.\n\r\n\t\t\t\n\r\n\t\t\tThank you for using the Engine!";
}

void OutdatedState::create() {
  // Each visit answers anew: a notice left once in a run would otherwise
  // ignore every key on the next visit and never leave.
  leftState = false;
  MusicBeatState::create();
  warnText = NoticeScreen::build(*this, 0, noticeText(MainMenuState::zestraVersion, TitleState::updateVersion));
}

void OutdatedState::update(double elapsed) {
  Controls* controls = Controls::instance.get();
  // Without a Controls object no key can be read, and the notice simply stays.
  if (!leftState && controls) {
    // Accept is asked first, so with both keys pressed in one frame the page opens.
    if (controls->get_ACCEPT()) {
      leftState = true;
      CoolUtil::browserLoad(releasesURL);
    } else if (controls->get_BACK()) {
      leftState = true;
    }
    // Still inside the test that leftState was false, so the sound and the fade start once per
    // visit.
    if (leftState) {
      PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
      // The callback captures nothing, so it does not rely on this state when the fade ends.
      MenuTween::to(warnText, {{"alpha", 0.0}}, 1, nullptr,
                    [] { MusicBeatState::switchState(rt::make<MainMenuState>()); });
    }
  }
  // Runs on frames with and without a key press, during the fade too.
  MusicBeatState::update(elapsed);
}

}  // namespace game

using game::OutdatedState;

RT_REFLECT(OutdatedState, "states.OutdatedState") {
  c.staticField("leftState", &OutdatedState::leftState)
      .staticField("releasesURL", &OutdatedState::releasesURL)
      .field("warnText", &OutdatedState::warnText)
      .method("update", &OutdatedState::update)
      .method("create", &OutdatedState::create)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({rt::Value(), rt::Value()});
}
