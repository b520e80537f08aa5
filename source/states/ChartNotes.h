// ChartNotes: the notes a chart asks for, worked out before any note object
// exists. Every note entry [time, lane, sustain length, type] of every
// section becomes one head note, followed by one sustain piece per step of
// its sustain (pieces + 1 of them: the first at the head's time, the last the
// end cap). Lanes 0 to 3 belong to the section's side, 4 to 7 to the other
// side. The plan keeps chart order, which is the order the notes are made in
// (each note is made knowing the one made before it).
//
// Entries the play state cannot use (no numeric time or lane, a negative
// lane, a time beyond ChartLimits::kMaxTime, a sustain too long to be real or
// running past the song's end) are skipped or cut with a message in the log;
// a section that is no record adds nothing, and the plan stops at
// ChartLimits::maxNotes notes.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Value.h"

namespace game {

struct PX_GAME_API PlannedNote {
  double strumTime = 0;
  int32_t noteData = 0;
  bool mustPress = false;
  bool isSustainNote = false;
  double sustainLength = 0;  // of a head note
  bool gfNote = false;
  std::string noteType;
  // Index in the plan of a piece's head note; -1 for a head note.
  int32_t head = -1;
};

class PX_GAME_API ChartNotes {
 public:
  // The built-in note types, indexed by a numbered type. The chart editor
  // offers this very list as its `noteTypeList`: a change made to it there
  // holds for play and test play too.
  static std::vector<std::string> builtIn;
  static const std::vector<std::string>& builtInTypes() { return builtIn; }
  // The type of entry[3]: a text as it is, a number indexing the built-in
  // list (outside it: no type), anything else the first built-in (none).
  static std::string noteType(const rt::Value& type);

  // Sustain pieces one note may have; a longer sustain is cut to this.
  static constexpr int32_t kMaxPieces = 4096;

  // The notes of the chart's "notes" sections, with steps of `stepCrochet` ms;
  // with a `songLength` (ms) no sustain runs past it. Head notes earlier
  // than `from` (ms) are left out with all their sustain pieces, also those
  // after it (a head exactly at `from` stays), before the notes are counted
  // against the limit: a play from late in a long chart keeps the notes
  // ahead of it.
  static std::vector<PlannedNote> plan(const rt::Value& song, double stepCrochet, double songLength = 0,
                                       double from = -std::numeric_limits<double>::infinity());
};

}  // namespace game
