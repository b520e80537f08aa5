// Conductor: the one song clock. Class-level state only: the current tempo,
// the lengths of a beat and a step, the song position in milliseconds and the
// tempo changes of the loaded chart, with the conversions between song time,
// steps and beats and the judgement of a hit's timing error.
//
// A beat is a quarter note, a step a quarter of a beat, all times are
// floating-point milliseconds. The change map never holds the chart's starting
// tempo: before its first entry the current `bpm` applies.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Value.h"
#include "source/backend/Rating.h"

namespace game {

class PX_GAME_API Conductor {
  RT_STATIC_CLASS(Conductor)

 public:
  Conductor() = delete;

  static double get_bpm() { return bpm_; }
  // Sets the beat and step lengths of the tempo, then the tempo.
  static double set_bpm(double value);
  static double crochet;
  static double stepCrochet;
  static double songPosition;
  static double offset;
  static double safeZoneOffset;
  // BPMChange objects in chart order; scripts may also put records with the same four fields in.
  static rt::Ref<rt::Array> bpmChangeMap;

  // The change in force at a point, read without making an object (the frame
  // loop's form of getBPMFromSeconds / getBPMFromStep).
  struct Change {
    int32_t stepTime = 0;
    double songTime = 0;
    double bpm = 0;
    double stepCrochet = 0;
    // The fractional step of a song time, and the song time of a step, in this change.
    double stepOf(double time) const { return stepTime + (time - songTime) / stepCrochet; }
    double timeOf(double step) const { return songTime + ((step - stepTime) / (bpm / 60)) * 0.25 * 1000; }
  };
  static Change changeAtTime(double time);
  static Change changeAtStep(double step);
  // The same with `before` in force ahead of the first change, for a clock
  // whose class-level tempo is not the chart's starting one (the chart
  // editor sets it to the tempo of the section it shows).
  static Change changeAtTime(double time, const Change& before);
  static Change changeAtStep(double step, const Change& before);

  static double calculateCrochet(double bpm);
  // The entry of the map in force at a song time in ms (despite the name), or
  // a new record of the current tempo at step 0 and time 0.
  static rt::Value getBPMFromSeconds(double time);
  static rt::Value getBPMFromStep(double step);
  static double getCrotchetAtTime(double time);
  // The song time in ms of a beat.
  static double beatToSeconds(double beat);
  static double getStep(double time);
  // Only the elapsed milliseconds are floored, so the result can keep a fraction.
  static double getStepRounded(double time);
  static double getBeat(double time);
  static int32_t getBeatRounded(double time);
  // The "sectionBeats" of a chart's section; 4 when the section or the key is missing.
  static double getSectionBeats(const rt::Value& song, int32_t section);
  // The tempo a chart starts at: its "bpm" when that is a finite number of
  // at least 1, else 100 (a chart without a usable tempo plays at 100).
  static double songTempo(const rt::Value& song);
  // The map starts from songTempo, the tempo the song's clock is set to.
  static void mapBPMChanges(const rt::Value& song);
  // The first rating but the last whose window holds the error, else the last
  // one (the catch-all); null for an empty list.
  static rt::Ref<Rating> judgeNote(const std::vector<rt::Ref<Rating>>& ratings, double error = 0);
  // The same over a script's list: an entry that is no rating has no window.
  static rt::Ref<Rating> judgeNote(const rt::Array* ratings, double error = 0);

 private:
  static double bpm_;
};

}  // namespace game
