// Every atlas of the parser corpus (files written by other tools) loads with
// the frames its description names, inside its image, in file order.
#include "GraphicsTestSupport.h"

#include "runtime/json/Json.h"

using pixie::PxAtlasFrames;
using pixie::PxFrame;
using pxtest::corpus;
using pxtest::readFile;

namespace {

// A table of atlas files drives the tests: each row names a format, and that format selects the
// reader which turns the text and a bitmap into a frame collection. One test sweeps the whole
// table for counts, bounds and lookup by name, three pin exact values in chosen rows, and the last
// feeds shortened texts to the same readers. The chosen rows are picked by their position in the
// table. The graphic cache and the log are shared state, so the sweeps clear what they depend on
// before each file.
enum class Format { Sparrow, Json, Aseprite, LibGdx };

// One row of the table. The width and height matter only when image is null. A negative frames
// value means that the expected count is taken from the description itself, which works only for
// the JSON formats, since jsonFrames parses the text as JSON.
struct Case {
  Format format;
  const char* descriptor;
  const char* image;  // null: the corpus has no image; a blank one of the given size stands in
  int32_t width, height;
  int32_t frames;
};

// Gives the atlas of one row, built on its own image or on a blank one of the stated size. The
// blank one must be as large as the real page, or regions would fall outside it and the bounds
// checks would fail.
rt::Ref<PxAtlasFrames> load(const Case& c) {
  rt::Ref<prism::BitmapData> bmp =
      c.image ? prism::BitmapData::fromFile(corpus(c.image)) : pxtest::blank(c.width, c.height);
  EXPECT_TRUE(bmp) << c.image;
  std::string text = readFile(corpus(c.descriptor));
  switch (c.format) {
    case Format::Sparrow: return PxAtlasFrames::fromSparrow(bmp, text);
    case Format::Json: return PxAtlasFrames::fromTexturePackerJson(bmp, text);
    case Format::Aseprite: return PxAtlasFrames::fromAseprite(bmp, text);
    case Format::LibGdx: return PxAtlasFrames::fromLibGdx(bmp, text);
  }
  return nullptr;
}

// Keep the order: the tests below use rows 0, 2, 4, 15, 18, 19, 20 and 23 by number, counted from
// 0. A row inserted in the middle shifts those after it, so new rows belong at the end.
const Case kCases[] = {
    {Format::Sparrow, "sparrow-xml/starling-demo/atlas.xml", "sparrow-xml/starling-demo/atlas.png", 0, 0, 23},
    {Format::Sparrow, "sparrow-xml/starling-scaffold/atlas.xml", "sparrow-xml/starling-scaffold/atlas.png", 0, 0, 2},
    {Format::Sparrow, "sparrow-xml/sparrow-demo/atlas.xml", "sparrow-xml/sparrow-demo/atlas.png", 0, 0, 12},
    {Format::Sparrow, "sparrow-xml/sparrow-scaffold/atlas.xml", "sparrow-xml/sparrow-scaffold/atlas.png", 0, 0, 1},
    {Format::Json, "texturepacker-json-hash/pixijs-building1/building1.json",
     "texturepacker-json-hash/pixijs-building1/building1.png", 0, 0, 5},
    {Format::Json, "texturepacker-json-hash/pixijs-multi-pack/multi-pack-0.json",
     "texturepacker-json-hash/pixijs-multi-pack/multi-pack-0.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-hash/pixijs-multi-pack/multi-pack-1.json",
     "texturepacker-json-hash/pixijs-multi-pack/multi-pack-1.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-hash/pixijs-sprite-sheet-trim/sprite-sheet-trim.json",
     "texturepacker-json-hash/pixijs-sprite-sheet-trim/sprite-sheet-trim.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-hash/pixijs-free-tex-packer/spritesheet.json",
     "texturepacker-json-hash/pixijs-free-tex-packer/spritesheet.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-array/melonjs-ui/UI_Assets-0.json",
     "texturepacker-json-array/melonjs-ui/UI_Assets-0.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-array/melonjs-ui/UI_Assets-1.json",
     "texturepacker-json-array/melonjs-ui/UI_Assets-1.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-array/melonjs-ui/UI_Assets-2.json",
     "texturepacker-json-array/melonjs-ui/UI_Assets-2.png", 0, 0, -1},
    {Format::Json, "texturepacker-json-array/melonjs-platformer/texture.json",
     "texturepacker-json-array/melonjs-platformer/texture.png", 0, 0, -1},
    {Format::Aseprite, "aseprite-json/excalibur-beetle/beetle.json", "aseprite-json/excalibur-beetle/beetle.png", 0,
     0, -1},
    {Format::Aseprite, "aseprite-json/excalibur-beetle-v1.2/beetle.json",
     "aseprite-json/excalibur-beetle-v1.2/beetle.png", 0, 0, -1},
    {Format::Aseprite, "aseprite-json/pixijs-0123456789/0123456789.json",
     "aseprite-json/pixijs-0123456789/0123456789.png", 0, 0, 10},
    {Format::Aseprite, "aseprite-json/indigo-trafficlights/trafficlights.json",
     "aseprite-json/indigo-trafficlights/trafficlights.png", 0, 0, -1},
    {Format::Aseprite, "aseprite-json/indigo-base-charactor/base_charactor.json",
     "aseprite-json/indigo-base-charactor/base_charactor.png", 0, 0, 56},
    {Format::LibGdx, "libgdx/libgdx-pack/pack.atlas", nullptr, 1024, 1024, 5},
    {Format::LibGdx, "libgdx/libgdx-tiles-packed/packed.atlas", nullptr, 128, 128, 45},
    {Format::LibGdx, "libgdx/libgdx-testAtlas/testAtlas.atlas", nullptr, 256, 64, 12},
    {Format::LibGdx, "libgdx/liftoff-lights/lights.atlas", "libgdx/liftoff-lights/lights.png", 0, 0, 7},
    {Format::LibGdx, "libgdx/liftoff-ui-skin/skin.atlas", "libgdx/liftoff-ui-skin/skin.png", 0, 0, 94},
    {Format::LibGdx, "libgdx/liftoff-uiskin/uiskin.atlas", "libgdx/liftoff-uiskin/uiskin.png", 0, 0, 53},
};

// The number of regions of a JSON description, counted without the reader.
int32_t jsonFrames(const std::string& path) {
  rt::Value data = rt::Json::parse(readFile(path));
  // The regions come either as an array or as an object keyed by region name, so the count is the
  // number of items or of keys.
  rt::Value frames = data.asRecord()->get("frames");
  return frames.isArray() ? int32_t(frames.asArray()->items.size()) : int32_t(frames.asRecord()->size());
}

}  // namespace

class AtlasCorpus : public pxtest::GraphicsTest {};

TEST_F(AtlasCorpus, EveryFileLoadsItsRegionsInsideTheImage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.descriptor);
    // The log must be empty before each load, or a warning from an earlier file would be blamed on
    // this one.
    pixie::PxG::log->clear();
    rt::Ref<PxAtlasFrames> atlas = load(c);
    ASSERT_TRUE(atlas);
    int32_t expected = c.frames >= 0 ? c.frames : jsonFrames(corpus(c.descriptor));
    EXPECT_EQ(atlas->get_numFrames(), expected);
    EXPECT_GT(atlas->get_numFrames(), 0);
    // No region was clamped: the stored rectangles (turned ones too) lie inside the image.
    EXPECT_TRUE(pixie::PxG::log->entries.empty()) << pixie::PxG::log->entries.front().text;
    for (const auto& f : atlas->frames) {
      ASSERT_TRUE(f->name);
      EXPECT_GT(f->frame->width, 0) << *f->name;
      // Regions may have fractional sizes, such as a height of 150.5, so the tiny tolerance lets
      // one that ends exactly at the edge pass despite rounding.
      EXPECT_LE(f->frame->x + f->frame->width, atlas->parent->width + 1e-9) << *f->name;
      EXPECT_LE(f->frame->y + f->frame->height, atlas->parent->height + 1e-9) << *f->name;
      // This compares the frame itself and so also proves that names are unique within a file: of
      // two frames with one name, the lookup could give back only one.
      EXPECT_EQ(atlas->getByName(*f->name), f);
    }
  }
}

TEST_F(AtlasCorpus, SparrowTrimmedRotatedAndFractionalRegions) {
  auto atlas = load(kCases[0]);
  rt::Ref<PxFrame> f = atlas->getByName("flight_02");
  ASSERT_TRUE(f);
  // The frame rectangle is measured on the sheet, where this region lies turned, while offset and
  // source size describe the upright picture. Upright, the region is 167 wide, and 41 + 167 = 208
  // fits in the source width of 220.
  EXPECT_EQ(f->angle, -90);
  EXPECT_EQ(f->frame->x, 362);
  EXPECT_EQ(f->frame->width, 151);
  EXPECT_EQ(f->frame->height, 167);
  EXPECT_EQ(f->offset->x, 41);
  EXPECT_EQ(f->offset->y, 32);
  EXPECT_EQ(f->sourceSize->x, 220);
  EXPECT_EQ(atlas->getByName("button")->offset->y, 1);
  EXPECT_EQ(atlas->getByName("button")->angle, 0);

  auto demo = load(kCases[2]);
  EXPECT_EQ(demo->frames[0]->name, "walk_00");  // file order
  // The half pixel must survive, so a reader that parsed sizes as whole numbers would fail here.
  // 150.5 is exact in binary, so plain equality is enough.
  EXPECT_EQ(demo->frames[0]->frame->height, 150.5);
  EXPECT_EQ(demo->frames[0]->sourceSize->x, 87);
}

TEST_F(AtlasCorpus, TexturePackerRotatedTrimmedAndAsepriteDurations) {
  auto building = load(kCases[4]);
  rt::Ref<PxFrame> star = building->getByName("star1.png");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->angle, -90);
  EXPECT_EQ(star->frame->width, 29);  // the file's h: the sheet holds the turned region
  EXPECT_EQ(star->frame->height, 28);
  // Upright, the star is 28 wide, so its trimmed part spans 2 to 30 of the 32 source pixels.
  EXPECT_EQ(star->offset->x, 2);
  EXPECT_EQ(star->sourceSize->x, 32);
  EXPECT_EQ(building->frames[0]->name, "goldmine_10_5.png");

  auto digits = load(kCases[15]);
  // Aseprite writes durations in milliseconds and the frame holds seconds: 500 becomes 0.5 and 450
  // becomes 0.45.
  EXPECT_DOUBLE_EQ(digits->getByName("0123456789 0.ase")->duration, 0.5);
  EXPECT_DOUBLE_EQ(digits->getByName("0123456789 1.ase")->duration, 0.45);
}

TEST_F(AtlasCorpus, LibGdxBothLayouts) {
  // Older layout: index suffixes, offsets from the bottom, the rotated region.
  auto tiles = load(kCases[19]);
  EXPECT_TRUE(tiles->exists("ts1_9"));  // name "_" index, without the "\r" of the CRLF file
  auto pack = load(kCases[18]);
  rt::Ref<PxFrame> slice = pack->getByName("badlogicslice_0");
  ASSERT_TRUE(slice);
  EXPECT_EQ(slice->frame->height, 236);
  bool anyRotated = false;
  // Turned regions of this format carry +90, where the Sparrow and TexturePacker ones above carry
  // -90. One such frame anywhere in the pack is enough.
  for (const auto& f : pack->frames) anyRotated |= f->angle == 90;
  EXPECT_TRUE(anyRotated);
  // Newer layout with bounds lines and no index: plain names.
  auto test = load(kCases[20]);
  rt::Ref<PxFrame> black = test->getByName("black");
  ASSERT_TRUE(black);
  EXPECT_EQ(black->frame->x, 126);
  EXPECT_EQ(black->frame->width, 4);
  EXPECT_EQ(black->frame->height, 8);
  // Older layout with nine-patch lines.
  auto skin = load(kCases[23]);
  EXPECT_TRUE(skin->exists("button-normal"));
  EXPECT_EQ(skin->getByName("button-normal")->frame->y, 111);
}

// Cutting any corpus file short never crashes: the reader raises an error or
// keeps the regions it read, and the collection stays consistent.
TEST_F(AtlasCorpus, TruncatedFilesFailCleanly) {
  for (const Case& c : kCases) {
    std::string text = readFile(corpus(c.descriptor));
    // The cuts range from a single character to all but the last two, so the text ends in the
    // opening, amid the regions and just before its close. For 700 characters they are 1, 100,
    // 233, 350 and 698.
    for (size_t cut : {size_t(1), text.size() / 7, text.size() / 3, text.size() / 2, text.size() - 2}) {
      SCOPED_TRACE(std::string(c.descriptor) + " cut at " + std::to_string(cut));
      // Without this, frames registered by an earlier cut could still be in the cache and be
      // mistaken for the result of this one.
      pixie::PxGraphicCache::reset();
      // A small blank bitmap will do for every row, because this test looks at whether frames are
      // whole and not at where they lie.
      auto bmp = pxtest::blank(64, 64);
      std::string part = text.substr(0, cut);
      rt::Ref<PxAtlasFrames> atlas;
      try {
        switch (c.format) {
          case Format::Sparrow: atlas = PxAtlasFrames::fromSparrow(bmp, part); break;
          case Format::Json: atlas = PxAtlasFrames::fromTexturePackerJson(bmp, part); break;
          case Format::Aseprite: atlas = PxAtlasFrames::fromAseprite(bmp, part); break;
          case Format::LibGdx: atlas = PxAtlasFrames::fromLibGdx(bmp, part); break;
        }
      } catch (const rt::Exception& e) {
        // Throwing is allowed but not required. The error must be an rt::Exception with a message,
        // since any other type escapes this handler and fails the test.
        EXPECT_FALSE(std::string(e.what()).empty());
      }
      // Whatever was read before the fault stays registered and whole.
      auto kept = PxAtlasFrames::findFrame(pixie::PxGraphicCache::add(bmp));
      // The collection is looked up through the bitmap because atlas stays null when the reader
      // threw. It has to exist even after a cut at one character, though it may then hold no
      // frames and the loop below does nothing.
      ASSERT_TRUE(kept);
      for (const auto& f : kept->frames) EXPECT_TRUE(f->frame && f->name);
    }
  }
}
