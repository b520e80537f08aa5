// A 640 x 360 game in an 800 x 600 window: the game area is letterboxed and
// centred, and the volume tray shows at the top. The picture is written to
// the temporary folder (gloomtale-tray-letterbox.png) for a look by eye.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"

using namespace pixie;

namespace {
class BlueState : public PxState {
 public:
  void create() override { set_bgColor(int32_t(0xFF203048)); }
};
}  // namespace

namespace {
// Within a few steps of each channel: the renderer rounds blends its own way.
::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "%06X is not near %06X", unsigned(got), unsigned(want));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST(TrayScreenshot, TrayOverALetterboxedGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  keel::WindowAttributes attrs;
  attrs.title = "tray";
  attrs.width = 800;
  attrs.height = 600;
  prism::Stage* stage = prism::Lib::init(attrs);
  if (!stage || !prism::Lib::hasDisplay()) GTEST_SKIP() << "no display";
  stage->color = 0xFF000000;
  auto game = rt::make<PxGame>(640, 360, InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<BlueState>()); }),
                               60, 60, true);
  int32_t clock = 0;
  game->getTimer = [&clock] { return clock; };
  prism::Lib::current()->addChild(game);
  // Other windows on the test display can take the focus, and a game that pauses on focus loss draws
  // nothing. Set after start-up, which resets it.
  PxG::autoPause = false;
  keel::Application* app = prism::Lib::application();
  for (int i = 0; i < 3 && app->step(); ++i) clock += 17;
  // 640 x 360 fits the 800 x 600 window at 1.25: 800 x 450, bars of 75 above and below.
  EXPECT_EQ(PxG::scaleMode->gameSize->x, 800);
  EXPECT_EQ(PxG::scaleMode->gameSize->y, 450);
  EXPECT_EQ(game->x, 0);
  EXPECT_EQ(game->y, 75);
  // The game object is only moved; the cameras draw at the window scale.
  EXPECT_EQ(game->scaleX, 1);
  EXPECT_EQ(game->scaleY, 1);
  // The engine's own pointer would sit in the middle of the picture.
  if (PxG::mouse) PxG::mouse->set_visible(false);
  ASSERT_TRUE(game->soundTray);
  PxSoundTray& tray = *game->soundTray;
  tray.silent = true;
  PxG::sound->set_volume(0.6);
  PxG::sound->changeVolume(0.1);  // 0.7: seven bars lit
  EXPECT_TRUE(tray.visible);
  EXPECT_EQ(tray.scaleX, 2);
  EXPECT_EQ(tray.x, 320);  // (800 - 80 x 2) / 2
  for (int i = 0; i < 3 && app->step(); ++i) clock += 17;
  rt::Ref<keel::Image> image = stage->capture();
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 800);
  ASSERT_EQ(image->height, 600);
  auto px = [&](int x, int y) { return image->pixels[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };

  // The letterbox bars and the game area between them.
  for (int x : {0, 400, 799}) {
    EXPECT_TRUE(near(px(x, 10), 0x000000)) << x;
    EXPECT_TRUE(near(px(x, 74), 0x000000)) << x;
    EXPECT_TRUE(near(px(x, 525), 0x000000)) << x;
    EXPECT_TRUE(near(px(x, 590), 0x000000)) << x;
    EXPECT_TRUE(near(px(x, 300), 0x203048)) << x;
  }
  EXPECT_TRUE(near(px(10, 76), 0x203048));
  EXPECT_TRUE(near(px(10, 523), 0x203048));

  // The tray: 160 x 60 at (320, 75), its half-black background over the game.
  const uint32_t shaded = 0x101824;
  EXPECT_TRUE(near(px(324, 79), shaded));
  EXPECT_TRUE(near(px(478, 79), shaded));
  EXPECT_TRUE(near(px(478, 133), shaded));
  EXPECT_TRUE(near(px(318, 79), 0x203048));
  EXPECT_TRUE(near(px(482, 79), 0x203048));
  EXPECT_TRUE(near(px(330, 138), 0x203048));
  // Bar i covers x 340 + 12 i to 347 + 12 i and y 103 - 2 i to 104: all end on one line.
  for (int i = 0; i < 10; ++i) {
    int x = 343 + 12 * i;
    uint32_t want = i < 7 ? 0xFFFFFF : 0x878B91;  // the unlit three at half alpha
    EXPECT_TRUE(near(px(x, 104), want, 6)) << "bar " << i;
    EXPECT_TRUE(near(px(x, 103 - 2 * i), want, 6)) << "bar " << i;
    EXPECT_TRUE(near(px(x, 102 - 2 * i), shaded)) << "above bar " << i;
    EXPECT_TRUE(near(px(x, 105), shaded)) << "below bar " << i;
    EXPECT_TRUE(near(px(x + 6, 104), shaded)) << "between bars " << i;
  }
  EXPECT_TRUE(image->savePNG((std::filesystem::temp_directory_path() / "gloomtale-tray-letterbox.png").string()));
}
