#include "source/states/editors/ChartWaveform.h"

#include <algorithm>
#include <cmath>

#include "keel/audio/AudioBuffer.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/sound/PxSound.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/util/PxSave.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Rectangle.h"
#include "prism/media/Sound.h"
#include "runtime/Bytes.h"
#include "runtime/Function.h"
#include "runtime/sys/Log.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartingState.h"

namespace game {

ChartWaveform::ChartWaveform(ChartingState& editor) : ed(editor) {}
ChartWaveform::~ChartWaveform() = default;

using pixie::PxG;

namespace {

bool wanted(const char* key) { return PxG::save && PxG::save->data && PxG::save->data->get(key).toBool(); }

// One 16-bit word of the data as a sample between about -0.5 and 0.5.
double sampleAt(const ChartWaveform::Pcm& pcm, size_t offset) {
  double v = double(uint32_t(pcm.data[offset]) | uint32_t(pcm.data[offset + 1]) << 8);
  if (v > 32767.5) v -= 65535;
  return v / 65535;
}

// Adds a row's value into a list: a new element past its end, else into the element.
void put(std::vector<double>& list, size_t row, double value) {
  if (row > list.size()) list.push_back(value);
  else list[row - 1] += value;
}

}  // namespace

WavData ChartWaveform::emptyData() { return {{{0}, {0}}, {{0}, {0}}}; }

bool ChartWaveform::anyWanted() { return wanted(INST_KEY) || wanted(VOICES_KEY) || wanted(OPP_VOICES_KEY); }

WavData ChartWaveform::waveformData(const Pcm& pcm, double time, double endTime, double multiply, WavData* array,
                                    std::optional<int32_t> steps) {
  if (!pcm.data || pcm.size == 0) return emptyData();
  WavData own;
  WavData& out = array ? *array : (own = emptyData());
  if (out.size() < 2) out.resize(2);
  for (auto& side : out)
    if (side.size() < 2) side.resize(2);

  const double khz = pcm.sampleRate / 1000.0;
  const int32_t rows = steps.value_or(1280);
  const double samples = (endTime - time) * khz;
  // Times so far off that no frame index can hold them read nothing.
  if (pcm.channels < 1 || !(khz > 0) || rows < 1 || !(std::abs(time * khz) < 1e15) || !(std::abs(samples) < 1e15))
    return out;
  const double perRow = samples / rows;
  // A row of less than one frame would never end: nothing is drawn.
  if (!(perRow >= 1)) return out;
  const int64_t rowSize = int64_t(perRow);
  const size_t channels = size_t(pcm.channels);
  const size_t frames = pcm.size / (channels * 2);
  int64_t index = int64_t(time * khz);
  // The scan ends with the section, or where the data's length in bytes
  // would end it; past the last frame it reads silence, so the row the audio
  // ends in is still closed and drawn.
  const int64_t end = std::min<int64_t>(int64_t(std::ceil(time * khz + samples)), int64_t(pcm.size) - 1);

  size_t row = 0;
  double lmin = 0, lmax = 0, rmin = 0, rmax = 0;
  for (; index < end; ++index) {
    if (index >= 0 && index < int64_t(frames)) {
      const size_t offset = size_t(index) * channels * 2;
      const double l = sampleAt(pcm, offset);
      if (l > 0) lmax = std::max(lmax, l);
      if (l < 0) lmin = std::min(lmin, l);
      if (channels >= 2) {
        const double r = sampleAt(pcm, offset + 2);
        if (r > 0) rmax = std::max(rmax, r);
        if (r < 0) rmin = std::min(rmin, r);
      }
    }
    if (index % rowSize == 0) {
      ++row;
      const double ln = std::abs(lmin) * multiply, lx = lmax * multiply;
      const bool stereo = channels >= 2;
      put(out[0][0], row, ln);
      put(out[0][1], row, lx);
      put(out[1][0], row, stereo ? std::abs(rmin) * multiply : ln);
      put(out[1][1], row, stereo ? rmax * multiply : lx);
      lmin = lmax = rmin = rmax = 0;
    }
    if (row > size_t(rows)) break;
  }
  return out;
}

ChartWaveform::Pcm ChartWaveform::samplesOf(pixie::PxSound* sound) {
  Pcm pcm;
  prism::Sound* s = sound ? sound->_sound.get() : nullptr;
  if (!s) return pcm;
  keel::AudioBuffer* buffer = s->__buffer.get();
  if (!buffer && !s->url.empty()) {
    // A streamed track: its file decoded once, kept while its waveform is shown.
    if (decodedFrom_ != s->url) {
      decoded_ = keel::AudioBuffer::fromFile(s->url);
      decodedFrom_ = s->url;
      if (!decoded_) RT_TRACE("No waveform: " + s->url + " could not be decoded");
    }
    buffer = decoded_.get();
  }
  if (!buffer) return pcm;
  rt::Ref<rt::Bytes> data = buffer->samples();
  if (!data) return pcm;
  pcm.data = data->data.data();
  pcm.size = data->size();
  pcm.sampleRate = buffer->sampleRate;
  pcm.channels = buffer->channels;
  return pcm;
}

void ChartWaveform::updateWaveform() {
  pixie::PxSprite* sprite = ed.waveformSprite.get();
  if (!sprite || !ed.gridBG) return;
  const int32_t gSize = ChartingState::GRID_SIZE * 8, hSize = gSize / 2;
  const bool want = anyWanted();
  // The bitmap follows the grid's height also when the grid changed while
  // no waveform was shown: one drawn then has a row for every grid row, not
  // only for those of the grid it was last made for.
  if (ed.waveformPrinted || want) {
    const int32_t height = int32_t(std::trunc(ed.gridBG->get_height()));
    if (height != ed.lastWaveformHeight && sprite->get_pixels() && height > 0) {
      // A bitmap of its own: the shared graphic of a plain rectangle must stay
      // untouched. A grid higher than a bitmap can be (a long section at a
      // close zoom) gets the most rows a bitmap holds, stretched over it.
      const int32_t rows = std::min(height, prism::BitmapData::kMaxSide);
      sprite->makeGraphic(gSize, rows, int32_t(CLEAR_COLOR), true);
      sprite->scale->set(1, double(height) / rows);
      sprite->updateHitbox();
      ed.lastWaveformHeight = height;
    }
  }
  if (ed.waveformPrinted && ed.lastWaveformHeight > 0)
    if (rt::Ref<prism::BitmapData> pixels = sprite->get_pixels()) {
      const prism::Rectangle all(0, 0, gSize, ed.lastWaveformHeight);
      pixels->fillRect(&all, CLEAR_COLOR);
    }
  ed.waveformPrinted = false;

  if (!want) {
    decoded_ = nullptr;
    decodedFrom_.clear();
    return;
  }
  ed.wavData = {{{}, {}}, {{}, {}}};
  const double steps = std::floor(ed.getSectionBeats() * 4 + 0.5);
  const double st = ed.sectionStartTime();
  const double et = st + Conductor::stepCrochet * steps;
  pixie::PxSound* source = ed.music();
  if (wanted(VOICES_KEY)) source = ed.vocals.get();
  else if (wanted(OPP_VOICES_KEY)) source = ed.opponentVocals.get();
  rt::Ref<prism::BitmapData> pixels = ed.lastWaveformHeight > 0 ? sprite->get_pixels() : nullptr;
  // A row of the waveform for each row of its bitmap.
  const int32_t rows = pixels ? pixels->get_height() : int32_t(std::trunc(ed.gridBG->get_height()));
  const Pcm pcm = samplesOf(source);
  if (pcm.data) waveformData(pcm, st, et, 1, &ed.wavData, rows);

  if (pixels) {
    size_t length = 0;
    for (const auto& side : ed.wavData)
      for (const auto& list : side) length = std::max(length, list.size());
    length = std::min(length, size_t(rows));
    const double scale = gSize / 1.12;
    auto value = [&](int side, int which, size_t i) {
      const std::vector<double>& list = ed.wavData[size_t(side)][size_t(which)];
      const double v = i < list.size() ? list[i] * scale : 0;
      return std::clamp(v, double(-hSize), double(hSize)) / 2;
    };
    for (size_t i = 0; i < length; ++i) {
      const double lmin = value(0, 0, i), lmax = value(0, 1, i), rmin = value(1, 0, i), rmax = value(1, 1, i);
      const prism::Rectangle bar(hSize - (lmin + rmin), double(i), (lmin + rmin) + (lmax + rmax), 1);
      pixels->fillRect(&bar, DRAW_COLOR);
    }
  }
  ed.waveformPrinted = true;
}

}  // namespace game
