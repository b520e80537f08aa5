// An animation export found through the asset paths: the folder's sprite
// map and "Animation.json" are read (mod folders first) and handed to the
// atlas sprite's loader by name.
#include "game/backend_paths/GameFolder.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/PxAnimate.h"

namespace {
void putExport(const std::string& folder, uint32_t color) {
  using namespace pxatest;
  std::filesystem::create_directories(folder);
  rt::File::saveBytes(folder + "/spritemap1.png", Sheet(16, 16).fill(0, 0, 8, 8, color).png());
  rt::File::saveContent(folder + "/spritemap1.json", spriteMap("spritemap1.png", {sprite("piece", 0, 0, 8, 8)}));
  rt::File::saveContent(folder + "/Animation.json", animation({layer("l", {frame(0, 3, {asi("piece", 2, 3)})})}, {}, 12));
}
}  // namespace

TEST_F(GameFolder, AnExportLoadsThroughTheAssetPathsModFirst) {
  pixie::PxGraphicCache::reset();
  putExport("assets/shared/images/chars/box", 0xFFFF0000);
  auto sprite = rt::make<pxanimate::PxAnimate>();
  game::Paths::loadAnimateAtlas(rt::Value(sprite), rt::Value("chars/box"));
  ASSERT_NE(sprite->anim->curInstance, nullptr);
  EXPECT_EQ(sprite->anim->framerate, 12);
  ASSERT_NE(sprite->frames, nullptr);
  rt::Ref<pixie::PxFrame> piece = sprite->frames->getByName("piece");
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->parent->bitmap->getPixel32(1, 1), 0xFFFF0000u);

  sprite->destroy();
  putExport("mods/images/chars/box", 0xFF00FF00);
  game::Paths::reset();
  pixie::PxGraphicCache::reset();
  auto modded = rt::make<pxanimate::PxAnimate>();
  game::Paths::loadAnimateAtlas(rt::Value(modded), rt::Value("chars/box"));
  ASSERT_NE(modded->frames, nullptr);
  EXPECT_EQ(modded->frames->getByName("piece")->parent->bitmap->getPixel32(1, 1), 0xFF00FF00u);
  modded->destroy();
}

// An export the tool split over several sprite maps: every sheet's pieces
// are drawn, each from its own image, and a piece named in two sheets is
// the later sheet's, as the folder loader has it.
TEST_F(GameFolder, AnExportOfSeveralSpriteMapsLoadsEverySheet) {
  using namespace pxatest;
  pixie::PxGraphicCache::reset();
  const std::string folder = "mods/images/chars/split";
  std::filesystem::create_directories(folder);
  const uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    rt::File::saveBytes(folder + "/spritemap" + n + ".png", Sheet(8, 8).fill(0, 0, 8, 8, colors[i - 1]).png());
    rt::File::saveContent(folder + "/spritemap" + n + ".json",
                          spriteMap("spritemap" + n + ".png", {sprite("piece" + n, 0, 0, 4, 4), sprite("shared", 4, 4, 4, 4)}));
  }
  rt::File::saveContent(folder + "/Animation.json",
                        animation({layer("l", {frame(0, 1, {asi("piece1"), asi("piece2"), asi("piece3")})})}, {}, 24));
  game::Paths::reset();
  auto sprite = rt::make<pxanimate::PxAnimate>();
  game::Paths::loadAnimateAtlas(rt::Value(sprite), rt::Value("chars/split"));
  ASSERT_NE(sprite->frames, nullptr);
  for (int i = 1; i <= 3; ++i) {
    rt::Ref<pixie::PxFrame> piece = sprite->frames->getByName("piece" + std::to_string(i));
    ASSERT_NE(piece, nullptr) << "piece" << i;
    EXPECT_EQ(piece->parent->bitmap->getPixel32(1, 1), colors[i - 1]) << "piece" << i;
  }
  ASSERT_NE(sprite->frames->getByName("shared"), nullptr);
  EXPECT_EQ(sprite->frames->getByName("shared")->parent->bitmap->getPixel32(1, 1), colors[2]);
  sprite->destroy();
}
