/*
 * Builds the volume tray, shows it, moves it out of view again and then writes the sound settings
 * to the save. show puts the tray at y 0, sets _timer to one second and turns active on; update
 * first runs the timer down and then lowers y until the tray is one full height above the top. At
 * that moment it hides, turns active off and stores mute and volume, so several changes made while
 * it is on screen lead to one write.
 */
#include "pixie/system/ui/PxSoundTray.h"

#include <cmath>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/display/Stage.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace pixie {

// Sets only the hidden state and the scale; the default constructor runs this one first and then
// adds its children.
PxSoundTray::PxSoundTray(OwnLook) {
  visible = false;
  scaleX = scaleY = _defaultScale;
}

PxSoundTray::PxSoundTray() : PxSoundTray(OwnLook{}) {
  rt::Constructing keep(*this);  // adding children takes handles to the tray under construction
  auto bg = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(_width, 30, true, 0x7F000000));
  // Works before a child is added, because it measures with _width and not with the sprite's own
  // width.
  screenCenter();
  addChild(bg);

  auto label = rt::make<prism::TextField>();
  label->set_width(bg->get_width());
  label->set_height(bg->get_height());
  label->set_multiline(true);
  label->set_wordWrap(true);
  label->selectable = false;
  auto format = rt::make<prism::TextFormat>();
  format->font = PxAssets::FONT_DEFAULT;
  format->size = 10;
  format->color = 0xFFFFFFu;
  format->align = "center";
  label->set_defaultTextFormat(format);
  addChild(label);
  label->set_text("VOLUME");
  label->y = 16;

  // Bar i is i + 1 high and starts at 14 - i, so all ten end on y 15: bar 0 covers 14 to 15, bar 9
  // covers 5 to 15. At 4 wide and 6 apart they span x 10 to 68.
  for (int i = 0; i < 10; ++i) {
    auto bar = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
    bar->x = 10 + 6 * i;
    bar->y = 14 - i;
    addChild(bar);
    _bars.push_back(bar);
  }
  // Has to follow the children, since they give the tray its height. At this position update
  // returns without saving.
  y = -get_height();
  visible = false;
}

void PxSoundTray::update(double ms) {
  // The frame that uses up the timer still returns here; the slide begins with the next one.
  if (_timer > 0) {
    _timer -= ms / 1000;
    return;
  }
  double h = get_height();
  // Already out of view: without this return every further call would write the save again.
  if (y <= -h) return;
  // Half the height each second: a tray 60 high moves 0.48 in a 16 ms frame.
  y -= (ms / 1000) * h * 0.5;
  if (y > -h) return;
  visible = false;
  active = false;
  PxSave* save = engineState::save();
  SoundFrontEnd* sound = engineState::sound();
  if (save && save->get_isBound() && save->data && sound) {
    save->data->set("mute", rt::Value(sound->muted));
    save->data->set("volume", rt::Value(sound->get_volume()));
    save->flush();
  }
}

void PxSoundTray::show(bool up) {
  SoundFrontEnd* frontEnd = engineState::sound();
  if (!silent && frontEnd) {
    // `up` only chooses the sound. A sound that is not found or not loaded is skipped, and the
    // tray shows all the same.
    if (rt::Ref<prism::Sound> sound = PxAssets::getSound(up ? volumeUpSound : volumeDownSound)) {
      if (rt::Ref<PxSound> s = frontEnd->load(rt::Value(sound))) s->play();
    }
  }
  _timer = 1;
  y = 0;
  visible = true;
  active = true;
  int level = 0;
  // Rounds to the nearest tenth: volume 0.25 lights three bars and 0.04 none. Muted, or without a
  // sound front end, the level stays 0.
  if (frontEnd && !frontEnd->muted) level = int(std::floor(frontEnd->get_volume() * 10 + 0.5));
  for (size_t i = 0; i < _bars.size(); ++i)
    if (rt::Ref<prism::Bitmap> bar = _bars[i]) bar->alpha = int(i) < level ? 1.0 : 0.5;
}

void PxSoundTray::screenCenter() {
  scaleX = scaleY = _defaultScale;
  prism::Stage* st = prism::Lib::stage();
  double stageWidth = st ? st->get_stageWidth() : engineState::width();
  // x counts from the game object, so the game's own x is taken off to centre the tray in the
  // window. On a stage 1280 wide with the game at 160, the tray is 160 wide and gets (1280 - 160)
  // / 2 - 160 = 400.
  x = (stageWidth - _width * _defaultScale) * 0.5 - (engineState::game() ? engineState::game()->x : 0.0);
}

}  // namespace pixie

using pixie::PxSoundTray;
using C = pixie::PxSoundTray;

RT_REFLECT(PxSoundTray, "pixie.system.ui.PxSoundTray") {
  c.field("active", &C::active)
      .field("_timer", &C::_timer)
      .field("_bars", &C::_bars)
      .field("_width", &C::_width)
      .field("_defaultScale", &C::_defaultScale)
      .field("volumeUpSound", &C::volumeUpSound)
      .field("volumeDownSound", &C::volumeDownSound)
      .field("silent", &C::silent)
      .method("update", &C::update)
      .method("show", &C::show, {rt::Value(false)})
      .method("screenCenter", &C::screenCenter)
      .constructor<>();
}
