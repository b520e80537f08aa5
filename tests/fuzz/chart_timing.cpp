// The chart editor's section clock over any chart: section lengths and tempi
// stay finite whatever the sections hold (tempi are at least 1), start times
// of sections of a sane length are finite and never go back, any music time
// gives a step, a time found in a section lies in that section's span, a
// typed strum time is a finite time of 0 or more or none, and the autosave
// text of the chart reads back as the chart.
// fuzz-libs: game
#include <cmath>

#include "FuzzSupport.h"
#include "runtime/Array.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/ChartWidgetEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  rt::Value chart;
  if (!fuzz::attempt([&] { chart = rt::Json::parse(fuzz::text(data, size)); })) return 0;
  const rt::Value notes = chart.get("notes");
  const int32_t count = notes.isArray() ? int32_t(std::min<size_t>(notes.length(), 2000)) : 0;
  // Sections of a sane length (the Section tab allows 1 to 7 beats) give finite start times that never go back.
  bool sane = true;
  for (int32_t i = 0; i < count; ++i) {
    const double b = game::ChartTiming::sectionBeats(chart, i);
    sane = sane && b >= 0 && b <= 1e6;
  }
  double last = 0;
  for (int32_t i = -2; i <= count + 2; ++i) {
    const double start = game::ChartTiming::sectionStartTime(chart, i);
    if (sane) {
      fuzz::require(std::isfinite(start), "a start time that is not finite");
      fuzz::require(start >= last, "a start time going back");
    }
    last = start;
    fuzz::require(std::isfinite(game::ChartTiming::sectionBeats(chart, i)), "section beats that are not finite");
    const double tempo = game::ChartTiming::tempoAt(chart, i);
    fuzz::require(std::isfinite(tempo) && tempo >= 1, "a tempo in force below 1");
  }
  if (sane && count <= 200)
    for (double t : {-1.0, 0.0, 0.5, 999.9, 1e4, 1e300, game::ChartTiming::sectionStartTime(chart, count / 2)}) {
      const int32_t at = game::ChartTiming::sectionAtTime(chart, t);
      fuzz::require(at >= -1 && at < count, "a section found outside the chart");
      if (at >= 0) {
        const double start = game::ChartTiming::sectionStartTime(chart, at);
        fuzz::require(start <= t && t < game::ChartTiming::sectionStartTime(chart, at + 1), "a time outside its section");
      }
    }
  const double typed = game::ChartWidgetEvents::parseStrumTime(fuzz::text(data, size));
  fuzz::require(typed == -1 || (std::isfinite(typed) && typed >= 0), "a typed time that is no finite time of 0 or more");
  game::Conductor::bpmChangeMap = rt::make<rt::Array>();
  for (double t : {-1e300, -5.0, 0.0, 1234.5, 1e300}) (void)game::ChartTiming::stepAt(t, 125);
  const std::string saved = game::ChartLoading::autosaveText(chart);
  rt::Value back;
  fuzz::require(fuzz::attempt([&] { back = rt::Json::parse(saved); }), "an autosave that does not read back");
  fuzz::require(rt::Json::stringify(back.get("song")) == rt::Json::stringify(chart), "an autosave of another chart");
  return 0;
}
