/*
 * Flattens a song's sections into one list in chart order, each head note followed directly by its
 * sustain pieces. The song comes as loose script values, so each one is checked before use and a
 * bad entry is skipped without ending the plan. Pieces point to their head by its index in the
 * list, so reordering or removing entries would break that link.
 */
#include "source/states/ChartNotes.h"

#include <algorithm>
#include <cmath>

#include "runtime/Array.h"
#include "runtime/FiniteNumber.h"
#include "runtime/sys/Log.h"
#include "source/backend/ChartLimits.h"

namespace game {

// The position is the number a chart may store for a type, so reordering the list changes what
// such charts mean.
std::vector<std::string> ChartNotes::builtIn{"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"};

std::string ChartNotes::noteType(const rt::Value& type) {
  if (type.isString()) return type.asString();
  const auto& types = builtInTypes();
  // The list is open to scripts: it may have been emptied.
  if (!type.isNumber()) return types.empty() ? std::string() : types[0];
  double i = std::trunc(type.toFloat());
  // Compared as a double before the cast, so a huge number or NaN gives an empty type instead of a
  // bad index. With the list above, 2.9 is cut to 2 and gives "Hey!".
  return i >= 0 && i < double(types.size()) ? types[size_t(i)] : std::string();
}

namespace {

bool flag(const rt::Value& section, const char* name) { return section.get(name).toBool(); }

}  // namespace

std::vector<PlannedNote> ChartNotes::plan(const rt::Value& song, double stepCrochet, double songLength, double from) {
  std::vector<PlannedNote> out;
  size_t farOff = 0, pastEnd = 0;
  bool full = false;
  rt::Value sections = song.get("notes");
  if (!sections.isArray()) {
    if (!sections.isNull()) RT_TRACE("The chart's notes are not a list of sections: no notes");
    return out;
  }
  // Without a usable step length no sustain can be divided, and only heads are planned.
  const bool steps = stepCrochet > 0 && std::isfinite(stepCrochet);
  for (const rt::Value& section : sections.asArray()->items) {
    if (!section.isRecord() && !section.isObject()) continue;
    rt::Value list = section.get("sectionNotes");
    if (!list.isArray()) continue;
    const bool mustHit = flag(section, "mustHitSection");
    const bool gfSection = flag(section, "gfSection");
    for (const rt::Value& entry : list.asArray()->items) {
      if (out.size() >= ChartLimits::maxNotes) {
        full = true;
        break;
      }
      rt::Value time = entry.isArray() ? entry.at(0) : rt::Value();
      rt::Value laneValue = entry.isArray() ? entry.at(1) : rt::Value();
      if (!rt::isFiniteNumber(time) || !rt::isFiniteNumber(laneValue) || laneValue.toFloat() < 0) {
        RT_TRACE("Chart note skipped: not [time, lane 0 to 7, sustain, type]: " + entry.toString());
        continue;
      }
      if (std::fabs(time.toFloat()) > ChartLimits::kMaxTime) {
        ++farOff;
        continue;
      }
      // Judged by the head's time alone: a note starting before `from` is dropped with its whole
      // sustain, even one that would reach past it.
      if (time.toFloat() < from) continue;
      const double lane = laneValue.toFloat();
      PlannedNote head;
      head.strumTime = time.toFloat();
      // Lanes 0 to 3 belong to the section's own side and higher ones to the other. Lane 6 in a
      // mustHitSection gives noteData 2 and mustPress false.
      head.noteData = int32_t(std::fmod(lane, 4.0));
      head.mustPress = lane > 3 ? !mustHit : mustHit;
      rt::Value sustain = entry.at(2);
      head.sustainLength = rt::finiteOr(sustain, 0);
      // In a song of 60000 ms, a note at 59500 with a sustain of 800 keeps 500. A songLength of 0
      // turns the cut off.
      if (songLength > 0 && head.sustainLength > songLength - head.strumTime) {
        head.sustainLength = std::max(0.0, songLength - head.strumTime);
        ++pastEnd;
      }
      head.gfNote = gfSection && lane < 4;
      head.noteType = noteType(entry.at(3));
      const int32_t headIndex = int32_t(out.size());
      out.push_back(head);
      if (!steps) continue;
      // The loop below runs from 0 through `pieces`, one more than the whole steps: a sustain of
      // 450 at a step of 100 gives 4, so five pieces at +0 to +400. Less than one step gives none.
      double pieces = std::floor(head.sustainLength / stepCrochet);
      if (pieces < 1) continue;
      if (pieces > kMaxPieces) {
        RT_TRACE("Chart note at " + rt::floatToString(head.strumTime) + " holds too long a sustain (" +
                 rt::floatToString(head.sustainLength) + " ms): cut to " + std::to_string(kMaxPieces) + " steps");
        pieces = kMaxPieces;
      }
      // The + 1 counts that extra piece. With room for 3 more notes, pieces becomes 2 and the loop
      // adds exactly 3; with no room it becomes -1 and the head stays alone.
      if (out.size() + size_t(pieces) + 1 > ChartLimits::maxNotes) {
        full = true;
        pieces = double(ChartLimits::maxNotes - out.size()) - 1;
        if (pieces < 0) continue;
      }
      for (int32_t k = 0; k <= int32_t(pieces); ++k) {
        PlannedNote piece = head;
        piece.strumTime = head.strumTime + stepCrochet * k;
        piece.isSustainNote = true;
        piece.sustainLength = 0;
        piece.head = headIndex;
        out.push_back(std::move(piece));
      }
    }
    // The break at the note limit leaves only the section's own loop; this one ends the walk over
    // the sections.
    if (full) break;
  }
  if (farOff > 0)
    RT_TRACE("Chart notes skipped: " + std::to_string(farOff) + " with a time beyond " +
             rt::floatToString(ChartLimits::kMaxTime) + " ms");
  if (pastEnd > 0)
    RT_TRACE("Chart sustains cut at the song's end (" + rt::floatToString(songLength) + " ms): " + std::to_string(pastEnd));
  if (full)
    RT_TRACE("The chart asks for more than " + std::to_string(ChartLimits::maxNotes) +
             " notes (sustain pieces included): the rest are left out");
  return out;
}

}  // namespace game
