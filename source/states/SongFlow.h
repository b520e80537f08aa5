// SongFlow: the song's course from the count-in to its end, as numbers: the
// five ticks of the count-in (what each shows and sounds), the clock before
// and after the start, when a track has drifted far enough from the clock to
// be pulled back, what the time label shows, and how a song without an
// instrumental runs (on the frame's clock alone, ending a second after its
// last note). The play state owns one and plays the sounds, moves the
// sprites and tells the scripts; it draws nothing and calls no script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/backend/Countdown.h"

namespace game {

class PX_GAME_API SongFlow {
 public:
  // A tick of the count-in: the tick scripts and stages hear of, the image it
  // shows (an index into `countdownImages`, -1 for none) and its sound's name
  // before the stage's suffix (empty for none).
  struct Tick {
    Countdown count = Countdown::START;
    int32_t image = -1;
    const char* sound = "";
  };
  // Tick `n` (0 first); from the fifth on, START with nothing shown or heard.
  static Tick tick(int32_t n);
  // The three count-in images ("ready", "set", "go") of a stage look.
  static std::vector<std::string> countdownImages(const std::string& stageUI);
  // The tick of the count-in running, counted up as each comes.
  int32_t countdownTicks = 0;

  // Where the count-in starts the clock: five beats before the song.
  static double countInStart(double crochet) { return -crochet * 5; }
  // A playback rate the clock can run at: 0 or less, or no number, is 1.
  static double usableRate(double value);
  // A track is pulled back to the clock when it is `20 ms × rate` or more
  // away from where the clock says it should be.
  static bool drifts(double trackTime, double expected, double playbackRate);
  // The notes pass the receptors for this long (ms) before they count as
  // missed: 350 ms at speed 1 and rate 1, never less than a step.
  static double killOffset(double stepCrochet, double songSpeed, double playbackRate);

  // What the time label shows at `songPosition`: the share of the song played
  // (0 for a song without length) and the whole seconds shown, played or left.
  struct Time {
    double percent = 0;
    int64_t seconds = 0;
  };
  static Time timeShown(double songPosition, double noteOffset, double songLength, bool elapsed);
  // True once per new whole second: the label is rebuilt then only.
  bool secondChanged(int64_t seconds);

  // A song without an instrumental: the clock runs on the frame alone and the
  // song ends `silentLength` ms in, a second after its last note ends.
  bool silent = false;
  double silentLength = 0;
  // One more note of the chart, ending at `endTime`, for the silent length.
  void noteEndsAt(double endTime);
  void planSilence(bool noInstrumental);
  // A silent song ends when its clock reached its length, unless its end
  // began already (finished, waiting for the note offset, or ending). Whether
  // the time label is shown has no say in it.
  bool silentEnds(double songPosition, double songLength, bool endingSong, bool finishing) const;

  // The instrumental has played out (the end of the song began): from then on
  // nothing pulls the tracks back to the clock, which would start them over.
  bool finished = false;

  // Seconds the end waits for the note offset (0: at once).
  static double endDelay(int32_t noteOffset, bool ignoreNoteOffset);

 private:
  int64_t shownSeconds_ = INT64_MIN;
};

}  // namespace game
