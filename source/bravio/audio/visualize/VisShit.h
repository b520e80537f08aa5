// VisShit: the reading end of the audio visualiser, bound to one sound.
//
// Once the sound plays it takes the decoded PCM buffer behind the sound's
// channel (without copying it) with its sample rate, and keeps them: a later
// change of what the sound plays is not picked up. A streamed sound has no
// decoded buffer: its samples are read through a short window that a reader
// of its own decodes (StreamSamples), never the whole sound. `getCurAud` reads the levels
// at a position (0 outside the buffer); `funnyFFT` turns a list of samples
// into the powers of Hann-windowed 1024-value blocks, half overlapping.
#pragma once

#include <cstdint>
#include <vector>

#include "source/bravio/audio/visualize/AudioLevels.h"
#include "source/bravio/audio/visualize/SampleView.h"
#include "source/bravio/audio/visualize/dsp/Complex.h"
#include "pixie/sound/PxSound.h"

namespace game {

class PX_GAME_API VisShit : public rt::Object {
  RT_CLASS(VisShit, rt::Object)

 public:
  explicit VisShit(rt::Ref<pixie::PxSound> snd = nullptr);

  rt::Ref<pixie::PxSound> snd;
  bool setBuffer = false;
  rt::Ref<SampleView> audioData;
  int32_t sampleRate = 44100;
  int32_t numSamples = 0;

  void checkAndSetBuffer();
  // checkAndSetBuffer, then, once there is a buffer, the copies a sprite keeps of it.
  void shareBuffer(rt::Ref<SampleView>& data, int32_t& rate, bool& has, int32_t& values);

  struct Levels {
    double left, right, balanced;
  };
  // `right` is the value two places on: the next frame's left sample for
  // interleaved stereo at an even index.
  static Levels levelsAt(const SampleView* data, int64_t index) {
    if (!data) return Levels{0, 0, 0};
    const double left = data->value(index) / 32767.0;
    const double right = data->value(index + 2) / 32767.0;
    return Levels{left, right, (left + right) * 0.5};
  }
  static rt::Ref<AudioLevels> getCurAud(rt::Ref<SampleView> data, int32_t index);

  std::vector<std::vector<double>> funnyFFT(const std::vector<double>& samples, int32_t skip = 1);

 private:
  std::vector<double> block_;
  std::vector<Complex> bins_;
};

}  // namespace game
