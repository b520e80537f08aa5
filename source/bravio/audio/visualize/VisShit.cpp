/*
 * Finds the samples behind a playing sound and turns stretches of sample values into levels or
 * power spectra. A sprite calls shareBuffer, which fetches the buffer if there is none yet and
 * then copies this object's fields into the sprite's own; the sprite reads its levels from that
 * view. funnyFFT works on the values passed in, not on the buffer, and keeps its work arrays
 * between calls.
 */
#include "source/bravio/audio/visualize/VisShit.h"

#include <cmath>
#include <numbers>
#include <string>

#include "runtime/ClassBuilder.h"
#include "source/bravio/audio/visualize/dsp/FFT.h"
#include "keel/audio/AudioSource.h"
#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/math/PxMath.h"
#include "prism/media/SoundChannel.h"
#include "runtime/Value.h"
#include "runtime/sys/Log.h"
#include "source/util/MathUtil.h"

namespace game {

VisShit::VisShit(rt::Ref<pixie::PxSound> s) : snd(std::move(s)) {}

void VisShit::checkAndSetBuffer() {
  // Needs a playing sound, and stops once it has succeeded: a failed fetch leaves setBuffer false,
  // so the next call tries again.
  if (!snd || !snd->get_playing() || setBuffer) return;
  prism::SoundChannel* channel = snd->_channel.get();
  keel::AudioSource* source = channel ? channel->__source.get() : nullptr;
  if (!source) return;
  int32_t bits = 16;
  if (keel::AudioBuffer* buffer = source->buffer.get()) {
    rt::Ref<rt::Bytes> data = buffer->samples();
    if (!data) return;
    audioData = SampleView::of(data);
    sampleRate = buffer->sampleRate;
    bits = buffer->bitsPerSample;
  } else {
    // A streamed sound: its samples through a stream reader of this reader's own,
    // decoded a short window at a time around what is read.
    rt::Ref<StreamSamples> samples = StreamSamples::open(source->stream);
    if (!samples) return;
    sampleRate = samples->sampleRate;
    audioData = SampleView::ofStream(std::move(samples));
  }
  RT_TRACE("got audio buffer shit");
  RT_TRACE(std::to_string(sampleRate));
  RT_TRACE(std::to_string(bits));
  setBuffer = true;
  numSamples = audioData->valueCount();
}

void VisShit::shareBuffer(rt::Ref<SampleView>& data, int32_t& rate, bool& has, int32_t& values) {
  checkAndSetBuffer();
  // Until a buffer is found the caller's fields stay as they were.
  if (!setBuffer) return;
  data = audioData;
  rate = sampleRate;
  has = setBuffer;
  values = audioData ? audioData->valueCount() : 0;
}

// Wraps the levels in a new object, as scripts need; the drawing code calls levelsAt directly and
// allocates none.
rt::Ref<AudioLevels> VisShit::getCurAud(rt::Ref<SampleView> data, int32_t index) {
  const Levels l = levelsAt(data.get(), index);
  return rt::make<AudioLevels>(l.left, l.right, l.balanced);
}

// Rows start every 512 values and blocks are 1024 long, so neighbours overlap by half: 1500 values
// give rows at 0, 512 and 1024, padded with zeros past the end. No values give no rows. The skip
// argument only scales the traced time.
std::vector<std::vector<double>> VisShit::funnyFFT(const std::vector<double>& samples, int32_t skip) {
  constexpr int kBlock = 1024, kHop = 512;
  constexpr double kWindow = 0.5, kScale = 1.0 / 1024, kCutOff = 4000.01;
  const bool traceBins = pixie::PxG::keys && pixie::PxG::keys->justPressed && pixie::PxG::keys->justPressed->check(pixie::PxKey::I);
  const double topLog = MathUtil::logBase(10, 512);
  std::vector<std::vector<double>> rows;
  block_.resize(kBlock);
  for (size_t start = 0; start < samples.size(); start += kHop) {
    for (int i = 0; i < kBlock; ++i) {
      const size_t at = start + size_t(i);
      const double s = at < samples.size() ? samples[at] : 0.0;
      // A Hann window: 0 at the block's start and 1 at i = 512, fading the edges so that cutting
      // the sound into blocks smears the spectrum less.
      const double w = kWindow - (1 - kWindow) * std::cos(std::numbers::pi * 2 * i / kBlock);
      block_[size_t(i)] = w * s;
    }
    FFT::rfftInto(block_.data(), block_.size(), bins_);
    std::vector<double>& row = rows.emplace_back();
    row.reserve(bins_.size());
    for (size_t k = 0; k < bins_.size(); ++k) {
      // Scaled by one over the block length, so the result does not grow with it.
      const double im = bins_[k].imag * kScale, re = bins_[k].real * kScale;
      const double magnitude = std::sqrt(im * im + re * re);
      const double position = std::pow(10, pixie::PxMath::remapToRange(double(k), 0, 512, 0, topLog));
      const double power = magnitude * magnitude;
      if (traceBins) {
        const double t = double(start) / (44100.0 / double(skip));
        RT_TRACE(std::to_string(k));
        RT_TRACE(rt::floatToString(t) + ";" + rt::floatToString(position) + ";" + rt::floatToString(power));
      }
      if (position < kCutOff) row.push_back(power);
    }
  }
  if (pixie::PxG::keys && pixie::PxG::keys->justPressed && pixie::PxG::keys->justPressed->check(pixie::PxKey::C))
    RT_TRACE(std::to_string(rows.size()));
  return rows;
}

}  // namespace game

using game::VisShit;

RT_REFLECT(VisShit, "bravio.audio.visualize.VisShit") {
  // A script that clears setBuffer has the samples fetched again at the next call while the sound
  // plays.
  c.field("snd", &VisShit::snd)
      .field("setBuffer", &VisShit::setBuffer)
      .field("audioData", &VisShit::audioData)
      .field("sampleRate", &VisShit::sampleRate)
      .field("numSamples", &VisShit::numSamples)
      .method("checkAndSetBuffer", &VisShit::checkAndSetBuffer)
      .staticMethod("getCurAud", &VisShit::getCurAud)
      .method("funnyFFT", &VisShit::funnyFFT, {rt::Value(1)})
      .constructor<rt::Ref<pixie::PxSound>>({rt::Value()});
}
