#include "keel/audio/AudioBuffer.h"

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "keel/audio/AudioDevice.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace keel {

namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

size_t memRead(void* ptr, size_t size, size_t nmemb, void* src) {
  auto* m = static_cast<MemoryReader*>(src);
  size_t want = size * nmemb;
  size_t n = std::min(want, m->size - m->pos);
  std::memcpy(ptr, m->data + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}

int memSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemoryReader*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->size);
  int64_t p = base + off;
  if (p < 0 || p > int64_t(m->size)) return -1;
  m->pos = size_t(p);
  return 0;
}

long memTell(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

bool decodeVorbis(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& err) {
  MemoryReader reader{bytes, size};
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) {
    err = "not a readable OGG Vorbis stream";
    return false;
  }
  vorbis_info* info = ov_info(&vf, -1);
  out.sampleRate = int32_t(info->rate);
  out.channels = info->channels;
  if (vorbis_comment* vc = ov_comment(&vf, -1)) {
    for (int i = 0; i < vc->comments; ++i) {
      std::string c(vc->user_comments[i], size_t(vc->comment_lengths[i]));
      size_t eq = c.find('=');
      if (eq == std::string::npos) continue;
      std::string key = c.substr(0, eq);
      for (char& ch : key) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      out.comments.emplace_back(std::move(key), c.substr(eq + 1));
    }
  }
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0) out.pcm.reserve(size_t(total) * size_t(out.channels) * 2);
  char buf[16384];
  int section = 0;
  bool ok = true;
  for (;;) {
    long n = ov_read(&vf, buf, sizeof buf, 0 /*little endian*/, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the stream: keep what follows
    if (n < 0) {
      err = "the OGG Vorbis stream is damaged";
      ok = !out.pcm.empty();  // keep what decoded before the damage
      break;
    }
    vorbis_info* cur = ov_info(&vf, section);
    if (cur && cur->channels != out.channels) {
      err = "the stream changes its channel count";
      break;
    }
    out.pcm.insert(out.pcm.end(), buf, buf + n);
  }
  ov_clear(&vf);
  return ok;
}

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool decodeWave(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& err) {
  size_t pos = 12;
  int format = 0, bits = 0;
  bool haveFmt = false;
  while (pos + 8 <= size) {
    const uint8_t* ck = bytes + pos;
    uint32_t len = le32(ck + 4);
    size_t body = pos + 8;
    size_t avail = std::min<size_t>(len, size - body);
    if (std::memcmp(ck, "fmt ", 4) == 0 && avail >= 16) {
      format = le16(bytes + body);
      out.channels = le16(bytes + body + 2);
      out.sampleRate = int32_t(le32(bytes + body + 4));
      bits = le16(bytes + body + 14);
      haveFmt = true;
    } else if (std::memcmp(ck, "data", 4) == 0) {
      if (!haveFmt || format != 1 || (bits != 16 && bits != 8) || out.channels < 1 || out.sampleRate <= 0) {
        err = "only 8 and 16-bit PCM WAVE data can be played";
        return false;
      }
      const uint8_t* d = bytes + body;
      if (bits == 16) {
        out.pcm.assign(d, d + (avail & ~size_t(1)));
      } else {
        out.pcm.resize(avail * 2);
        for (size_t i = 0; i < avail; ++i) {
          int16_t s = int16_t((int(d[i]) - 128) << 8);
          out.pcm[i * 2] = uint8_t(s & 0xFF);
          out.pcm[i * 2 + 1] = uint8_t((s >> 8) & 0xFF);
        }
      }
      size_t frameBytes = size_t(out.channels) * 2;
      out.pcm.resize(out.pcm.size() / frameBytes * frameBytes);
      return true;
    }
    pos = body + len + (len & 1);
  }
  err = "the WAVE file has no sample data";
  return false;
}

}  // namespace

AudioBuffer::~AudioBuffer() {
  if (al_ && alGeneration_ == AudioDevice::generation() && AudioDevice::current()) {
    ALuint b = al_;
    alDeleteBuffers(1, &b);
  }
}

bool AudioBuffer::decode(const uint8_t* bytes, size_t size, DecodedAudio& out, std::string& err) {
  out = DecodedAudio{};
  if (!bytes || size < 12) {
    err = "the sound data is empty or too short";
    return false;
  }
  bool ok;
  if (std::memcmp(bytes, "OggS", 4) == 0) {
    ok = decodeVorbis(bytes, size, out, err);
  } else if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
    ok = decodeWave(bytes, size, out, err);
  } else {
    err = "unknown sound format (OGG Vorbis and WAVE are supported)";
    return false;
  }
  if (ok && (out.channels < 1 || out.channels > 2)) {
    err = "only mono and stereo sounds can be played";
    ok = false;
  }
  return ok;
}

bool AudioBuffer::decodeFile(const std::string& path, DecodedAudio& out, std::string& err) {
  rt::PathGate::note(path, rt::PathGate::Access::Read);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!decode(bytes.data(), bytes.size(), out, err)) {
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
  return fromDecoded(std::move(d));
}

rt::Ref<AudioBuffer> AudioBuffer::fromFile(const std::string& path, std::string* err) {
  DecodedAudio d;
  std::string e;
  if (!decodeFile(path, d, e)) {
    if (err) *err = e;
    return nullptr;
  }
  return fromDecoded(std::move(d));
}

int64_t AudioBuffer::frames() const {
  if (!data || channels <= 0) return 0;
  return int64_t(data->data.size() / (size_t(channels) * 2));
}

double AudioBuffer::lengthMs() const { return sampleRate > 0 ? double(frames()) * 1000.0 / sampleRate : 0.0; }

std::string AudioBuffer::comment(const std::string& name) const {
  for (auto& [k, v] : comments)
    if (k == name) return v;
  return {};
}

uint32_t AudioBuffer::alBuffer() {
  if (!AudioDevice::get() || !data || channels < 1 || channels > 2 || sampleRate <= 0) return 0;
  if (al_ && alGeneration_ == AudioDevice::generation()) return al_;
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data->data.data(),
               ALsizei(data->data.size() / (size_t(channels) * 2) * size_t(channels) * 2), sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    return 0;
  }
  al_ = b;
  alGeneration_ = AudioDevice::generation();
  return al_;
}

}  // namespace keel

using keel::AudioBuffer;

RT_REFLECT(AudioBuffer, "keel.media.AudioBuffer") {
  c.field("sampleRate", &AudioBuffer::sampleRate)
      .field("channels", &AudioBuffer::channels)
      .field("bitsPerSample", &AudioBuffer::bitsPerSample)
      .field("data", &AudioBuffer::data)
      .staticMethod("fromBytes", [](rt::Ref<rt::Bytes> b) { return AudioBuffer::fromBytes(b.get()); })
      .staticMethod("fromFile", [](const std::string& p) {
        std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
        return g ? AudioBuffer::fromFile(g->path()) : nullptr;
      })
      .constructor<>();
}
