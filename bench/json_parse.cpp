// JSON text to runtime values, against a bare RapidJSON DOM parse of the same
// text (full precision, so both give correctly rounded numbers for this text).
// The reader runs RapidJSON's scanner with numbers handed over as text and
// converts them with fast_float.
//
// Freeing the result is left out of the timing on both sides.
// The text is a chart-like document of about 1 MB (sections of notes, events,
// names and floats), built once so both runs read identical bytes.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <cstdio>

#include <string>

#include "bench/BenchRatio.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"

namespace {

const std::string& chartText() {
  static const std::string text = [] {
    std::string s = "{\"song\":{\"song\":\"warmup\",\"bpm\":150.5,\"needsVoices\":true,\"notes\":[";
    double t = 0;
    for (int sec = 0; s.size() < 1000000; ++sec) {
      if (sec) s += ',';
      s += "{\"lengthInSteps\":16,\"mustHitSection\":";
      s += (sec % 2) ? "true" : "false";
      s += ",\"sectionNotes\":[";
      for (int n = 0; n < 16; ++n) {
        if (n) s += ',';
        t += 99.83783783783784;
        s += "[" + std::to_string(t) + "," + std::to_string(n % 8) + "," + ((n % 5) ? "0" : "412.5") + "]";
      }
      s += "],\"altAnim\":false,\"typeOfSection\":0,\"name\":\"section " + std::to_string(sec) + "\"}";
    }
    s += "],\"events\":[[1200.5,[[\"Change Character\",\"dad\",\"gf\"]]]],\"speed\":2.6,\"player1\":\"bf\",\"player2\":\"dad\"}}";
    return s;
  }();
  return text;
}

void BM_RapidJsonDom(benchmark::State& state) {
  const std::string& text = chartText();
  for (auto _ : state) {
    auto* d = new rapidjson::Document;
    d->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    benchmark::DoNotOptimize(d->IsObject());
    state.PauseTiming();
    delete d;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonToValues(benchmark::State& state) {
  rt::Runtime::init();
  const std::string& text = chartText();
  for (auto _ : state) {
    rt::Value v = rt::Json::parse(text);
    benchmark::DoNotOptimize(v.isRecord());
    state.PauseTiming();
    v = rt::Value();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonToValues)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_JsonToValues", "BM_RapidJsonDom"))
      std::printf("JSON to runtime values / RapidJSON DOM = %.2f (%zu bytes)\n", x, chartText().size());
  });
}
