/*
 * Builds the scenery from a table and runs the spotlight event in two steps. eventPushed makes the
 * dark cover, light and fog once, hidden, and eventCalled later shows, moves or fades those same
 * three objects. The pushed step has to come first, because a call that finds the objects unmade
 * does nothing.
 */
#include "source/states/stages/StageWeek1.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "source/backend/MusicBeatState.h"
#include "prism/display/BlendMode.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "source/backend/EventNoteRecord.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MenuTween.h"

namespace game {

using pixie::PxG;

namespace {

// The light's resting opacity, set when it is made and restored after each blink.
constexpr double LIGHT_ALPHA = 0.375;
// Added to the default zoom when value 1 turns the spotlight on, and taken off again when it is
// turned off.
constexpr double ZOOM_STEP = 0.12;

// One row of scenery: scroll applies to both axes, a size of 1 leaves the art unscaled, and
// decorative rows are skipped in low quality.
struct Scenery {
  const char* image;
  double x, y, scroll, size;
  bool mirrored, decorative;
};

// Rows are added in this order, so later ones are drawn over earlier ones and the curtains must
// stay last.
const Scenery SCENERY[] = {
    {"stageback", -600, -200, 0.9, 1, false, false},
    {"stagefront", -650, 600, 0.9, 1.1, false, false},
    {"stage_light", -125, -100, 0.9, 1.1, false, true},
    {"stage_light", 1225, -100, 0.9, 1.1, true, true},
    {"stagecurtains", -500, -300, 1.3, 0.9, false, true},
};

// The host's default zoom moved by a step; a host without one (the
// calibration screen) keeps its camera as it is.
void zoomBy(BaseStage& stage, double step) {
  try {
    stage.set_defaultCamZoom(stage.get_defaultCamZoom() + step);
  } catch (const rt::Exception&) {
  }
}

}  // namespace

void StageWeek1::create() {
  const bool lowQuality = ClientPrefs::data && ClientPrefs::data->lowQuality;
  for (const Scenery& s : SCENERY) {
    if (s.decorative && lowQuality) continue;
    auto sprite = rt::make<BGSprite>(std::string(s.image), s.x, s.y, s.scroll, s.scroll);
    if (s.size != 1) {
      sprite->setGraphicSize(int32_t(sprite->width * s.size));
      sprite->updateHitbox();
    }
    if (s.mirrored) sprite->set_flipX(true);
    add(sprite);
  }
}

void StageWeek1::eventPushed(rt::Value event) {
  auto* note = event.objectAs<EventNoteRecord>();
  // A chart can name the event many times; the cover doubles as the flag that the objects already
  // exist.
  if (kestrumBlack || !note || note->event != SPOTLIGHT) return;
  kestrumBlack = rt::make<BGSprite>(std::nullopt, -800, -400, 0, 0);
  // Twice the game's size and placed up and to the left with no scrolling, so it covers the view
  // with room to spare. The graphic is opaque black, and the alpha below thins it to a quarter.
  kestrumBlack->makeGraphic(int32_t(PxG::width * 2), int32_t(PxG::height * 2), int32_t(0xFF000000));
  kestrumBlack->set_alpha(0.25);
  kestrumBlack->visible = false;
  add(kestrumBlack);

  kestrumLight = rt::make<BGSprite>(std::string("spotlight"), 400, -400);
  kestrumLight->set_alpha(LIGHT_ALPHA);
  kestrumLight->set_blend(prism::BlendMode::ADD);
  kestrumLight->visible = false;
  add(kestrumLight);

  kestrumFog = rt::make<KestrumFog>();
  kestrumFog->visible = false;
  add(kestrumFog);
}

void StageWeek1::eventCalled(const std::string& eventName, const std::string&, const std::string&,
                             std::optional<double> flValue1, std::optional<double>, double) {
  if (eventName != SPOTLIGHT) return;
  // A script may trigger the event in a song whose chart never named it.
  if (!kestrumBlack || !kestrumLight || !kestrumFog) return;
  // Rounds to the nearest whole number: 1.5 gives 2 and 2.4 gives 2. A missing value counts as 0,
  // which turns the spotlight off.
  const double n = std::floor(flValue1.value_or(0) + 0.5);
  if (n >= 1 && n <= 3) {
    // Only 1 reveals the objects and zooms in; 2 and 3 just move a light that is already on.
    if (n == 1) {
      kestrumBlack->visible = true;
      kestrumLight->visible = true;
      kestrumFog->visible = true;
      zoomBy(*this, ZOOM_STEP);
    }
    rt::Value target = n > 2 ? get_daruverod() : get_dad();
    // The light goes dark while it jumps to its new target and returns after 0.12 seconds. The
    // timer captures its own reference, so the sprite outlives the wait.
    kestrumLight->set_alpha(0);
    rt::Ref<BGSprite> light = kestrumLight;
    rt::make<pixie::PxTimer>()->start(0.12, [light](pixie::PxTimer&) { light->set_alpha(LIGHT_ALPHA); });
    if (auto* who = target.objectAs<pixie::PxSprite>()) {
      pixie::PxPoint mid = who->getGraphicMidpoint();
      // Centres the light on the character and puts its lower edge 50 below the feet. With y 100,
      // height 400 and a light 600 tall, the light's y is -50 and its bottom 550, against feet at
      // 500.
      kestrumLight->set_x(mid->x - kestrumLight->width / 2);
      kestrumLight->set_y(who->y + who->height - kestrumLight->height + 50);
    }
    // A fade still running from an earlier event would fight this one.
    pixie::PxTween::cancelTweensOf(rt::Value(kestrumFog));
    MenuTween::to(rt::Value(kestrumFog), {{"alpha", 0.7}}, 1.5, &pixie::PxEase::quadInOut);
    return;
  }
  kestrumBlack->visible = false;
  kestrumLight->visible = false;
  zoomBy(*this, -ZOOM_STEP);
  // The cover and light vanish at once, but the fog stays visible until its fade ends, when the
  // callback hides it.
  rt::Ref<KestrumFog> fog = kestrumFog;
  pixie::PxTween::cancelTweensOf(rt::Value(kestrumFog));
  MenuTween::to(rt::Value(kestrumFog), {{"alpha", 0.0}}, 0.7, nullptr, [fog] { fog->visible = false; });
}

}  // namespace game

using game::StageWeek1;

RT_REFLECT(StageWeek1, "states.stages.StageWeek1") {
  c.field("kestrumBlack", &StageWeek1::kestrumBlack)
      .field("kestrumLight", &StageWeek1::kestrumLight)
      .field("kestrumFog", &StageWeek1::kestrumFog);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<StageWeek1>(); });
}
