/*
 * Runs the static asset calls against a real folder tree made anew for each test: a 4x4 PNG, a
 * short WAV and, where the system has it, a font. Assets are asked for by their path under that
 * root, and pointers are compared to tell a cached object from a fresh one. Libraries and cache
 * are static state shared by the tests, so both are emptied before and after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "keel/assets/Async.h"
#include "keel/audio/ToneFiles.h"
#include "prism/utils/Assets.h"

namespace {

class PrismAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    keel::Assets::reset();
    prism::Assets::cache().clear();
    root_ = tones::tempDir("prismassets");
    std::filesystem::create_directories(root_ + "/assets/images");
    std::filesystem::create_directories(root_ + "/assets/sounds");
    std::filesystem::create_directories(root_ + "/assets/fonts");
    keel::Image img(4, 4);
    img.pixels.assign(16, 0xFF00FF00);
    img.savePNG(root_ + "/assets/images/green.png");
    // 0.1 s at 8000 Hz is 800 samples, which gives the 100 ms length checked in SoundsAndFonts.
    tones::writeFile(root_ + "/assets/sounds/beep.wav", tones::wave(tones::sine(8000, 1, 0.1, 400), 8000, 1));
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
      std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root_ + "/assets/fonts/sans.ttf");
    keel::Assets::setRootDirectory(root_);
  }
  void TearDown() override {
    prism::Assets::cache().clear();
    keel::Assets::reset();
  }
  std::string root_;
};

}  // namespace

TEST_F(PrismAssets, BitmapsAreFoundCachedAndReleased) {
  const std::string id = "assets/images/green.png";
  ASSERT_TRUE(prism::Assets::exists(id, "IMAGE"));
  auto a = prism::Assets::getBitmapData(id);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getPixel32(1, 1), 0xFF00FF00u);
  EXPECT_EQ(prism::Assets::getBitmapData(id), a);
  EXPECT_TRUE(prism::Assets::cache().hasBitmapData(id));
  // Passing false gives a bitmap other than the cached one, although the cache still holds the id.
  auto fresh = prism::Assets::getBitmapData(id, false);
  EXPECT_NE(fresh, a);
  EXPECT_TRUE(prism::Assets::cache().removeBitmapData(id));
  EXPECT_FALSE(prism::Assets::cache().hasBitmapData(id));
  auto again = prism::Assets::getBitmapData(id);
  EXPECT_NE(again, a);
  EXPECT_EQ(again->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_FALSE(prism::Assets::getBitmapData("assets/images/none.png"));
}

TEST_F(PrismAssets, SoundsAndFonts) {
  const std::string id = "assets/sounds/beep.wav";
  auto s = prism::Assets::getSound(id);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->get_length(), 100, 1e-6);
  EXPECT_EQ(prism::Assets::getSound(id), s);
  EXPECT_FALSE(prism::Assets::getSound("assets/sounds/none.ogg"));
  // The cache must lose the sound first, or loadSound could hand back the same object. The old one
  // stays held by s, so its address cannot be reused and the pointer comparison below means
  // something.
  prism::Assets::cache().removeSound(id);
  auto f = prism::Assets::loadSound(id);
  ASSERT_TRUE(keel::Async::waitIdle());
  ASSERT_TRUE(f->isComplete);
  EXPECT_NE(f->value.objectAs<prism::Sound>(), s.get());
  EXPECT_TRUE(prism::Assets::cache().hasSound(id));

  // The skip comes after the sound checks so that those still run on a machine without the font.
  if (!std::filesystem::exists(root_ + "/assets/fonts/sans.ttf")) GTEST_SKIP() << "no DejaVu font to copy";
  auto font = prism::Assets::getFont("assets/fonts/sans.ttf");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->fontName, "DejaVu Sans");
  EXPECT_EQ(prism::Font::resolve("DejaVu Sans", false, false), root_ + "/assets/fonts/sans.ttf");
  EXPECT_FALSE(prism::Assets::getFont("assets/sounds/beep.wav"));
  prism::Font::clearRegistry();
}

TEST_F(PrismAssets, LibraryChangesAreAnnounced) {
  int changes = 0;
  // Kept in a variable because removeEventListener has to be given the function that was added.
  auto fn = rt::fn([&](rt::Args) -> rt::Value {
    ++changes;
    return {};
  });
  prism::Assets::addEventListener("change", fn);
  auto lib = keel::AssetLibrary::fromDirectory(root_ + "/assets/sounds", "snd/");
  prism::Assets::registerLibrary("extra", lib);
  EXPECT_EQ(changes, 1);
  // A registered library passes on its later changes too, so the count goes from 1 to 2.
  lib->addAsset("late", root_ + "/assets/sounds/beep.wav");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(prism::Assets::exists("extra:snd/beep.wav", "SOUND"));
  EXPECT_TRUE(prism::Assets::exists("extra:late", "SOUND"));
  prism::Assets::removeEventListener("change", fn);
  prism::Assets::registerLibrary("extra", nullptr);
  EXPECT_EQ(changes, 2);
}
