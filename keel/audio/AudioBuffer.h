// AudioBuffer: a decoded sound held in memory.
//
// `data` holds interleaved signed 16-bit little-endian samples: frame i of
// channel c sits at byte (i * channels + c) * 2. Decoding runs without
// touching reference-counted values, so `decode` may be called on a worker
// thread and the result wrapped on the main thread with `fromDecoded`.
//
// Once the samples are on the audio device the buffer lets its own copy go
// when it knows where they came from (a file, or the encoded bytes), keeping
// only a coarse peak envelope for the meters; reading `data` by name (or
// `samples()`) decodes them again and keeps them from then on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Bytes.h"
#include "runtime/Object.h"

namespace keel {

// The plain result of decoding: safe to move between threads.
struct PX_KEEL_API DecodedAudio {
  int32_t sampleRate = 0;
  int32_t channels = 0;
  std::vector<uint8_t> pcm;  // interleaved 16-bit little-endian
  std::vector<std::pair<std::string, std::string>> comments;  // tag name (upper case), text
};

class PX_KEEL_API AudioBuffer : public rt::Object {
  RT_CLASS(AudioBuffer, rt::Object)

 public:
  AudioBuffer() = default;
  ~AudioBuffer() override;

  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 16;
  // The samples while held (see above); C++ code that reads them asks samples().
  rt::Ref<rt::Bytes> data;
  // Tags the file carried (Vorbis comments), names in upper case.
  std::vector<std::pair<std::string, std::string>> comments;

  // OGG Vorbis or RIFF WAVE (8/16-bit PCM) bytes; false with the reason in err.
  static bool decode(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& err);
  static bool decodeFile(const std::string& path, DecodedAudio& out, std::string& err);
  static rt::Ref<AudioBuffer> fromDecoded(DecodedAudio&& d);
  // Null (with the reason in err when given) for unreadable data.
  static rt::Ref<AudioBuffer> fromBytes(const rt::Bytes* bytes, std::string* err = nullptr);
  static rt::Ref<AudioBuffer> fromFile(const std::string& path, std::string* err = nullptr);

  int64_t frames() const;
  // The samples, decoded again from their source when they were let go; the
  // buffer keeps them from then on. Null when they cannot be had.
  rt::Ref<rt::Bytes> samples();
  rt::Ref<rt::Bytes> get_data() { return samples(); }
  rt::Ref<rt::Bytes> set_data(rt::Ref<rt::Bytes> d);
  // Where the samples can be decoded from again: a file, or encoded bytes.
  void setSource(const std::string& path) { sourcePath_ = path; }
  void setSource(rt::Ref<rt::Bytes> encoded) { sourceBytes_ = std::move(encoded); }
  bool holdsSamples() const { return bool(data); }
  // The loudest sample (0..1) of a channel (0 left, 1 right; mono gives its
  // one channel to both) in the stretch of 1024 frames around a frame.
  double peakAt(int64_t frame, int side) const;
  double lengthMs() const;
  // The first tag of a name, or empty.
  std::string comment(const std::string& name) const;

  // The OpenAL buffer with these samples, uploaded on first use; 0 without a device.
  uint32_t alBuffer();
  // Bytes of samples all buffers have handed to OpenAL and not yet taken back.
  static int64_t liveOpenALBytes();

 private:
  void makePeaks();
  uint32_t al_ = 0;
  uint32_t alGeneration_ = 0;
  int64_t alBytes_ = 0;
  int64_t framesLetGo_ = 0;  // frames() once the samples are let go
  bool keepSamples_ = false;
  std::string sourcePath_;
  rt::Ref<rt::Bytes> sourceBytes_;
  // Per 1024 frames, the peak of each channel (two values a block).
  std::vector<uint16_t> peaks_;
};

}  // namespace keel
