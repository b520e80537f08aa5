/*
 * Loads sound data, starts it on a channel and keeps volume, pan and position current until
 * playback ends. The loaders clear the previous state, store _sound and finish in init, which sets
 * the exists flag that play requires. play and resume meet in startSound, which obtains the
 * channel; update then reads the position back from it. An end, whether signalled by the channel
 * or found by update against endTime, goes through stopped, which loops or cleans up. A non-null
 * _channel is what counts as playing, and the volume factors are combined in updateTransform.
 */
#include "pixie/sound/PxSound.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxObject.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/Weak.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/events/Event.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace {
rt::Value eventArg(rt::Args a) { return a.empty() ? rt::Value() : a[0]; }
}  // namespace

// Both listeners capture a bare this, so they have to come off the channel and the sound before
// the object goes. The closing reset supplies the first _transform.
PxSound::PxSound() {
  stoppedListener_ = rt::fn([this](rt::Args a) {
    stopped(eventArg(a));
    return rt::Value();
  });
  id3Listener_ = rt::fn([this](rt::Args a) {
    gotID3(eventArg(a));
    return rt::Value();
  });
  reset();
}

PxSound::~PxSound() {
  // The platform keeps playing channels alive on its own; never leave it a
  // listener that points at a dead sound.
  dropChannel();
  dropSound();
}

// Returns the value as passed, not as stored: set_volume(1.5) stores 1 and returns 1.5.
double PxSound::set_volume(double value) {
  // A value that is no number (0/0 from a script) has no place in 0..1: the
  // volume stays as it was rather than turning every later product into NaN.
  if (!std::isnan(value)) _volume = std::clamp(value, 0.0, 1.0);
  updateTransform();
  return value;
}

double PxSound::set_pitch(double value) {
  // Pitch belongs to the channel's source and is lost with it, so _pitch keeps the value for
  // startSound to apply to the next channel.
  if (_channel && _channel->__source) _channel->__source->set_pitch(value);
  _pitch = value;
  return value;
}

double PxSound::set_pan(double value) {
  // Changes the transform alone; a playing channel is handed it at the next updateTransform. While
  // proximity panning is active, update overwrites this value.
  if (_transform) _transform->pan = value;
  return value;
}

double PxSound::set_time(double value) {
  // A running channel is not moved: it is dropped and a new one starts at the value. Otherwise
  // just _time changes, which resume uses if the sound is paused; play on an unpaused sound starts
  // at its own startTime instead.
  if (get_playing()) {
    cleanup(false, true);
    startSound(value);
  }
  _time = value;
  return value;
}

rt::Ref<PxSoundGroup> PxSound::get_group() const { return rt::Ref<PxSoundGroup>(group_); }

rt::Ref<PxSoundGroup> PxSound::set_group(rt::Ref<PxSoundGroup> value) {
  if (group_ != value.get()) {
    rt::Ref<PxSoundGroup> old(group_);
    group_ = value.get();  // stored first: ends the exchange with the groups
    // The local references keep the old group and this sound alive through the exchange, even if
    // the group held the last reference to the sound.
    rt::Ref<PxSound> self(this);
    if (old) old->remove(self);
    if (value) value->add(self);
    updateTransform();
  }
  return value;
}

void PxSound::updateTransform() {
  if (!_transform) return;
  double global = engineState::globalVolume();
  // The factors multiply: global 0.5, group 0.8, own volume 0.5 and proximity 1 give 0.2. No group
  // counts as 1.
  _transform->volume = global * (group_ ? group_->get_volume() : 1.0) * _volume * _volumeAdjust;
  if (_channel) _channel->set_soundTransform(_transform);
}

void PxSound::reset() {
  // Must come first: destroy also drops _transform, and a fresh one is made below. The group,
  // _pitch and _length are left alone here; init sets the last two at the next load.
  destroy();
  x = y = 0;
  _time = 0;
  _paused = false;
  _volume = 1;
  _volumeAdjust = 1;
  looped = false;
  loopTime = 0;
  endTime = 0.0;
  _target = nullptr;
  _radius = 0;
  _proximityPan = false;
  visible = false;
  amplitude = amplitudeLeft = amplitudeRight = 0;
  autoDestroy = false;
  if (!_transform) _transform = rt::make<prism::SoundTransform>();
  _transform->pan = 0;
}

PxSound* PxSound::loadEmbedded(const rt::Value& sound, bool loop, bool autoDestroyFlag, rt::Ref<rt::Function> done) {
  // Null returns before the cleanup, so the current sound, its settings and its callback stay as
  // they were.
  if (sound.isNull()) return this;
  cleanup(true);
  if (sound.isString()) {
    const std::string& id = sound.asString();
    if (prism::Assets::exists(id, "SOUND") || prism::Assets::exists(id, "MUSIC"))
      _sound = prism::Assets::getSound(id, true);
    else
      engineLog::error("Could not find a Sound asset with an ID of '" + id + "'.");
  } else if (sound.isClass()) {
    rt::Value made = rt::reflect::createInstance(*sound.asClass(), {});
    if (made.isObject() && made.asObject()) _sound = rt::Ref<prism::Sound>(made.asObject()->as<prism::Sound>());
  } else if (sound.isObject() && sound.asObject()) {
    _sound = rt::Ref<prism::Sound>(sound.asObject()->as<prism::Sound>());
  }
  return init(loop, autoDestroyFlag, std::move(done));
}

PxSound* PxSound::loadStream(const std::string& url, bool loop, bool autoDestroyFlag, rt::Ref<rt::Function> done,
                             rt::Ref<rt::Function> onLoad) {
  cleanup(true);
  _sound = rt::make<prism::Sound>();
  _sound->addEventListener("id3", id3Listener_);
  // The handler takes itself off its dispatcher, so it holds only a weak view
  // of itself; the dispatcher keeps it alive until then.
  auto self = std::make_shared<rt::Function*>(nullptr);
  rt::Ref<rt::Function> onComplete = rt::fn([this, self, onLoad](rt::Args a) {
    rt::Value ev = eventArg(a);
    prism::Event* e = ev.isObject() && ev.asObject() ? ev.asObject()->as<prism::Event>() : nullptr;
    prism::EventDispatcher* from = e ? e->target : nullptr;
    if (from && *self) {
      rt::Ref<rt::Function> me(*self);
      from->removeEventListener("complete", me);
    }
    // Another load may have replaced _sound in the meantime; a completion from the earlier stream
    // must not set _length or call onLoad for the new one.
    if (from && from == _sound.get()) {
      // init took its length before the stream had finished loading, so it is read again here.
      _length = std::floor(_sound->get_length());
      if (onLoad) onLoad->call({});
    }
    return rt::Value();
  });
  *self = onComplete.get();
  _sound->addEventListener("complete", onComplete);
  _sound->load(rt::Value(url));
  return init(loop, autoDestroyFlag, std::move(done));
}

PxSound* PxSound::init(bool loop, bool autoDestroyFlag, rt::Ref<rt::Function> done) {
  looped = loop;
  autoDestroy = autoDestroyFlag;
  // Pushes the volume of 1 that the loaders' reset left into the new transform.
  updateTransform();
  exists = true;
  onComplete = std::move(done);
  set_pitch(1);
  // Whole milliseconds: 1234.7 becomes 1234. Without a sound the length is 0.
  _length = _sound ? std::floor(_sound->get_length()) : 0;
  endTime = _length;
  return this;
}

PxSound* PxSound::play(bool forceRestart, double startTime, std::optional<double> end) {
  if (!exists) return this;
  // A forced restart also clears _paused, so startTime is honoured. Without it, a playing sound
  // returns here with its endTime unchanged, and a paused one resumes at _time, ignoring
  // startTime.
  if (forceRestart) cleanup(false, true);
  else if (_channel) return this;
  if (_paused) resume();
  else startSound(startTime);
  // Replaces the end time from init; with no argument it becomes empty and playback runs until the
  // channel reports its end.
  endTime = end;
  return this;
}

PxSound* PxSound::resume() {
  if (_paused) startSound(_time);
  return this;
}

PxSound* PxSound::pause() {
  // Asked for while the window is out of focus (the sound already held for
  // that): the pause holds when the focus comes back.
  _alreadyPaused = true;
  if (!_channel) return this;
  _time = _channel->get_position();
  _paused = true;
  cleanup(false, false);
  return this;
}

PxSound* PxSound::stop() {
  cleanup(autoDestroy, true);
  return this;
}

void PxSound::startSound(double startTime) {
  if (!_sound) return;
  _time = startTime;
  _paused = false;
  // The 0 asks the platform for no repeats, since looping is done by stopped, which can restart at
  // loopTime.
  _channel = _sound->play(_time, 0, _transform);
  if (_channel) {
    set_pitch(_pitch);
    _channel->addEventListener("soundComplete", stoppedListener_);
    active = true;
  } else {
    // Without a channel the sound is marked as not existing, so play returns early until init runs
    // again.
    exists = false;
    active = false;
  }
}

void PxSound::stopped(const rt::Value&) {
  // Runs before the loop check, so a looped sound calls it at the end of each pass, and a callback
  // that clears looped ends the looping.
  if (onComplete) onComplete->call({});
  if (looped) {
    // The old channel has to go first, or play would return early. endTime is passed back in
    // because play overwrites it.
    cleanup(false, true);
    play(false, loopTime, endTime);
  } else {
    cleanup(autoDestroy, true);
  }
}

void PxSound::dropChannel() {
  if (!_channel) return;
  // _channel is emptied and the listener removed before stop, so nothing set off by stopping can
  // enter stopped again or see the sound as playing.
  rt::Ref<prism::SoundChannel> ch = std::move(_channel);
  _channel = nullptr;
  ch->removeEventListener("soundComplete", stoppedListener_);
  ch->stop();
}

void PxSound::dropSound() {
  if (!_sound) return;
  _sound->removeEventListener("id3", id3Listener_);
  _sound = nullptr;
}

void PxSound::cleanup(bool destroySound, bool resetPosition) {
  // Destroying is a full reset: it also cancels the fade, drops onComplete and puts the volume
  // back to 1, and resetPosition no longer matters.
  if (destroySound) {
    reset();
    return;
  }
  dropChannel();
  active = false;
  if (resetPosition) {
    _time = 0;
    _paused = false;
  }
}

void PxSound::gotID3(const rt::Value&) {
  if (_sound && _sound->id3) {
    name = _sound->id3->songName;
    artist = _sound->id3->artist;
  }
  // One tag event is enough; the listener comes off even if it carried no tags.
  if (_sound) _sound->removeEventListener("id3", id3Listener_);
}

void PxSound::startFade(double from, double to, double duration, rt::Ref<rt::Function> done) {
  // Two tweens would both write the volume, so the running one is cancelled first.
  if (fadeTween) fadeTween->cancel();
  auto options = rt::make<rt::Record>();
  options->set("onComplete", rt::Value(done));
  // The tween's manager outlives a sound let go while it fades: it reaches
  // the sound only while there is one.
  fadeTween = rt::Ref<PxTween>(PxTween::num(from, to, duration, rt::Value(options), [self = rt::Weak<PxSound>(this)](double v) {
                                 if (PxSound* s = self.get()) s->volumeTween(v);
                               }).get());
}

PxSound* PxSound::fadeOut(double duration, double to, rt::Ref<rt::Function> done) {
  // Starts from the sound's own volume, without group, global or proximity factors. Reaching the
  // target does not stop playback.
  startFade(_volume, to, duration, std::move(done));
  return this;
}

PxSound* PxSound::fadeIn(double duration, double from, double to, rt::Ref<rt::Function> done) {
  // A paused sound resumes at its position. Starting it this way also clears endTime, as play is
  // called without one.
  if (!get_playing()) play();
  startFade(from, to, duration, std::move(done));
  return this;
}

PxSound* PxSound::proximity(double px, double py, rt::Ref<PxObject> targetObject, double radius, bool pan) {
  x = px;
  y = py;
  _target = std::move(targetObject);
  _radius = radius;
  _proximityPan = pan;
  return this;
}

void PxSound::setPosition(double px, double py) {
  x = px;
  y = py;
}

void PxSound::onFocus() {
  if (!_alreadyPaused) resume();
}

void PxSound::onFocusLost() {
  // Read before pause, which sets both flags. A playing sound yields false, so onFocus resumes it;
  // one already paused yields true and stays paused.
  const bool held = _paused;
  pause();
  _alreadyPaused = held;
}

void PxSound::destroy() {
  if (fadeTween) fadeTween->cancel();
  fadeTween = nullptr;
  _transform = nullptr;
  exists = false;
  active = false;
  _target = nullptr;
  name.reset();
  artist.reset();
  dropChannel();
  dropSound();
  onComplete = nullptr;
  PxBasic::destroy();
}

void PxSound::kill() {
  PxBasic::kill();
  // Stops and rewinds but keeps the loaded data, unlike destroy.
  cleanup(false, true);
}

void PxSound::update(double) {
  if (!_channel) return;
  _time = _channel->get_position();
  double p = 1;
  if (_target) {
    double dx = _target->x - x, dy = _target->y - y;
    // Volume falls linearly with distance: 50 away with a radius of 200 gives 0.25, hence a factor
    // of 0.75. At or beyond the radius, or with a radius of 0, the target makes the sound silent.
    double d = _radius > 0 ? std::sqrt(dx * dx + dy * dy) / _radius : 1.0;
    p = 1 - std::clamp(d, 0.0, 1.0);
    // A sound at x 100 with its target at 200 and a radius of 200 pans to -0.5, towards the left.
    if (_proximityPan && _transform && _radius > 0) _transform->pan = std::clamp((x - _target->x) / _radius, -1.0, 1.0);
  }
  _volumeAdjust = p;
  updateTransform();
  if (!_channel) return;
  double v = _transform ? _transform->volume : 0;
  if (v > 0) {
    // Dividing by the volume makes the amplitude independent of it: a peak of 0.2 at volume 0.5
    // reads 0.4. A volume of 0 would divide by zero, hence the other branch.
    amplitudeLeft = _channel->get_leftPeak() / v;
    amplitudeRight = _channel->get_rightPeak() / v;
    amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
  } else {
    amplitude = amplitudeLeft = amplitudeRight = 0;
  }
  // Takes the same route as the channel's own end, so the callback and looping work alike for
  // both.
  if (endTime && _time >= *endTime) stopped();
}

std::string PxSound::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("playing", rt::Value(bool(_channel))),
                                       LabelValuePair::weak("time", rt::Value(_time)),
                                       LabelValuePair::weak("length", rt::Value(_length)),
                                       LabelValuePair::weak("volume", rt::Value(_volume))});
}

}  // namespace pixie

using pixie::PxSound;
using C = pixie::PxSound;

// The value lists are defaults for trailing parameters and repeat those in the header, so a change
// to one needs the other. Underscored fields are exposed raw: writing _volume skips the clamping
// and transform update that the volume property performs.
RT_REFLECT(PxSound, "pixie.sound.PxSound") {
  c.field("x", &C::x)
      .field("y", &C::y)
      .field("persist", &C::persist)
      .field("name", &C::name)
      .field("artist", &C::artist)
      .field("amplitude", &C::amplitude)
      .field("amplitudeLeft", &C::amplitudeLeft)
      .field("amplitudeRight", &C::amplitudeRight)
      .field("autoDestroy", &C::autoDestroy)
      .field("onComplete", &C::onComplete)
      .field("looped", &C::looped)
      .field("loopTime", &C::loopTime)
      .field("endTime", &C::endTime)
      .field("fadeTween", &C::fadeTween)
      .field("_sound", &C::_sound)
      .field("_channel", &C::_channel)
      .field("_transform", &C::_transform)
      .field("_paused", &C::_paused)
      .field("_volume", &C::_volume)
      .field("_time", &C::_time)
      .field("_length", &C::_length)
      .field("_pitch", &C::_pitch)
      .field("_volumeAdjust", &C::_volumeAdjust)
      .field("_target", &C::_target)
      .field("_radius", &C::_radius)
      .field("_proximityPan", &C::_proximityPan)
      .field("_alreadyPaused", &C::_alreadyPaused)
      .readonly("playing", &C::get_playing)
      .property("volume", &C::get_volume, &C::set_volume)
      .property("pitch", &C::get_pitch, &C::set_pitch)
      .property("pan", &C::get_pan, &C::set_pan)
      .property("time", &C::get_time, &C::set_time)
      .readonly("length", &C::get_length)
      .property("group", &C::get_group, &C::set_group)
      .method("reset", &C::reset)
      .method("loadEmbedded", &C::loadEmbedded, {rt::Value(false), rt::Value(false), rt::Value()})
      .method("loadStream", &C::loadStream, {rt::Value(false), rt::Value(false), rt::Value(), rt::Value()})
      .method("play", &C::play, {rt::Value(false), rt::Value(0.0), rt::Value()})
      .method("pause", &C::pause)
      .method("resume", &C::resume)
      .method("stop", &C::stop)
      .method("fadeOut", &C::fadeOut, {rt::Value(1.0), rt::Value(0.0), rt::Value()})
      .method("fadeIn", &C::fadeIn, {rt::Value(1.0), rt::Value(0.0), rt::Value(1.0), rt::Value()})
      .method("proximity", &C::proximity, {rt::Value(true)})
      .method("setPosition", &C::setPosition, {rt::Value(0.0), rt::Value(0.0)})
      .method("getActualVolume", &C::getActualVolume)
      .method("updateTransform", &C::updateTransform)
      .method("onFocus", &C::onFocus)
      .method("onFocusLost", &C::onFocusLost)
      .method("init", &C::init, {rt::Value(false), rt::Value(false), rt::Value()})
      .method("startSound", &C::startSound)
      .method("stopped", &C::stopped, {rt::Value()})
      .method("cleanup", &C::cleanup, {rt::Value(true)})
      .method("gotID3", &C::gotID3, {rt::Value()})
      .method("volumeTween", &C::volumeTween)
      .constructor<>();
}
