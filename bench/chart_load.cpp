// Loading the densest chart (a song of sixteenth notes on both sides with
// sustains, note types and events) through the game's chart loader, against
// parsing the same text to values; the same for the densest chart the asset
// generator ships, when it has run.
//
// The loader finds the file through the mod and base folders, reads it,
// trims and cuts it, parses it, works out the stage folder and converts the
// chart; the other side is the runtime's strict JSON parse of the same bytes
// already in memory. Freeing the result is left out of both timings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "ShippedCharts.h"
#include "runtime/Runtime.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/Song.h"

namespace {

namespace fs = std::filesystem;

// "Lanternfall" at 174 bpm: ember sings against wisp, two sections a bar.
std::string denseChart() {
  std::string s = "{\"song\":{\"song\":\"Lanternfall\",\"bpm\":174,\"speed\":3.1,\"needsVoices\":true,"
                  "\"player1\":\"ember\",\"player2\":\"wisp\",\"gfVersion\":\"gf\",\"stage\":\"stage\","
                  "\"arrowSkin\":\"\",\"splashSkin\":\"noteSplashes/noteSplashes\",\"notes\":[";
  const double step = 60000.0 / 174 / 4;
  double t = 0;
  for (int sec = 0; sec < 420; ++sec) {
    if (sec) s += ',';
    s += "{\"sectionBeats\":4,\"mustHitSection\":";
    s += sec % 2 ? "true" : "false";
    s += ",\"gfSection\":false,\"altAnim\":";
    s += sec % 8 == 7 ? "true" : "false";
    s += ",\"changeBPM\":false,\"bpm\":174,\"sectionNotes\":[";
    for (int n = 0; n < 16; ++n, t += step) {
      for (int side = 0; side < 2; ++side) {
        if (n || side) s += ',';
        int lane = (n * 3 + sec + side * 5) % 4 + side * 4;
        s += '[';
        s += std::to_string(t);
        s += ',';
        s += std::to_string(lane);
        s += n % 4 == 0 ? ",258.62" : ",0";
        if (n % 7 == 3) s += ",\"Alt Animation\"";
        s += "]";
      }
    }
    s += "]}";
  }
  s += "],\"events\":[";
  for (int e = 0; e < 64; ++e) {
    if (e) s += ',';
    s += '[';
    s += std::to_string(e * 2000.0);
    s += ",[[\"Add Camera Zoom\",\"0.015\",\"0.03\"],[\"Hey!\",\"BF\",\"0.6\"]]]";
  }
  s += "]}}\n";
  return s;
}

struct Folder {
  std::string text = denseChart();
  fs::path root;
  // The shipped chart, copied beside ours under its own song folder.
  std::string shippedText, shippedName, shippedFolder;
  Folder() {
    rt::Runtime::init();
    rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
    root = fs::temp_directory_path() / ("chart-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "assets/shared/data/lanternfall");
    rt::File::saveContent((root / "assets/shared/data/lanternfall/lanternfall-hard.json").string(), text);
    if (fs::path shipped = pxbench::densestShipped(); !shipped.empty()) {
      shippedText = rt::File::getContent(shipped.string());
      shippedName = shipped.stem().string();
      shippedFolder = shipped.parent_path().filename().string();
      fs::create_directories(root / "assets/shared/data" / shippedFolder);
      rt::File::saveContent((root / "assets/shared/data" / shippedFolder / shipped.filename()).string(), shippedText);
    }
    fs::current_path(root);
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(root, ec);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

// Times `make` and leaves freeing its result out of the timing.
template <class Make>
void timeWithoutFreeing(benchmark::State& state, Make make, size_t bytes) {
  for (auto _ : state) {
    rt::Value v = make();
    benchmark::DoNotOptimize(v.isRecord());
    state.PauseTiming();
    v = rt::Value();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ParseText(benchmark::State& state) {
  const std::string& text = folder().text;
  timeWithoutFreeing(state, [&] { return rt::Json::parse(text); }, text.size());
}

void BM_LoadChart(benchmark::State& state) {
  timeWithoutFreeing(state, [] { return game::Song::loadFromJson("lanternfall-hard", "Lanternfall"); },
                     folder().text.size());
}

void BM_ParseShipped(benchmark::State& state) {
  const Folder& f = folder();
  if (f.shippedText.empty()) return state.SkipWithError("no generated assets");
  timeWithoutFreeing(state, [&] { return rt::Json::parse(f.shippedText); }, f.shippedText.size());
}

void BM_LoadShipped(benchmark::State& state) {
  const Folder& f = folder();
  if (f.shippedText.empty()) return state.SkipWithError("no generated assets");
  timeWithoutFreeing(state, [&] { return game::Song::loadFromJson(f.shippedName, f.shippedFolder); },
                     f.shippedText.size());
}

}  // namespace

BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadShipped)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("chart: %zu bytes; densest shipped chart: %s (%zu bytes)\n", folder().text.size(),
              folder().shippedName.c_str(), folder().shippedText.size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("load / parse: %.2fx, shipped chart %.2fx (aim: within 2x)\n", reporter.ratio("BM_LoadChart", "BM_ParseText"),
              reporter.ratio("BM_LoadShipped", "BM_ParseShipped"));
  benchmark::Shutdown();
  return 0;
}
