// The lenient JSON reader against the runtime's strict reader on the same
// chart of about 1 MB (JsonTexts.h). The goal is the lenient read within
// twice the strict one. Each pair runs both readers in turn in this process,
// the order swapped every iteration; main prints the median of the per-pair
// ratios. Freeing the result is left out of the timing on both sides.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/JsonTexts.h"
#include "bench/PairedRatio.h"
#include "laxjson/LaxJSON.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"

namespace {

constexpr double kAim = 2.0;

rt::Value strictRead() { return rt::Json::parse(pxbench::chartJson()); }
rt::Value lenientRead() { return laxjson::LaxJSON::parse(pxbench::chartJson()); }

void BM_StrictJson(benchmark::State& state) { pxbench::runAlone(state, strictRead, pxbench::chartJson().size()); }
void BM_LenientJson(benchmark::State& state) { pxbench::runAlone(state, lenientRead, pxbench::chartJson().size()); }
void BM_LenientOverStrict(benchmark::State& state) { pxbench::runPaired(state, "lenient", lenientRead, strictRead); }

}  // namespace

BENCHMARK(BM_StrictJson)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientJson)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LenientOverStrict)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  rt::Runtime::init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const std::string what = "lenient reader on a " + std::to_string(pxbench::chartJson().size()) + "-byte chart";
  pxbench::printPaired("lenient", what.c_str(), "the strict reader", kAim);
  benchmark::Shutdown();
  return 0;
}
