// Loading the densest chart (a song of sixteenth notes on both sides with
// sustains, note types and events) through the game's chart loader, against
// RapidJSON reading the same file and parsing it at full precision; the same
// for the densest chart the asset generator ships, when it has run.
//
// The loader finds the file through the mod and base folders, reads it,
// trims and cuts it, parses it, works out the stage folder and converts the
// chart; the other side opens the file it found, reads it whole and parses
// it to a DOM. Each pair runs both sides in turn in this process, the order
// swapped every iteration, and main prints the median of the per-pair
// ratios against the aim. Freeing the result is left out of both timings.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <filesystem>
#include <string>

#include "PairedRatio.h"
#include "ShippedCharts.h"
#include "runtime/Runtime.h"
#include "runtime/fs/File.h"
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

constexpr double kAim = 1.4;

// RapidJSON's side: the file read whole with the C library, then parsed.
std::unique_ptr<rapidjson::Document> rapidLoad(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    std::fclose(f);
  }
  auto d = std::make_unique<rapidjson::Document>();
  d->Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (!d->IsObject()) std::abort();
  return d;
}

const std::string kDense = "assets/shared/data/lanternfall/lanternfall-hard.json";

rt::Value loadDense() { return game::Song::loadFromJson("lanternfall-hard", "Lanternfall"); }
rt::Value loadShipped() { return game::Song::loadFromJson(folder().shippedName, folder().shippedFolder); }
std::string shippedPath() {
  return "assets/shared/data/" + folder().shippedFolder + "/" + folder().shippedName + ".json";
}

void BM_RapidLoad(benchmark::State& state) {
  pxbench::runAlone(state, [] { return rapidLoad(kDense); }, folder().text.size());
}

void BM_LoadChart(benchmark::State& state) { pxbench::runAlone(state, loadDense, folder().text.size()); }

void BM_PairedLoad(benchmark::State& state) {
  pxbench::runPaired(state, "dense", loadDense, [] { return rapidLoad(kDense); });
}

void BM_PairedLoadShipped(benchmark::State& state) {
  if (folder().shippedText.empty()) return state.SkipWithError("no generated assets");
  const std::string path = shippedPath();
  pxbench::runPaired(state, "shipped", loadShipped, [&] { return rapidLoad(path); });
}

}  // namespace

BENCHMARK(BM_RapidLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChart)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairedLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PairedLoadShipped)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("chart: %zu bytes; densest shipped chart: %s (%zu bytes)\n", folder().text.size(),
              folder().shippedName.c_str(), folder().shippedText.size());
  benchmark::RunSpecifiedBenchmarks();
  pxbench::printPaired("dense", "chart load (Song.loadFromJson)", "RapidJSON read + parse", kAim);
  pxbench::printPaired("shipped", "shipped chart load", "RapidJSON read + parse", kAim);
  benchmark::Shutdown();
  return 0;
}
