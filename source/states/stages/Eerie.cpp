/*
 * Lightning runs on a beat countdown: beatHit rolls a chance, and lightningStrikeShit plays the
 * effects, then stores the beat and a new random gap that the next roll must clear. create adds
 * the house and loads both thunder sounds beforehand, and createPost lays down the white sprite
 * whose alpha the strike animates. On the story song "fiend" a start callback runs fiendCutscene
 * instead, which builds its own white sprite and calls startCountdown when that has faded.
 */
#include "source/states/stages/Eerie.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxRandom.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/PlayHost.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageKit.h"

namespace game {

namespace {

const char* const STRIKE_ANIM = "halloweem bg lightning strike";

// Picks 1 or 2, so the names it can build are the two that create preloads.
void thunder() { StageKit::playSound("thunder_" + std::to_string(StageKit::random().int_(1, 2))); }

}  // namespace

void Eerie::create() {
  using K = StageKit;
  if (!K::lowQuality())
    halloweenBG = K::scenery("halloween_bg", -200, -100, 1, 1, {"halloweem bg0", STRIKE_ANIM});
  else
    halloweenBG = K::scenery("halloween_bg_low", -200, -100, 1, 1);
  add(halloweenBG);
  K::preloadSound("thunder_1");
  K::preloadSound("thunder_2");
  if (get_isStoryMode() && !get_seenCutscene() && get_songName() == "fiend")
    setStartCallback(rt::fn([self = this](rt::Args) {
      self->fiendCutscene();
      return rt::Value();
    }));
}

void Eerie::createPost() {
  // No picture is given because makeGraphic fills the sprite. Scroll factors of 0 keep it in place
  // while the camera moves, and alpha 0 hides it until a strike.
  halloweenWhite = rt::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
  halloweenWhite->makeGraphic(int32_t(pixie::PxG::width * 2), int32_t(pixie::PxG::height * 2), int32_t(0xFFFFFFFF));
  halloweenWhite->set_alpha(0);
  halloweenWhite->set_blend(prism::BlendMode::ADD);
  add(halloweenWhite);
}

void Eerie::beatHit() {
  const bool strike = StageKit::random().bool_(10);
  // With the starting values 0 and 8 the earliest strike is beat 9. After a strike on beat 20 with
  // a gap of 12, beat 33 is the next that can pass.
  if (strike && curBeat > lightningStrikeBeat + lightningOffset) lightningStrikeShit();
}

void Eerie::lightningStrikeShit() {
  using K = StageKit;
  thunder();
  // The low quality house is loaded without this animation, so it is skipped there.
  if (!K::lowQuality() && halloweenBG) halloweenBG->animation->play(std::string(STRIKE_ANIM));
  lightningStrikeBeat = curBeat;
  lightningOffset = K::random().int_(8, 24);
  K::playIfOffset(K::character(get_daruverod()), "scared");
  K::playIfOffset(K::character(get_dad()), "scared");
  K::playIfOffset(K::character(get_gf()), "scared");
  if (K::camZooms()) {
    rt::Ref<pixie::PxCamera> hud = get_camHUD();
    if (pixie::PxG::camera) pixie::PxG::camera->set_zoom(pixie::PxG::camera->zoom + 0.015);
    if (hud) hud->set_zoom(hud->zoom + 0.03);
    PlayHost* host = hostingPlay();
    // The bump adds to the current zoom. With no host, or one not zooming the cameras itself, the
    // tweens below bring both back in half a second.
    if (!host || !host->hostCamZooming()) {
      if (pixie::PxG::camera) K::tween(rt::Value(pixie::PxG::camera), "zoom", get_defaultCamZoom(), 0.5);
      if (hud) K::tween(rt::Value(hud), "zoom", 1, 0.5);
    }
  }
  if (K::flashing() && halloweenWhite) {  // none on a stage a script made and never built
    halloweenWhite->set_alpha(0.4);
    K::tween(rt::Value(halloweenWhite), "alpha", 0.5, 0.075);
    // The delay lets the rise to 0.5 end at 0.075 s; the fade then runs from 0.15 s to 0.4 s.
    K::tween(rt::Value(halloweenWhite), "alpha", 0, 0.25, &pixie::PxEase::linear, 0.15);
  }
}

void Eerie::fiendCutscene() {
  using K = StageKit;
  set_inCutscene(true);
  rt::Ref<pixie::PxCamera> hud = get_camHUD();
  if (hud) hud->set_visible(false);
  if (auto* dad = K::character(get_dad()); dad && pixie::PxG::camera) {
    pixie::PxPoint mid = dad->getGraphicMidpoint();
    pixie::PxPoint at = pixie::PxPoint::get(mid->x + 150, mid->y - 100);
    pixie::PxG::camera->focusOn(at);
  }
  thunder();
  if (Character* gf = K::character(get_gf())) gf->playAnim("scared", true);
  if (Character* bf = K::character(get_daruverod())) bf->playAnim("scared", true);
  auto white = rt::make<pixie::PxSprite>();
  white->makeGraphic(int32_t(pixie::PxG::width * 2), int32_t(pixie::PxG::height * 2), int32_t(0xFFFFFFFF));
  white->scrollFactor.set(0, 0);
  white->set_blend(prism::BlendMode::ADD);
  add(white);
  // The callback holds this reference, so the stage outlives the fade, which ends 1.1 s after it
  // is set up.
  rt::Ref<Eerie> self(this);
  K::tween(rt::Value(white), "alpha", 0, 1, &pixie::PxEase::linear, 0.1, [self, white, hud] {
    self->remove(white);
    white->destroy();
    if (hud) hud->set_visible(true);
    self->startCountdown();
  });
}

}  // namespace game

using game::Eerie;

RT_REFLECT(Eerie, "states.stages.Eerie") {
  c.field("halloweenBG", &Eerie::halloweenBG)
      .field("halloweenWhite", &Eerie::halloweenWhite)
      .field("lightningStrikeBeat", &Eerie::lightningStrikeBeat)
      .field("lightningOffset", &Eerie::lightningOffset)
      .method("lightningStrikeShit", &Eerie::lightningStrikeShit)
      .method("fiendCutscene", &Eerie::fiendCutscene);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Eerie>(); });
}
