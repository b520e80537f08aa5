// What the play state reads of a chart before it makes any object: the
// notes every section asks for (sides, sustain pieces, types) and the event
// notes of its events, with the values the built-in events read from them.
// Broken entries are skipped; whatever is kept is whole: lanes 0 to 3, pieces
// after their head and within the cap, events with a finite time.
#include <cmath>

#include "FuzzSupport.h"
#include "runtime/sys/Log.h"
#include "source/backend/Song.h"
#include "source/states/ChartNotes.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/EventValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // Every skipped entry writes a line; the fuzzer would print each.
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  rt::Value chart;
  if (!fuzz::attempt([&] { chart = game::Song::parseChartText(fuzz::text(data, size), "data/fuzz/fuzz.json"); }))
    return 0;
  rt::Value bpm = chart.get("bpm");
  const double step = 60000.0 / (bpm.isNumber() && bpm.toFloat() > 0 ? bpm.toFloat() : 100) / 4;
  std::vector<game::PlannedNote> plan = game::ChartNotes::plan(chart, step);
  size_t pieces = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const game::PlannedNote& n = plan[i];
    fuzz::require(n.noteData >= 0 && n.noteData < 4, "a lane outside 0 to 3");
    fuzz::require(std::isfinite(n.strumTime), "a note without a finite time");
    if (!n.isSustainNote) {
      fuzz::require(n.head == -1, "a head note with a head");
      pieces = 0;
      continue;
    }
    fuzz::require(n.head >= 0 && size_t(n.head) < i && !plan[size_t(n.head)].isSustainNote, "a piece without its head");
    fuzz::require(++pieces <= size_t(game::ChartNotes::kMaxPieces) + 1, "more pieces than the cap");
  }
  rt::Value events = chart.get("events");
  if (!events.isArray()) return 0;
  for (const rt::Value& entry : events.asArray()->items)
    for (const auto& e : game::EventNoteRecord::fromEntry(entry, 0, "the fuzzed chart")) {
      fuzz::require(std::isfinite(e->strumTime), "an event without a finite time");
      const std::string v1 = game::EventNoteRecord::text(e->value1), v2 = game::EventNoteRecord::text(e->value2);
      (void)game::EventValues::shake(v1);
      (void)game::EventValues::changeSide(v1);
      (void)game::EventValues::preloadSide(v1);
      (void)game::EventValues::playAnimationSide(v2);
      (void)game::EventValues::altIdleSide(v1);
      (void)game::EventValues::heyTarget(v1);
      (void)game::EventValues::number(v2);
    }
  return 0;
}
