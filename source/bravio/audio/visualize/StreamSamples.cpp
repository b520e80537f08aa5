#include "source/bravio/audio/visualize/StreamSamples.h"

#include <algorithm>
#include <string>

#include "keel/audio/AudioReader.h"
#include "runtime/ClassBuilder.h"

namespace game {

namespace {
// Decoded at a time, and how far past the frame asked for a read decodes.
constexpr int64_t kChunkFrames = 4096;
// Kept before the frame a seek goes to, for reads just behind it.
constexpr int64_t kBehindFrames = 2048;
// A gap after the window below this is decoded through; a wider one is sought over.
constexpr int64_t kDecodeOnBelow = 16384;
}  // namespace

StreamSamples::~StreamSamples() = default;

rt::Ref<StreamSamples> StreamSamples::open(rt::Ref<keel::AudioStream> s) {
  if (!s || s->channels <= 0 || s->sampleRate <= 0 || s->frames <= 0) return nullptr;
  std::string err;
  std::unique_ptr<keel::AudioReader> reader = s->openReader(err);
  if (!reader || reader->channels() != s->channels) return nullptr;
  auto out = rt::make<StreamSamples>();
  out->channels = s->channels;
  out->sampleRate = s->sampleRate;
  out->endFrame_ = s->frames;
  out->valueCount_ = s->frames * s->channels;
  out->reader_ = std::move(reader);
  out->window_.reserve(size_t((kWindowFrames + kChunkFrames) * s->channels));
  out->stream = std::move(s);
  return out;
}

int32_t StreamSamples::miss(int64_t index) {
  if (index < 0 || index >= valueCount_ || !reader_) return 0;
  const int64_t frame = index / channels;
  if (frame >= endFrame_) return 0;
  const int64_t start = first_ / channels;
  const int64_t end = start + int64_t(window_.size()) / channels;
  if (frame < start || frame - end >= kDecodeOnBelow) {
    const int64_t to = std::max<int64_t>(0, frame - kBehindFrames);
    window_.clear();
    first_ = to * channels;
    if (!reader_->seek(to)) {
      // Where the reader stands now is unknown: nothing more is decoded.
      reader_.reset();
      return 0;
    }
  }
  decodeTo(frame + kChunkFrames);
  const int64_t at = index - first_;
  return at >= 0 && at < int64_t(window_.size()) ? window_[size_t(at)] : 0;
}

void StreamSamples::decodeTo(int64_t frame) {
  frame = std::min(frame, endFrame_);
  const size_t ch = size_t(channels);
  int64_t end = first_ / channels + int64_t(window_.size() / ch);
  while (end < frame) {
    const size_t want = size_t(std::min(kChunkFrames, frame - end));
    const size_t had = window_.size();
    window_.resize(had + want * ch);
    const size_t got = reader_->read(window_.data() + had, want);
    window_.resize(had + got * ch);
    end += int64_t(got);
    // Only the last frames stay: the window keeps its size as it moves on.
    const int64_t over = int64_t(window_.size() / ch) - kWindowFrames;
    if (over > 0) {
      window_.erase(window_.begin(), window_.begin() + ptrdiff_t(size_t(over) * ch));
      first_ += over * channels;
    }
    if (got < want) {
      // The data ends here (or breaks off): later frames read as 0, as the voice ends there too.
      endFrame_ = end;
      break;
    }
  }
}

}  // namespace game

using game::StreamSamples;

RT_REFLECT(StreamSamples, "bravio.audio.visualize.StreamSamples") {
  c.readonlyField("stream", &StreamSamples::stream)
      .readonlyField("channels", &StreamSamples::channels)
      .readonlyField("sampleRate", &StreamSamples::sampleRate)
      .readonly("valueCount", &StreamSamples::get_valueCount)
      .readonly("windowFrames", &StreamSamples::get_windowFrames)
      .method("value", &StreamSamples::value);
}
