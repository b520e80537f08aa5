// Sprite maps of an export folder or archive, the sprite's two loaders and
// its settings.
#include <gtest/gtest.h>

#include "pixie/sprite/SpriteTestSupport.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/json/Json.h"

using namespace pxanimate;
using namespace pxatest;

namespace {
// One layer shows the piece "a" for two frames at 30 frames a second. The tests below read the 30
// back as the controller's framerate and the TRP x of 3 as the sprite's origin.
const std::string kAnimation = animation({layer("l", {frame(0, 2, {asi("a")})})}, {}, 30, ",\"TRP\":{\"x\":3,\"y\":4}");

// Each test writes an export into dir, or makes its data in memory, and loads it either straight
// into a PxAnimateFrames or through a sprite's loaders. Sprites made by atlasSprite are destroyed
// after the test, ahead of the base tear-down.
class SpriteMaps : public pxtest::SpriteTest {
 protected:
  TempDir dir{"pxa-maps"};
  std::vector<rt::Ref<PxAnimate>> sprites;
  void SetUp() override {
    pxtest::SpriteTest::SetUp();
    clearLog();
  }
  void TearDown() override {
    for (auto& s : sprites) s->destroy();
    pxtest::SpriteTest::TearDown();
  }
  // Writes an image whose top-left 8 × 8 pixels are red and returns its path. Most tests look at
  // frame data and not at pixels, so the sprite rectangles need not match what is painted.
  std::string sheet(const std::string& rel, int w = 64, int h = 64) { return dir.write(rel, Sheet(w, h).fill(0, 0, 8, 8, 0xFFFF0000).png()); }
  // Returns its own reference, which stays good when a later call makes the vector grow.
  rt::Ref<PxAnimate> atlasSprite() {
    sprites.push_back(rt::make<PxAnimate>());
    return sprites.back();
  }
  // Lists names in frame order, with "?" for a frame without one, so a test can check order,
  // duplicates and gaps in one comparison.
  static std::vector<std::string> names(const pixie::PxFramesCollection& c) {
    std::vector<std::string> out;
    for (const auto& f : c.frames) out.push_back(f->name.value_or("?"));
    return out;
  }
};
}  // namespace

TEST_F(SpriteMaps, FolderMapsInOrderOfTheirDigit) {
  sheet("ex/one.png");
  sheet("ex/two.png");
  // Map 2 is written before map 1, so the expected order has to come from the digit and not from
  // the order of writing.
  dir.write("ex/spritemap2.json", spriteMap("two.png", {sprite("b", 0, 0, 4, 4), sprite("same", 4, 0, 4, 4)}));
  // The upper-case extension and the UTF-8 byte order mark must both be accepted.
  dir.write("ex/spritemap1.JSON", "\xEF\xBB\xBF" + spriteMap("one.png", {sprite("a", 0, 0, 4, 4), sprite("same", 8, 0, 4, 4),
                                                                        sprite("same", 12, 0, 4, 4)}));
  // The capital S keeps this map out. Its image exists, so a missing image is not what leaves
  // "ignored" off the list.
  dir.write("ex/Spritemap3.json", spriteMap("one.png", {sprite("ignored", 0, 0, 1, 1)}));
  rt::Ref<PxAnimateFrames> f = PxAnimateFrames::fromTextureAtlas(dir.file("ex"));
  ASSERT_NE(f, nullptr);
  // Map 1 gives "a" and the "same" at x 8; its second "same" at x 12 is dropped. Map 2 then adds
  // both of its frames, so a name may occur twice in the list across maps, and a lookup by name
  // finds index 3.
  EXPECT_EQ(names(*f), (std::vector<std::string>{"a", "same", "b", "same"}));
  EXPECT_EQ(f->getByName("same"), f->frames[3]);  // the later map's frame of a name
  EXPECT_EQ(f->frames[1]->frame->x, 8);           // within one map the first stays
}

TEST_F(SpriteMaps, SpriteRectanglesSizesAndTurns) {
  sheet("ex/s.png");
  // The turned rectangle is taller than the 64 × 64 image and is kept unclipped.
  dir.write("ex/spritemap1.json", spriteMap("s.png", {sprite("turned", 0, 0, 40, 100, true), sprite("frac", 0, 0, 10.7, 5)}));
  rt::Ref<PxAnimateFrames> f = PxAnimateFrames::fromTextureAtlas(dir.file("ex"));
  ASSERT_NE(f, nullptr);
  rt::Ref<pixie::PxFrame> turned = f->getByName("turned"), frac = f->getByName("frac");
  // In a sprite map the rectangle of a turned sprite stays 40 × 100 and just the source size is
  // swapped to 100 × 40, unlike the Starling and packer loaders, which swap the rectangle itself.
  EXPECT_EQ(turned->frame->width, 40);
  EXPECT_EQ(turned->frame->height, 100);
  EXPECT_EQ(turned->sourceSize->x, 100);
  EXPECT_EQ(turned->sourceSize->y, 40);
  EXPECT_EQ(turned->angle, -90);
  // The source size is cut to a whole number, 10.7 to 10 and not 11, while the rectangle keeps the
  // fraction.
  EXPECT_EQ(frac->sourceSize->x, 10);
  EXPECT_DOUBLE_EQ(frac->frame->width, 10.7);
}

TEST_F(SpriteMaps, MissingImagesBrokenMapsAndEmptyFolders) {
  // The two maps fail in different ways, and the first failure must not stop the second from being
  // read. With no frame left from either, the load logs a third message and returns null.
  dir.write("ex/spritemap1.json", spriteMap("gone.png", {sprite("a", 0, 0, 1, 1)}));
  dir.write("ex/spritemap2.json", "{ not json");
  EXPECT_EQ(PxAnimateFrames::fromTextureAtlas(dir.file("ex")), nullptr);
  EXPECT_TRUE(logged("the image called \"gone.png\" does not exist in Path " + dir.file("ex") +
                     ", maybe you changed the image Path somewhere else?"));
  EXPECT_TRUE(logged("Could not read the sprite map"));
  EXPECT_TRUE(logged("the Frames parsing couldn't parse any of the frames, it's completely empty! \n Maybe you misspelled the Path?"));
  EXPECT_EQ(PxAnimateFrames::fromTextureAtlas(dir.file("nowhere")), nullptr);
}

TEST_F(SpriteMaps, ACachedImageIsReadOnce) {
  auto image = rt::make<prism::BitmapData>(16, 16, true, 0xFFFFFFFF);
  rt::Value map = rt::Json::parse(spriteMap("x.png", {sprite("a", 0, 0, 4, 4)}));
  rt::Ref<PxAnimateFrames> first = PxAnimateFrames::fromAnimateAtlas(map, rt::Value(image));
  // The second map is empty, so the frame checked below can have come from nowhere but the first
  // read of the same bitmap.
  rt::Ref<PxAnimateFrames> second = PxAnimateFrames::fromAnimateAtlas(rt::Json::parse(spriteMap("x.png", {})), rt::Value(image));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->frames[0], first->frames[0]);
  EXPECT_EQ(first->parents->size(), 1u);
  // Joining a collection over the same image must not list that image as a parent a second time.
  first->animateConcat(rt::Ref<pixie::PxFramesCollection>(second));
  EXPECT_EQ(first->parents->size(), 1u);
}

TEST_F(SpriteMaps, ArchivesWithEveryKindOfEntry) {
  auto png = Sheet(32, 32).fill(0, 0, 8, 8, 0xFF00FF00).png();
  // The entries sit in a subfolder and are stored in three different ways, so each way of reading
  // is used. The second map names an image the archive lacks: it is logged and skipped, and "a"
  // still loads.
  auto zip = makeZip({{"pack/Animation.json", bytesOf(kAnimation), ZipEntry::Deflated},
                      {"pack/spritemap1.json", bytesOf(spriteMap("s.png", {sprite("a", 0, 0, 8, 8)})), ZipEntry::Stored},
                      {"pack/spritemap2.json", bytesOf(spriteMap("lost.png", {sprite("b", 0, 0, 8, 8)})), ZipEntry::Descriptor},
                      {"pack/s.png", png, ZipEntry::Descriptor}});
  const std::string path = dir.write("export.zip", zip);
  rt::Ref<PxAnimate> s = atlasSprite();
  s->loadAtlas(path);
  ASSERT_NE(s->frames, nullptr);
  EXPECT_EQ(names(*s->frames), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(logged("the Image called \"lost.png\" isnt in this zip file!"));
  EXPECT_EQ(s->anim->framerate, 30);
  EXPECT_EQ(PxAnimateFrames::zip, nullptr);  // nothing of the archive stays behind
  EXPECT_EQ(s->origin->x, 3);

  // Cleared so that the checksum message must come from the broken archive.
  clearLog();
  rt::Ref<PxAnimate> bad = atlasSprite();
  // The second argument of makeZip spoils the archive so that its checksum test fails; the sprite
  // then stays without frames.
  bad->loadAtlas(dir.write("broken.zip", makeZip({{"Animation.json", bytesOf(kAnimation), ZipEntry::Stored}}, true)));
  EXPECT_TRUE(logged("checksum"));
  EXPECT_EQ(bad->frames, nullptr);
  rt::Ref<PxAnimate> none = atlasSprite();
  // An archive without an Animation.json leaves the sprite with no instance to play.
  none->loadAtlas(dir.write("none.zip", makeZip({{"spritemap1.json", bytesOf("{}"), ZipEntry::Stored}})));
  EXPECT_EQ(none->anim->curInstance, nullptr);
}

TEST_F(SpriteMaps, FolderLoadAndItsFailure) {
  rt::Ref<PxAnimate> s = atlasSprite();
  // Nothing has made this folder. The same sprite is used again below, to show that a failed load
  // does not hinder a later one.
  s->loadAtlas(dir.file("empty"));
  EXPECT_TRUE(logged("Animation file not found in specified path: \"" + dir.file("empty") + "\", have you written the correct path?"));
  EXPECT_EQ(s->anim->curInstance, nullptr);
  sheet("ok/s.png");
  dir.write("ok/spritemap1.json", spriteMap("s.png", {sprite("a", 0, 0, 8, 8)}));
  dir.write("ok/Animation.json", "\xEF\xBB\xBF" + kAnimation);
  s->loadAtlas(dir.file("ok"));
  ASSERT_NE(s->anim->curInstance, nullptr);
  // Compares the two references, not their coordinates; the write of 11 below then shows through
  // the symbol. A copied point would break that link.
  EXPECT_EQ(s->origin, s->anim->stageInstance->symbol->transformationPoint);
  s->origin->x = 11;  // the origin is the stage instance's transformation point
  EXPECT_EQ(s->anim->stageInstance->symbol->transformationPoint->x, 11);
}

TEST_F(SpriteMaps, LoadFromDataOfEachKind) {
  auto image = rt::make<prism::BitmapData>(16, 16, true, 0xFFFFFFFF);
  const std::string map = spriteMap("x.png", {sprite("a", 0, 0, 4, 4)});
  const std::string sparrow = "<TextureAtlas imagePath=\"x.png\"><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>";
  dir.write("data/Anim.JSON ", kAnimation);  // a path with a space the loader keeps
  dir.write("data/map.json", map);
  dir.write("data/atlas.xml", sparrow);
  // The cases mix the forms each argument may take: text with a byte order mark, a path, parsed
  // JSON and plain text for the animation; JSON or Sparrow XML, as text or path, for the map.
  struct Case { rt::Value animation, spriteMap; bool sparrowLoaded; } cases[] = {
      {rt::Value("\xEF\xBB\xBF" + kAnimation), rt::Value("\xEF\xBB\xBF" + map), false},
      {rt::Value(dir.file("data/Anim.JSON ")), rt::Value(dir.file("data/map.json")), false},
      {rt::Json::parse(kAnimation), rt::Value(dir.file("data/atlas.xml")), true},
      {rt::Value(kAnimation), rt::Value(sparrow), true}};
  for (const auto& c : cases) {
    rt::Ref<PxAnimate> s = atlasSprite();
    // Each case needs a new bitmap: one already read would give back its first frames, and the
    // case's own map would go untested.
    s->loadAtlasEx(rt::Value(rt::make<prism::BitmapData>(16, 16, true, 0xFFFFFFFF)), c.spriteMap, c.animation);
    ASSERT_NE(s->anim->curInstance, nullptr) << c.spriteMap.toString();
    ASSERT_NE(s->frames, nullptr) << c.spriteMap.toString();
    // A Sparrow description yields a plain atlas collection, so the cast to PxAnimateFrames gives
    // null in those cases.
    EXPECT_EQ(s->frames->as<PxAnimateFrames>() == nullptr, c.sparrowLoaded) << c.spriteMap.toString();
    EXPECT_NE(s->frames->getByName("a"), nullptr);
  }
  clearLog();
  rt::Ref<PxAnimate> s = atlasSprite();
  // The animation text is valid here, yet it is not taken either: a map that cannot be read ends
  // the load before an instance exists.
  s->loadAtlasEx(rt::Value(image), rt::Value("neither json <nor xml"), rt::Value(kAnimation));
  EXPECT_TRUE(logged("neither JSON nor XML"));
  EXPECT_EQ(s->anim->curInstance, nullptr);
  // Valid JSON, but an array where the animation must be an object.
  s->loadAtlasEx(rt::Value(image), rt::Value(map), rt::Value("[1,2]"));
  EXPECT_EQ(s->anim->curInstance, nullptr);
}

TEST_F(SpriteMaps, Settings) {
  auto image = rt::make<prism::BitmapData>(16, 16, true, 0xFFFFFFFF);
  const std::string map = spriteMap("x.png", {sprite("a", 0, 0, 4, 4)});
  // Antialiasing is turned on before the settings are applied, so a record that turns it off can
  // be told from one that leaves it alone. The settings come after the load, once the export's
  // framerate of 30 is in place.
  auto load = [&](rt::Value settings) {
    rt::Ref<PxAnimate> s = atlasSprite();
    s->antialiasing = true;
    s->loadAtlasEx(rt::Value(image), rt::Value(map), rt::Value(kAnimation));
    s->setTheSettings(settings);
    return s;
  };
  // A FrameRate of 0 counts as not given and the export's 30 stays; 12.0 replaces it.
  EXPECT_EQ(load(rt::record({{"FrameRate", rt::Value(0)}}))->anim->framerate, 30);
  EXPECT_EQ(load(rt::record({{"FrameRate", rt::Value(12.0)}}))->anim->framerate, 12);
  // A record without an Antialiasing entry still switches it off; it does not keep the sprite's
  // value.
  EXPECT_FALSE(load(rt::record({}))->antialiasing);
  auto scroll = pixie::PxPoint::get(0.5, 0.25);
  rt::Ref<rt::Function> done = rt::fn([](rt::Args) { return rt::Value(); });
  rt::Ref<PxAnimate> s = load(rt::record({{"ButtonSettings", rt::record({})}, {"Reversed", rt::Value(true)},
                                          {"OnComplete", rt::Value(done)}, {"ShowPivot", rt::Value(true)},
                                          {"Antialiasing", rt::Value(true)}, {"ScrollFactor", rt::Value(scroll.ref())}}));
  // The mere presence of ButtonSettings turns the symbol into a button, even with an empty record.
  EXPECT_EQ(s->anim->get_symbolType(), SymbolT::Button);
  EXPECT_TRUE(s->anim->get_reversed());
  EXPECT_EQ(s->anim->onComplete, done);
  EXPECT_TRUE(s->showPivot);
  EXPECT_TRUE(s->antialiasing);
  EXPECT_EQ(s->scrollFactor, scroll);
}
