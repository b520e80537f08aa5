#include "pixie/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>
#include <cmath>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxSave.h"
#include "keel/Window.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/Record.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {
PxSound* pxSoundOf(const rt::Ref<PxBasic>& member) { return member ? member->as<PxSound>() : nullptr; }

// Whether the window takes typed text now: a text field (or the debugger's
// command line) has the focus, and the keys typed are its characters.
bool typingIntoAField() {
  prism::Stage* stage = prism::Lib::stage();
  keel::Window* window = stage ? stage->window() : nullptr;
  return window && window->get_textInput();
}
}  // namespace

SoundFrontEnd::SoundFrontEnd() {
  set_volume(1);
  list = rt::make<PxTypedGroup>();
  defaultSoundGroup = rt::make<PxSoundGroup>();
  defaultMusicGroup = rt::make<PxSoundGroup>();
  soundTrayEnabled = true;
  volumeUpKeys.assign(std::vector<int32_t>{187, 107});    // PLUS, NUMPADPLUS
  volumeDownKeys.assign(std::vector<int32_t>{189, 109});  // MINUS, NUMPADMINUS
  muteKeys.assign(std::vector<int32_t>{48, 96});          // ZERO, NUMPADZERO
  muted = false;
  loadSavedPrefs();
}

void SoundFrontEnd::tellVolume() {
  if (volumeHandler) (*volumeHandler)(rt::Value(muted ? 0.0 : volume_));
}

double SoundFrontEnd::set_volume(double value) {
  // Not a number is no volume (a damaged save, a script's 0 / 0): the volume
  // stays. Let in, it silenced every sound for good, since every step from it
  // is not a number either, was saved as the player's, and the focus fade
  // refused it with a crash.
  double v = std::isnan(value) ? volume_ : std::clamp(value, 0.0, 1.0);
  if (volumeHandler) (*volumeHandler)(rt::Value(muted ? 0.0 : v));
  volume_ = v;
  return v;
}

rt::Ref<PxSoundTray> SoundFrontEnd::get_soundTray() const {
  return rt::Ref<PxSoundTray>(engineState::soundTray());
}

rt::Ref<PxSound> SoundFrontEnd::recycle() {
  for (int32_t i = 0; i < list->length && i < int32_t(list->members.size()); ++i) {
    // The list is a script's to reach: a member that is no sound is passed over.
    PxSound* m = pxSoundOf(list->members[size_t(i)]);
    if (m && !m->exists) {
      // A sound whose start found no free channel no longer exists but still
      // holds its data and completion callback: reused as it is, a later
      // play of a missing sound would play that old sound and call its
      // callback again. It comes back empty, like one reset at its end.
      if (m->_sound) m->reset();
      m->revive();
      return rt::Ref<PxSound>(m);
    }
  }
  auto s = rt::make<PxSound>();
  list->add(s);
  // The list keeps every sound it made for good: one made for a script's
  // call counts as the script's, so a script loading sounds in a loop meets
  // its memory limit instead of taking the program's memory without end.
  if (rt::ScriptAccount::running()) rt::ScriptAccount::made(*s, s->heldBytes());
  return s;
}

rt::Ref<prism::Sound> SoundFrontEnd::soundOf(const std::string& id) {
  if (prism::Assets::exists(id, "SOUND") || prism::Assets::exists(id, "MUSIC")) return prism::Assets::getSound(id, true);
  engineLog::error(rt::Value("Could not find a Sound asset with an ID of '" + id + "'."));
  return nullptr;
}

rt::Ref<PxSound> SoundFrontEnd::load(const rt::Value& sound, double volume, bool looped, rt::Ref<PxSoundGroup> group,
                                     bool autoDestroy, bool autoPlay, std::optional<std::string> url,
                                     rt::Ref<rt::Function> onComplete, rt::Ref<rt::Function> onLoad) {
  if (sound.isNull() && !url) {
    engineLog::warn(rt::Value("PxG.sound.load() requires either\nan embedded sound or a URL to work."));
    return nullptr;
  }
  rt::Ref<PxSound> s = recycle();
  if (!sound.isNull()) {
    s->loadEmbedded(sound, looped, autoDestroy, onComplete);
    loadHelper(s, volume, group, autoPlay);
    if (onLoad && s->_sound) onLoad->call({});
  } else {
    rt::Ref<rt::Function> loaded = onLoad;
    if (autoPlay) {
      PxSound* raw = s.get();
      loaded = rt::fn([raw, onLoad](rt::Args) {
        raw->play();
        if (onLoad) onLoad->call({});
        return rt::Value();
      });
    }
    s->loadStream(*url, looped, autoDestroy, onComplete, loaded);
    loadHelper(s, volume, group, false);
  }
  return s;
}

rt::Ref<PxSound> SoundFrontEnd::loadHelper(rt::Ref<PxSound> sound, double volume, rt::Ref<PxSoundGroup> group,
                                           bool autoPlay) {
  if (!sound) return sound;  // by name, a script may give none
  sound->set_volume(volume);
  if (autoPlay) sound->play();
  sound->set_group(group ? group : defaultSoundGroup);
  return sound;
}

rt::Ref<PxSound> SoundFrontEnd::play(const rt::Value& sound, double volume, bool looped, rt::Ref<PxSoundGroup> group,
                                     bool autoDestroy, rt::Ref<rt::Function> onComplete) {
  rt::Value data = sound;
  if (sound.isString()) data = rt::Value(soundOf(sound.asString()));
  rt::Ref<PxSound> s = recycle();
  s->loadEmbedded(data, looped, autoDestroy, onComplete);
  return loadHelper(s, volume, group, true);
}

void SoundFrontEnd::playMusic(const rt::Value& sound, double volume, bool looped, rt::Ref<PxSoundGroup> group) {
  // No sound (a music file that is not there): nothing changes. Stopped and
  // played again, the music kept its old data and started over from its
  // beginning, a song's instrumental under the running song among them.
  if (sound.isNull()) return;
  if (!music) music = rt::make<PxSound>();
  else if (music->active) music->stop();
  music->loadEmbedded(sound, looped);
  music->set_volume(volume);
  music->persist = true;
  music->set_group(group ? group : defaultMusicGroup);
  music->play();
}

rt::Ref<PxSound> SoundFrontEnd::stream(const std::string& url, double volume, bool looped,
                                       rt::Ref<PxSoundGroup> group, bool autoDestroy,
                                       rt::Ref<rt::Function> onComplete, rt::Ref<rt::Function> onLoad) {
  return load(rt::Value(), volume, looped, group, autoDestroy, true, url, onComplete, onLoad);
}

rt::Ref<prism::Sound> SoundFrontEnd::cache(const std::string& id) { return soundOf(id); }

void SoundFrontEnd::cacheAll() {
  for (const std::string& id : prism::Assets::list("SOUND")) cache(id);
}

void SoundFrontEnd::pause() {
  if (music && music->exists && music->active) music->pause();
  for (auto& m : list->members)
    if (PxSound* s = pxSoundOf(m); s && s->exists && s->active) s->pause();
}

void SoundFrontEnd::resume() {
  if (music && music->exists) music->resume();
  for (auto& m : list->members)
    if (PxSound* s = pxSoundOf(m); s && s->exists) s->resume();
}

void SoundFrontEnd::destroy(bool forceDestroy) {
  if (music && (forceDestroy || !music->persist)) {
    destroySound(music);
    music = nullptr;
  }
  for (auto& m : list->members) {
    rt::Ref<PxSound> s(pxSoundOf(m));
    if (s && (forceDestroy || !s->persist)) destroySound(s);
  }
}

void SoundFrontEnd::destroySound(rt::Ref<PxSound> sound) {
  if (!sound) return;  // by name, a script may give none
  defaultMusicGroup->remove(sound);
  defaultSoundGroup->remove(sound);
  sound->destroy();
}

void SoundFrontEnd::toggleMuted() {
  muted = !muted;
  tellVolume();
  showSoundTray(true);
}

void SoundFrontEnd::changeVolume(double amount) {
  muted = false;
  set_volume(volume_ + amount);
  showSoundTray(amount > 0);
}

void SoundFrontEnd::showSoundTray(bool up) {
  rt::Ref<PxSoundTray> tray = get_soundTray();
  if (tray && soundTrayEnabled) tray->show(up);
}

void SoundFrontEnd::update(double elapsed) {
  if (music && music->active) music->update(elapsed);
  if (list->active) list->update(elapsed);
  PxKeyboard* keys = engineState::keys();
  if (!keys) return;
  constexpr int32_t released = PxInputState::JUST_RELEASED;
  // A "0" typed into a field is a digit, not the mute key.
  if (typingIntoAField()) return;
  if (keys->anyInState(muteKeys, released)) toggleMuted();
  else if (keys->anyInState(volumeUpKeys, released)) changeVolume(0.1);
  else if (keys->anyInState(volumeDownKeys, released)) changeVolume(-0.1);
}

void SoundFrontEnd::onFocus() {
  if (music) music->onFocus();
  for (auto& m : list->members)
    if (PxSound* s = pxSoundOf(m)) s->onFocus();
}

void SoundFrontEnd::onFocusLost() {
  if (music) music->onFocusLost();
  for (auto& m : list->members)
    if (PxSound* s = pxSoundOf(m)) s->onFocusLost();
}

void SoundFrontEnd::loadSavedPrefs() {
  PxSave* save = engineState::save();
  if (!save || !save->get_isBound() || !save->data) return;
  rt::Value v = save->data->get("volume");
  if (v.isNumber()) set_volume(v.toFloat());
  rt::Value m = save->data->get("mute");
  if (m.isBool()) muted = m.asBool();
}

}  // namespace pixie

using pixie::SoundFrontEnd;
using C = pixie::SoundFrontEnd;

RT_REFLECT(SoundFrontEnd, "pixie.system.frontEnds.SoundFrontEnd") {
  c.field("music", &C::music)
      .field("muted", &C::muted)
      .field("volumeHandler", &C::volumeHandler)
      .field("volumeUpKeys", &C::volumeUpKeys)
      .field("volumeDownKeys", &C::volumeDownKeys)
      .field("muteKeys", &C::muteKeys)
      .field("soundTrayEnabled", &C::soundTrayEnabled)
      .field("defaultMusicGroup", &C::defaultMusicGroup)
      .field("defaultSoundGroup", &C::defaultSoundGroup)
      .field("list", &C::list)
      .property("volume", &C::get_volume, &C::set_volume)
      .readonly("soundTray", &C::get_soundTray)
      .method("load", &C::load,
              {rt::Value(), rt::Value(1.0), rt::Value(false), rt::Value(), rt::Value(false), rt::Value(false),
               rt::Value(), rt::Value(), rt::Value()})
      .method("play", &C::play, {rt::Value(1.0), rt::Value(false), rt::Value(), rt::Value(true), rt::Value()})
      .method("playMusic", &C::playMusic, {rt::Value(1.0), rt::Value(true), rt::Value()})
      .method("stream", &C::stream, {rt::Value(1.0), rt::Value(false), rt::Value(), rt::Value(true), rt::Value(), rt::Value()})
      .method("cache", &C::cache)
      .method("cacheAll", &C::cacheAll)
      .method("pause", &C::pause)
      .method("resume", &C::resume)
      .method("destroy", &C::destroy, {rt::Value(false)})
      .method("toggleMuted", &C::toggleMuted)
      .method("changeVolume", &C::changeVolume)
      .method("showSoundTray", &C::showSoundTray, {rt::Value(false)})
      .method("update", &C::update)
      .method("onFocus", &C::onFocus)
      .method("onFocusLost", &C::onFocusLost)
      .method("loadHelper", &C::loadHelper, {rt::Value(false)})
      .method("destroySound", &C::destroySound)
      .method("loadSavedPrefs", &C::loadSavedPrefs)
      .constructor<>();
  // Every frame, play and screen switch reaches the list and the default
  // groups without a check: other ones, never none.
  rt::refuseNullWrites<rt::Ref<pixie::PxTypedGroup>>(c.info(), {"list"});
  rt::refuseNullWrites<rt::Ref<pixie::PxSoundGroup>>(c.info(), {"defaultMusicGroup", "defaultSoundGroup"});
}
