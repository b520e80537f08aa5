/*
 * Plays a sound through one OpenAL source, or on a steady clock when there is no device. play()
 * picks the path: the clock, a buffer attached whole, or a stream whose decoded blocks go round a
 * ring that startStream() fills and service() tops up. OpenAL reports a queue that ran dry and a
 * real end alike as stopped, so started_ and readerDone_ tell them apart. service() has to run
 * regularly while a stream plays, or the queue empties and the sound halts.
 */
#include "keel/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "keel/audio/AudioDevice.h"
#include "runtime/ClassBuilder.h"

namespace keel {

AudioSource::AudioSource(rt::Ref<AudioBuffer> b, double off) : buffer(std::move(b)), offset(off) {}

rt::Ref<AudioSource> AudioSource::ofStream(rt::Ref<AudioStream> s, double off) {
  auto src = rt::make<AudioSource>(nullptr, off);
  src->stream = std::move(s);
  return src;
}

AudioSource::~AudioSource() { dispose(); }

// A source name counts only under the device generation it was made in. After a device change al_
// may still be non-zero, yet name nothing or a different object.
bool AudioSource::valid() const { return al_ && generation_ == AudioDevice::generation() && AudioDevice::current(); }

int32_t AudioSource::channels() const { return buffer ? buffer->channels : stream ? stream->channels : 0; }
int32_t AudioSource::sampleRate() const { return buffer ? buffer->sampleRate : stream ? stream->sampleRate : 0; }

double AudioSource::get_length() const { return buffer ? buffer->lengthMs() : stream ? stream->lengthMs() : 0.0; }

// Gives 0 without a usable source, which equals none of the AL state constants.
int AudioSource::alState() const {
  ALint st = 0;
  if (valid()) alGetSourcei(al_, AL_SOURCE_STATE, &st);
  return st;
}

// Builds the source on first use or after a device change. al_ is set only once the steps that can
// fail have passed, so after a false return the next play() tries again.
bool AudioSource::ensureSource() {
  if (valid()) return true;
  al_ = 0;
  for (Block& b : blocks_) b.al = 0;  // names of an earlier device are gone with it
  queued_ = head_ = 0;
  AudioDevice* dev = AudioDevice::get();
  if (!dev || (!buffer && !stream)) return false;
  ALuint buf = 0;
  if (buffer && !(buf = buffer->alBuffer())) return false;
  ALuint s = 0;
  // Clears an older error, which would otherwise pass for a failure of alGenSources.
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return false;
  if (stream) {
    ALuint names[kQueue] = {};
    alGenBuffers(kQueue, names);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &s);
      return false;
    }
    for (int i = 0; i < kQueue; ++i) blocks_[i].al = names[i];
  }
  al_ = s;
  generation_ = AudioDevice::generation();
  if (buffer) alSourcei(s, AL_BUFFER, ALint(buf));
  // The position is relative to the listener, so the pan holds wherever the listener is. Pitch and
  // gain are applied here too, as their setters only store the value while there is no source.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_PITCH, float(pitch_));
  alSourcef(s, AL_GAIN, float(gain_));
  applyPlacement();
  return true;
}

void AudioSource::applyPlacement() {
  if (!valid()) return;
  AudioDevice* dev = AudioDevice::current();
  double p = std::clamp(pan_, -1.0, 1.0);
  if (channels() == 2) {
    // Spatialising would fold the two channels into one point: keep them,
    // each at its own side, and let the pan swing one towards the other.
    if (dev && dev->spatializeStereo) alSourcei(al_, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    const double half = M_PI / 2;
    // Angles are in radians, with left at +π/2 and right at -π/2. A pan of 0.5 brings the left
    // channel to 0, straight ahead, and leaves the right one; at 1 both are at -π/2.
    ALfloat angles[2] = {float(half - M_PI * std::max(0.0, p)), float(-half + M_PI * std::max(0.0, -p))};
    alSourcefv(al_, AL_STEREO_ANGLES, angles);
    return;
  }
  if (dev && dev->spatializeStereo) alSourcei(al_, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
  // The point lies on a unit circle, so its distance from the listener, and any loudness derived
  // from that, does not change with the pan: 0.6 gives (0.6, 0, -0.8).
  alSource3f(al_, AL_POSITION, float(p), 0.0f, float(-std::sqrt(1.0 - p * p)));
}

// Wall time since the last fixed point is scaled by the pitch: from 1000 ms, 500 ms later at pitch
// 2, it gives 2000. completed() relies on the cap to find the end.
double AudioSource::clockTime() const {
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - clockAt_).count();
  return std::min(get_length(), clockFrom_ + ms * pitch_);
}

bool AudioSource::play() {
  double len = get_length();
  // A paused position wins over offset and is used up here, so the next play() without a pause
  // starts at offset again.
  double start = pausedAt_ >= 0 ? pausedAt_ : offset;
  pausedAt_ = -1;
  if ((!buffer && !stream) || len <= 0) return false;
  if (!AudioDevice::get()) {
    // Silent, but on time: the position runs as the device would have run it.
    clock_ = true;
    clockRunning_ = true;
    clockFrom_ = std::clamp(start, 0.0, len);
    clockAt_ = Clock::now();
    started_ = true;
    return true;
  }
  clock_ = false;
  if (!ensureSource()) return false;
  if (stream) {
    started_ = true;
    if (start >= len) {
      // Nothing left to hear: it counts as played to the end at once.
      if (valid()) alSourceStop(al_);
      dropQueue();
      readerDone_ = true;
      return true;
    }
    if (startStream(int64_t(std::max(0.0, start) * sampleRate() / 1000.0))) return true;
    started_ = false;
    return false;
  }
  alSourceStop(al_);
  alSourceRewind(al_);
  if (start >= len) {
    started_ = true;
    return true;
  }
  alSourcef(al_, AL_SEC_OFFSET, float(std::max(0.0, start) / 1000.0));
  alSourcePlay(al_);
  started_ = true;
  return true;
}

// Needs a source from ensureSource(). The old queue goes first, as its blocks belong to the old
// position; the reader is opened once and then reused by seeking. If nothing can be decoded at
// `frame` the result is still true, and the voice reads as completed.
bool AudioSource::startStream(int64_t frame) {
  alSourceStop(al_);
  dropQueue();
  std::string err;
  if (!reader_ && !(reader_ = stream->openReader(err))) return false;
  if (!reader_->seek(frame)) return false;
  queueStart_ = frame;
  readerDone_ = false;
  fillQueue(kStartBlocks);
  if (queued_ > 0) alSourcePlay(al_);
  return true;
}

void AudioSource::fillQueue(int most) {
  if (!reader_ || !valid()) return;
  // The reader's own count (one or two, as its file says), not a buffer's a
  // script may have set to anything: the blocks are the reader's samples.
  const int32_t ch = reader_->channels();
  const ALenum format = ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  scratch_.resize(kBlockFrames * size_t(ch));
  for (int made = 0; made < most && queued_ < kQueue && !readerDone_; ++made) {
    size_t n = reader_->read(scratch_.data(), kBlockFrames);
    if (n == 0) {
      readerDone_ = true;
      break;
    }
    // The new block starts where the queued ones end, and its slot follows theirs round the ring:
    // head_ 3 with 2 queued gives (3 + 2) % 4 = 1.
    int64_t start = queueStart_;
    for (int i = 0; i < queued_; ++i) start += int64_t(blocks_[(head_ + i) % kQueue].frames);
    Block& b = blocks_[(head_ + queued_) % kQueue];
    b.start = start;
    b.frames = n;
    b.peaks.clear();
    // One pair of peaks per 1024 frames, so a full block of 8192 has 8 pairs. A sample of -32768
    // has magnitude 32768 and is cut to 32767, which keeps peak() within 1.
    for (size_t at = 0; at < n; at += 1024) {
      int m[2] = {0, 0};
      size_t end = std::min(n, at + 1024);
      for (size_t i = at; i < end; ++i)
        for (int c = 0; c < ch; ++c) m[c] = std::max(m[c], std::abs(int(scratch_[i * size_t(ch) + size_t(c)])));
      if (ch == 1) m[1] = m[0];
      b.peaks.push_back(uint16_t(std::min(m[0], 32767)));
      b.peaks.push_back(uint16_t(std::min(m[1], 32767)));
    }
    ALuint name = b.al;
    alBufferData(name, format, scratch_.data(), ALsizei(n * size_t(ch) * 2), sampleRate());
    alSourceQueueBuffers(al_, 1, &name);
    ++queued_;
  }
}

void AudioSource::dropQueue() {
  if (valid()) {
    alSourceStop(al_);
    alSourcei(al_, AL_BUFFER, 0);  // a stopped source lets every queued buffer go
  }
  queued_ = head_ = 0;
}

void AudioSource::service() {
  if (!stream || clock_ || !valid() || queued_ == 0) return;
  ALint processed = 0;
  alGetSourcei(al_, AL_BUFFERS_PROCESSED, &processed);
  int st = alState();
  // Played blocks make room for the next ones; the last block of a finished
  // stream stays queued so that the end reads as the end.
  while (processed > 0 && queued_ > 0 && !(readerDone_ && queued_ == 1 && st != AL_PLAYING)) {
    Block& b = blocks_[head_];
    ALuint name = b.al;
    alSourceUnqueueBuffers(al_, 1, &name);
    // AL_SAMPLE_OFFSET counts from the oldest block still queued, so queueStart_ moves on by
    // exactly the block taken off; otherwise get_currentTime() would jump.
    queueStart_ = b.start + int64_t(b.frames);
    head_ = (head_ + 1) % kQueue;
    --queued_;
    --processed;
  }
  if (!started_) return;
  // Ran dry before the next block came (a long frame): refill and go on.
  bool dry = alState() == AL_STOPPED && !readerDone_;
  // Played blocks must be off the queue by now: alSourcePlay starts a stopped source at the head
  // of its queue and would repeat them.
  fillQueue(dry ? kStartBlocks : 1);
  if (dry && queued_ > 0) alSourcePlay(al_);
}

void AudioSource::pause() {
  if (clock_) {
    if (clockRunning_) pausedAt_ = clockTime();
    clockRunning_ = false;
    started_ = false;
    return;
  }
  if (!valid()) return;
  // Read before started_ is cleared, since for a stream get_currentTime() answers offset once it
  // is false.
  pausedAt_ = get_currentTime();
  alSourcePause(al_);
  started_ = false;
}

void AudioSource::stop() {
  pausedAt_ = -1;
  started_ = false;
  clockRunning_ = false;
  if (!valid()) return;
  alSourceStop(al_);
  if (stream) dropQueue();
}

// Can be called repeatedly. When the device is gone or replaced, the names are only forgotten, not
// deleted. buffer and stream stay set, so a later play() can build a new source.
void AudioSource::dispose() {
  if (valid()) {
    ALuint s = al_;
    alSourceStop(s);
    // OpenAL refuses to delete a buffer that a source still uses, so the source lets go of them
    // first.
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
    for (Block& b : blocks_)
      if (b.al) {
        ALuint n = b.al;
        alDeleteBuffers(1, &n);
      }
  }
  for (Block& b : blocks_) b.al = 0;
  queued_ = head_ = 0;
  // In the destructor this comes before stream is released, which matters because a reader of
  // in-memory data points into the stream's bytes.
  reader_.reset();
  al_ = 0;
  started_ = false;
  clockRunning_ = false;
}

bool AudioSource::playing() const {
  if (clock_) return started_ && clockRunning_ && clockTime() < get_length();
  if (!valid()) return false;
  int st = alState();
  // A stopped stream with data left has only run dry, and service() restarts it.
  if (stream) return started_ && (st == AL_PLAYING || (st == AL_STOPPED && !readerDone_));
  return st == AL_PLAYING;
}

bool AudioSource::completed() const {
  if (!started_) return false;
  if (clock_) return clockRunning_ && clockTime() >= get_length();
  if (!valid()) return true;
  int st = alState();
  bool still = st == AL_STOPPED || st == AL_INITIAL;
  if (!stream) return still;
  if (!still || !readerDone_) return false;
  ALint processed = 0;
  alGetSourcei(al_, AL_BUFFERS_PROCESSED, &processed);
  // The last block stays queued after it has played, so the end shows as processed blocks catching
  // up with queued ones.
  return processed >= queued_;
}

double AudioSource::get_currentTime() const {
  if (pausedAt_ >= 0) return pausedAt_;
  if (clock_) return clockRunning_ ? clockTime() : offset;
  if (!valid()) return offset;
  int st = alState();
  if (stream) {
    if (!started_) return offset;
    if (st == AL_STOPPED && readerDone_) return get_length();
    ALint at = 0;
    if (st == AL_PLAYING || st == AL_PAUSED) alGetSourcei(al_, AL_SAMPLE_OFFSET, &at);
    // With queueStart_ at 44100 and the source 22050 frames into its queue, a 44100 Hz stream is
    // at 1500 ms.
    return sampleRate() > 0 ? double(queueStart_ + at) * 1000.0 / sampleRate() : 0.0;
  }
  if (st == AL_STOPPED && started_) return get_length();
  if (st != AL_PLAYING && st != AL_PAUSED) return offset;
  ALfloat sec = 0;
  alGetSourcef(al_, AL_SEC_OFFSET, &sec);
  return double(sec) * 1000.0;
}

// A running voice jumps to the new position, a paused one will resume there, and any other takes
// it as its next start offset.
double AudioSource::set_currentTime(double ms) {
  ms = std::max(0.0, ms);
  if (clock_ && clockRunning_) {
    clockFrom_ = std::min(ms, get_length());
    clockAt_ = Clock::now();
  } else if (valid() && playing()) {
    if (ms >= get_length()) {
      alSourceStop(al_);
      if (stream) {
        dropQueue();
        readerDone_ = true;
      }
    } else if (stream) {
      if (!startStream(int64_t(ms * sampleRate() / 1000.0))) {
        dropQueue();
        readerDone_ = true;  // cannot go there: the voice ends
      }
    } else {
      alSourcef(al_, AL_SEC_OFFSET, float(ms / 1000.0));
    }
  } else if (pausedAt_ >= 0) {
    pausedAt_ = ms;
  } else {
    offset = ms;
  }
  return ms;
}

double AudioSource::peak(int side) const {
  int32_t rate = sampleRate();
  if (rate <= 0) return 0.0;
  auto frame = int64_t(get_currentTime() * rate / 1000.0);
  if (buffer) return buffer->peakAt(frame, side);
  for (int i = 0; i < queued_; ++i) {
    const Block& b = blocks_[(head_ + i) % kQueue];
    if (frame < b.start || frame >= b.start + int64_t(b.frames)) continue;
    // Frame 3000 of a block falls in group 3000 / 1024 = 2, so its right side is entry 2 * 2 + 1 =
    // 5.
    size_t at = size_t((frame - b.start) / 1024) * 2 + (side ? 1 : 0);
    return at < b.peaks.size() ? b.peaks[at] / 32767.0 : 0.0;
  }
  return 0.0;
}

double AudioSource::set_pitch(double p) {
  // OpenAL refuses non-positive pitches; keep the last good one.
  if (!(p > 0) || !std::isfinite(p)) return pitch_;
  if (clock_ && clockRunning_) {
    // clockTime() applies the pitch to the whole span since clockAt_, so the time run at the old
    // pitch is settled first. Otherwise 1000 ms played at pitch 1 would turn into 2000 on a change
    // to 2.
    clockFrom_ = clockTime();
    clockAt_ = Clock::now();
  }
  pitch_ = p;
  if (valid()) alSourcef(al_, AL_PITCH, float(p));
  return p;
}

double AudioSource::set_gain(double g) {
  // A gain that is not finite mutes the voice; the return value is the argument, not what was
  // stored.
  gain_ = std::isfinite(g) ? std::max(0.0, g) : 0.0;
  if (valid()) alSourcef(al_, AL_GAIN, float(gain_));
  return g;
}

double AudioSource::set_pan(double p) {
  pan_ = std::isfinite(p) ? std::clamp(p, -1.0, 1.0) : 0.0;
  applyPlacement();
  return p;
}

}  // namespace keel

using keel::AudioSource;

RT_REFLECT(AudioSource, "keel.media.AudioSource") {
  c.field("buffer", &AudioSource::buffer)
      .field("stream", &AudioSource::stream)
      .field("offset", &AudioSource::offset)
      .property("currentTime", &AudioSource::get_currentTime, &AudioSource::set_currentTime)
      .readonly("length", &AudioSource::get_length)
      .property("pitch", &AudioSource::get_pitch, &AudioSource::set_pitch)
      .property("gain", &AudioSource::get_gain, &AudioSource::set_gain)
      .property("pan", &AudioSource::get_pan, &AudioSource::set_pan)
      .method("play", &AudioSource::play)
      .method("pause", &AudioSource::pause)
      .method("stop", &AudioSource::stop)
      .method("dispose", &AudioSource::dispose)
      .constructor<rt::Ref<keel::AudioBuffer>, double>({rt::Value(), rt::Value(0.0)});
}
