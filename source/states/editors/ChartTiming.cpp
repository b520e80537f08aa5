#include "source/states/editors/ChartTiming.h"

#include <cmath>
#include <limits>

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

double ChartTiming::songTempo(const rt::Value& song) {
  rt::Value bpm = song.get("bpm");
  return usable(bpm) ? bpm.toFloat() : 100;
}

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

namespace {

// Walks the sections from the start: `visit(index, start, length)` for each
// until it returns true or `limit` sections are passed; the start after the last visited.
template <class Visit>
double walkSections(const rt::Value& song, int32_t limit, Visit visit) {
  double tempo = ChartTiming::songTempo(song), position = 0;
  rt::Value notes = song.get("notes");
  const size_t count = notes.isArray() ? notes.length() : 0;
  for (int32_t i = 0; i < limit && size_t(i) < count; ++i) {
    rt::Value section = notes.at(size_t(i));
    tempo = ChartTiming::tempoOf(section, tempo);
    rt::Value beats = section.get("sectionBeats");
    const double b = beats.isNumber() && std::isfinite(beats.toFloat()) ? beats.toFloat() : 4;
    const double length = b * (60000 / tempo);
    if (visit(i, position, length)) break;
    position += length;
  }
  return position;
}

}  // namespace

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

// The tempo change the step count starts from, and the steps since it (with
// their fraction; 0 when the step length or the time is unusable).
struct StepsSince {
  int32_t base;
  double steps;
};

StepsSince stepsSince(double musicTime, double stepCrochet, double add) {
  // changeAtTime takes a change at or before the time; one strictly before is wanted.
  const Conductor::Change last =
      Conductor::changeAtTime(std::nextafter(musicTime, -std::numeric_limits<double>::infinity()));
  // With no change before the time this is step 0 at time 0.
  if (!(stepCrochet > 0)) return {last.stepTime, 0};
  const double steps = (musicTime - last.songTime + add) / stepCrochet;
  if (!std::isfinite(steps)) return {last.stepTime, 0};
  constexpr double limit = 1e9;
  return {last.stepTime, steps < -limit ? -limit : steps > limit ? limit : steps};
}

}  // namespace

ChartTiming::Step ChartTiming::stepsAt(double musicTime, double stepCrochet, double add) {
  const StepsSince s = stepsSince(musicTime, stepCrochet, add);
  return {s.base + int32_t(std::floor(s.steps)), s.base + s.steps};
}

int32_t ChartTiming::stepAt(double musicTime, double stepCrochet, double add) {
  return stepsAt(musicTime, stepCrochet, add).step;
}

}  // namespace game
