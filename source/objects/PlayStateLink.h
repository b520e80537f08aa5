// PlayStateLink: what the gameplay sprites read of the song in play — the
// chart, the stage's look, the pixel zoom, the strum-line positions and the
// running play state's scroll speed and playback rate (through PlayHost).
//
// The play state owns these values; it keeps them here (its class-level
// `SONG`, `stageUI`, `daPixelZoom`, `STRUM_X`, `STRUM_X_MIDDLESCROLL` are
// these), so that notes, receptors, splashes and characters
// made by the chart editor, the options screens or a test read the same
// values without a play state. Not reflected: scripts reach them through
// the play state.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

struct PX_GAME_API PlayStateLink {
  // The chart of the song in play (a record or a `Song`), or null.
  static rt::Value SONG;
  // "normal", "pixel", or a stage look ending in "-pixel".
  static std::string stageUI;
  static double daPixelZoom;
  static constexpr int32_t STRUM_X = 42;
  static constexpr int32_t STRUM_X_MIDDLESCROLL = -278;

  static bool isPixelStage();

  // A key of the chart, null without a chart.
  static rt::Value songValue(const char* key);
  // The chart's `disableNoteRGB` is true.
  static bool songDisablesNoteRGB();
  // A key of the chart as text, empty when missing or not text.
  static std::string songText(const char* key);

  // What plays a chart's notes (the play state, the editor's test play)
  // and the scroll speed its sustain pieces stretch by.
  struct SpeedSource {
    virtual double noteSongSpeed() const = 0;

   protected:
    ~SpeedSource() = default;
  };
  // The scroll speed of what made a note: a speed source's, or the
  // `songSpeed` key of a record a script hands over; null otherwise.
  static rt::Value songSpeedOf(rt::Object* from);
  // The running play state's `playbackRate`, 1 without one.
  static double playbackRate();
};

}  // namespace game
