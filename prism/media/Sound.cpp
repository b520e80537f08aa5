/*
 * Loads sound data and holds it either decoded whole in __buffer or as a __stream. load sorts an
 * address into a local path or a fetch; once allowed, both go on to openStream, which hands the
 * probing to keel::Async and then installs the stream. Success is reported by announce and errors
 * by fail, as events. Each new job raises loadToken_, and a callback that holds an older number
 * does nothing, which is how close cancels work under way.
 */
#include "prism/media/Sound.h"

#include <algorithm>
#include <memory>

#include "keel/assets/Async.h"
#include "prism/media/SoundChannel.h"
#include "prism/net/IOErrorEvent.h"
#include "prism/net/Launcher.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ScriptAccount.h"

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
  // Cleared before the event, so a listener that reads isBuffering already sees the load as ended.
  isBuffering = false;
  IOErrorEvent e(IOErrorEvent::IO_ERROR, false, false, why);
  dispatchEvent(e);
}

rt::HttpClient::Options Sound::fetchOptions = [] {
  rt::HttpClient::Options o;
  o.timeoutMs = 30000;
  // 256 << 20 is 268435456 bytes, the limit for a fetched body; the timeout above is 30 seconds.
  o.maxBytes = size_t(256) << 20;
  return o;
}();

void Sound::announce(const std::vector<std::pair<std::string, std::string>>& comments) {
  isBuffering = false;
  auto tags = rt::make<ID3Info>();
  // The tags are read before the first event goes out, because a listener may call close, which
  // lets go of the buffer or stream that owns comments. When no tag matched, id3 keeps its old
  // object.
  if (tags->setFrom(comments)) {
    id3 = tags;
    dispatch(Event::ID3);
  }
  dispatch(Event::COMPLETE);
}

void Sound::takeBuffer(rt::Ref<keel::AudioBuffer> b) {
  __buffer = std::move(b);
  __stream = nullptr;
  announce(__buffer->comments);
}

void Sound::takeStream(rt::Ref<keel::AudioStream> s) {
  __stream = std::move(s);
  __buffer = nullptr;
  announce(__stream->comments);
}

void Sound::load(const rt::Value& stream) {
  std::string address;
  if (auto* r = stream.objectAs<URLRequest>()) address = r->url;
  else if (stream.isString()) address = stream.asString();
  else {
    fail("no sound address given");
    return;
  }
  url = address;
  // Plain http goes this way too, so that loadRemote refuses it with a clear error and it is not
  // taken for a file name.
  if (address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0) {
    loadRemote(address);
    return;
  }
  loadPath(URLRequest(address).localPath());
}

void Sound::loadPath(const std::string& path) {
  if (url.empty()) url = path;
  if (path.empty()) {
    fail("only local files and https addresses can be loaded: " + url);
    return;
  }
  // Only scripts and named data load by address; they meet the file policy.
  std::string why;
  std::optional<rt::GatedPath> gated = rt::PathGate::pass(path, rt::PathGate::Access::Read, &why);
  if (!gated) {
    RT_TRACE(why);
    fail(why);
    return;
  }
  openStream(gated->path(), {});
}

void Sound::loadRemote(const std::string& address) {
  // Plain http would let anyone on the way swap the data: only https, with
  // the certificate checked, as every fetch of this program.
  if (address.rfind("https://", 0) != 0) {
    fail("only https addresses are fetched: " + address);
    return;
  }
  // A script's fetch waits for the player to allow its host.
  const uint32_t token = ++loadToken_;
  isBuffering = true;
  // The callbacks hold this reference, so the sound stays alive until the answer comes.
  rt::Ref<Sound> self(this);
  Launcher::requestFetch(
      address,
      [self, token, address] {
        if (token == self->loadToken_) self->openStream({}, address);
      },
      [self, token, address](const std::string& why) {
        if (token != self->loadToken_) return;
        RT_TRACE("not fetched: " + address + ": " + why);
        self->fail(address + ": " + why);
      });
}

void Sound::openStream(const std::string& path, const std::string& address) {
  struct Result {
    std::vector<uint8_t> bytes;  // fetched from the address
    keel::AudioStreamInfo info;
    std::string err;
    bool ok = false;
  };
  // Shared by both lambdas: the first fills it and the second reads it. The first captures no
  // Sound, so the object is touched only in the second, after the token test.
  auto res = std::make_shared<Result>();
  uint32_t token = ++loadToken_;
  isBuffering = true;
  rt::Ref<Sound> self(this);
  rt::HttpClient::Options options = fetchOptions;
  keel::Async::run(
      [res, path, address, options] {
        if (address.empty()) {
          res->ok = keel::AudioStream::probeFile(path, res->info, res->err);
          return;
        }
        rt::HttpResponse r = rt::HttpClient::get(address, options);
        if (!r.ok) {
          res->err = address + ": " + r.error;
          return;
        }
        res->bytes.assign(r.body.begin(), r.body.end());
        res->ok = keel::AudioStream::probeMemory(res->bytes, res->info, res->err);
        if (!res->ok) res->err = address + ": " + res->err;
      },
      [res, self, token, path, address] {
        if (token != self->loadToken_) return;  // closed or reloaded since
        if (!res->ok) {
          self->fail(res->err);
          return;
        }
        rt::Ref<rt::Bytes> bytes;
        if (!address.empty()) bytes = rt::make<rt::Bytes>(std::move(res->bytes));
        // Must be worked out before info is moved away below. Fetched data counts its own bytes; a
        // file counts as 16-bit samples, so 44100 frames in 2 channels give 176400.
        int64_t size = bytes ? int64_t(bytes->data.size()) : res->info.frames * res->info.channels * 2;
        self->bytesTotal_ = self->bytesLoaded_ = int32_t(std::min<int64_t>(INT32_MAX, size));
        self->takeStream(keel::AudioStream::fromProbe(std::move(res->info), path, std::move(bytes)));
      });
}

void Sound::loadCompressedDataFromByteArray(rt::Ref<rt::Bytes> bytes, int32_t length) {
  // Decoding happens within this call, but the token still rises so that a pending load cannot
  // replace this data later.
  ++loadToken_;
  if (!bytes) {
    fail("no sound data given");
    return;
  }
  // A negative length means all of the data, and one that is too large is cut to its size.
  size_t n = length < 0 ? bytes->data.size() : std::min(bytes->data.size(), size_t(length));
  keel::DecodedAudio d;
  std::string err;
  if (!keel::AudioBuffer::decode(bytes->data.data(), n, d, err)) {
    fail(err);
    return;
  }
  bytesLoaded_ = bytesTotal_ = int32_t(n);
  auto b = keel::AudioBuffer::fromDecoded(std::move(d));
  // The array is recorded as the source only if all of it was decoded; with a shorter length it
  // would hold more than the buffer does.
  if (n == bytes->data.size()) b->setSource(bytes);
  takeBuffer(std::move(b));
  // Samples made from a script's data are the script's to hold.
  rt::ScriptAccount::made(*this, heldBytes());
}

size_t Sound::heldBytes() const noexcept {
  // Two bytes a sample. Negative counts become 0 before the conversion to size_t, which would turn
  // them into huge values. A sound that has only a stream counts as 0.
  return __buffer ? size_t(std::max<int64_t>(0, __buffer->frames())) * size_t(std::max(0, __buffer->channels)) * 2 : 0;
}

void Sound::close() {
  ++loadToken_;
  isBuffering = false;
  __buffer = nullptr;
  __stream = nullptr;
}

rt::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, rt::Ref<SoundTransform> transform) {
  return SoundChannel::start(this, startTime, loops, transform.get());
}

rt::Ref<Sound> Sound::fromAudioBuffer(rt::Ref<keel::AudioBuffer> buffer) {
  if (!buffer) return nullptr;
  auto s = rt::make<Sound>();
  s->__buffer = std::move(buffer);
  // No events here: the tags go straight into the id3 object made by the constructor, as the new
  // sound has no listeners yet.
  s->id3->setFrom(s->__buffer->comments);
  return s;
}

rt::Ref<Sound> Sound::fromAudioStream(rt::Ref<keel::AudioStream> stream) {
  if (!stream) return nullptr;
  auto s = rt::make<Sound>();
  s->__stream = std::move(stream);
  s->id3->setFrom(s->__stream->comments);
  return s;
}

rt::Ref<Sound> Sound::fromFile(const std::string& path) {
  std::string err;
  auto stream = keel::AudioStream::fromFile(path, &err);
  if (!stream) {
    if (!err.empty()) RT_TRACE("Cannot play a sound: " + err);
    return nullptr;
  }
  rt::Ref<Sound> s;
  // The stream opened above also serves for this choice: it is kept if isStreamed says so,
  // otherwise the file is read again and decoded whole.
  if (isStreamed(stream.get())) {
    s = fromAudioStream(stream);
  } else {
    auto b = keel::AudioBuffer::fromFile(path);
    if (!b) return nullptr;
    s = fromAudioBuffer(b);
  }
  s->url = path;
  return s;
}

}  // namespace prism

using prism::Sound;

// Scripts get fromFile through a wrapper that asks PathGate first and returns null on refusal.
// Sound::fromFile makes no such check itself, so the wrapper has to stay in this table.
RT_REFLECT(Sound, "prism.media.Sound") {
  c.field("__buffer", &Sound::__buffer)
      .field("__stream", &Sound::__stream)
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
      .staticMethod("fromAudioStream", &Sound::fromAudioStream)
      .staticMethod("fromFile", [](const std::string& p) { return rt::PathGate::allows(p) ? Sound::fromFile(p) : nullptr; })
      .constructor<rt::Ref<prism::URLRequest>>({rt::Value()});
}
