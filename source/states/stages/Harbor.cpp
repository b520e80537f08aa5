/*
 * Two separate light shows share one list of colours. The ordinary one recolours harborWindow on
 * every fourth beat in beatHit and fades it in update. The other is driven by the chart:
 * eventPushed builds its hidden layers once, eventCalled turns the event's number into an id, and
 * glow switches the layers, tints the characters and street, or releases particles. curLight and
 * curLightEvent remember the last colour of each show, so that the next pick differs.
 */
#include "source/states/stages/Harbor.h"

#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxColor.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageKit.h"

namespace game {

namespace {

const char* const GLOW_EVENT = "Harbor Glow";

// A random index of the five colours other than `current` (any while it is -1).
int32_t otherLight(int32_t current) {
  if (current < 0) return StageKit::random().int_(0, 4);
  // The current index is excluded from the draw: with 2 lit, the result is 0, 1, 3 or 4.
  const std::vector<int32_t> not_{current};
  return StageKit::random().int_(0, 4, &not_);
}

// Adds to whatever zoom the cameras have, so bumps close together pile up. Easing back is not done
// here.
void zoomBump(BaseStage& stage) {
  if (!StageKit::camZooms()) return;
  if (pixie::PxG::camera) pixie::PxG::camera->set_zoom(pixie::PxG::camera->zoom + 0.5);
  if (rt::Ref<pixie::PxCamera> hud = stage.get_camHUD()) hud->set_zoom(hud->zoom + 0.1);
}

}  // namespace

void Harbor::create() {
  using K = StageKit;
  if (!K::lowQuality()) add(K::scenery("harbor/sky", -100, 0, 0.1, 0.1));
  auto city = K::scenery("harbor/city", -10, 0, 0.3, 0.3);
  K::sizeBy(*city, 0.85);
  add(city);
  harborLightsColors = rt::make<rt::Array>();
  // The literals are unsigned because they exceed the largest int32_t; the cast below keeps their
  // bits and makes the stored numbers negative.
  for (uint32_t c : {0xFF31A2FDu, 0xFF31FD8Cu, 0xFFFB33F5u, 0xFFFD4531u, 0xFFFBA633u})
    harborLightsColors->push(rt::Value(int32_t(c)));
  // Position, scroll factors and size repeat those of the city, so the lit windows stay on top of
  // it as the camera moves. Change them together.
  harborWindow = K::scenery("harbor/window", city->x, city->y, 0.3, 0.3);
  K::sizeBy(*harborWindow, 0.85);
  harborWindow->set_alpha(0);
  add(harborWindow);
  if (!K::lowQuality()) add(K::scenery("harbor/behindTrain", -40, 50, 1, 1));
  // Added between the two platform layers, so the train passes behind the street.
  harborTrain = rt::make<HarborTrain>(2000, 360);
  add(harborTrain);
  harborStreet = K::scenery("harbor/street", -40, 50, 1, 1);
  add(harborStreet);
}

// The scenery is in fields a script may let go by name: what is gone is left
// out, and the glow needs all of its parts.
void Harbor::beatHit() {
  if (harborTrain) harborTrain->beatHit(curBeat);
  if (curBeat % 4 == 0 && harborWindow) {
    curLight = otherLight(curLight);
    harborWindow->set_color(lightColor(curLight));
    harborWindow->set_alpha(1);
  }
}

void Harbor::update(double elapsed) {
  // The loss per second is the beat length in seconds times 1.5. With beats of 500 ms that is
  // 0.75, so the windows are dark after about 1.33 s, before the next colour at 2 s. The clamp
  // keeps alpha from going below 0.
  if (harborWindow) harborWindow->set_alpha(std::max(0.0, harborWindow->alpha - (Conductor::crochet / 1000) * elapsed * 1.5));
  if (!harborGlowParticles) return;
  // Faded particles are taken out here, so that bursts do not make the group grow through the
  // song.
  StageKit::dropMembers(*harborGlowParticles, [](pixie::PxSprite& p) { return p.alpha <= 0; });
}

void Harbor::eventPushed(rt::Value event) {
  rt::Value name = event.isNull() ? rt::Value() : event.get("event");
  // A chart may hold many of these events; once the gradient exists, later ones find the layers
  // already built.
  if (!name.isString() || name.asString() != GLOW_EVENT || harborGlowGradient) return;
  using K = StageKit;
  // Starts half a screen up and left and is two screens wide and high: at a width of 1280 it spans
  // -640 to 1920.
  harborLightsBlack = rt::make<pixie::PxSprite>(-pixie::PxG::width / 2.0, -pixie::PxG::height / 2.0);
  harborLightsBlack->makeGraphic(pixie::PxG::width * 2, pixie::PxG::height * 2, int32_t(0xFF000000));
  harborLightsBlack->set_visible(false);
  // Taking the street's own index puts the black just under the street and over the city and
  // train. A negative index becomes 0, the very bottom.
  const int32_t at = std::max(0, K::indexInHost(*this, harborStreet.get()));
  insert(at, harborLightsBlack);

  harborWindowEvent = K::scenery("harbor/window", harborWindow ? harborWindow->x : 0.0,
                                 harborWindow ? harborWindow->y : 0.0, 0.3, 0.3);
  K::sizeBy(*harborWindowEvent, 0.85);
  harborWindowEvent->set_visible(false);
  insert(K::indexInHost(*this, harborLightsBlack.get()) + 1, harborWindowEvent);

  harborGlowGradient = rt::make<HarborGlowGradient>(-400, 225);
  harborGlowGradient->set_visible(false);
  // This takes the same index as the window before it and pushes the window up. With the particles
  // going in after the gradient, the order from the back is black, gradient, particles, window,
  // street.
  insert(K::indexInHost(*this, harborLightsBlack.get()) + 1, harborGlowGradient);
  if (!K::flashing()) harborGlowGradient->intendedAlpha = 0.7;

  // The result is not kept; the picture is requested here, while the event is being prepared,
  // rather than at the first burst.
  Paths::image("harbor/particle");
  harborGlowParticles = rt::make<pixie::PxTypedGroup>();
  harborGlowParticles->set_visible(false);
  insert(K::indexInHost(*this, harborGlowGradient.get()) + 1, harborGlowParticles);
}

bool Harbor::takesEvent(std::string_view eventName) const { return eventName == GLOW_EVENT; }

void Harbor::eventCalled(const std::string& eventName, const std::string&, const std::string&,
                         std::optional<double> flValue1, std::optional<double>, double) {
  if (eventName != GLOW_EVENT) return;
  double v = flValue1.value_or(0);
  // Written as a negated test so that NaN also becomes 0, along with negative numbers. A missing
  // value is 0 too, which turns the glow off.
  if (!(v > 0)) v = 0;
  // A script may trigger the glow in a song whose chart never prepared it: nothing to light.
  if (!harborGlowGradient || !harborLightsBlack || !harborWindowEvent || !harborGlowParticles || !harborStreet) return;
  // A chart's number past any light asks for none; converted as it stands it
  // would not fit an int.
  const double id = std::floor(v + 0.5);
  // Halves round up: 1.4 gives 1, 1.5 gives 2, and 2.5 gives 3, which glow ignores.
  glow(id < 3 ? int32_t(id) : 3);
}

std::vector<Character*> Harbor::glowing() {
  std::vector<Character*> out;
  // Whatever does not resolve to a character is left out, so callers need no null test.
  for (const rt::Value& v : {get_daruverod(), get_gf(), get_dad()})
    if (Character* c = StageKit::character(v)) out.push_back(c);
  return out;
}

// Uses the glow layers and the street without null tests, so the check in eventCalled must come
// first. The gradient's visible flag serves as the record of whether the glow is on.
void Harbor::glow(int32_t lightId) {
  using K = StageKit;
  switch (lightId) {
    case 0: {
      // Switching off twice is harmless: the second time there is no flash and no bump.
      if (!harborGlowGradient->visible) return;
      doFlash();
      zoomBump(*this);
      harborLightsBlack->set_visible(false);
      harborWindowEvent->set_visible(false);
      harborGlowGradient->set_visible(false);
      harborGlowParticles->set_visible(false);
      // With no last colour, the next glow may draw from the full five.
      curLightEvent = -1;
      for (Character* c : glowing()) c->set_color(int32_t(0xFFFFFFFF));
      harborStreet->set_color(int32_t(0xFFFFFFFF));
      return;
    }
    case 1: {
      curLightEvent = otherLight(curLightEvent);
      const int32_t color = lightColor(curLightEvent);
      if (!harborGlowGradient->visible) {
        doFlash();
        zoomBump(*this);
        harborLightsBlack->set_alpha(1);
        harborLightsBlack->set_visible(true);
        harborWindowEvent->set_visible(true);
        harborGlowGradient->set_visible(true);
        harborGlowParticles->set_visible(true);
      } else if (K::flashing() && pixie::PxG::camera) {
        // A change of colour while already lit gets a weak flash in that colour, 64 of 255 in
        // alpha, in place of the full one.
        pixie::PxColor quarter(color);
        quarter.set_alpha(64);
        pixie::PxG::camera->flash(quarter, 0.5, nullptr, true);
      }
      pixie::PxColor sung(color);
      // The characters get a paler tint than the backdrop: a saturation of 1 becomes 0.75, or 0.5
      // with flashing off.
      sung.set_saturation(sung.get_saturation() * (K::flashing() ? 0.75 : 0.5));
      for (Character* c : glowing()) c->set_color(sung);
      // Particles already in the air take the new colour as well; empty slots and dead ones are
      // passed over.
      for (const auto& m : harborGlowParticles->members)
        if (auto* p = m ? m->as<pixie::PxSprite>() : nullptr)
          if (p->alive) p->set_color(color);
      harborGlowGradient->set_color(color);
      harborWindowEvent->set_color(color);
      pixie::PxColor street(color);
      street.set_brightness(street.get_brightness() * 0.5);
      harborStreet->set_color(street);
      return;
    }
    case 2:
      if (!K::lowQuality()) spawnParticles();
      harborGlowGradient->bop();
      return;
    default:
      return;
  }
}

void Harbor::spawnParticles() {
  pixie::PxRandom& r = StageKit::random();
  const int32_t n = r.int_(8, 12);
  // Each row divides 2000 pixels into n slots and shifts each particle by up to a fifth of a slot.
  // With n at 10 a slot is 200, so particle 3 lands between 160 and 240. Three rows make 24 to 36
  // particles.
  const double slot = 2000.0 / n;
  const int32_t color = lightColor(curLightEvent);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t i = 0; i < n; ++i) {
      const double px = -400 + slot * i + r.float_(-slot / 5, slot / 5);
      // Later rows may start lower: the random part reaches 125, 165 and 205.
      const double py = harborGlowGradient->originalY + 200 + r.float_(0, 125 + 40.0 * row);
      harborGlowParticles->add(rt::make<HarborGlowParticle>(px, py, color));
    }
}

int32_t Harbor::lightColor(int32_t index) const {
  // The sign test comes before the cast, since -1 as a size_t would be a huge index.
  return harborLightsColors && index >= 0 ? harborLightsColors->get(size_t(index)).toInt() : 0;
}

void Harbor::doFlash() {
  if (!pixie::PxG::camera) return;
  pixie::PxG::camera->flash(StageKit::flashing() ? int32_t(0xFFFFFFFF) : int32_t(0x80FFFFFF), 0.15, nullptr, true);
}

}  // namespace game

using game::Harbor;

// Scripts can reassign these fields, which is why the methods above test them for null. glow is
// not listed, so scripts reach it through the event.
RT_REFLECT(Harbor, "states.stages.Harbor") {
  c.field("harborLightsColors", &Harbor::harborLightsColors)
      .field("harborWindow", &Harbor::harborWindow)
      .field("harborStreet", &Harbor::harborStreet)
      .field("harborTrain", &Harbor::harborTrain)
      .field("curLight", &Harbor::curLight)
      .field("harborLightsBlack", &Harbor::harborLightsBlack)
      .field("harborGlowGradient", &Harbor::harborGlowGradient)
      .field("harborGlowParticles", &Harbor::harborGlowParticles)
      .field("harborWindowEvent", &Harbor::harborWindowEvent)
      .field("curLightEvent", &Harbor::curLightEvent)
      .method("doFlash", &Harbor::doFlash);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Harbor>(); });
}
