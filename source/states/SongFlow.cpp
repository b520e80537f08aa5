/*
 * Works out the timing of a song from plain numbers. Most of it is stateless arithmetic; only the
 * last second shown and the plan for a silent song are kept between calls.
 */
#include "source/states/SongFlow.h"

#include <algorithm>
#include <cmath>

namespace game {

SongFlow::Tick SongFlow::tick(int32_t n) {
  switch (n) {
    case 0: return {Countdown::THREE, -1, "intro3"};
    case 1: return {Countdown::TWO, 0, "intro2"};
    case 2: return {Countdown::ONE, 1, "intro1"};
    case 3: return {Countdown::GO, 2, "introGo"};
    default: return {};
  }
}

std::vector<std::string> SongFlow::countdownImages(const std::string& ui) {
  if (ui == "normal") return {"ready", "set", "go"};
  if (ui == "pixel") return {ui + "UI/ready-pixel", ui + "UI/set-pixel", ui + "UI/date-pixel"};
  return {ui + "UI/ready", ui + "UI/set", ui + "UI/go"};
}

double SongFlow::usableRate(double value) { return value > 0 && std::isfinite(value) ? value : 1; }

// The limit itself is not drift: at rate 1.5, a gap of 30 ms passes and 31 ms does not.
bool SongFlow::drifts(double trackTime, double expected, double playbackRate) {
  return std::abs(trackTime - expected) > 20 * playbackRate;
}

// With a 125 ms step at rate 1, speed 2 gives 175 ms, while speed 4 would give 87.5 and gets 125.
double SongFlow::killOffset(double stepCrochet, double songSpeed, double playbackRate) {
  return std::max(stepCrochet, 350 / songSpeed * playbackRate);
}

// At 61500 of 120000 ms without offset, the label shows 61 seconds played or 58 left.
SongFlow::Time SongFlow::timeShown(double songPosition, double noteOffset, double songLength, bool elapsed) {
  const double played = std::max(0.0, songPosition - noteOffset);
  Time t;
  t.percent = songLength > 0 ? played / songLength : 0;
  const double shown = elapsed ? played : songLength - played;
  t.seconds = std::max<int64_t>(0, int64_t(std::floor(shown / 1000)));
  return t;
}

bool SongFlow::secondChanged(int64_t seconds) {
  if (seconds == shownSeconds_) return false;
  shownSeconds_ = seconds;
  return true;
}

// Call this before noteEndsAt, since it resets the length that the notes then stretch.
void SongFlow::planSilence(bool noInstrumental) {
  silent = noInstrumental;
  silentLength = 1000;  // an empty chart ends a second in
}

void SongFlow::noteEndsAt(double endTime) { silentLength = std::max(silentLength, endTime + 1000); }

bool SongFlow::silentEnds(double songPosition, double songLength, bool endingSong, bool finishing) const {
  return silent && !finished && !endingSong && !finishing && songPosition >= songLength;
}

double SongFlow::endDelay(int32_t noteOffset, bool ignoreNoteOffset) {
  return noteOffset <= 0 || ignoreNoteOffset ? 0 : noteOffset / 1000.0;
}

}  // namespace game
