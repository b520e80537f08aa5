#include "source/states/editors/ChartTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/FiniteNumber.h"
#include "source/backend/Conductor.h"

namespace game {

namespace {

bool usable(const rt::Value& tempo) {
  if (!tempo.isNumber()) return false;
  const double t = tempo.toFloat();
  return std::isfinite(t) && t >= 1;
}

rt::Value sectionAt(const rt::Value& song, int32_t index) {
  rt::Value notes = song.get("notes");
  if (!notes.isArray() || index < 0 || size_t(index) >= notes.length()) return {};
  return notes.at(size_t(index));
}

}  // namespace

double ChartTiming::sectionBeats(const rt::Value& song, int32_t index) {
  rt::Value beats = sectionAt(song, index).get("sectionBeats");
  if (!beats.isNumber()) return 4;
  const double b = beats.toFloat();
  return std::isfinite(b) ? b : 4;
}

double ChartTiming::songTempo(const rt::Value& song) { return Conductor::songTempo(song); }

double ChartTiming::tempoOf(const rt::Value& section, double inForce) {
  if (!section.get("changeBPM").toBool()) return inForce;
  rt::Value bpm = section.get("bpm");
  return usable(bpm) ? bpm.toFloat() : inForce;
}

double ChartTiming::tempoAt(const rt::Value& song, int32_t index) {
  double tempo = songTempo(song);
  rt::Value notes = song.get("notes");
  const size_t count = notes.isArray() ? notes.length() : 0;
  for (int32_t i = 0; i <= index && size_t(i) < count; ++i) tempo = tempoOf(notes.at(size_t(i)), tempo);
  return tempo;
}

uint64_t ChartTiming::walked_ = 0;

uint64_t ChartTiming::sectionsWalked() { return walked_; }

// Walks the sections from the start: `visit(index, start, length)` for each
// until it returns true or `limit` sections are passed; the start after the last visited.
template <class Visit>
double ChartTiming::walkSections(const rt::Value& song, int32_t limit, Visit visit) {
  double tempo = ChartTiming::songTempo(song), position = 0;
  rt::Value notes = song.get("notes");
  const size_t count = notes.isArray() ? notes.length() : 0;
  for (int32_t i = 0; i < limit && size_t(i) < count; ++i) {
    ++walked_;
    rt::Value section = notes.at(size_t(i));
    tempo = ChartTiming::tempoOf(section, tempo);
    rt::Value beats = section.get("sectionBeats");
    const double b = rt::finiteOr(beats, 4);
    // A section of fewer than no beats lasts none, as the song's clock counts it.
    const double length = std::max(b, 0.0) * (60000 / tempo);
    if (visit(i, position, length)) break;
    position += length;
  }
  return position;
}

double ChartTiming::sectionStartTime(const rt::Value& song, int32_t index) {
  return walkSections(song, index, [](int32_t, double, double) { return false; });
}

int32_t ChartTiming::sectionAtTime(const rt::Value& song, double time) {
  int32_t found = -1;
  walkSections(song, std::numeric_limits<int32_t>::max(), [&](int32_t i, double start, double length) {
    if (start <= time && time < start + length) found = i;
    return found >= 0;
  });
  return found;
}

namespace {

constexpr double kStepLimit = 1e9;

// A step count kept finite and inside the counters' range (0 when it is not a number).
double heldSteps(double steps) {
  if (!std::isfinite(steps)) return steps != steps ? 0 : steps < 0 ? -kStepLimit : kStepLimit;
  return steps < -kStepLimit ? -kStepLimit : steps > kStepLimit ? kStepLimit : steps;
}

// Steps from `from` to `to` at `stepCrochet` ms a step; 0 when the step length is unusable.
double stepsBetween(double from, double to, double stepCrochet) {
  if (!(stepCrochet > 0)) return 0;
  const double steps = (to - from) / stepCrochet;
  return std::isfinite(steps) ? heldSteps(steps) : 0;
}

// Before its first tempo change the chart runs at its own tempo from step 0,
// whatever tempo the grid has set for the section it shows.
Conductor::Change chartStart(const rt::Value& song) {
  const double tempo = ChartTiming::songTempo(song);
  return {0, 0, tempo, Conductor::calculateCrochet(tempo) / 4};
}

}  // namespace

ChartTiming::Step ChartTiming::stepsAt(const rt::Value& song, double musicTime, double stepCrochet, double add) {
  // The whole step: from the change strictly before the time (changeAtTime
  // takes one at or before it), at the clock's current step length.
  const Conductor::Change last =
      Conductor::changeAtTime(std::nextafter(musicTime, -std::numeric_limits<double>::infinity()));
  const int32_t whole = last.stepTime + int32_t(std::floor(stepsBetween(last.songTime, musicTime + add, stepCrochet)));
  // The fraction the snapped seeking rounds from is the beat counter's: the
  // change at or before the time with its own step length. At a change's own
  // time the old tempo's origin and the new step length would otherwise meet,
  // and the beat there would leap by the ratio of the tempos.
  const Conductor::Change inForce = Conductor::changeAtTime(musicTime, chartStart(song));
  const double steps = stepsBetween(inForce.songTime, musicTime + add, inForce.stepCrochet);
  return {whole, heldSteps(inForce.stepTime + steps)};
}

double ChartTiming::timeOfBeat(const rt::Value& song, double beat) {
  const double step = beat * 4;
  return Conductor::changeAtStep(step, chartStart(song)).timeOf(step);
}

int32_t ChartTiming::stepAt(double musicTime, double stepCrochet, double add) {
  return stepsAt(rt::Value(), musicTime, stepCrochet, add).step;
}

}  // namespace game
