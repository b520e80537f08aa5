#include "keel/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "keel/audio/AudioDevice.h"
#include "runtime/ClassBuilder.h"

namespace keel {

AudioSource::AudioSource(rt::Ref<AudioBuffer> b, double off) : buffer(std::move(b)), offset(off) {}

AudioSource::~AudioSource() { dispose(); }

bool AudioSource::valid() const { return al_ && generation_ == AudioDevice::generation() && AudioDevice::current(); }

bool AudioSource::ensureSource() {
  if (valid()) return true;
  al_ = 0;
  AudioDevice* dev = AudioDevice::get();
  if (!dev || !buffer) return false;
  ALuint buf = buffer->alBuffer();
  if (!buf) return false;
  ALuint s = 0;
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return false;
  al_ = s;
  generation_ = AudioDevice::generation();
  alSourcei(s, AL_BUFFER, ALint(buf));
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  if (dev->spatializeStereo) alSourcei(s, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
  alSourcef(s, AL_PITCH, float(pitch_));
  alSourcef(s, AL_GAIN, float(gain_));
  applyPlacement();
  return true;
}

void AudioSource::applyPlacement() {
  if (!valid()) return;
  double p = std::clamp(pan_, -1.0, 1.0);
  alSource3f(al_, AL_POSITION, float(p), 0.0f, float(-std::sqrt(1.0 - p * p)));
}

bool AudioSource::play() {
  if (!ensureSource()) return false;
  double len = get_length();
  double start = pausedAt_ >= 0 ? pausedAt_ : offset;
  pausedAt_ = -1;
  alSourceStop(al_);
  alSourceRewind(al_);
  if (start >= len) {
    // Nothing left to hear: it counts as played to the end at once.
    started_ = true;
    return true;
  }
  alSourcef(al_, AL_SEC_OFFSET, float(std::max(0.0, start) / 1000.0));
  alSourcePlay(al_);
  started_ = true;
  return true;
}

void AudioSource::pause() {
  if (!valid()) return;
  pausedAt_ = get_currentTime();
  alSourcePause(al_);
  started_ = false;
}

void AudioSource::stop() {
  pausedAt_ = -1;
  started_ = false;
  if (valid()) alSourceStop(al_);
}

void AudioSource::dispose() {
  if (valid()) {
    ALuint s = al_;
    alSourceStop(s);
    alDeleteSources(1, &s);
  }
  al_ = 0;
  started_ = false;
}

bool AudioSource::playing() const {
  if (!valid()) return false;
  ALint st = 0;
  alGetSourcei(al_, AL_SOURCE_STATE, &st);
  return st == AL_PLAYING;
}

bool AudioSource::completed() const {
  if (!started_) return false;
  if (!valid()) return true;
  ALint st = 0;
  alGetSourcei(al_, AL_SOURCE_STATE, &st);
  return st == AL_STOPPED || st == AL_INITIAL;
}

double AudioSource::get_currentTime() const {
  if (pausedAt_ >= 0) return pausedAt_;
  if (!valid()) return offset;
  ALint st = 0;
  alGetSourcei(al_, AL_SOURCE_STATE, &st);
  if (st == AL_STOPPED && started_) return get_length();
  if (st != AL_PLAYING && st != AL_PAUSED) return offset;
  ALfloat sec = 0;
  alGetSourcef(al_, AL_SEC_OFFSET, &sec);
  return double(sec) * 1000.0;
}

double AudioSource::set_currentTime(double ms) {
  ms = std::max(0.0, ms);
  if (valid() && playing()) {
    if (ms >= get_length()) {
      alSourceStop(al_);
    } else {
      alSourcef(al_, AL_SEC_OFFSET, float(ms / 1000.0));
    }
  } else if (pausedAt_ >= 0) {
    pausedAt_ = ms;
  } else {
    offset = ms;
  }
  return ms;
}

double AudioSource::set_pitch(double p) {
  // OpenAL refuses non-positive pitches; keep the last good one.
  if (!(p > 0) || !std::isfinite(p)) return pitch_;
  pitch_ = p;
  if (valid()) alSourcef(al_, AL_PITCH, float(p));
  return p;
}

double AudioSource::set_gain(double g) {
  gain_ = std::isfinite(g) ? std::max(0.0, g) : 0.0;
  if (valid()) alSourcef(al_, AL_GAIN, float(gain_));
  return g;
}

double AudioSource::set_pan(double p) {
  pan_ = std::isfinite(p) ? std::clamp(p, -1.0, 1.0) : 0.0;
  applyPlacement();
  return p;
}

}  // namespace keel

using keel::AudioSource;

RT_REFLECT(AudioSource, "keel.media.AudioSource") {
  c.field("buffer", &AudioSource::buffer)
      .field("offset", &AudioSource::offset)
      .property("currentTime", &AudioSource::get_currentTime, &AudioSource::set_currentTime)
      .readonly("length", &AudioSource::get_length)
      .property("pitch", &AudioSource::get_pitch, &AudioSource::set_pitch)
      .property("gain", &AudioSource::get_gain, &AudioSource::set_gain)
      .property("pan", &AudioSource::get_pan, &AudioSource::set_pan)
      .method("play", &AudioSource::play)
      .method("pause", &AudioSource::pause)
      .method("stop", &AudioSource::stop)
      .method("dispose", &AudioSource::dispose)
      .constructor<rt::Ref<keel::AudioBuffer>, double>({rt::Value(), rt::Value(0.0)});
}
