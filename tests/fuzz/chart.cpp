// The chart reader: any text is read into a chart or refused with the file's
// name; a chart read is converted (it then has "events") and its tempo map is
// built from usable tempi only.
// fuzz-libs: game
#include <cmath>

#include "FuzzSupport.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "source/backend/BPMChange.h"
#include "source/backend/Conductor.h"
#include "source/backend/Song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // The tempo map's trace line would print for every input.
  static const bool quiet = (rt::Log::setHook([](std::string_view, int32_t, std::string_view) {}), true);
  (void)quiet;
  rt::Value chart;
  if (!fuzz::attempt([&] { chart = game::Song::parseChartText(fuzz::text(data, size), "data/fuzz/fuzz.json"); }))
    return 0;
  game::Song::onLoadJson(chart);
  fuzz::require(chart.asRecord()->has("events"), "conversion left no events");
  game::Conductor::set_bpm(100);
  game::Conductor::mapBPMChanges(chart);
  for (const rt::Value& e : game::Conductor::bpmChangeMap->items) {
    const auto* c = e.objectAs<game::BPMChange>();
    fuzz::require(c && c->bpm > 0 && std::isfinite(c->bpm), "a change without a usable tempo");
  }
  for (double t : {-1000.0, 0.0, 1234.5, 1e9}) {
    (void)game::Conductor::getBeatRounded(t);
    (void)game::Conductor::beatToSeconds(game::Conductor::getBeat(t));
  }
  (void)game::Conductor::getSectionBeats(chart, 0);
  return 0;
}
