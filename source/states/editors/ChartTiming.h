// ChartTiming: the chart editor's section clock. A chart stores no section
// times, only each section's length in beats and its tempo changes; these
// turn them into song time. A section that asks for a tempo change without
// a usable tempo (missing, not finite, below 1) keeps the tempo in force, as
// the song clock's tempo map does, so no start time becomes infinite.
#pragma once

#include <cstdint>

#include "runtime/Value.h"

namespace game {

struct PX_GAME_API ChartTiming {
  // "sectionBeats" of section `index` of the chart; 4 when the section or
  // its number is missing.
  static double sectionBeats(const rt::Value& song, int32_t index);
  // The chart's starting tempo; 100 when it has no usable one.
  static double songTempo(const rt::Value& song);
  // The tempo a section plays at, given the tempo in force before it.
  static double tempoOf(const rt::Value& section, double inForce);
  // The tempo in force during section `index` (all earlier changes and its own).
  static double tempoAt(const rt::Value& song, int32_t index);
  // Song time in ms at which section `index` starts; 0 at or before section 0.
  static double sectionStartTime(const rt::Value& song, int32_t index);
  // The section whose span [start, next start) holds the time; -1 before the
  // first or at and past the end of the last.
  static int32_t sectionAtTime(const rt::Value& song, double time);
  // The step the music time is in: counted from the last tempo change that
  // lies strictly before the time, with the given step length.
  static int32_t stepAt(double musicTime, double stepCrochet, double add = 0);
  // That step, and the step with its fraction as the beat counter counts it
  // (from the change at or before the time, with that change's own step
  // length; the chart's own tempo before its first change), which the
  // snapped seeking rounds from.
  struct Step {
    int32_t step;
    double decimal;
  };
  static Step stepsAt(const rt::Value& song, double musicTime, double stepCrochet, double add = 0);
  // The song time in ms of a beat, following the tempo changes as
  // Conductor.beatToSeconds does, with the chart's own tempo before the first.
  static double timeOfBeat(const rt::Value& song, double beat);
  // How many sections the start-time and section lookups have walked over
  // since the program started: each lookup walks from section 0, so this is
  // what they cost.
  static uint64_t sectionsWalked();

 private:
  template <class Visit>
  static double walkSections(const rt::Value& song, int32_t limit, Visit visit);
  static uint64_t walked_;
};

}  // namespace game
