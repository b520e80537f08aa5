// JSON text to runtime values, against a RapidJSON DOM parse of the same
// bytes at full precision (so both give correctly rounded numbers), on three
// texts: a chart of about 1 MB, an atlas of about 300 KB and a character file
// of about 4 KB indented with tabs (see JsonTexts.h).
//
// Each pair runs both sides in turn in this process, the order swapped every
// iteration, and prints the median of the per-pair ratios against the aim.
// Freeing the result is left out of the timing on both sides. The separate
// runs of each side are there for their absolute times and throughput.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "bench/JsonTexts.h"
#include "bench/PairedRatio.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"

namespace {

constexpr double kAim = 1.3;

struct Text {
  const char* name;
  const std::string& (*bytes)();
};
const Text kTexts[] = {{"chart", pxbench::chartJson}, {"atlas", pxbench::atlasJson}, {"character", pxbench::characterJson}};

std::unique_ptr<rapidjson::Document> rapidParse(const std::string& text) {
  auto d = std::make_unique<rapidjson::Document>();
  d->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (!d->IsObject()) std::abort();
  return d;
}

rt::Value ourParse(const std::string& text) {
  rt::Value v = rt::Json::parse(text);
  if (!v.isRecord()) std::abort();
  return v;
}

void BM_RapidJsonDom(benchmark::State& state, const Text& t) {
  const std::string& text = t.bytes();
  pxbench::runAlone(state, [&] { return rapidParse(text); }, text.size());
}

void BM_JsonToValues(benchmark::State& state, const Text& t) {
  const std::string& text = t.bytes();
  pxbench::runAlone(state, [&] { return ourParse(text); }, text.size());
}

void BM_Paired(benchmark::State& state, const Text& t) {
  const std::string& text = t.bytes();
  pxbench::runPaired(state, t.name, [&] { return ourParse(text); }, [&] { return rapidParse(text); });
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()) * 2);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Runtime::init();
  for (const Text& t : kTexts) {
    const std::string suffix = std::string("/") + t.name;
    benchmark::RegisterBenchmark(("BM_RapidJsonDom" + suffix).c_str(), BM_RapidJsonDom, t)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_JsonToValues" + suffix).c_str(), BM_JsonToValues, t)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Paired" + suffix).c_str(), BM_Paired, t)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const Text& t : kTexts) {
    const std::string what = "JSON read of the " + std::string(t.name) + " (" + std::to_string(t.bytes().size()) + " bytes)";
    pxbench::printPaired(t.name, what.c_str(), "RapidJSON DOM, full precision", kAim);
  }
  benchmark::Shutdown();
  return 0;
}
