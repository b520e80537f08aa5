// The program's start-up under the test display: set-up, preloader, Main and
// the game object on its first state, with the frame counter, the watermark
// and the volume tray read back from real frames. The assets are small
// fixtures drawn here into a temporary game folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "keel/Application.h"
#include "keel/Image.h"
#include "keel/Window.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Context3D.h"
#include "prism/display/Stage.h"
#include "game/ProgramStart.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/backend/BravioSoundTray.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/states/FlashingState.h"
#include "source/backend/ZestraGame.h"
#include "source/backend/ZestraOverlay.h"
#include "source/debug/FPSCounter.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

void writeImage(const fs::path& file, int w, int h, uint32_t argb) {
  fs::create_directories(file.parent_path());
  auto img = rt::make<keel::Image>(w, h);
  for (uint32_t& p : img->pixels) p = argb;
  ASSERT_TRUE(img->savePNG(file.string()));
}

// Each bar n lights a column of its own, so the lit count can be read back.
void writeTrayFixture(const fs::path& root) {
  const fs::path dir = root / "assets/shared/images/soundtray";
  writeImage(dir / "volumebox.png", 300, 100, 0xFF204080);
  writeImage(dir / "bars_10.png", 1, 1, 0x00000000);
  for (int n = 1; n <= 10; ++n) {
    fs::create_directories(dir);
    auto img = rt::make<keel::Image>(260, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = (n - 1) * 26; x < n * 26 - 6; ++x) img->pixels[size_t(y) * 260 + size_t(x)] = 0xFFFFFFFF;
    ASSERT_TRUE(img->savePNG((dir / ("bars_" + std::to_string(n) + ".png")).string()));
  }
}

uint32_t rgb(const rt::Ref<keel::Image>& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img->width || y >= img->height) return 0;
  return img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF;
}
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

}  // namespace

TEST(StartUp, FirstStateWithCounterWatermarkAndTray) {
  const fs::path root = fs::temp_directory_path() / ("gt-startup-" + std::to_string(::getpid()));
  fs::remove_all(root);
  writeImage(root / "assets/shared/images/zestra-logo.png", 400, 200, 0xFFFF00FF);
  writeTrayFixture(root);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{root};  // after the program has given the working folder back
  // The overlay camera comes after the first state's cameras and leaves the
  // list at the next switch; the flashing-lights warning, shown where no
  // earlier run (another test's, in the shared save) answered it, would be
  // that switch.
  struct Answered {
    bool before = game::FlashingState::leftState;
    Answered() { game::FlashingState::leftState = true; }
    ~Answered() { game::FlashingState::leftState = before; }
  } answered;
  gametest::ProgramStart program(root);
  if (!program.hasDisplay()) GTEST_SKIP() << "no display";
  prism::Stage* stage = program.stage;
  keel::Application* app = program.app;
  EXPECT_EQ(app->meta.company, "Vesk");
  EXPECT_EQ(app->meta.file, "GLMX");
  EXPECT_EQ(app->meta.version, "0.2.8");
  EXPECT_EQ(app->window()->get_title(), "Bravioland: Gloomtale");
  EXPECT_EQ(ManifestResources::rootPath, root.string() + "/");

  // The preloader shows for a frame, then Main builds the game.
  program.waitForMain();
  ASSERT_TRUE(Main::fpsVar);
  auto* zestra = dynamic_cast<ZestraGame*>(pixie::PxG::game);
  ASSERT_NE(zestra, nullptr);
  ASSERT_TRUE(zestra->_state);
  EXPECT_TRUE(zestra->overlayCamera);
  EXPECT_EQ(pixie::PxG::cameras->list.back(), zestra->overlayCamera);
  EXPECT_EQ(zestra->overlayCamera->bgColor, 0);
  auto* tray = dynamic_cast<BravioSoundTray*>(zestra->soundTray.get());
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->_bars.size(), 10u);
  EXPECT_TRUE(Main::crashHandlerRegistered);
  EXPECT_EQ(Main::fpsVar->x, 10);
  EXPECT_EQ(Main::fpsVar->y, 3);
  ASSERT_TRUE(Main::zestraLogo);
  EXPECT_TRUE(Main::zestraLogo->bitmapData);

  // The faint backing and the top bar are one image, read once.
  auto* backing = tray->getChildAt(1)->as<prism::Bitmap>();
  ASSERT_NE(backing, nullptr);
  EXPECT_EQ(backing->bitmapData, tray->_bars[9]->bitmapData);
  // Made before the preferences are read, the tray and the watermark hold
  // their pixels; with GPU caching each is held as a texture only once it is
  // first drawn, as the bitmap cache holds the game's: the tray's when it
  // comes down below, the watermark's never (it is not shown, so it takes no
  // texture).
  std::vector<prism::BitmapData*> images{Main::zestraLogo->bitmapData.get()};
  for (int32_t i = 0; i < tray->get_numChildren(); ++i)
    if (auto* b = tray->getChildAt(i)->as<prism::Bitmap>()) images.push_back(b->bitmapData.get());
  auto onCpu = [&images] {
    int n = 0;
    for (prism::BitmapData* b : images) n += b->holdsCpuPixels();
    return n;
  };
  ASSERT_TRUE(ClientPrefs::cacheOnGPUHook);
  ClientPrefs::cacheOnGPUHook(false);
  EXPECT_EQ(onCpu(), int(images.size()));
  const bool gpu = prism::Context3D::current() != nullptr;
  if (gpu) {
    ClientPrefs::cacheOnGPUHook(true);
    EXPECT_EQ(onCpu(), int(images.size()));  // none drawn yet
  }

  program.steadyClock();

  // A volume change brings the tray down: level 5 of 10.
  pixie::PxG::sound->set_volume(0.45);
  program.showTray(*tray);
  auto img = stage->capture();
  ASSERT_TRUE(img);
  img->savePNG("/tmp/gloomtale-startup.png");

  // The frame counter: text in the top-left corner, white, or red when this
  // machine runs the frames slowly (it counts real time).
  int white = 0;
  for (int y = 3; y < 30; ++y)
    for (int x = 10; x < 120; ++x) white += rgb(img, x, y) == 0xFFFFFF || rgb(img, x, y) == 0xFF0000;
  EXPECT_GT(white, 20);
  // The watermark is made, not shown: no trace of the magenta logo toward the top right.
  EXPECT_EQ(Main::zestraLogo->parent(), nullptr);
  int mark = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 900; x < 1000; ++x) {
      const uint32_t c = rgb(img, x, y);
      mark += channel(c, 16) > 30 && channel(c, 0) > 30 && channel(c, 8) < 10;
    }
  EXPECT_EQ(mark, 0);
  // The tray, scale 0.3 inside 2: a 180 x 60 panel centred at the top, 10 down,
  // with the first five bars lit.
  EXPECT_NEAR(tray->y, 10, 1);
  EXPECT_NEAR(tray->alpha, 1, 0.05);
  const int left = int(tray->x), top = int(std::lround(tray->y));
  EXPECT_NEAR(left, (1280 - 160) / 2, 1);
  int lit = 0;
  for (int n = 0; n < 10; ++n) {
    const int bx = left + int((9 + (n * 26 + 10) * 0.3) * 2);
    lit += rgb(img, bx, top + int((5 + 30 * 0.3) * 2)) == 0xFFFFFF;
  }
  EXPECT_EQ(lit, 5);
  EXPECT_EQ(rgb(img, left + 4, top + 4), 0x204080u);
  if (gpu) {
    // Each image drawn is held once, as a texture; each not drawn as pixels.
    for (prism::BitmapData* b : images) EXPECT_NE(b->holdsTexture(), b->holdsCpuPixels());
    EXPECT_FALSE(backing->bitmapData->holdsCpuPixels());
    EXPECT_FALSE(Main::zestraLogo->bitmapData->holdsTexture());
    EXPECT_TRUE(Main::zestraLogo->bitmapData->holdsCpuPixels());
  }

  // Focus: the first loss fades the menu volume down and the draw rate to 60,
  // the first regain fades it back and raises the draw rate to 120; each once.
  keel::Window* w = app->window();
  // Another window on the test display may have moved the focus already and
  // spent the one-shot handlers; there is nothing left to see then.
  if (Main::focusMusicTween) return;
  // The focus given before any loss is no regain: the handler waits for the
  // one after the first loss.
  w->onFocusIn.dispatch();
  EXPECT_FALSE(Main::focusMusicTween);
  EXPECT_EQ(pixie::PxG::get_drawFramerate(), 60);
  w->onFocusOut.dispatch();
  EXPECT_FALSE(Main::focused);
  ASSERT_TRUE(Main::focusMusicTween);
  EXPECT_EQ(pixie::PxG::get_drawFramerate(), 60);
  pixie::PxG::sound->set_volume(0.9);
  auto firstFade = Main::focusMusicTween;
  w->onFocusOut.dispatch();  // a second loss: the handler is gone
  EXPECT_EQ(Main::focusMusicTween, firstFade);
  w->onFocusIn.dispatch();
  EXPECT_EQ(pixie::PxG::get_drawFramerate(), 120);
  EXPECT_NE(Main::focusMusicTween, firstFade);
  app->runFrames(40);  // 0.68 s of the game's clock
  EXPECT_TRUE(Main::focused);
  EXPECT_NEAR(pixie::PxG::sound->get_volume(), 0.45, 1e-6);  // back to the volume before the loss

}
