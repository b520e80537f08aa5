/*
 * Bends a group of one-pixel sprites into a line that follows a sound, each sprite starting at the
 * point where the one before it ended. An update first redraws as the mode asks, from raw levels
 * or from a spectrum, then shows every wavOptimiz-th member, then updates the group. The drawing
 * methods share the buffer that checkAndSetBuffer copies from VisShit, and the waveform ones set
 * wavOptimiz themselves. The per-frame ones take their position from a playing sound, otherwise
 * from Conductor::songPosition.
 */
#include "source/bravio/audio/visualize/SpectogramSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "pixie/math/PxMath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"
#include "source/backend/Conductor.h"

namespace game {

using pixie::PxMath;

SpectogramSprite::SpectogramSprite(rt::Ref<pixie::PxSound> sound, int32_t colour, double height, int32_t lineCount)
    : pixie::PxTypedSpriteGroup(0, 0, 0) {
  vis = rt::make<VisShit>(std::move(sound));
  col = colour;
  daHeight = height;
  lengthOfShit = lineCount;
  // Last, as it reads the colour, height and line count set above.
  regenLineShit();
}

void SpectogramSprite::regenLineShit() {
  const int32_t lines = std::min(lengthOfShit, kMaxLines);
  if (lines < lengthOfShit)
    rt::ScriptAccount::tell("SpectogramSprite: " + std::to_string(lengthOfShit) + " line sprites are more than " +
                            std::to_string(kMaxLines) + ": " + std::to_string(kMaxLines) + " are made");
  for (int32_t i = 0; i < lines; ++i) {
    // Spaced by the count asked, not the count made, so a cut line keeps its spacing and ends
    // short: of 5000 asked, the last sprite sits at 4095/5000 of the height.
    auto line = rt::make<pixie::PxSprite>(100, double(i) / lengthOfShit * daHeight);
    line->makeGraphic(1, 1, col);
    line->active = false;
    line->ID = i;
    add(line);
  }
}

pixie::PxSprite* SpectogramSprite::member(size_t i) const {
  const auto& m = get_members();
  return i < m.size() && m[i] ? m[i]->as<pixie::PxSprite>() : nullptr;
}

void SpectogramSprite::update(double elapsed) {
  // Redrawing comes before the visibility pass because updateVisulizer changes wavOptimiz, which
  // that pass reads: at 8, IDs 0, 8, 16 and so on show.
  if (visType == VISTYPE::UPDATED) updateVisulizer();
  else if (visType == VISTYPE::FREQUENCIES) updateFFT();
  // 0 (or less) would divide by zero: every member then shows.
  const int32_t every = wavOptimiz < 1 ? 1 : wavOptimiz;
  forEach([every](pixie::PxBasic* b) {
    if (b) b->set_visible(b->ID % every == 0);
  });
  pixie::PxTypedSpriteGroup::update(elapsed);
}

void SpectogramSprite::checkAndSetBuffer() {
  if (vis) vis->shareBuffer(audioData, sampleRate, setBuffer, numSamples);
}

void SpectogramSprite::segment(pixie::PxSprite* m, Point& prev, Point p) {
  if (!m) return;
  m->set_x(prev.x);
  m->set_y(prev.y);
  // The sprite already stands at the old point, so the distance is measured from its own position.
  // From (100, 0) to (103, 4) it becomes 5 wide and turns about 53 degrees.
  prev = p;
  const double dx = p.x - m->x, dy = p.y - m->y;
  m->setGraphicSize(std::trunc(std::max(std::sqrt(dx * dx + dy * dy), 1.0)), 1);
  m->set_angle(std::atan2(dy, dx) * 180 / std::numbers::pi);
}

void SpectogramSprite::generateSection(double start, double duration) {
  checkAndSetBuffer();
  if (!setBuffer || !vis || !vis->snd) return;
  const int64_t count = int64_t(duration * sampleRate);
  const int64_t first = int64_t(PxMath::remapToRange(start, 0, vis->snd->get_length(), 0, numSamples));
  Point prev;
  const size_t m = get_members().size();
  for (size_t i = 0; i < m; ++i) {
    const int64_t index = int64_t(PxMath::remapToRange(double(i), 0, double(m), double(first), double(first + count)));
    const VisShit::Levels l = VisShit::levelsAt(audioData.get(), index);
    segment(member(i), prev, Point{l.balanced * 200 * 0.5 + 100 + x, double(i) / double(m) * daHeight + y});
  }
  // Every member shows once a section is drawn; in mode STATIC no later update changes this.
  wavOptimiz = 1;
}

void SpectogramSprite::updateVisulizer() {
  if (!vis || !vis->snd) return;
  checkAndSetBuffer();
  if (!setBuffer) return;
  pixie::PxSound* s = vis->snd.get();
  double pos = 0;
  if (s->get_playing()) {
    pos = s->get_time();
  } else if (curTime == Conductor::songPosition) {
    // Not playing and the position unmoved: the line is left as drawn, and a third of it shows
    // instead of an eighth.
    wavOptimiz = 3;
    return;
  } else {
    curTime = Conductor::songPosition;
    pos = curTime;
  }
  const int64_t first = int64_t(PxMath::remapToRange(pos, 0, s->get_length(), 0, numSamples));
  wavOptimiz = 8;
  Point prev;
  // Step k moves member k - 1 or so: past the members' end the steps would
  // only be skipped, so they are not run.
  const int64_t steps = std::min<int64_t>(lengthOfShit, int64_t(get_members().size()) + 2);
  for (int32_t k = 0; k < steps; ++k) {
    // Two values a step, which is one frame of a two-channel sound.
    const VisShit::Levels l = VisShit::levelsAt(audioData.get(), first + 2 * int64_t(k));
    // Squeezes lengthOfShit steps onto one index fewer: with 500, step 1 gives 0.998 and lands on
    // member 0 again, step 2 gives 1.996 and member 1.
    const double r = PxMath::remapToRange(double(first + k), double(first), double(first + lengthOfShit), 0,
                                          double(lengthOfShit - 1));
    const int64_t at = int64_t(r);
    // A line count raised past the members: the missing ones are skipped.
    pixie::PxSprite* m = at >= 0 ? member(size_t(at)) : nullptr;
    if (!m) continue;
    segment(m, prev, Point{l.balanced * 200 * 0.5 + 100 + x, double(at) / lengthOfShit * daHeight + y});
  }
}

void SpectogramSprite::updateFFT() {
  if (!vis || !vis->snd) return;
  checkAndSetBuffer();
  if (!doAnim) {
    ++frameCounter;
    // Counting from 0 this holds at once, so each call analyses; a counter set to -3 by a script
    // holds the spectrum back until the third call.
    if (frameCounter >= 0) {
      frameCounter = 0;
      doAnim = true;
    }
  }
  if (!setBuffer || !doAnim) return;
  doAnim = false;
  pixie::PxSound* s = vis->snd.get();
  const double pos = s->get_playing() ? s->get_time() : Conductor::songPosition;
  const int64_t first = int64_t(PxMath::remapToRange(pos, 0, s->get_length(), 0, numSamples));
  // Shorter than one 512-value hop, so funnyFFT returns a single row.
  fftSamples_.resize(306);
  for (int64_t k = 0; k < 306; ++k)
    fftSamples_[size_t(k)] = VisShit::levelsAt(audioData.get(), first + 2 * k).balanced;
  const std::vector<std::vector<double>> rows = vis->funnyFFT(fftSamples_);
  const double lastBin = rows.empty() ? -1 : double(rows[0].size()) - 1;
  Point prev;
  const size_t m = get_members().size();
  for (size_t i = 0; i < m; ++i) {
    // Members climb a logarithmic scale from 1 to just under 10000: of 500, member 250 gives 100,
    // a hundredth of the way to the last bin.
    const double f = std::pow(10, PxMath::remapToRange(double(i), 0, double(m), 0, 4));
    const int64_t bin = int64_t(PxMath::remapToRange(f, 0, 10000, 0, lastBin));
    if (pixie::PxSprite* sp = member(i)) {
      sp->set_x(prev.x);
      sp->set_y(prev.y);
    }
    double total = 0;
    for (const auto& row : rows) total += bin >= 0 && size_t(bin) < row.size() ? row[size_t(bin)] : 0.0;
    const double a = rows.empty() ? 0 : total / double(rows.size());
    // An average power of 0.0000001 becomes 1, which puts the point 100 pixels beyond the resting
    // x + 100.
    const double v = PxMath::remapToRange(a, 0, 0.000005, 0, 50);
    prev = Point{v * 200 * 0.5 + 100 + x, double(i) / double(m) * daHeight + y};
  }
}

}  // namespace game

using game::SpectogramSprite;

RT_REFLECT(SpectogramSprite, "bravio.audio.visualize.SpectogramSprite") {
  using V = rt::Value;
  // Writing lengthOfShit changes the waveform's spacing at its next redraw, but sprites are added
  // only by regenLineShit.
  c.field("sampleRate", &SpectogramSprite::sampleRate)
      .field("lengthOfShit", &SpectogramSprite::lengthOfShit)
      .field("visType", &SpectogramSprite::visType)
      .field("col", &SpectogramSprite::col)
      .field("daHeight", &SpectogramSprite::daHeight)
      .field("vis", &SpectogramSprite::vis)
      .field("setBuffer", &SpectogramSprite::setBuffer)
      .field("audioData", &SpectogramSprite::audioData)
      .field("numSamples", &SpectogramSprite::numSamples)
      .field("wavOptimiz", &SpectogramSprite::wavOptimiz)
      .field("doAnim", &SpectogramSprite::doAnim)
      .field("frameCounter", &SpectogramSprite::frameCounter)
      .field("curTime", &SpectogramSprite::curTime)
      .method("regenLineShit", &SpectogramSprite::regenLineShit)
      .method("update", &SpectogramSprite::update)
      .method("checkAndSetBuffer", &SpectogramSprite::checkAndSetBuffer)
      .method("generateSection", &SpectogramSprite::generateSection, {V(0.0), V(1.0)})
      .method("updateVisulizer", &SpectogramSprite::updateVisulizer)
      .method("updateFFT", &SpectogramSprite::updateFFT)
      .constructor<rt::Ref<pixie::PxSound>, int32_t, double, int32_t>(
          {V(), V(int32_t(0xFFFFFFFF)), V(720.0), V(500)});
}
