// Saving a chart: the chart editor's level text (the chart under "song",
// indented with a tab a level) against RapidJSON's pretty writer with the
// same indent writing the same document, which gives the same bytes (main
// checks them once before timing).
//
// The chart is one as loading gives it: its numbers were read from a file,
// so each has at most 15 digits and both writers print it the same way. A
// chart whose times the editor has just worked out has longer numbers: the
// second pair writes one, where RapidJSON writes all 17 digits and ours
// rounds to 15 (other bytes, so that figure is for information).
//
// Each pair runs both sides in turn in this process, the order swapped every
// iteration, and main prints the median of the per-pair ratios against the aim.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bench/PairedRatio.h"
#include "runtime/Runtime.h"
#include "runtime/json/Json.h"
#include "source/states/editors/ChartSaving.h"

namespace {

constexpr double kAim = 1.3;

// A time as a file saved by the game holds it ("%.15g"); the few of those
// that RapidJSON's double writer (Grisu2, not always the shortest) would
// print longer are given with a digit less, so the two writers agree.
std::string fileNumber(double d) {
  char ours[32], theirs[32];
  for (int digits = 15;; --digits) {
    std::snprintf(ours, sizeof ours, "%.*g", digits, d);
    // Whole, it reads back as a whole number on both sides.
    if (std::string_view(ours).find_first_of(".e") == std::string_view::npos) return ours;
    *rapidjson::internal::dtoa(std::strtod(ours, nullptr), theirs) = '\0';
    if (std::string_view(ours) == theirs) return ours;
  }
}

// "Ashen Reel" at 158 bpm: ember against moth, sustains, note types and
// events; `exact` keeps the times as worked out instead of as a file has them.
std::string chartText(bool exact) {
  std::string s = "{\"song\":{\"song\":\"Ashen Reel\",\"bpm\":158,\"speed\":2.7,\"needsVoices\":true,"
                  "\"player1\":\"ember\",\"player2\":\"moth\",\"gfVersion\":\"gf\",\"stage\":\"stage\","
                  "\"arrowSkin\":\"\",\"splashSkin\":\"noteSplashes/noteSplashes\",\"notes\":[";
  const double step = 60000.0 / 158 / 4;
  char buf[64];
  double t = 0;
  for (int sec = 0; sec < 212; ++sec) {
    if (sec) s += ',';
    s += "{\"sectionBeats\":4,\"mustHitSection\":";
    s += sec % 2 ? "true" : "false";
    s += ",\"gfSection\":false,\"altAnim\":";
    s += sec % 8 == 7 ? "true" : "false";
    s += ",\"changeBPM\":false,\"bpm\":158,\"sectionNotes\":[";
    for (int n = 0; n < 16; ++n, t += step) {
      if (n) s += ',';
      const int lane = (n * 3 + sec) % 8;
      if (exact) std::snprintf(buf, sizeof buf, "%.17g", t);
      s += '[';
      s += exact ? buf : fileNumber(t);
      std::snprintf(buf, sizeof buf, ",%d,%s", lane, n % 4 == 0 ? "284.81" : "0");
      s += buf;
      if (n % 7 == 3) s += ",\"Alt Animation\"";
      s += "]";
    }
    s += "]}";
  }
  s += "],\"events\":[";
  for (int e = 0; e < 24; ++e) {
    if (e) s += ',';
    s += '[' + fileNumber(e * 6075.9) + ',';
    s += "[[\"Add Camera Zoom\",\"0.015\",\"0.03\"],[\"Hey!\",\"BF\",\"0.6\"]]]";
  }
  s += "]}}";
  return s;
}

struct Chart {
  rt::Value song;                // the chart record, as the editor holds it
  rapidjson::Document document;  // the same document for RapidJSON
  explicit Chart(bool exact) {
    const std::string text = chartText(exact);
    song = rt::Json::parse(text).get("song");
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  }
};

Chart& chart(bool exact) {
  static Chart loaded(false), worked(true);
  return exact ? worked : loaded;
}

std::string ourSave(bool exact) { return game::ChartSaving::levelText(chart(exact).song); }

std::unique_ptr<rapidjson::StringBuffer> rapidSave(bool exact) {
  auto buffer = std::make_unique<rapidjson::StringBuffer>();
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(*buffer);
  writer.SetIndent('\t', 1);
  chart(exact).document.Accept(writer);
  return buffer;
}

void BM_RapidJsonPretty(benchmark::State& state) { pxbench::runAlone(state, [] { return rapidSave(false); }); }
void BM_ChartSave(benchmark::State& state) {
  pxbench::runAlone(state, [] { return ourSave(false); }, ourSave(false).size());
}
void BM_PairedSave(benchmark::State& state) {
  pxbench::runPaired(state, "loaded", [] { return ourSave(false); }, [] { return rapidSave(false); });
}
void BM_PairedSaveWorkedOut(benchmark::State& state) {
  pxbench::runPaired(state, "worked out", [] { return ourSave(true); }, [] { return rapidSave(true); });
}

}  // namespace

BENCHMARK(BM_RapidJsonPretty)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartSave)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairedSave)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PairedSaveWorkedOut)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv) {
  rt::Runtime::init();
  const std::string ours = ourSave(false);
  const bool same = ours == rapidSave(false)->GetString();
  std::printf("chart save: %zu bytes, %s RapidJSON's\n", ours.size(), same ? "the same bytes as" : "NOT the same bytes as");
  if (!same) {
    const std::string theirs = rapidSave(false)->GetString();
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    std::printf("first difference at byte %zu:\n%s\n--- against ---\n%s\n", i, ours.substr(i < 80 ? 0 : i - 80, 160).c_str(),
                theirs.substr(i < 80 ? 0 : i - 80, 160).c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  pxbench::printPaired("loaded", "chart save (tab indent)", "RapidJSON pretty writer, same bytes", kAim);
  pxbench::printPaired("worked out", "chart save of worked-out times", "RapidJSON pretty writer (17 digits)", kAim);
  benchmark::Shutdown();
  return 0;
}
