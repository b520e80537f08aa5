// A 640 x 360 game in an 800 x 600 window: the game area is letterboxed and
// centred, and the volume tray shows at the top. The picture is written to
// the build folder (tray-letterbox.png) for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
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
  keel::Application* app = prism::Lib::application();
  for (int i = 0; i < 3 && app->step(); ++i) clock += 17;
  PxG::scaleMode->onMeasure(800, 600);
  EXPECT_EQ(PxG::scaleMode->gameSize->x, 800);
  EXPECT_EQ(PxG::scaleMode->gameSize->y, 450);
  EXPECT_EQ(game->y, 75);
  if (!game->soundTray) {
    game->soundTray = rt::make<PxSoundTray>();
    game->addChild(game->soundTray);
  }
  game->soundTray->silent = true;
  game->soundTray->screenCenter();
  PxG::sound->set_volume(0.6);
  PxG::sound->changeVolume(0.1);
  EXPECT_TRUE(game->soundTray->visible);
  for (int i = 0; i < 3 && app->step(); ++i) clock += 17;
  rt::Ref<keel::Image> image = stage->capture();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->savePNG("tray-letterbox.png"));
}

// The desktop bus library that the window layer loads keeps a buffer for the
// life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
