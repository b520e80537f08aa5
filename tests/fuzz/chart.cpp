// The chart reader: any text is read into a chart or refused with the file's
// name; a chart read is converted (it then has "events"), held to the chart
// limits, its tempo map is built from usable tempi only, and note generation
// plans no more notes than the limit, each at a finite time; the chart
// editor's warning about values of the wrong kind names a few of them at most.
// fuzz-libs: game
#include <cmath>

#include "FuzzSupport.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "source/backend/BPMChange.h"
#include "source/backend/ChartLimits.h"
#include "source/backend/Conductor.h"
#include "source/backend/Song.h"
#include "source/states/ChartNotes.h"
#include "source/states/editors/ChartLoading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // The tempo map's trace line would print for every input.
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  rt::Value chart;
  if (!fuzz::attempt([&] { chart = game::Song::parseChartText(fuzz::text(data, size), "data/fuzz/fuzz.json"); }))
    return 0;
  const std::string wrong = game::ChartLoading::wrongKinds(chart);
  fuzz::require(wrong.size() < 2000, "a wrong-kind warning past a few places");
  game::Song::onLoadJson(chart);
  fuzz::require(chart.asRecord()->has("events"), "conversion left no events");
  game::ChartLimits::apply(chart);
  const rt::Value bpm = chart.get("bpm");
  game::Conductor::set_bpm(bpm.isNumber() && bpm.toFloat() > 0 ? bpm.toFloat() : 100);
  fuzz::require(game::Conductor::get_bpm() <= game::ChartLimits::kMaxBpm, "a tempo past the limit");
  game::Conductor::mapBPMChanges(chart);
  for (const rt::Value& e : game::Conductor::bpmChangeMap->items) {
    const auto* c = e.objectAs<game::BPMChange>();
    fuzz::require(c && c->bpm > 0 && c->bpm <= game::ChartLimits::kMaxBpm, "a change without a usable tempo");
  }
  for (double t : {-1000.0, 0.0, 1234.5, 1e9}) {
    (void)game::Conductor::getBeatRounded(t);
    (void)game::Conductor::beatToSeconds(game::Conductor::getBeat(t));
  }
  (void)game::Conductor::getSectionBeats(chart, 0);
  const std::vector<game::PlannedNote> plan = game::ChartNotes::plan(chart, game::Conductor::stepCrochet, 120000);
  fuzz::require(plan.size() <= game::ChartLimits::maxNotes, "more notes than the limit");
  for (const game::PlannedNote& n : plan) fuzz::require(std::isfinite(n.strumTime), "a note without a finite time");
  // The test play's cut at its start: every piece left names a head left before it.
  const std::vector<game::PlannedNote> cut = game::ChartNotes::plan(
      chart, game::Conductor::stepCrochet, 120000, plan.empty() ? 0 : plan[plan.size() / 2].strumTime);
  for (size_t i = 0; i < cut.size(); ++i)
    fuzz::require(cut[i].head < int32_t(i) && (cut[i].head < 0 || cut[size_t(cut[i].head)].head < 0),
                  "a sustain piece whose head was cut");
  return 0;
}
