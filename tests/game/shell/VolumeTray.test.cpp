// The game's volume tray without a window: bars by volume, which click plays,
// the slide in and out at any frame rate, and the one save per appearance.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "runtime/Record.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "source/Main.h"
#include "source/backend/BravioSoundTray.h"

using game::BravioSoundTray;
using namespace pixie;

namespace {

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::sound = rt::make<SoundFrontEnd>();
    PxG::log->clear();
    savedElapsed = PxG::elapsed;
    PxG::elapsed = 1.0 / 60;
  }
  void TearDown() override {
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
    PxG::elapsed = savedElapsed;
  }
  // An engine save of its own, in a temporary data folder.
  void bindSave(const char* name) {
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    PxG::save = rt::make<PxSave>();
    ASSERT_TRUE(PxG::save->bind(name));
  }
  void dropSave() {
    PxG::save->erase();
    PxG::save = nullptr;
    std::filesystem::remove_all(home);
  }
  static int lit(const BravioSoundTray& t) {
    int n = 0;
    for (const auto& b : t._bars) n += b->visible;
    return n;
  }
  double savedElapsed = 0;
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("gt-tray-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(Tray, BarsFollowTheVolumeAndTheClickMarksFullVolume) {
  auto tray = rt::make<BravioSoundTray>();
  EXPECT_FALSE(tray->visible);
  EXPECT_FALSE(tray->active);
  ASSERT_EQ(tray->_bars.size(), 10u);
  struct Case {
    double volume;
    bool muted, up;
    int lit;
    const char* sound;
  } cases[] = {
      {0.45, false, true, 5, "Volup.ogg"},  {0.44, false, false, 4, "Voldown.ogg"},
      {1.0, false, true, 10, "VolMAX.ogg"}, {0.9, false, false, 9, "Voldown.ogg"},
      {1.0, true, false, 0, "Voldown.ogg"},
  };
  for (const Case& c : cases) {
    PxG::sound->set_volume(c.volume);
    PxG::sound->muted = c.muted;
    PxG::log->clear();
    tray->show(c.up);
    EXPECT_EQ(lit(*tray), c.lit) << c.volume;
    EXPECT_TRUE(PxG::log->contains("Could not find a Sound asset with an ID of 'assets/shared/sounds/soundtray/" +
                                   std::string(c.sound) + "'."))
        << c.volume;
  }
  tray->silent = true;
  PxG::log->clear();
  PxG::sound->muted = false;
  tray->show(true);
  EXPECT_FALSE(PxG::log->contains("Could not find"));  // silent: bars but no sound
  EXPECT_EQ(lit(*tray), 10);
}

TEST_F(Tray, SlidesInStaysASecondThenLeavesAndSavesOnce) {
  bindSave("tray-test");
  auto tray = rt::make<BravioSoundTray>();
  tray->silent = true;
  PxG::sound->set_volume(0.7);
  tray->show(true);
  EXPECT_TRUE(tray->visible && tray->active);
  const double h = tray->get_height();
  int frames = 0;
  while (tray->active && frames < 600) {
    tray->update(1000.0 / 60);
    ++frames;
    if (frames == 50) {
      EXPECT_NEAR(tray->y, 10, 0.5);  // shown
      EXPECT_NEAR(tray->alpha, 1, 0.01);
      EXPECT_FALSE(PxG::save->data->has("volume"));  // nothing saved while showing
    }
  }
  EXPECT_GT(frames, 60);  // at least the one-second stay
  EXPECT_FALSE(tray->visible);
  EXPECT_LE(tray->y, -h);
  EXPECT_DOUBLE_EQ(PxG::save->data->get("volume").toFloat(), 0.7);
  EXPECT_FALSE(PxG::save->data->get("mute").toBool());

  // A frame in which no time passed does not end a fresh appearance.
  PxG::elapsed = 0;
  tray->show(false);
  tray->update(0);
  EXPECT_TRUE(tray->visible && tray->active);
  dropSave();
}

// The fade of a lost window focus lowers the sound, not the player's volume:
// a tray that hides while the window is away saved the faded volume, and
// the next run started at it. A change the player makes is saved as made.
TEST_F(Tray, TheFocusFadeIsNotSavedAsThePlayersVolume) {
  bindSave("tray-focus-test");
  auto tray = rt::make<BravioSoundTray>();
  tray->silent = true;
  auto shell = rt::make<game::Main>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      PxTween::get_globalManager()->update(1.0 / 60);
      if (tray->active) tray->update(1000.0 / 60);
    }
  };
  PxG::sound->set_volume(0.8);
  // A focus before any loss has no volume to go back to: the start's full
  // volume, remembered by no loss, is not the player's.
  shell->onWindowFocusIn();
  frames(60);
  EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.8);
  tray->show(true);
  shell->onWindowFocusOut();
  frames(600);
  ASSERT_FALSE(tray->active);
  EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.3);
  EXPECT_DOUBLE_EQ(PxG::save->data->get("volume").toFloat(), 0.8);

  shell->onWindowFocusIn();
  frames(60);
  EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.8);
  PxG::sound->changeVolume(-0.1);
  tray->show(false);
  frames(600);
  EXPECT_DOUBLE_EQ(PxG::save->data->get("volume").toFloat(), 0.7);
  dropSave();
  game::Main::focusMusicTween = nullptr;  // as a start that never lost the focus
  game::Main::focused = true;
}

TEST_F(Tray, ThirtyFramesPerSecondMoveTwiceAsFarPerFrame) {
  auto at60 = rt::make<BravioSoundTray>(), at30 = rt::make<BravioSoundTray>();
  at60->silent = at30->silent = true;
  at60->show(true);
  at30->show(true);
  const double start = at60->y;
  PxG::elapsed = 1.0 / 60;
  at60->update(1000.0 / 60);
  PxG::elapsed = 1.0 / 30;
  at30->update(1000.0 / 30);
  EXPECT_NEAR(at30->y - start, 2 * (at60->y - start), 1e-9);
}
