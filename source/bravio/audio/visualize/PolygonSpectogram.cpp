/*
 * Draws a slice of a sound's samples as a ribbon of quads that wavers in x while it runs down y.
 * In mode UPDATED each update goes through realtimeVis, which calls generateSection once the
 * sound's time has moved; scripts may also call generateSection themselves. That method takes the
 * shared buffer from VisShit, clears the mesh and reads one level a row. Positions in the sound
 * are in milliseconds, durations in seconds.
 */
#include "source/bravio/audio/visualize/PolygonSpectogram.h"

#include <cmath>
#include <string>

#include "pixie/math/PxMath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/sys/ScriptAccount.h"

namespace game {

using pixie::PxMath;

PolygonSpectogram::PolygonSpectogram(rt::Ref<pixie::PxSound> sound, int32_t colour, double height, double det)
    : MeshRender(0, 0, colour) {
  if (sound) setSound(std::move(sound));
  daHeight = height;
  detail = det;
}

// A new VisShit holds no buffer yet, so a later checkAndSetBuffer fetches the samples afresh from
// the new sound.
void PolygonSpectogram::setSound(rt::Ref<pixie::PxSound> sound) { vis = rt::make<VisShit>(std::move(sound)); }

void PolygonSpectogram::checkAndSetBuffer() {
  if (vis) vis->shareBuffer(audioData, sampleRate, setBuffer, numSamples);
}

void PolygonSpectogram::generateSection(double start, double duration) {
  checkAndSetBuffer();
  // The fields are open to scripts: a buffer or sound taken away draws nothing.
  if (!setBuffer || !vis || !vis->snd || !audioData) return;
  clear();
  if (start <= 0) start = 0;
  int64_t count = int64_t(duration * sampleRate);
  // The mesh is already cleared, so a duration of 0 leaves it empty.
  if (count == 0) return;
  const double first = std::trunc(PxMath::remapToRange(start, 0, vis->snd->get_length(), 0, numSamples));
  // Not a number (a sound of no length) or out of range: nothing to draw.
  if (!(first >= 0 && first < numSamples)) return;
  const int64_t at = int64_t(first);
  // A negative duration, or one running past the end, takes what is left: at 900 of 1000 values, a
  // count of 200 becomes 100.
  if (count < 1 || at + count > numSamples) count = numSamples - at;
  double prevX = 0, prevY = 0;
  const int32_t rows = rowCount();
  if (!prevAudioData) prevAudioData = rt::make<SampleView>();
  // Reused in place: a sub-view over the same storage, no bytes copied.
  prevAudioData->viewPart(*audioData, at, count);
  const SampleView* data = audioData.get();
  for (int32_t i = 0; i < rows; ++i) {
    // The index counts from the start of the whole sound, not of the slice: with 720 rows over
    // 8820 values, row 1 reads value at + 12.
    const int64_t index = int64_t(PxMath::remapToRange(i, 0, rows, double(at), double(at + count)));
    const VisShit::Levels levels = VisShit::levelsAt(data, index);
    const double px = levels.balanced * waveAmplitude;
    const double py = double(i) / rows * daHeight;
    build_quad(prevX, prevY, prevX + thickness, prevY, px, py, px + thickness, py + thickness);
    prevX = px;
    prevY = py;
  }
}

// Compared as a double before the cast, so a huge product cannot overflow the integer. A detail of
// 30 at height 720 asks for 21600 rows and gets 16384, which still span the full height.
int32_t PolygonSpectogram::rowCount() {
  const double asked = std::trunc(detail * daHeight);
  if (!(asked > 0)) return 0;  // none, or not a number
  if (asked <= kMaxRows) return int32_t(asked);
  if (asked != toldRows_) {
    toldRows_ = asked;
    rt::ScriptAccount::tell("PolygonSpectogram: " + rt::number::toString(asked) +
                            " rows (detail x daHeight) are more than " + std::to_string(kMaxRows) + ": " +
                            std::to_string(kMaxRows) + " are built");
  }
  return kMaxRows;
}

void PolygonSpectogram::realtimeVis() {
  if (!vis || !vis->snd) return;
  pixie::PxSound* s = vis->snd.get();
  if (curTime == s->get_time()) return;
  // Stored before the length check; near the end the last ribbon simply stays. With a length of
  // 60000 and 0.2 seconds shown, rebuilding stops from 59800 on.
  curTime = s->get_time();
  if (s->get_length() - s->get_time() > realtimeVisLenght * 1000)
    generateSection(s->get_time() + realtimeStartOffset, realtimeVisLenght);
}

void PolygonSpectogram::update(double elapsed) {
  MeshRender::update(elapsed);
  if (visType == VISTYPE::UPDATED) realtimeVis();
}

}  // namespace game

using game::PolygonSpectogram;

RT_REFLECT(PolygonSpectogram, "bravio.audio.visualize.PolygonSpectogram") {
  using V = rt::Value;
  // The defaults below repeat those in the header and must change with them.
  c.field("sampleRate", &PolygonSpectogram::sampleRate)
      .field("vis", &PolygonSpectogram::vis)
      .field("visType", &PolygonSpectogram::visType)
      .field("daHeight", &PolygonSpectogram::daHeight)
      .field("realtimeVisLenght", &PolygonSpectogram::realtimeVisLenght)
      .field("realtimeStartOffset", &PolygonSpectogram::realtimeStartOffset)
      .field("numSamples", &PolygonSpectogram::numSamples)
      .field("setBuffer", &PolygonSpectogram::setBuffer)
      .field("audioData", &PolygonSpectogram::audioData)
      .field("detail", &PolygonSpectogram::detail)
      .field("thickness", &PolygonSpectogram::thickness)
      .field("waveAmplitude", &PolygonSpectogram::waveAmplitude)
      .field("prevAudioData", &PolygonSpectogram::prevAudioData)
      .field("curTime", &PolygonSpectogram::curTime)
      .method("setSound", &PolygonSpectogram::setSound)
      .method("checkAndSetBuffer", &PolygonSpectogram::checkAndSetBuffer)
      .method("generateSection", &PolygonSpectogram::generateSection, {V(0.0), V(1.0)})
      .method("realtimeVis", &PolygonSpectogram::realtimeVis)
      .method("update", &PolygonSpectogram::update)
      .constructor<rt::Ref<pixie::PxSound>, int32_t, double, double>(
          {V(), V(int32_t(0xFFFFFFFF)), V(720.0), V(1.0)});
}
