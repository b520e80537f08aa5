// AudioSource: one playing voice of an AudioBuffer or an AudioStream.
//
// Times are milliseconds of the sound's own timeline (a pitch of 2 makes
// them advance twice as fast as the wall clock). A buffer plays from the
// device's copy; a stream is decoded a block at a time into a short queue of
// device buffers, which `service` (run every frame) keeps fed; damaged data
// ends the voice where it broke, as if the sound ended there.
//
// `pan` -1 (left) .. 1 (right): a mono voice is placed on a half circle in
// front of the listener; a stereo voice keeps its two channels and the pan
// moves its balance (at 1 both channels sound on the right).
//
// With no audio device a voice still plays, silently, on a clock of its own
// that runs at the speed the device would have played it, so whatever
// follows the position (songs, beats) keeps going.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioReader.h"
#include "keel/audio/AudioStream.h"
#include "runtime/Object.h"

namespace keel {

class PX_KEEL_API AudioSource : public rt::Object {
  RT_CLASS(AudioSource, rt::Object)

 public:
  explicit AudioSource(rt::Ref<AudioBuffer> buffer = nullptr, double offset = 0);
  static rt::Ref<AudioSource> ofStream(rt::Ref<AudioStream> stream, double offset = 0);
  ~AudioSource() override;

  rt::Ref<AudioBuffer> buffer;
  rt::Ref<AudioStream> stream;
  double offset = 0;  // where play starts, ms

  // Starts at `offset`; false when there is nothing playable.
  bool play();
  void pause();
  void stop();
  void dispose();
  // Keeps a streamed voice's queue fed; cheap when there is nothing to do.
  void service();
  // True while it plays.
  bool playing() const;
  // True once it was started and has played to the end.
  bool completed() const;
  // True while it plays on its own clock for want of a device.
  bool onClock() const { return clock_; }
  // The loudest sample (0..1) of a side around the current position.
  double peak(int side) const;

  double get_currentTime() const;
  double set_currentTime(double ms);
  double get_length() const;
  double get_pitch() const { return pitch_; }
  double set_pitch(double p);
  double get_gain() const { return gain_; }
  double set_gain(double g);
  double get_pan() const { return pan_; }
  double set_pan(double p);
  int32_t channels() const;
  int32_t sampleRate() const;

 private:
  // About three quarters of a second queued at 44.1 kHz; a start decodes
  // two blocks and each later poll at most one, so no frame decodes much.
  static constexpr int kQueue = 4;
  static constexpr size_t kBlockFrames = 8192;
  static constexpr int kStartBlocks = 2;
  // One device buffer of a stream's queue and what it holds.
  struct Block {
    uint32_t al = 0;
    int64_t start = 0;  // first frame
    size_t frames = 0;
    std::vector<uint16_t> peaks;  // per 1024 frames, two values (left, right)
  };
  using Clock = std::chrono::steady_clock;

  bool ensureSource();
  bool valid() const;
  void applyPlacement();
  bool startStream(int64_t frame);
  void fillQueue(int most);
  void dropQueue();
  int alState() const;
  double clockTime() const;

  uint32_t al_ = 0;
  uint32_t generation_ = 0;
  double pitch_ = 1, gain_ = 1, pan_ = 0;
  bool started_ = false;
  double pausedAt_ = -1;

  // The stream's reader and queue (the queue in play order from head_).
  std::unique_ptr<AudioReader> reader_;
  Block blocks_[kQueue];
  int head_ = 0, queued_ = 0;
  int64_t queueStart_ = 0;  // first frame of the oldest queued block
  bool readerDone_ = false;
  std::vector<int16_t> scratch_;

  // The clock without a device: position clockFrom_ at clockAt_.
  bool clock_ = false;
  bool clockRunning_ = false;
  double clockFrom_ = 0;
  Clock::time_point clockAt_;
};

}  // namespace keel
