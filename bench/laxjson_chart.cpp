// The lenient JSON reader against the runtime's strict reader on the same
// chart-shaped document of about 1 MB (sections of notes as number lists,
// flags, names and events), built once here from our own names. The goal is
// the lenient read within twice the strict one; main prints the ratio.
// Freeing the result is left out of the timing on both sides.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchRatio.h"
#include "laxjson/LaxJSON.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"

namespace {

const std::string& chartText() {
  static const std::string text = [] {
    std::string s = "{\"song\":{\"song\":\"Lantern Walk\",\"bpm\":132.5,\"needsVoices\":true,\"notes\":[";
    double t = 0;
    for (int sec = 0; s.size() < 1000000; ++sec) {
      if (sec) s += ',';
      s += "{\"sectionBeats\":4,\"mustHitSection\":";
      s += (sec % 2) ? "true" : "false";
      s += ",\"sectionNotes\":[";
      for (int n = 0; n < 16; ++n) {
        if (n) s += ',';
        t += 113.20754716981132;
        s += "[" + std::to_string(t) + "," + std::to_string(n % 8) + "," + ((n % 5) ? "0" : "226.4") + "]";
      }
      s += "],\"altAnim\":false,\"gfSection\":false,\"bpm\":132.5,\"changeBPM\":false,\"label\":\"part " +
           std::to_string(sec) + "\"}";
    }
    s += "],\"events\":[[2400.5,[[\"Swap Singer\",\"ember\",\"moth\"]]]],\"speed\":2.2,\"player1\":\"ember\","
         "\"player2\":\"moth\",\"stage\":\"lanternPier\"}}";
    return s;
  }();
  return text;
}

// One read of the whole chart per iteration by `read`.
template <class Read>
void timeReads(benchmark::State& state, Read read) {
  rt::Runtime::init();
  const std::string& text = chartText();
  for (auto _ : state) {
    rt::Value v = read(text);
    benchmark::DoNotOptimize(v.isRecord());
    state.PauseTiming();
    v = rt::Value();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StrictJson(benchmark::State& state) {
  timeReads(state, [](const std::string& text) { return rt::Json::parse(text); });
}

void BM_LenientJson(benchmark::State& state) {
  timeReads(state, [](const std::string& text) { return laxjson::LaxJSON::parse(text); });
}

}  // namespace

BENCHMARK(BM_StrictJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientJson)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double x = reporter.ratio("BM_LenientJson", "BM_StrictJson"))
    std::printf("lenient / strict reader on a %zu-byte chart = %.2f\n", chartText().size(), x);
  benchmark::Shutdown();
  return 0;
}
