// AudioSource: one playing voice of an AudioBuffer on the OpenAL device.
//
// Times are milliseconds of the buffer's own timeline (a pitch of 2 makes
// them advance twice as fast as the wall clock). `pan` -1 (left) .. 1 (right)
// places the voice on a half circle in front of the listener.
#pragma once

#include <cstdint>

#include "keel/audio/AudioBuffer.h"
#include "runtime/Object.h"

namespace keel {

class AudioSource : public rt::Object {
  RT_CLASS(AudioSource, rt::Object)

 public:
  explicit AudioSource(rt::Ref<AudioBuffer> buffer = nullptr, double offset = 0);
  ~AudioSource() override;

  rt::Ref<AudioBuffer> buffer;
  double offset = 0;  // where play starts, ms

  // Starts at `offset`; false when there is no device or no playable buffer.
  bool play();
  void pause();
  void stop();
  void dispose();
  // True while the device is playing it.
  bool playing() const;
  // True once it was started and has played to the end of the buffer.
  bool completed() const;

  double get_currentTime() const;
  double set_currentTime(double ms);
  double get_length() const { return buffer ? buffer->lengthMs() : 0.0; }
  double get_pitch() const { return pitch_; }
  double set_pitch(double p);
  double get_gain() const { return gain_; }
  double set_gain(double g);
  double get_pan() const { return pan_; }
  double set_pan(double p);

 private:
  bool ensureSource();
  bool valid() const;
  void applyPlacement();

  uint32_t al_ = 0;
  uint32_t generation_ = 0;
  double pitch_ = 1, gain_ = 1, pan_ = 0;
  bool started_ = false;
  double pausedAt_ = -1;
};

}  // namespace keel
