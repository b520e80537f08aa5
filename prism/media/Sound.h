// Sound: decoded sound data that can be played any number of times.
//
// Data comes from bytes, a file, an asset, a local path or an https address.
// `load` streams: the worker thread opens the file (or fetches the encoded
// data) and reads its header, then it announces "id3" (when the file has
// tags) and "complete", or "ioError" with the reason; the samples are
// decoded as they play. Long files (`fromFile`) stream too; short ones are
// decoded whole. `play` returns the channel that plays it, or null when there
// is nothing to play. Without an audio device a channel still plays,
// silently, on a clock of its own.
#pragma once

#include <cstdint>
#include <string>

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioStream.h"
#include "prism/events/EventDispatcher.h"
#include "prism/media/ID3Info.h"
#include "prism/media/SoundTransform.h"
#include "prism/net/URLRequest.h"
#include "runtime/net/HttpClient.h"

namespace prism {

class SoundChannel;

class PX_PRISM_API Sound : public EventDispatcher {
  RT_CLASS(Sound, EventDispatcher)

 public:
  // A request given here starts loading at once.
  explicit Sound(rt::Ref<URLRequest> stream = nullptr);

  rt::Ref<keel::AudioBuffer> __buffer;
  // The data of a streamed sound (then there is no buffer).
  rt::Ref<keel::AudioStream> __stream;
  rt::Ref<ID3Info> id3;
  std::string url;
  bool isBuffering = false;

  // In milliseconds; 0 before data arrives.
  double get_length() const {
    return __buffer ? __buffer->lengthMs() : __stream ? __stream->lengthMs() : 0.0;
  }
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
  // The memory its decoded samples take (none for a streamed sound).
  size_t heldBytes() const noexcept;

  rt::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0, rt::Ref<SoundTransform> transform = nullptr);

  static rt::Ref<Sound> fromAudioBuffer(rt::Ref<keel::AudioBuffer> buffer);
  static rt::Ref<Sound> fromAudioStream(rt::Ref<keel::AudioStream> stream);
  // Null when the file cannot be read or decoded. Sounds longer than
  // streamAboveMs stream from the file.
  static rt::Ref<Sound> fromFile(const std::string& path);
  static constexpr double streamAboveMs = 20000;
  // Whether a sound of this data streams rather than being decoded whole.
  static bool isStreamed(const keel::AudioStream* s) { return s && s->lengthMs() > streamAboveMs; }
  // How https addresses are fetched (time limit, size cap, trusted certificates).
  static rt::HttpClient::Options fetchOptions;

 private:
  void takeBuffer(rt::Ref<keel::AudioBuffer> b);
  void takeStream(rt::Ref<keel::AudioStream> s);
  void announce(const std::vector<std::pair<std::string, std::string>>& comments);
  void fail(const std::string& why);
  void loadRemote(const std::string& address);
  // Opens a file's header, or fetches an address, on the worker thread.
  void openStream(const std::string& path, const std::string& address);
  uint32_t loadToken_ = 0;
  int32_t bytesLoaded_ = 0, bytesTotal_ = 0;
};

}  // namespace prism
