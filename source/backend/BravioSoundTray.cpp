/*
 * Builds the volume tray from its images and drives its slide, fade and saving. Showing it sets a
 * one-second timer, a resting position and the lit bars; the per-frame update then eases position
 * and opacity toward their targets. Once the timer has run out, the update aims the tray above the
 * top edge, and when it has left the screen hides it and stores mute and volume. The bar count and
 * the click come from the engine's sound state at the moment of showing.
 */
#include "source/backend/BravioSoundTray.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "prism/display/BitmapData.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "source/util/MathUtil.h"

namespace game {

namespace {

rt::Ref<prism::Bitmap> trayImage(rt::Ref<prism::BitmapData> pixels, double scale) {
  auto b = rt::make<prism::Bitmap>(std::move(pixels), "auto", false);
  b->scaleX = scale;
  b->scaleY = scale;
  return b;
}

rt::Ref<prism::Bitmap> trayImage(const std::string& name, double scale) {
  return trayImage(prism::BitmapData::fromFile(BravioSoundTray::imagePath(name)), scale);
}

}  // namespace

std::optional<double> BravioSoundTray::heldVolume;

std::string BravioSoundTray::imagePath(const std::string& name) {
  return "assets/shared/images/soundtray/" + name + ".png";
}

BravioSoundTray::BravioSoundTray() : PxSoundTray(OwnLook{}) {
  rt::Constructing keep(*this);  // adding children takes handles to the tray under construction
  addChild(trayImage("volumebox", graphicScale));
  y = -get_height();
  visible = false;
  // The faint backing is the full bar image under the lit bars: the top
  // bar's pixels, drawn twice but held once.
  const rt::Ref<prism::BitmapData> full = prism::BitmapData::fromFile(imagePath("bars_10"));
  auto backing = trayImage(full, graphicScale);
  backing->x = 9;
  backing->y = 5;
  addChild(backing);
  backing->alpha = 0.4;
  // Bar n lands at index n - 1 of _bars, which show relies on to light the lowest bars.
  for (int n = 1; n <= 10; ++n) {
    auto bar = n == 10 ? trayImage(full, graphicScale) : trayImage("bars_" + std::to_string(n), graphicScale);
    bar->x = 9;
    bar->y = 5;
    addChild(bar);
    _bars.push_back(bar);
  }
  // Measured again because the children added since the first placement can change the height.
  y = -get_height();
  screenCenter();
  volumeUpSound = "assets/shared/sounds/soundtray/Volup.ogg";
  volumeDownSound = "assets/shared/sounds/soundtray/Voldown.ogg";
  volumeMaxSound = "assets/shared/sounds/soundtray/VolMAX.ogg";
  RT_TRACE("Custom tray added!");
}

// Does nothing when off, so pixels already released are not brought back here. The full-bar image
// is reached twice, through the backing and the top bar.
void BravioSoundTray::followCacheOnGPU(bool onGpu) {
  if (!onGpu) return;
  for (int32_t i = 0; i < get_numChildren(); ++i)
    if (auto* image = getChildAt(i)->as<prism::Bitmap>())
      if (image->bitmapData) image->bitmapData->releaseCpuPixels();
}

// Rounds to the nearest tenth: a volume of 0.37 gives floor(4.2), so 4 bars. Muted, or without a
// sound system, it is 0.
int32_t BravioSoundTray::level() {
  if (!pixie::PxG::sound || pixie::PxG::sound->muted) return 0;
  return int32_t(std::floor(pixie::PxG::sound->get_volume() * 10 + 0.5));
}

void BravioSoundTray::show(bool up) {
  heldVolume.reset();  // the player's change: the volume is theirs again
  _timer = 1.0;
  lerpYPos = 10;
  visible = true;
  active = true;
  const int32_t bars = level();
  if (!silent && pixie::PxG::sound) {
    // Full volume takes its own click whichever direction was asked for.
    const std::string& path = bars == 10 ? volumeMaxSound : up ? volumeUpSound : volumeDownSound;
    if (rt::Ref<pixie::PxSound> s = pixie::PxG::sound->load(rt::Value(path))) s->play();
  }
  // With a level of 3, indices 0 to 2 are lit and the rest hidden, leaving the backing to show
  // through.
  for (size_t i = 0; i < _bars.size(); ++i)
    if (rt::Ref<prism::Bitmap> bar = _bars[i]) bar->visible = int32_t(i) < bars;
}

void BravioSoundTray::update(double ms) {
  y = MathUtil::coolLerp(y, lerpYPos, 0.1);
  alpha = MathUtil::coolLerp(alpha, alphaTarget, 0.25);
  const double h = get_height();
  if (_timer > 0) {
    _timer -= ms / 1000;
    alphaTarget = 1;
    // Still showing: a frame that did not move the tray (no time passed)
    // must not take it for one that has left.
    return;
  }
  // The target lies 10 past the hiding point because easing slows as it nears its target: with a
  // height of 60 the tray heads for -70 and so crosses -60.
  if (y >= -h) {
    lerpYPos = -h - 10;
    alphaTarget = 0;
  }
  if (y <= -h) {
    visible = false;
    active = false;
    // Without a bound save the tray still hides, but nothing is stored.
    pixie::PxSave* save = pixie::PxG::save.get();
    if (save && save->get_isBound() && save->data && pixie::PxG::sound) {
      save->data->set("mute", rt::Value(pixie::PxG::sound->muted));
      save->data->set("volume", rt::Value(heldVolume.value_or(pixie::PxG::sound->get_volume())));
      save->flush();
    }
  }
}

}  // namespace game

using game::BravioSoundTray;

// A reflected call to show without an argument passes false, so below full volume it plays the
// down click.
RT_REFLECT(BravioSoundTray, "backend.BravioSoundTray") {
  c.field("graphicScale", &BravioSoundTray::graphicScale)
      .field("lerpYPos", &BravioSoundTray::lerpYPos)
      .field("alphaTarget", &BravioSoundTray::alphaTarget)
      .field("volumeMaxSound", &BravioSoundTray::volumeMaxSound)
      .method("show", &BravioSoundTray::show, {rt::Value(false)})
      .method("update", &BravioSoundTray::update)
      .constructor<>();
}
