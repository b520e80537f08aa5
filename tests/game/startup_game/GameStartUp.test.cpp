// The program's start-up in the generated game folder, with the game's own
// assets: the first state, the frame counter, the watermark (made, not
// shown) and the volume tray, read back from a real frame (saved for a look at
// /tmp/gloomtale-game-startup.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "game/ProgramStart.h"
#include "source/ApplicationMain.h"
#include "source/GameClasses.h"
#include "source/Main.h"
#include "source/backend/BravioSoundTray.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/ZestraGame.h"
#include "source/backend/ZestraOverlay.h"
#include "source/debug/FPSCounter.h"

namespace fs = std::filesystem;
using namespace game;

namespace {
int lum(const rt::Ref<keel::Image>& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img->width || y >= img->height) return 0;
  const uint32_t p = img->pixels[size_t(y) * size_t(img->width) + size_t(x)];
  return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
}
}  // namespace

TEST(GameStartUp, TheGeneratedGameFolderStartsWithItsOverlays) {
  const fs::path folder = PX_GAME_DIR;
  if (!fs::exists(folder / "assets/shared/images/soundtray/volumebox.png")) GTEST_SKIP() << "no generated game folder";
  gametest::ProgramStart program(folder);
  if (!program.hasDisplay()) GTEST_SKIP() << "no display";
  prism::Stage* stage = program.stage;
  // The library lists are read while the start sets up, so the game is
  // built in the first frame, not after empty ones that waited for them;
  // and the game draws its first state in that same frame, so no frame is
  // shown without it.
  int draws = 0;
  rt::Ref<rt::Function> counted = rt::fn([&draws](rt::Args) {
    ++draws;
    return rt::Value();
  });
  pixie::PxG::signals->postDraw.add(counted);
  program.app->runFrames(1);
  pixie::PxG::signals->postDraw.remove(counted);
  EXPECT_TRUE(Main::fpsVar) << "no game after the first frame";
  EXPECT_EQ(draws, 1) << "the first frame did not draw the game's first state";
  program.waitForMain();
  ASSERT_TRUE(Main::fpsVar);
  auto* zestra = dynamic_cast<ZestraGame*>(pixie::PxG::game);
  ASSERT_NE(zestra, nullptr);
  ASSERT_TRUE(Main::zestraLogo && Main::zestraLogo->bitmapData);  // the game's own logo
  program.steadyClock();
  pixie::PxG::sound->set_volume(0.6);
  auto* tray = dynamic_cast<BravioSoundTray*>(zestra->soundTray.get());
  ASSERT_NE(tray, nullptr);
  tray->silent = true;
  program.showTray(*tray);
  auto img = stage->capture();
  ASSERT_TRUE(img);
  img->savePNG("/tmp/gloomtale-game-startup.png");

  int text = 0;  // the counter's text: white, or red while frames run slowly in real time
  for (int y = 3; y < 30; ++y)
    for (int x = 10; x < 150; ++x) text += (img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFF0000) == 0xFF0000;
  EXPECT_GT(text, 30);
  // The watermark is made but not shown: the top right stays dark on the intro.
  EXPECT_EQ(Main::zestraLogo->parent(), nullptr);
  int logo = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 900; x < 1150; ++x) logo += lum(img, x, y) > 30;
  EXPECT_EQ(logo, 0);
  const int left = int(tray->x), top = int(std::lround(tray->y));
  const int w = int(tray->get_width()), h = int(tray->get_height());
  EXPECT_GT(w, 20);
  EXPECT_GT(h, 10);
  int panel = 0;  // the tray, down from the top edge
  for (int y = top; y < top + h && y < img->height; ++y)
    for (int x = left; x < left + w && x < img->width; ++x) panel += lum(img, x, y) > 30;
  EXPECT_GT(panel, w * h / 4);
  EXPECT_NEAR(tray->y, 10, 1);
}
