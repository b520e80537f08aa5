// ChartWaveform: the waveform of one of the song's tracks drawn behind the
// eight lanes of the current section, one bar per pixel row of the grid,
// centred between the two sides. Which track, if any, is kept in three save
// keys ("chart_waveformInst", "chart_waveformVoices",
// "chart_waveformOppVoices"; the player vocals win over the opponent's,
// which win over the instrumental).
//
// The samples are the track's decoded 16-bit PCM, read in place. A track
// long enough to be streamed has no decoded samples: its file is decoded
// once while a waveform of it is wanted, and let go when none is. Every read
// stays inside the data, the scan ends with the section, and a section whose
// rows would hold less than one sample frame each draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Object.h"

namespace keel {
class AudioBuffer;
}
namespace pixie {
class PxSound;
class PxUI;
class PxUICheckBox;
}  // namespace pixie

namespace game {

class ChartingState;

// Per pixel row: [[left minimum, left maximum], [right minimum, right maximum]],
// minima as magnitudes.
using WavData = std::vector<std::vector<std::vector<double>>>;

class PX_GAME_API ChartWaveform {
 public:
  static constexpr const char* INST_KEY = "chart_waveformInst";
  static constexpr const char* VOICES_KEY = "chart_waveformVoices";
  static constexpr const char* OPP_VOICES_KEY = "chart_waveformOppVoices";
  static constexpr uint32_t DRAW_COLOR = 0xFF0000FF;
  static constexpr uint32_t CLEAR_COLOR = 0x00FFFFFF;

  // Interleaved little-endian 16-bit samples as a buffer holds them.
  struct Pcm {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
  };

  // Out of line: the widgets' classes are complete only there.
  explicit ChartWaveform(ChartingState& editor);
  ~ChartWaveform();

  // Clears the drawing and, when a waveform is wanted, draws it for the current section.
  void updateWaveform();
  static bool anyWanted();

  // The per-row extremes of the samples from `time` to `endTime` (ms), in `steps`
  // rows (1280 when not given), added into `array` when one is given.
  static WavData waveformData(const Pcm& pcm, double time, double endTime, double multiply = 1,
                              WavData* array = nullptr, std::optional<int32_t> steps = std::nullopt);
  static WavData emptyData();

  // The decoded samples of a sound, or an empty view (no sound, no buffer, no data).
  Pcm samplesOf(pixie::PxSound* sound);

 private:
  ChartingState& ed;
  // A streamed track's file decoded for the waveform, and which file it was.
  rt::Ref<keel::AudioBuffer> decoded_;
  std::string decodedFrom_;
};

}  // namespace game
