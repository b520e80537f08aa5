// ChartLimits: the bounds a chart's numbers are held to before a song plays.
//
// A chart is outside input: a tempo of 1e308 would make the beat tracker
// cross millions of sections a frame, a scroll speed near zero or a time of
// 1e300 says nothing playable. Tempi (the song's and every section's) and the
// scroll speed are clamped into their range with a message in the log;
// what a chart may ask of note generation (notes, sustain pieces, times) is
// bounded by ChartNotes with these constants.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/Value.h"

namespace game {

class PX_GAME_API ChartLimits {
 public:
  ChartLimits() = delete;

  static constexpr double kMinBpm = 1;
  static constexpr double kMaxBpm = 1000;
  static constexpr double kMinSpeed = 0.1;
  static constexpr double kMaxSpeed = 100;
  // A note or event time beyond a day either side (ms) is no time of a song.
  static constexpr double kMaxTime = 86'400'000;
  // Notes one chart may make, sustain pieces included.
  static size_t maxNotes;

  // A usable tempo (positive, finite) held to kMinBpm..kMaxBpm, with a message
  // naming `where` when it was moved; anything else is returned as it is.
  static double tempo(double bpm, std::string_view where);
  // The chart's tempi and scroll speed, clamped in place.
  static void apply(const rt::Value& chart);
  // The notes past maxNotes (in section order) taken out of the chart's
  // sections, with a message: the editors hold a chart to what play takes.
  // How many were taken out.
  static size_t capNotes(const rt::Value& chart);
};

}  // namespace game
