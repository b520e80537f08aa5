#include "source/states/ChartNotes.h"

#include <cmath>

#include "runtime/Array.h"
#include "runtime/sys/Log.h"

namespace game {

const std::vector<std::string>& ChartNotes::builtInTypes() {
  static const std::vector<std::string> types = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing", "No Animation"};
  return types;
}

std::string ChartNotes::noteType(const rt::Value& type) {
  if (type.isString()) return type.asString();
  const auto& types = builtInTypes();
  if (!type.isNumber()) return types[0];
  double i = std::trunc(type.toFloat());
  return i >= 0 && i < double(types.size()) ? types[size_t(i)] : std::string();
}

namespace {

bool finiteNumber(const rt::Value& v) { return v.isNumber() && std::isfinite(v.toFloat()); }

bool flag(const rt::Value& section, const char* name) { return section.get(name).toBool(); }

}  // namespace

std::vector<PlannedNote> ChartNotes::plan(const rt::Value& song, double stepCrochet) {
  std::vector<PlannedNote> out;
  rt::Value sections = song.get("notes");
  if (!sections.isArray()) {
    if (!sections.isNull()) RT_TRACE("The chart's notes are not a list of sections: no notes");
    return out;
  }
  const bool steps = stepCrochet > 0 && std::isfinite(stepCrochet);
  for (const rt::Value& section : sections.asArray()->items) {
    if (!section.isRecord() && !section.isObject()) continue;
    rt::Value list = section.get("sectionNotes");
    if (!list.isArray()) continue;
    const bool mustHit = flag(section, "mustHitSection");
    const bool gfSection = flag(section, "gfSection");
    for (const rt::Value& entry : list.asArray()->items) {
      rt::Value time = entry.isArray() ? entry.at(0) : rt::Value();
      rt::Value laneValue = entry.isArray() ? entry.at(1) : rt::Value();
      if (!finiteNumber(time) || !finiteNumber(laneValue) || laneValue.toFloat() < 0) {
        RT_TRACE("Chart note skipped: not [time, lane 0 to 7, sustain, type]: " + entry.toString());
        continue;
      }
      const double lane = laneValue.toFloat();
      PlannedNote head;
      head.strumTime = time.toFloat();
      head.noteData = int32_t(std::fmod(lane, 4.0));
      head.mustPress = lane > 3 ? !mustHit : mustHit;
      rt::Value sustain = entry.at(2);
      head.sustainLength = finiteNumber(sustain) ? sustain.toFloat() : 0;
      head.gfNote = gfSection && lane < 4;
      head.noteType = noteType(entry.at(3));
      const int32_t headIndex = int32_t(out.size());
      out.push_back(head);
      if (!steps) continue;
      double pieces = std::floor(head.sustainLength / stepCrochet);
      if (pieces < 1) continue;
      if (pieces > kMaxPieces) {
        RT_TRACE("Chart note at " + rt::floatToString(head.strumTime) + " holds too long a sustain (" +
                 rt::floatToString(head.sustainLength) + " ms): cut to " + std::to_string(kMaxPieces) + " steps");
        pieces = kMaxPieces;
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
  }
  return out;
}

}  // namespace game
