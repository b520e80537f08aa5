// StreamSamples: the samples of a streamed sound for the visualiser, read
// through a short window instead of the whole decoded sound.
//
// A streamed sound is never decoded whole: each voice decodes its own reader
// a block at a time as the device plays. The visualiser reads the same
// stream with a reader of its own, so the voice's queue, position and
// decoding stay exactly as they were. What it holds is a window of at most
// kWindowFrames frames (about 1.5 s at 44.1 kHz); a read outside it decodes
// on from the window's end when that is near, and seeks otherwise. Values
// count as the decoded data would (16-bit, channels interleaved, value i of
// frame i / channels); past the end of the data, or where damaged data ends
// it, a value reads as 0.
//
// The window, the reader and the stream are used on the main thread only,
// by the visualiser's per-frame reads; the voice's reader is another object,
// and the two share only the stream's encoded bytes, which neither changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "keel/audio/AudioStream.h"
#include "runtime/Object.h"

namespace game {

class PX_GAME_API StreamSamples : public rt::Object {
  RT_CLASS(StreamSamples, rt::Object)

 public:
  StreamSamples() = default;
  ~StreamSamples() override;
  // Null when the stream cannot be read (no data, or data that is no sound).
  static rt::Ref<StreamSamples> open(rt::Ref<keel::AudioStream> stream);

  static constexpr int64_t kWindowFrames = 1 << 16;

  rt::Ref<keel::AudioStream> stream;
  int32_t channels = 0;
  int32_t sampleRate = 0;

  // Values of the whole sound, all channels together.
  int64_t get_valueCount() const { return valueCount_; }
  // Frames decoded into the window now (kept within kWindowFrames).
  int64_t get_windowFrames() const { return channels > 0 ? int64_t(window_.size()) / channels : 0; }

  // The 16-bit value at a position counted in values; 0 outside the sound.
  int32_t value(int64_t index) {
    const int64_t at = index - first_;
    if (at >= 0 && at < int64_t(window_.size())) return window_[size_t(at)];
    return miss(index);
  }

 private:
  int32_t miss(int64_t index);
  // Decodes frames from the reader's position on to the window's end, until
  // it reaches `frame` (exclusive) or the data ends.
  void decodeTo(int64_t frame);

  std::unique_ptr<keel::AudioReader> reader_;  // at the window's end; null once a seek failed
  std::vector<int16_t> window_;
  int64_t first_ = 0;       // value index of window_[0], always at a frame's start
  int64_t valueCount_ = 0;  // frames × channels
  int64_t endFrame_ = 0;    // where the data ends (earlier when it is damaged)
};

}  // namespace game
