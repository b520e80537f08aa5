// Graphics load by asset id from the asset folders on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "keel/Image.h"
#include "keel/assets/Assets.h"
#include "pixie/graphics/PxGraphic.h"
#include "prism/display/BitmapData.h"

// The first test writes a small PNG under a temporary folder, makes that folder the asset root and
// loads the picture by its id, so the path from disk to bitmap is covered. The second fills the
// graphic cache with three entries and checks which of them survive a clear and then a reset.
TEST(AssetGraphics, ImageFromTheAssetFolderBecomesAGraphic) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  fs::path root = fs::temp_directory_path() / ("px-asset-graphics-" + std::to_string(::getpid()));
  fs::create_directories(root / "images");
  keel::Image img(3, 2);
  for (auto& p : img.pixels) p = 0xFF10A040;
  ASSERT_TRUE(img.savePNG((root / "images" / "dot.png").string()));
  keel::Assets::setRootDirectory(root.string());

  rt::Ref<pixie::PxGraphic> g = pixie::PxGraphic::fromAssetKey("images/dot.png");
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->bitmap);
  EXPECT_EQ(g->bitmap->get_width(), 3);
  EXPECT_EQ(g->bitmap->getPixel32(1, 1), 0xFF10A040u);
  EXPECT_FALSE(pixie::PxGraphic::fromAssetKey("images/missing.png"));

  // The root is shared by the whole process, so it must leave the folder before that is deleted.
  keel::Assets::setRootDirectory(".");
  fs::remove_all(root);
}

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

// The frame loop clears the cache through the facade at every state switch.
TEST(AssetGraphics, StateSwitchClearsOnlyUnusedGraphics) {
  auto unused = pixie::PxGraphicCache::create(4, 4, 0xFFFF0000, false, std::string("switch-unused"));
  auto used = pixie::PxGraphicCache::create(4, 4, 0xFF00FF00, false, std::string("switch-used"));
  auto kept = pixie::PxGraphicCache::create(4, 4, 0xFF0000FF, false, std::string("switch-persist"));
  used->incrementUseCount();
  kept->persist = true;
  pixie::PxG::bitmap->clearCache();
  EXPECT_FALSE(pixie::PxGraphicCache::get("switch-unused"));
  EXPECT_TRUE(pixie::PxGraphicCache::get("switch-used"));
  EXPECT_TRUE(pixie::PxGraphicCache::get("switch-persist"));
  used->decrementUseCount();
  // Unlike clearCache, reset also drops a graphic marked persist.
  pixie::PxG::bitmap->reset();
  EXPECT_FALSE(pixie::PxGraphicCache::get("switch-persist"));
}
