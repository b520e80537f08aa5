/*
 * Describes an encoded sound without keeping its decoded samples. Probing opens a temporary
 * reader, copies its format, length and tags into an AudioStreamInfo, and fromProbe() turns that
 * into the shared object. Playback later calls openReader(), which goes back to the file or the
 * bytes for a fresh reader.
 */
#include "keel/audio/AudioStream.h"

#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace keel {

namespace {

// A null reader means opening failed, and err is left as the opener set it. A negative frame count
// stands for an unknown length, which is refused because positions and the end of a voice are
// worked out from it. `out` is written only on success.
bool probe(std::unique_ptr<AudioReader> r, AudioStreamInfo& out, std::string& err) {
  if (!r) return false;
  if (r->frames() < 0) {
    err = "the sound data does not give its length";
    return false;
  }
  out.sampleRate = r->sampleRate();
  out.channels = r->channels();
  out.frames = r->frames();
  out.comments = r->comments();
  return true;
}

}  // namespace

bool AudioStream::probeFile(const std::string& path, AudioStreamInfo& out, std::string& err) {
  return probe(AudioReader::openFile(path, err), out, err);
}

bool AudioStream::probeMemory(const std::vector<uint8_t>& bytes, AudioStreamInfo& out, std::string& err) {
  return probe(AudioReader::openMemory(bytes.data(), bytes.size(), err), out, err);
}

rt::Ref<AudioStream> AudioStream::fromProbe(AudioStreamInfo&& info, std::string path, rt::Ref<rt::Bytes> bytes) {
  auto s = rt::make<AudioStream>();
  s->sampleRate = info.sampleRate;
  s->channels = info.channels;
  s->frames = info.frames;
  s->comments = std::move(info.comments);
  s->path = std::move(path);
  s->bytes = std::move(bytes);
  return s;
}

rt::Ref<AudioStream> AudioStream::fromFile(const std::string& path, std::string* err) {
  AudioStreamInfo info;
  std::string e;
  if (!probeFile(path, info, e)) {
    if (err) *err = e;
    return nullptr;
  }
  return fromProbe(std::move(info), path, nullptr);
}

rt::Ref<AudioStream> AudioStream::fromBytes(rt::Ref<rt::Bytes> bytes, std::string* err) {
  AudioStreamInfo info;
  std::string e;
  if (!bytes || !probeMemory(bytes->data, info, e)) {
    // With null bytes no probe has run and `e` is empty, hence the separate message.
    if (err) *err = bytes ? e : "no sound data";
    return nullptr;
  }
  return fromProbe(std::move(info), {}, std::move(bytes));
}

std::unique_ptr<AudioReader> AudioStream::openReader(std::string& err) const {
  // A path wins over bytes. A reader from memory points into bytes->data, so the stream has to
  // outlive it and the data must not be resized meanwhile.
  if (!path.empty()) return AudioReader::openFile(path, err);
  if (bytes) return AudioReader::openMemory(bytes->data.data(), bytes->data.size(), err, nullptr);
  err = "the stream has no data";
  return nullptr;
}

}  // namespace keel

using keel::AudioStream;

// The path check sits in this binding, not in fromFile() itself; a script gets null for a refused
// path just as for an unplayable file.
RT_REFLECT(AudioStream, "keel.media.AudioStream") {
  c.readonlyField("path", &AudioStream::path)
      .readonlyField("sampleRate", &AudioStream::sampleRate)
      .readonlyField("channels", &AudioStream::channels)
      .readonly("frames", &AudioStream::get_frames)
      .readonly("length", &AudioStream::lengthMs)
      .staticMethod("fromFile", [](const std::string& p) { return rt::PathGate::allows(p) ? AudioStream::fromFile(p) : nullptr; })
      // A script's bytes are copied: the script may resize them while the
      // sound plays, and the readers keep pointers into the data.
      .staticMethod("fromBytes",
                    [](rt::Ref<rt::Bytes> b) {
                      return AudioStream::fromBytes(b ? rt::make<rt::Bytes>(b->data) : nullptr);
                    })
      .constructor<>();
}
