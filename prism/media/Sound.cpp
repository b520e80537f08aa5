#include "prism/media/Sound.h"

#include <memory>

#include "keel/assets/Async.h"
#include "prism/media/SoundChannel.h"
#include "prism/net/IOErrorEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace prism {

RT_REFLECT(SoundTransform, "prism.media.SoundTransform") {
  c.field("volume", &SoundTransform::volume)
      .field("pan", &SoundTransform::pan)
      .method("clone", &SoundTransform::clone)
      .constructor<double, double>({rt::Value(1.0), rt::Value(0.0)});
}

Sound::Sound(rt::Ref<URLRequest> stream) : id3(rt::make<ID3Info>()) {
  if (stream) load(rt::Value(stream));
}

void Sound::fail(const std::string& why) {
  isBuffering = false;
  IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, why);
  dispatchEvent(e);
}

void Sound::takeBuffer(rt::Ref<keel::AudioBuffer> b) {
  __buffer = std::move(b);
  isBuffering = false;
  auto tags = rt::make<ID3Info>();
  if (tags->setFrom(__buffer->comments)) {
    id3 = tags;
    dispatch(Event::ID3);
  }
  dispatch(Event::COMPLETE);
}

void Sound::load(const rt::Value& stream) {
  if (auto* r = stream.objectAs<URLRequest>()) {
    std::string path = r->localPath();
    url = r->url;
    if (path.empty()) {
      fail("only local files can be loaded: " + r->url);
      return;
    }
    loadPath(path);
  } else if (stream.isString()) {
    url = stream.asString();
    loadPath(URLRequest(stream.asString()).localPath());
  } else {
    fail("no sound address given");
  }
}

void Sound::loadPath(const std::string& path) {
  if (url.empty()) url = path;
  if (path.empty()) {
    fail("only local files can be loaded: " + url);
    return;
  }
  // Only scripts and named data load by address; they meet the file policy.
  std::optional<rt::GatedPath> gated = rt::PathGate::pass(path);
  if (!gated) {
    fail("access denied: " + path);
    return;
  }
  const std::string& real = gated->path();
  struct Result {
    keel::DecodedAudio audio;
    std::string err;
    bool ok = false;
  };
  auto res = std::make_shared<Result>();
  uint32_t token = ++loadToken_;
  isBuffering = true;
  rt::Ref<Sound> self(this);
  keel::Async::run([res, real] { res->ok = keel::AudioBuffer::decodeFile(real, res->audio, res->err); },
                   [res, self, token] {
                     if (token != self->loadToken_) return;  // closed or reloaded since
                     if (!res->ok) {
                       self->fail(res->err);
                       return;
                     }
                     self->bytesTotal_ = self->bytesLoaded_ = int32_t(res->audio.pcm.size());
                     self->takeBuffer(keel::AudioBuffer::fromDecoded(std::move(res->audio)));
                   });
}

void Sound::loadCompressedDataFromByteArray(rt::Ref<rt::Bytes> bytes, int32_t length) {
  ++loadToken_;
  if (!bytes) {
    fail("no sound data given");
    return;
  }
  size_t n = length < 0 ? bytes->data.size() : std::min(bytes->data.size(), size_t(length));
  keel::DecodedAudio d;
  std::string err;
  if (!keel::AudioBuffer::decode(bytes->data.data(), n, d, err)) {
    fail(err);
    return;
  }
  bytesLoaded_ = bytesTotal_ = int32_t(n);
  takeBuffer(keel::AudioBuffer::fromDecoded(std::move(d)));
}

void Sound::close() {
  ++loadToken_;
  isBuffering = false;
  __buffer = nullptr;
}

rt::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, rt::Ref<SoundTransform> transform) {
  return SoundChannel::start(this, startTime, loops, transform.get());
}

rt::Ref<Sound> Sound::fromAudioBuffer(rt::Ref<keel::AudioBuffer> buffer) {
  if (!buffer) return nullptr;
  auto s = rt::make<Sound>();
  s->__buffer = std::move(buffer);
  s->id3->setFrom(s->__buffer->comments);
  return s;
}

rt::Ref<Sound> Sound::fromFile(const std::string& path) {
  auto b = keel::AudioBuffer::fromFile(path);
  if (!b) return nullptr;
  auto s = fromAudioBuffer(b);
  s->url = path;
  return s;
}

}  // namespace prism

using prism::Sound;

RT_REFLECT(Sound, "prism.media.Sound") {
  c.field("__buffer", &Sound::__buffer)
      .field("url", &Sound::url)
      .readonlyField("isBuffering", &Sound::isBuffering)
      .readonly("id3", &Sound::get_id3)
      .readonly("length", &Sound::get_length)
      .readonly("bytesLoaded", &Sound::get_bytesLoaded)
      .readonly("bytesTotal", &Sound::get_bytesTotal)
      .method("load", &Sound::load)
      .method("loadCompressedDataFromByteArray", &Sound::loadCompressedDataFromByteArray, {rt::Value(), rt::Value(-1)})
      .method("close", &Sound::close)
      .method("play", &Sound::play, {rt::Value(0.0), rt::Value(0), rt::Value()})
      .staticMethod("fromAudioBuffer", &Sound::fromAudioBuffer)
      .staticMethod("fromFile", [](const std::string& p) { return rt::PathGate::allows(p) ? Sound::fromFile(p) : nullptr; })
      .constructor<rt::Ref<prism::URLRequest>>({rt::Value()});
}
