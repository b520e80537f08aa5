// Loading graphics, sounds and atlases through the mod folders and the base
// assets, the tracked caches, and their clearing between screens. Images and
// sounds are made by the test itself: tiny PNGs and RIFF WAVE data (which the
// audio layer reads whatever the file is called).
#include "GameFolder.h"

#include <cstring>

#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Weak.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"
#include "source/backend/Paths.h"
#include "support/DisplayFixture.h"

using game::Mods;
using game::Paths;

namespace {

void png(const std::string& path, int32_t width, int32_t height = 1) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  keel::Image img(width, height);
  for (uint32_t& p : img.pixels) p = 0xFF336699u;
  ASSERT_TRUE(img.savePNG(path));
}


std::vector<std::string> local() {
  std::vector<std::string> out;
  for (const rt::Value& v : Paths::localTrackedAssets->items) out.push_back(v.toString());
  return out;
}

bool tracked(const std::string& location) { return Paths::currentTrackedAssets->exists(rt::Value(location)); }
bool trackedSound(const std::string& location) { return Paths::currentTrackedSounds->exists(rt::Value(location)); }

// Records what an atlas-animation sprite is asked to load.
using V = std::vector<std::string>;

}  // namespace

class Caches : public GameFolder {
 protected:
  void TearDown() override {
    pixie::PxGraphicCache::reset();
    Paths::cacheOnGPUPreference = [] { return false; };
    GameFolder::TearDown();
  }
};

TEST_F(Caches, ImagesLoadOncePerLocation) {
  png("assets/shared/images/x.png", 2);
  png("mods/m/images/x.png", 3);
  rt::Ref<pixie::PxGraphic> base = Paths::image("x");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->width, 2);
  EXPECT_EQ(Paths::image("x").get(), base.get());
  EXPECT_EQ(local(), (V{"assets/shared/images/x.png", "assets/shared/images/x.png"}));
  EXPECT_TRUE(base->persist);
  EXPECT_FALSE(base->destroyOnNoUse);
  EXPECT_EQ(pixie::PxGraphicCache::get("assets/shared/images/x.png").get(), base.get());
  Mods::currentModDirectory = "m";
  rt::Ref<pixie::PxGraphic> mod = Paths::image("x");
  ASSERT_TRUE(mod);
  EXPECT_EQ(mod->width, 3);
  EXPECT_EQ(Paths::image("x").get(), mod.get());
  EXPECT_TRUE(tracked("assets/shared/images/x.png"));
  EXPECT_TRUE(tracked("mods/m/images/x.png"));
  // A graphic destroyed elsewhere is loaded again instead of handed out dead.
  mod->destroy();
  rt::Ref<pixie::PxGraphic> again = Paths::image("x");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->get_isDestroyed());
}

TEST_F(Caches, MissingOrBrokenImagesGiveNull) {
  std::vector<std::string> lines;
  rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  EXPECT_FALSE(Paths::image("none"));
  // A mod image that does not decode is not replaced by the base one.
  png("assets/shared/images/bad.png", 2);
  put("mods/m/images/bad.png", "not a png");
  Mods::currentModDirectory = "m";
  EXPECT_FALSE(Paths::image("bad"));
  rt::Log::setHook(nullptr);
  // Which image was looked for and every folder searched; which file did not decode.
  EXPECT_EQ(lines, (V{"No images/none.png in mods/ and assets/shared/",
                      "The image mods/m/images/bad.png could not be read"}));
  EXPECT_EQ(Paths::notFoundText("images/x.png"), "No images/x.png in mods/m/, mods/ and assets/shared/");
  EXPECT_FALSE(Paths::cacheBitmap("assets/shared/images/none.png"));
}

TEST_F(Caches, ClearingBetweenScreens) {
  for (const char* n : {"a", "b", "c"}) png(std::string("assets/shared/images/") + n + ".png", 1);
  rt::Ref<pixie::PxGraphic> a = Paths::image("a"), b = Paths::image("b"), c = Paths::image("c");
  Paths::excludeAsset("assets/shared/images/c.png");
  Paths::excludeAsset("assets/shared/images/c.png");
  EXPECT_EQ(Paths::dumpExclusions->size(), 2u);
  // A graphic that came to the cache some other way.
  rt::Ref<pixie::PxGraphic> foreign =
      pixie::PxGraphic::fromBitmapData(rt::make<prism::BitmapData>(1, 1), false, std::string("foreign"));
  foreign->persist = true;

  Paths::clearStoredMemory();
  EXPECT_TRUE(foreign->get_isDestroyed());
  EXPECT_FALSE(pixie::PxGraphicCache::checkCache("foreign"));
  EXPECT_TRUE(local().empty());
  EXPECT_FALSE(a->get_isDestroyed() || b->get_isDestroyed() || c->get_isDestroyed());

  // The next screen asks for a only.
  EXPECT_EQ(Paths::image("a").get(), a.get());
  Paths::clearUnusedMemory();
  EXPECT_TRUE(b->get_isDestroyed());
  EXPECT_FALSE(tracked("assets/shared/images/b.png"));
  EXPECT_FALSE(pixie::PxGraphicCache::checkCache("assets/shared/images/b.png"));
  EXPECT_FALSE(a->get_isDestroyed());
  EXPECT_FALSE(c->get_isDestroyed());
  EXPECT_TRUE(tracked("assets/shared/images/c.png"));
}

// The GPU caching preference: on, a loaded image is uploaded when it is first
// drawn and lives only as its texture from then on (unless the caller reads
// its pixels); one loaded but not drawn takes no texture. Off, the CPU pixels
// stay beside the texture. The frame is the same either way.
TEST_F(Caches, GpuCachingUploadsAtTheFirstDrawAndThenReleasesTheCpuPixels) {
  prism::Stage* stage = pxtest::openTestWindow("paths test");
  if (!stage) GTEST_SKIP() << "no display";
  for (const char* key : {"a", "b", "c", "idle"}) png(std::string("assets/shared/images/") + key + ".png", 4, 2);
  struct Case {
    const char* key;
    bool preference, allowGPU, held;
  };
  rt::Ref<keel::Image> first;
  for (const Case& c : {Case{"a", false, true, true}, Case{"b", true, false, true}, Case{"c", true, true, false}}) {
    Paths::cacheOnGPUPreference = [&] { return c.preference; };
    const int64_t before = prism::BitmapData::liveTextureBytes();
    rt::Ref<pixie::PxGraphic> g = Paths::image(c.key, std::nullopt, c.allowGPU);
    ASSERT_TRUE(g && g->bitmap) << c.key;
    prism::BitmapData& bitmap = *g->bitmap;
    EXPECT_FALSE(bitmap.holdsTexture()) << c.key;
    EXPECT_TRUE(bitmap.holdsCpuPixels()) << c.key;
    EXPECT_EQ(prism::BitmapData::liveTextureBytes(), before) << c.key;
    prism::Lib::current()->removeChildren();
    auto shown = rt::make<prism::Bitmap>(g->bitmap);
    shown->scaleX = shown->scaleY = 8;
    prism::Lib::current()->addChild(shown);
    rt::Ref<keel::Image> frame = stage->capture();
    ASSERT_TRUE(frame) << c.key;
    EXPECT_TRUE(bitmap.holdsTexture()) << c.key;
    EXPECT_EQ(bitmap.holdsCpuPixels(), c.held) << c.key;
    EXPECT_EQ(pxtest::pixelAt(frame, 12, 12), 0x336699u) << c.key;
    if (!first) first = frame;
    else EXPECT_EQ(frame->pixels, first->pixels) << c.key;
    EXPECT_EQ(bitmap.get_width(), 4) << c.key;
    EXPECT_EQ(bitmap.getPixel32(3, 1), 0xFF336699u) << c.key;  // read back when released
  }
  // Loaded with the preference on and never drawn: its pixels, no texture.
  Paths::cacheOnGPUPreference = [] { return true; };
  const int64_t before = prism::BitmapData::liveTextureBytes();
  rt::Ref<pixie::PxGraphic> idle = Paths::image("idle");
  ASSERT_TRUE(idle && idle->bitmap);
  stage->capture();
  EXPECT_FALSE(idle->bitmap->holdsTexture());
  EXPECT_TRUE(idle->bitmap->holdsCpuPixels());
  EXPECT_EQ(prism::BitmapData::liveTextureBytes(), before);
  prism::Lib::current()->removeChildren();
}

// An image wider or higher than the program keeps (or the graphics card
// draws) was left blank without a word; the load says so, naming its size
// and the limit, and an image at the limit loads with its pixels.
TEST_F(Caches, AnImagePastTheLargestSideIsToldOf) {
  pxtest::openTestWindow("paths test");  // the graphics card's limit, when there is one
  const int32_t card = pixie::PxG::bitmap ? pixie::PxG::bitmap->get_maxTextureSize() : 0;
  const int32_t most = card > 0 ? std::min(card, prism::BitmapData::kMaxSide) : prism::BitmapData::kMaxSide;
  png("mods/images/edge.png", most, 1);
  png("mods/images/wide.png", most + 1, 1);
  png("mods/images/tall.png", 1, most + 1);
  std::vector<std::string> lines;
  rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  for (const char* key : {"edge", "wide", "tall"}) EXPECT_TRUE(Paths::image(key, std::nullopt, false)) << key;
  rt::Log::setHook(nullptr);
  EXPECT_EQ(Paths::image("edge", std::nullopt, false)->bitmap->getPixel32(most - 1, 0), 0xFF336699u);
  const std::string limit = " pixels and is not shown: images of at most " + std::to_string(most) + " pixels a side are drawn";
  EXPECT_EQ(lines, (V{"The image mods/images/wide.png is " + std::to_string(most + 1) + " x 1" + limit,
                      "The image mods/images/tall.png is 1 x " + std::to_string(most + 1) + limit}));
}

TEST_F(Caches, SoundsAndTheProtectedMenuMusic) {
  GameFolder::wav("assets/shared/music/menuTheme.ogg");
  GameFolder::wav("assets/shared/sounds/tick.ogg");
  GameFolder::wav("mods/m/music/menuTheme.ogg");
  rt::Ref<prism::Sound> music = Paths::music("menuTheme");
  ASSERT_TRUE(music);
  EXPECT_GT(music->get_length(), 0);
  EXPECT_EQ(Paths::music("menuTheme").get(), music.get());
  ASSERT_TRUE(Paths::sound("tick"));
  EXPECT_FALSE(Paths::sound("missing"));
  EXPECT_EQ(local(), (V{"assets/shared/music/menuTheme.ogg", "assets/shared/music/menuTheme.ogg",
                        "assets/shared/sounds/tick.ogg", "assets/shared/sounds/missing.ogg"}));
  Mods::currentModDirectory = "m";
  ASSERT_TRUE(Paths::music("menuTheme"));
  EXPECT_TRUE(trackedSound("mods/m/music/menuTheme.ogg"));
  // Sounds in use survive one clear; the one after a screen that used none
  // keeps only the excluded base location.
  Paths::clearStoredMemory();
  EXPECT_TRUE(trackedSound("assets/shared/sounds/tick.ogg"));
  Paths::clearStoredMemory();
  EXPECT_FALSE(trackedSound("assets/shared/sounds/tick.ogg"));
  EXPECT_FALSE(trackedSound("mods/m/music/menuTheme.ogg"));
  EXPECT_TRUE(trackedSound("assets/shared/music/menuTheme.ogg"));
}

// Two songs in a row with a menu between: the first song's sounds outlive the
// clearing at the second's start (the menu asked for nothing), and go once
// the second has loaded what it needs; what both use, and the protected menu
// music, stay the same objects.
TEST_F(Caches, ASongsSoundsGoOnceTheNextSongHasLoaded) {
  for (const char* f : {"assets/songs/first/Inst.ogg", "assets/songs/second/Inst.ogg",
                        "assets/shared/music/menuTheme.ogg", "assets/shared/sounds/tick.ogg"})
    GameFolder::wav(f);
  Paths::clearStoredMemory();
  rt::Weak<prism::Sound> first(Paths::inst("first"));
  rt::Ref<prism::Sound> tick = Paths::sound("tick"), menu = Paths::music("menuTheme");
  ASSERT_TRUE(first && tick && menu);
  Paths::clearUnusedMemory();
  EXPECT_TRUE(first);
  EXPECT_TRUE(trackedSound("assets/songs/first/Inst.ogg"));

  Paths::clearStoredMemory();
  EXPECT_TRUE(first);
  ASSERT_TRUE(Paths::inst("second"));
  EXPECT_EQ(Paths::sound("tick").get(), tick.get());
  Paths::clearUnusedMemory();
  EXPECT_FALSE(first);
  EXPECT_FALSE(trackedSound("assets/songs/first/Inst.ogg"));
  EXPECT_TRUE(trackedSound("assets/songs/second/Inst.ogg"));
  EXPECT_EQ(Paths::sound("tick").get(), tick.get());
  EXPECT_EQ(Paths::music("menuTheme").get(), menu.get());
}

TEST_F(Caches, SongAudio) {
  GameFolder::wav("assets/songs/my-song/Inst.ogg");
  GameFolder::wav("mods/m/songs/my-song/Voices-Player.ogg");
  GameFolder::wav("mods/m/songs/my-song/Voices.ogg");
  Mods::currentModDirectory = "m";
  EXPECT_TRUE(Paths::inst("My Song"));
  EXPECT_TRUE(trackedSound("assets/songs/my-song/Inst.ogg"));
  EXPECT_TRUE(Paths::voices("My Song", "Player"));
  EXPECT_TRUE(trackedSound("mods/m/songs/my-song/Voices-Player.ogg"));
  EXPECT_TRUE(Paths::voices("My Song"));
  EXPECT_TRUE(trackedSound("mods/m/songs/my-song/Voices.ogg"));
  EXPECT_FALSE(Paths::voices("My Song", "Opponent"));
  EXPECT_EQ(local().back(), "assets/songs/my-song/Voices-Opponent.ogg");
  // A song name from a chart cannot reach beside the game.
  GameFolder::wav("../Inst.ogg");
  EXPECT_FALSE(Paths::returnSound(std::nullopt, "../../Inst", "songs"));
}

TEST_F(Caches, AtlasFormatByWhatExists) {
  png("assets/shared/images/p.png", 4);
  put("assets/shared/images/p.txt", "packed = 0 0 1 1");
  rt::Ref<pixie::PxAtlasFrames> packed = Paths::getAtlas("p");
  ASSERT_TRUE(packed);
  EXPECT_TRUE(packed->exists("packed"));

  png("assets/shared/images/both.png", 4);
  put("assets/shared/images/both.xml",
      "<TextureAtlas imagePath=\"both.png\"><SubTexture name=\"fromXml\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
      "</TextureAtlas>");
  put("assets/shared/images/both.json",
      R"({"frames":{"fromJson":{"frame":{"x":0,"y":0,"w":1,"h":1},"rotated":false,"trimmed":false,)"
      R"("spriteSourceSize":{"x":0,"y":0,"w":1,"h":1},"sourceSize":{"w":1,"h":1}}}})");
  rt::Ref<pixie::PxAtlasFrames> both = Paths::getAtlas("both");
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->exists("fromXml"));
  EXPECT_FALSE(both->exists("fromJson"));

  // A mod's description text goes with the mod's image.
  png("mods/m/images/s.png", 4);
  put("mods/m/images/s.xml",
      "<TextureAtlas imagePath=\"s.png\"><SubTexture name=\"modFrame\" x=\"1\" y=\"0\" width=\"1\" height=\"1\"/>"
      "</TextureAtlas>");
  globals({"m"});
  rt::Ref<pixie::PxAtlasFrames> sparrow = Paths::getSparrowAtlas("s");
  ASSERT_TRUE(sparrow);
  EXPECT_TRUE(sparrow->exists("modFrame"));
  EXPECT_FALSE(Paths::getSparrowAtlas("absent"));
}

TEST_F(Caches, AnimationAtlasSpriteMaps) {
  png("assets/shared/images/char/spritemap1.png", 5);
  png("assets/shared/images/char/spritemap2.png", 6);
  png("assets/shared/images/char.png", 7);
  put("assets/shared/images/char/spritemap1.json", "{\"one\":1}");
  put("assets/shared/images/char/spritemap2.json", "{\"two\":2}");
  put("assets/shared/images/char/Animation.json", "{\"anim\":1}");
  Paths::AnimateAtlasFiles files = Paths::animateAtlasFiles(rt::Value("char"));
  EXPECT_EQ(files.spriteMap.toString(), "{\"one\":1}");
  EXPECT_EQ(files.animation.toString(), "{\"anim\":1}");
  ASSERT_NE(files.image.objectAs<pixie::PxGraphic>(), nullptr);
  EXPECT_EQ(files.image.objectAs<pixie::PxGraphic>()->width, 5);
  // None of the ten sprite maps: the folder's own image.
  png("assets/shared/images/solo.png", 8);
  files = Paths::animateAtlasFiles(rt::Value("solo"));
  EXPECT_TRUE(files.spriteMap.isNull());
  EXPECT_EQ(files.image.objectAs<pixie::PxGraphic>()->width, 8);
  // A given sprite-map file is read, and the first sheet image found is used.
  put("given.json", "{\"given\":1}");
  files = Paths::animateAtlasFiles(rt::Value("char"), std::string("given.json"));
  EXPECT_EQ(files.spriteMap.toString(), "{\"given\":1}");
  EXPECT_EQ(files.image.objectAs<pixie::PxGraphic>()->width, 5);
  // Only an atlas-animation sprite takes them; anything else is an error, not a silent no-op.
  EXPECT_THROW(Paths::loadAnimateAtlas(rt::Value(rt::make<pixie::PxSprite>()), rt::Value("char")), rt::Exception);
}
