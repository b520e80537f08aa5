// BeatTracking: the step, beat and section arithmetic that every beat-aware
// state and substate shares.
//
// Each frame the song clock (less the player's note offset) is turned
// through the tempo change in force into a step with its fraction; a beat is
// four steps; a section is round(4 × its beats) steps, 4 beats when the chart
// does not say. Going forward, every section boundary crossed gives one
// `sectionHit`; going back, the section is found again from the start of the
// chart. The templates work on any class with the counter fields and hooks.
//
// A section of zero or fewer beats counts as zero steps (it is crossed at
// once, with its own sectionHit); counters saturate instead of overflowing.
// Every boundary of the chart's own sections gives its hit; past the chart's
// end a frame gives at most kMaxHitsPastTheEnd more (a leap of the clock far
// beyond the chart, which a script can make, passes the rest without theirs
// instead of calling the hooks millions of times).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "runtime/Value.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"

namespace game {

class PX_GAME_API BeatTracking {
 public:
  BeatTracking() = delete;

  // The reader of the chart in play (null while none is loaded). It reads
  // the play state's chart slot from the program's start, whether or not a
  // play state was ever made (the chart editor opened from the hub holds a
  // chart too); it is defined with that slot, in objects/PlayStateLink.cpp.
  // Tests give readers of their own.
  static std::function<rt::Value()> songInPlay;
  static rt::Value song() { return songInPlay ? songInPlay() : rt::Value(); }

  // Steps of a section of this many beats.
  static int32_t sectionSteps(double beats) {
    const double steps = std::floor(4 * beats + 0.5);
    if (!(steps > 0)) return 0;
    return steps > kMaxSteps ? kMaxSteps : int32_t(steps);
  }
  // The floor of a step count, kept inside the counters' range (NaN gives 0).
  static int32_t floorSteps(double v) {
    if (!(v == v)) return 0;
    const double f = std::floor(v);
    if (f > kMaxSteps) return kMaxSteps;
    if (f < -kMaxSteps) return -kMaxSteps;
    return int32_t(f);
  }
  static int32_t addSteps(int32_t a, int32_t b) {
    const int64_t s = int64_t(a) + int64_t(b);
    return s > kMaxSteps ? kMaxSteps : s < -kMaxSteps ? -kMaxSteps : int32_t(s);
  }

  template <class T>
  static double beatsOnSection(const T& s) {
    const rt::Value chart = song();
    return chart.isNull() ? 4.0 : Conductor::getSectionBeats(chart, s.curSection);
  }

  template <class T>
  static void updateCurStep(T& s) {
    // The tempo change is chosen by the clock itself; the offset shifts the step only.
    const Conductor::Change c = Conductor::changeAtTime(Conductor::songPosition);
    const double offset = ClientPrefs::data ? ClientPrefs::data->noteOffset : 0;
    const double x = ((Conductor::songPosition - offset) - c.songTime) / c.stepCrochet;
    s.curDecStep = c.stepTime + x;
    s.curStep = addSteps(c.stepTime, floorSteps(x));
  }

  template <class T>
  static void updateBeat(T& s) {
    s.curBeat = s.curStep >= 0 ? s.curStep / 4 : -((-s.curStep + 3) / 4);
    s.curDecBeat = s.curDecStep / 4;
  }

  template <class T>
  static void updateSection(T& s) {
    if (s.stepsToDo < 1) s.stepsToDo = sectionSteps(s.getBeatsOnSection());
    const int64_t count = chartSections();
    for (int32_t past = 0; s.curStep >= s.stepsToDo;) {
      if (s.curSection + int64_t(1) >= count && ++past > kMaxHitsPastTheEnd) {
        skipSections(s);
        return;
      }
      ++s.curSection;
      s.stepsToDo = addSteps(s.stepsToDo, sectionSteps(s.getBeatsOnSection()));
      s.sectionHit();
    }
  }

  // A clock that leapt far past the chart's end: the sections left are
  // passed without their sectionHit, the chart's own one by one, those after
  // its end (4 beats each) at once.
  template <class T>
  static void skipSections(T& s) {
    const int64_t count = chartSections();
    while (s.curStep >= s.stepsToDo && s.curSection < count) {
      ++s.curSection;
      s.stepsToDo = addSteps(s.stepsToDo, sectionSteps(s.getBeatsOnSection()));
    }
    if (s.curStep < s.stepsToDo) return;
    const int32_t steps = sectionSteps(4);
    const int32_t n = (s.curStep - s.stepsToDo) / steps + 1;
    s.curSection = addSteps(s.curSection, n);
    s.stepsToDo = addSteps(s.stepsToDo, int32_t(std::min<int64_t>(int64_t(n) * steps, kMaxSteps)));
  }

  template <class T>
  static void rollbackSection(T& s) {
    if (s.curStep < 0) return;
    const int32_t last = s.curSection;
    s.curSection = 0;
    s.stepsToDo = 0;
    const rt::Value notes = song().get("notes");
    const size_t count = notes.isArray() ? notes.length() : 0;
    for (size_t i = 0; i < count; ++i) {
      if (notes.at(i).isNull()) continue;
      s.stepsToDo = addSteps(s.stepsToDo, sectionSteps(s.getBeatsOnSection()));
      if (s.stepsToDo > s.curStep) break;
      ++s.curSection;
    }
    if (s.curSection > last) s.sectionHit();
  }

  // One frame of tracking: step and beat, then `stepHit` for a new positive
  // step, then the sections.
  template <class T>
  static void frame(T& s) {
    const int32_t oldStep = s.curStep;
    s.updateCurStep();
    s.updateBeat();
    if (s.curStep == oldStep) return;
    if (s.curStep > 0) s.stepHit();
    if (song().isNull()) return;
    if (oldStep < s.curStep) s.updateSection();
    else s.rollbackSection();
  }

 private:
  // A billion steps: over a week of song time even at a step per millisecond.
  static constexpr int32_t kMaxSteps = 1'000'000'000;
  // Section hits past the chart's end one frame gives at most.
  static constexpr int32_t kMaxHitsPastTheEnd = 256;
  // Entries of the chart's section list.
  static int64_t chartSections() {
    const rt::Value notes = song().get("notes");
    return notes.isArray() ? int64_t(notes.length()) : 0;
  }
};

}  // namespace game
