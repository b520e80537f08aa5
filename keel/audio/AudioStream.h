// AudioStream: a sound played while it decodes, never held whole.
//
// It names where the encoded data is (a file, or the encoded bytes in
// memory) and what probing it found (rate, channels, length, tags). Every
// voice that plays it opens a reader of its own, so two voices of one stream
// keep their own positions. `probeFile` and `probeMemory` touch no
// reference-counted values: they may run on a worker thread, the result
// wrapped on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "keel/audio/AudioReader.h"
#include "runtime/Bytes.h"
#include "runtime/Object.h"

namespace keel {

// What probing the data found: plain values, safe to move between threads.
struct PX_KEEL_API AudioStreamInfo {
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int64_t frames = 0;
  std::vector<std::pair<std::string, std::string>> comments;
};

class PX_KEEL_API AudioStream : public rt::Object {
  RT_CLASS(AudioStream, rt::Object)

 public:
  AudioStream() = default;

  std::string path;          // the file, or empty
  rt::Ref<rt::Bytes> bytes;  // the encoded data when it is not a file
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int64_t frames = 0;
  std::vector<std::pair<std::string, std::string>> comments;

  static bool probeFile(const std::string& path, AudioStreamInfo& out, std::string& err);
  static bool probeMemory(const std::vector<uint8_t>& bytes, AudioStreamInfo& out, std::string& err);
  // Null (with the reason in err when given) when the data is not a playable sound.
  static rt::Ref<AudioStream> fromFile(const std::string& path, std::string* err = nullptr);
  static rt::Ref<AudioStream> fromBytes(rt::Ref<rt::Bytes> bytes, std::string* err = nullptr);
  static rt::Ref<AudioStream> fromProbe(AudioStreamInfo&& info, std::string path, rt::Ref<rt::Bytes> bytes);

  double get_frames() const { return double(frames); }
  double lengthMs() const { return sampleRate > 0 ? double(frames) * 1000.0 / sampleRate : 0.0; }
  // A reader at the start of the data; null with the reason in err.
  std::unique_ptr<AudioReader> openReader(std::string& err) const;
};

}  // namespace keel
