// Sound: decoded sound data that can be played any number of times.
//
// Data comes from bytes, a file, an asset or a local URL. `load` decodes on
// the worker thread and announces "id3" (when the file has tags), then
// "complete", or "ioError" with the reason. `play` returns the channel that
// plays it, or null when nothing can be heard (no data, no audio device).
#pragma once

#include <cstdint>
#include <string>

#include "keel/audio/AudioBuffer.h"
#include "prism/events/EventDispatcher.h"
#include "prism/media/ID3Info.h"
#include "prism/media/SoundTransform.h"
#include "prism/net/URLRequest.h"

namespace prism {

class SoundChannel;

class Sound : public EventDispatcher {
  RT_CLASS(Sound, EventDispatcher)

 public:
  // A request given here starts loading at once.
  explicit Sound(rt::Ref<URLRequest> stream = nullptr);

  rt::Ref<keel::AudioBuffer> __buffer;
  rt::Ref<ID3Info> id3;
  std::string url;
  bool isBuffering = false;

  // In milliseconds; 0 before data arrives.
  double get_length() const { return __buffer ? __buffer->lengthMs() : 0.0; }
  int32_t get_bytesLoaded() const { return bytesLoaded_; }
  int32_t get_bytesTotal() const { return bytesTotal_; }
  rt::Ref<ID3Info> get_id3() const { return id3; }

  // Takes a URLRequest or a path text.
  void load(const rt::Value& stream);
  void loadPath(const std::string& path);
  // Decodes the first `length` bytes (all when negative) at once; "ioError" for bad data.
  void loadCompressedDataFromByteArray(rt::Ref<rt::Bytes> bytes, int32_t length = -1);
  // Ends a load under way and drops the data.
  void close();

  rt::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0, rt::Ref<SoundTransform> transform = nullptr);

  static rt::Ref<Sound> fromAudioBuffer(rt::Ref<keel::AudioBuffer> buffer);
  // Null when the file cannot be read or decoded.
  static rt::Ref<Sound> fromFile(const std::string& path);

 private:
  void takeBuffer(rt::Ref<keel::AudioBuffer> b);
  void fail(const std::string& why);
  uint32_t loadToken_ = 0;
  int32_t bytesLoaded_ = 0, bytesTotal_ = 0;
};

}  // namespace prism
