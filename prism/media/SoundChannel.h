// SoundChannel: one playback of a Sound.
//
// `position` follows the audio device's clock (or, with no device, the
// voice's own clock) in milliseconds of the sound's own timeline. A channel that reaches the end announces "soundComplete"
// (after its loops) from the per-frame poll; a stopped one says nothing.
// The peaks are the loudest sample (0..1) of each output side around the
// current position, after volume and pan.
#pragma once

#include <cstdint>

#include "keel/audio/AudioSource.h"
#include "prism/events/EventDispatcher.h"
#include "prism/media/SoundTransform.h"

namespace prism {

class Sound;

class PX_PRISM_API SoundChannel : public EventDispatcher {
  RT_CLASS(SoundChannel, EventDispatcher)

 public:
  SoundChannel() = default;
  ~SoundChannel() override;

  rt::Ref<keel::AudioSource> __source;

  double get_position() const;
  double set_position(double ms);
  double get_leftPeak() const { return peak(0); }
  double get_rightPeak() const { return peak(1); }
  rt::Ref<SoundTransform> get_soundTransform() const { return transform_.clone(); }
  rt::Ref<SoundTransform> set_soundTransform(rt::Ref<SoundTransform> t);
  bool playing() const { return active_; }
  void stop();

  // Starts a channel for a sound; null when it cannot play.
  static rt::Ref<SoundChannel> start(Sound* sound, double startTime, int32_t loops, const SoundTransform* t);
  // Ends or loops the channels that reached their end (run every frame).
  static void updateAll();
  static size_t activeCount();

 private:
  double peak(int side) const;
  void finish();
  rt::Ref<Sound> sound_;
  SoundTransform transform_;
  double startTime_ = 0;
  int32_t loopsLeft_ = 0;
  bool active_ = false;
  double stoppedAt_ = 0;
};

}  // namespace prism
