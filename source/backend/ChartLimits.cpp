/*
 * Holds a chart's numbers and note lists within fixed bounds, changing the chart in place. Tempi
 * and scroll speed go through one clamping helper that logs what it moved, while the note cap is a
 * separate pass that spends one budget across the sections in order. A value that is neither a
 * record nor an object is left alone.
 */
#include "source/backend/ChartLimits.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/Array.h"
#include "runtime/sys/Log.h"

namespace game {

size_t ChartLimits::maxNotes = 100'000;

namespace {

// Zero, negative, NaN and infinite values come back unchanged, so callers must still handle them.
// For a tempo, 5000 becomes 1000 and 0.2 becomes 1.
double clamped(double v, double lo, double hi, std::string_view what) {
  if (!(v > 0) || !std::isfinite(v) || (v >= lo && v <= hi)) return v;
  const double to = v < lo ? lo : hi;
  RT_TRACE("The chart's " + std::string(what) + " " + rt::floatToString(v) + " is outside " + rt::floatToString(lo) +
           " to " + rt::floatToString(hi) + ": " + rt::floatToString(to) + " is used");
  return to;
}

// Clamps the number field of a chart or section in place.
void clampField(const rt::Value& owner, const char* field, double lo, double hi, std::string_view what) {
  const rt::Value v = owner.get(field);
  // A section without a tempo of its own stops here and gains no field.
  if (!v.isNumber()) return;
  const double x = v.toFloat();
  const double c = clamped(x, lo, hi, what);
  if (c != x) owner.set(field, rt::Value(c));
}

}  // namespace

double ChartLimits::tempo(double bpm, std::string_view where) {
  return clamped(bpm, kMinBpm, kMaxBpm, std::string(where) + " tempo");
}

void ChartLimits::apply(const rt::Value& chart) {
  if (!chart.isRecord() && !chart.isObject()) return;
  clampField(chart, "bpm", kMinBpm, kMaxBpm, "tempo");
  clampField(chart, "speed", kMinSpeed, kMaxSpeed, "scroll speed");
  const rt::Value sections = chart.get("notes");
  if (!sections.isArray()) return;
  for (const rt::Value& section : sections.asArray()->items)
    if (section.isRecord() || section.isObject()) clampField(section, "bpm", kMinBpm, kMaxBpm, "section tempo");
}

size_t ChartLimits::capNotes(const rt::Value& chart) {
  if (!chart.isRecord() && !chart.isObject()) return 0;
  const rt::Value sections = chart.get("notes");
  if (!sections.isArray()) return 0;
  size_t kept = 0, cut = 0;
  for (const rt::Value& section : sections.asArray()->items) {
    if (!section.isRecord() && !section.isObject()) continue;
    const rt::Value list = section.get("sectionNotes");
    if (!list.isArray()) continue;
    auto& items = list.asArray()->items;
    // With a cap of 100000 and sections of 60000, 50000 and 10 notes, the room is 100000, 40000,
    // then 0, so 10010 are cut. The min keeps the unsigned subtraction from wrapping.
    const size_t room = maxNotes - std::min(kept, maxNotes);
    if (items.size() > room) {
      cut += items.size() - room;
      items.resize(room);
    }
    kept += items.size();
  }
  if (cut > 0)
    RT_TRACE("The chart asks for more than " + std::to_string(maxNotes) + " notes: the " + std::to_string(cut) +
             " past them are left out, as in play");
  return cut;
}

}  // namespace game
