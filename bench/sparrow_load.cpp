// Loading a 2,000-frame Sparrow atlas into frames, against a bare load and
// read of the same text: the XML parsed into a document and every region's
// attributes read into plain numbers and a name.
//
// Run a Release build: bench_sparrow_load. The ratio of the two times (printed
// at the end) says how much more a load into frames costs than that.
//
// Both runs start from the same text in memory. The loader reads text in the
// plain shape the packers write without building a document (any other text
// goes through the same XML parser as the bare run).
//
// The atlas text is generated once: character-sheet style names with four-digit
// frame numbers, every third region trimmed and every fifth stored turned, as
// the packers write them. Each load builds a fresh collection (the previous one
// is destroyed outside the timing), so the figure is the cost of a first load
// of an atlas: parse, then one frame per region.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "prism/display/BitmapData.h"
#include "runtime/Runtime.h"
#include "runtime/xml/Xml.h"

namespace {

constexpr int kFrames = 2000;

const std::string& atlasText() {
  static const std::string text = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    const char* anims[] = {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"};
    for (int i = 0; i < kFrames; ++i) {
      char num[8];
      std::snprintf(num, sizeof num, "%04d", i / 5);
      const int x = (i % 40) * 100, y = (i / 40) * 80;
      s += "  <SubTexture name=\"" + std::string(anims[i % 5]) + num + "\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" width=\"96\" height=\"76\"";
      if (i % 3 == 0) s += " frameX=\"-3\" frameY=\"-2\" frameWidth=\"102\" frameHeight=\"80\"";
      if (i % 5 == 0) s += " rotated=\"true\"";
      s += "/>\n";
    }
    s += "</TextureAtlas>\n";
    return s;
  }();
  return text;
}

// The regions as plain values, read from the parsed document.
struct BareRegion {
  std::string name;
  double x, y, width, height, frameX, frameY, frameWidth, frameHeight;
  bool rotated;
};

double number(const pugi::xml_node& e, const char* name) { return e.attribute(name).as_double(); }

void BM_BareXmlParse(benchmark::State& state) {
  rt::Runtime::init();
  const std::string& text = atlasText();
  std::vector<BareRegion> regions;
  regions.reserve(kFrames);
  for (auto _ : state) {
    rt::Ref<rt::Xml> doc = rt::Xml::parse(text);
    regions.clear();
    pugi::xml_node root = doc->node().child("TextureAtlas");
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
      if (std::strcmp(e.name(), "SubTexture") != 0) continue;
      regions.push_back({e.attribute("name").as_string(), number(e, "x"), number(e, "y"), number(e, "width"),
                         number(e, "height"), number(e, "frameX"), number(e, "frameY"), number(e, "frameWidth"),
                         number(e, "frameHeight"), e.attribute("rotated").as_bool()});
    }
    benchmark::DoNotOptimize(regions.data());
    state.PauseTiming();
    doc = nullptr;
    state.ResumeTiming();
  }
  if (regions.size() != size_t(kFrames)) state.SkipWithError("wrong region count");
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void BM_SparrowLoad(benchmark::State& state) {
  rt::Runtime::init();
  const std::string& text = atlasText();
  const rt::Value description(text);
  // The sheet is already a cached graphic, as when a character's image was
  // loaded before its atlas; one large enough that no region is clamped.
  rt::Ref<pixie::PxGraphic> sheet =
      pixie::PxGraphicCache::add(rt::Value(rt::make<prism::BitmapData>(4000, 4000, true, 0)));
  bool wrongCount = false;
  for (auto _ : state) {
    rt::Ref<pixie::PxAtlasFrames> frames = pixie::PxAtlasFrames::fromSparrow(sheet, description);
    benchmark::DoNotOptimize(frames.get());
    state.PauseTiming();
    if (frames->get_numFrames() != kFrames) wrongCount = true;
    frames->destroy();  // the next load parses again
    frames = nullptr;
    state.ResumeTiming();
  }
  if (wrongCount) state.SkipWithError("wrong frame count");
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

}  // namespace

BENCHMARK(BM_BareXmlParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparrowLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    if (double x = r.ratio("BM_SparrowLoad", "BM_BareXmlParse"))
      std::printf("Sparrow load into frames / bare XML load and read = %.2f (%d frames)\n", x, kFrames);
  });
}
