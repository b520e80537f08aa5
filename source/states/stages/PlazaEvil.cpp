/*
 * Sets up three scenery layers and, for an unseen story run of "frost-nightmare", replaces the
 * plain start with a timed opening. frostNightmareCutscene runs on two clocks started together: a
 * tween that clears the black cover, and a timer that brings back the HUD and eases the camera
 * out. The countdown starts from the end of that camera tween.
 */
#include "source/states/stages/PlazaEvil.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/stages/StageKit.h"

namespace game {

void PlazaEvil::create() {
  using K = StageKit;
  auto bg = K::scenery("christmas/evilBG", -400, -500, 0.2, 0.2);
  K::sizeBy(*bg, 0.8);
  add(bg);
  add(K::scenery("christmas/evilTree", 300, -300, 0.2, 0.2));
  add(K::scenery("christmas/evilSnow", -200, 700, 1, 1));
  setDefaultGF("gf-christmas");
  if (get_isStoryMode() && !get_seenCutscene() && get_songName() == "frost-nightmare")
    setStartCallback(rt::fn([self = this](rt::Args) {
      self->frostNightmareCutscene();
      return rt::Value();
    }));
}

void PlazaEvil::frostNightmareCutscene() {
  using K = StageKit;
  rt::Ref<pixie::PxCamera> hud = get_camHUD();
  if (hud) hud->set_visible(false);
  // Set before the timed steps begin, so the state already holds while they run.
  set_inCutscene(true);
  K::playSound("Lights_Turn_On");
  if (pixie::PxCamera* cam = pixie::PxG::camera.get()) {
    // Placed at once, behind the cover, so the jump in zoom and position is not seen.
    cam->set_zoom(1.5);
    pixie::PxPoint at = pixie::PxPoint::get(400, -2050);
    cam->focusOn(at);
  }
  auto black = K::cover(0, 0, 2, int32_t(0xFF000000));
  add(black);
  rt::Ref<PlazaEvil> self(this);
  K::tween(rt::Value(black), "alpha", 0, 0.7, &pixie::PxEase::linear, 0, [self, black] { self->remove(black); });
  // The cover is gone at 0.7 s, before this fires at 0.8 s. The zoom then takes 2.5 s, which puts
  // the countdown about 3.3 s after the start.
  rt::make<pixie::PxTimer>()->start(0.8, [self, hud](pixie::PxTimer&) {
    if (hud) hud->set_visible(true);
    if (pixie::PxG::camera)
      StageKit::tween(rt::Value(pixie::PxG::camera), "zoom", self->get_defaultCamZoom(), 2.5, &pixie::PxEase::quadInOut,
                      0, [self] { self->startCountdown(); });
  });
}

}  // namespace game

using game::PlazaEvil;

RT_REFLECT(PlazaEvil, "states.stages.PlazaEvil") {
  c.method("frostNightmareCutscene", &PlazaEvil::frostNightmareCutscene);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<PlazaEvil>(); });
}
