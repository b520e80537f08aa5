#include "keel/audio/AudioBuffer.h"

#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "keel/audio/AudioDevice.h"
#include "keel/audio/AudioReader.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace keel {

namespace {

// Decodes what a reader gives, up to the length its file declares;
// damage keeps what decoded before it.
bool readAll(AudioReader& r, DecodedAudio& out, std::string& err) {
  out.sampleRate = r.sampleRate();
  out.channels = r.channels();
  out.comments = r.comments();
  size_t frameBytes = size_t(out.channels) * 2;
  // The declared length is the file's word (an OGG's last page says it) and
  // no more: room is made ahead for a plausible one only, and the decoding
  // ends there. A small file that said one second but held hours was decoded
  // whole, hours of samples into memory, where the length had chosen a
  // decoded buffer over a stream.
  const int64_t declared = r.frames();
  constexpr int64_t kReserveFrames = int64_t(1) << 24;
  if (declared > 0 && declared <= kReserveFrames) out.pcm.reserve(size_t(declared) * frameBytes);
  const size_t block = 4096;
  for (;;) {
    size_t at = out.pcm.size();
    size_t want = block;
    if (declared > 0) {
      const int64_t left = declared - int64_t(at / frameBytes);
      if (left <= 0) break;
      want = size_t(std::min<int64_t>(left, int64_t(block)));
    }
    out.pcm.resize(at + want * frameBytes);
    size_t n = r.read(reinterpret_cast<int16_t*>(out.pcm.data() + at), want);
    out.pcm.resize(at + n * frameBytes);
    if (n == 0) break;
  }
  out.pcm.shrink_to_fit();
  if (!r.error().empty()) {
    err = r.error();
    return !out.pcm.empty();
  }
  return true;
}

int64_t& openALBytes() {
  static int64_t bytes = 0;
  return bytes;
}

}  // namespace

AudioBuffer::~AudioBuffer() {
  if (al_ && alGeneration_ == AudioDevice::generation() && AudioDevice::current()) {
    ALuint b = al_;
    alDeleteBuffers(1, &b);
  }
  openALBytes() -= alBytes_;
}

int64_t AudioBuffer::liveOpenALBytes() { return openALBytes(); }

bool AudioBuffer::decode(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& err) {
  out = DecodedAudio{};
  auto r = AudioReader::openMemory(bytes, size, err);
  return r && readAll(*r, out, err);
}

bool AudioBuffer::decodeFile(const std::string& path, DecodedAudio& out, std::string& err) {
  rt::PathGate::note(path, rt::PathGate::Access::Read);
  out = DecodedAudio{};
  auto r = AudioReader::openFile(path, err);
  if (!r) return false;
  if (!readAll(*r, out, err)) {
    err = path + ": " + err;
    return false;
  }
  return true;
}

rt::Ref<AudioBuffer> AudioBuffer::fromDecoded(DecodedAudio&& d) {
  auto b = rt::make<AudioBuffer>();
  b->sampleRate = d.sampleRate;
  b->channels = d.channels;
  b->bitsPerSample = 16;
  b->data = rt::make<rt::Bytes>(std::move(d.pcm));
  b->comments = std::move(d.comments);
  return b;
}

rt::Ref<AudioBuffer> AudioBuffer::fromBytes(const rt::Bytes* bytes, std::string* err) {
  DecodedAudio d;
  std::string e;
  if (!bytes || !decode(bytes->data.data(), bytes->data.size(), d, e)) {
    if (err) *err = bytes ? e : "no sound data";
    return nullptr;
  }
  auto b = fromDecoded(std::move(d));
  b->setSource(rt::Ref<rt::Bytes>(const_cast<rt::Bytes*>(bytes)));
  return b;
}

rt::Ref<AudioBuffer> AudioBuffer::fromFile(const std::string& path, std::string* err) {
  DecodedAudio d;
  std::string e;
  if (!decodeFile(path, d, e)) {
    if (err) *err = e;
    return nullptr;
  }
  auto b = fromDecoded(std::move(d));
  b->setSource(path);
  return b;
}

int64_t AudioBuffer::frames() const {
  if (!data) return framesLetGo_;
  if (channels <= 0) return 0;
  return int64_t(data->data.size() / (size_t(channels) * 2));
}

rt::Ref<rt::Bytes> AudioBuffer::set_data(rt::Ref<rt::Bytes> d) {
  data = std::move(d);
  // Samples given by hand have no source to come back from.
  keepSamples_ = true;
  peaks_.clear();
  return data;
}

rt::Ref<rt::Bytes> AudioBuffer::samples() {
  if (data) {
    keepSamples_ = true;
    return data;
  }
  DecodedAudio d;
  std::string err;
  bool ok = !sourcePath_.empty() ? decodeFile(sourcePath_, d, err)
            : sourceBytes_     ? decode(sourceBytes_->data.data(), sourceBytes_->data.size(), d, err)
                               : false;
  if (!ok || d.channels != channels || d.sampleRate != sampleRate) return nullptr;
  data = rt::make<rt::Bytes>(std::move(d.pcm));
  keepSamples_ = true;
  return data;
}

void AudioBuffer::makePeaks() {
  peaks_.clear();
  // Only mono and stereo sound plays (a script may set any count).
  if (!data || channels < 1 || channels > 2) return;
  const auto* s = reinterpret_cast<const uint8_t*>(data->data.data());
  int64_t n = frames();
  peaks_.reserve(size_t((n + 1023) / 1024) * 2);
  for (int64_t at = 0; at < n; at += 1024) {
    int64_t end = std::min(n, at + 1024);
    int m[2] = {0, 0};
    for (int64_t i = at; i < end; ++i)
      for (int c = 0; c < channels; ++c) {
        size_t o = (size_t(i) * size_t(channels) + size_t(c)) * 2;
        int v = std::abs(int(int16_t(uint16_t(s[o] | (s[o + 1] << 8)))));
        m[c] = std::max(m[c], v);
      }
    if (channels == 1) m[1] = m[0];
    peaks_.push_back(uint16_t(std::min(m[0], 32767)));
    peaks_.push_back(uint16_t(std::min(m[1], 32767)));
  }
}

double AudioBuffer::peakAt(int64_t frame, int side) const {
  side = side ? 1 : 0;
  if (frame < 0 || frame >= frames()) return 0.0;
  if (data) {
    // With the samples at hand, the stretch from the frame on.
    const auto* s = reinterpret_cast<const uint8_t*>(data->data.data());
    int64_t end = std::min(frames(), frame + 1024);
    int ch = channels == 2 ? side : 0;
    int m = 0;
    for (int64_t i = frame; i < end; ++i) {
      size_t o = (size_t(i) * size_t(channels) + size_t(ch)) * 2;
      m = std::max(m, std::abs(int(int16_t(uint16_t(s[o] | (s[o + 1] << 8))))));
    }
    return std::min(1.0, m / 32767.0);
  }
  size_t at = size_t(frame / 1024) * 2 + size_t(side);
  return at < peaks_.size() ? peaks_[at] / 32767.0 : 0.0;
}

double AudioBuffer::lengthMs() const { return sampleRate > 0 ? double(frames()) * 1000.0 / sampleRate : 0.0; }

std::string AudioBuffer::comment(const std::string& name) const {
  for (auto& [k, v] : comments)
    if (k == name) return v;
  return {};
}

uint32_t AudioBuffer::alBuffer() {
  if (!AudioDevice::get() || channels < 1 || channels > 2 || sampleRate <= 0) return 0;
  if (al_ && alGeneration_ == AudioDevice::generation()) return al_;
  if (!data) {
    // Let go after an earlier device took them: decode them again for this one.
    bool kept = keepSamples_;
    if (!samples()) return 0;
    keepSamples_ = kept;
  }
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  const size_t bytes = data->data.size() / (size_t(channels) * 2) * size_t(channels) * 2;
  alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data->data.data(), ALsizei(bytes), sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  // A buffer of an earlier device went with it.
  openALBytes() += int64_t(bytes) - alBytes_;
  alBytes_ = int64_t(bytes);
  al_ = b;
  alGeneration_ = AudioDevice::generation();
  if (!keepSamples_ && (!sourcePath_.empty() || sourceBytes_)) {
    // OpenAL holds them now; what stays here is the envelope the meters read.
    makePeaks();
    framesLetGo_ = frames();
    data = nullptr;
  }
  return al_;
}

}  // namespace keel

using keel::AudioBuffer;

RT_REFLECT(AudioBuffer, "keel.media.AudioBuffer") {
  c.field("sampleRate", &AudioBuffer::sampleRate)
      .field("channels", &AudioBuffer::channels)
      .field("bitsPerSample", &AudioBuffer::bitsPerSample)
      .property("data", &AudioBuffer::get_data, &AudioBuffer::set_data)
      .staticMethod("fromBytes", [](rt::Ref<rt::Bytes> b) { return AudioBuffer::fromBytes(b.get()); })
      .staticMethod("fromFile", [](const std::string& p) {
        std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
        return g ? AudioBuffer::fromFile(g->path()) : nullptr;
      })
      .constructor<>();
}
