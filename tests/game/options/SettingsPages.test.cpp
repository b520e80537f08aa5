// The gameplay, graphics and visuals pages: the rows that act at once (auto
// pause, hit sound, smoothing, frame rate, HUD locks, frame counter, pause
// song) and the skin lists.
#include <filesystem>

#include "OptionsFixture.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/OptionsState.h"
#include "source/options/VisualsUISubState.h"

using game::ClientPrefs;
using game::GameplaySettingsSubState;
using game::GraphicsSettingsSubState;
using game::Option;
using game::VisualsUISubState;
using optest::PxG;
using optest::PxKey;

namespace fs = std::filesystem;

namespace {

class SettingsPages : public optest::OptionsTest {
 protected:
  void TearDown() override {
    ClientPrefs::showFPSHook = nullptr;
    game::OptionsState::onPlayState = false;
    optest::OptionsTest::TearDown();
  }
  // The row of a page by its label.
  template <class Page>
  void select(Page* p, const std::string& label) {
    for (int32_t i = 0; i < p->rowCount(); ++i)
      if (p->row(i)->name == label) return p->changeSelection(i - p->curSelected);
    FAIL() << "no row " << label;
  }
};

}  // namespace

TEST_F(SettingsPages, GameplayRowsActAtOnce) {
  auto* p = openPage<GameplaySettingsSubState>();
  ASSERT_TRUE(p);
  PxG::autoPause = true;
  select(p, "Auto Pause");
  tap(PxKey::SPACE);
  EXPECT_FALSE(ClientPrefs::data->autoPause);
  EXPECT_FALSE(PxG::autoPause);  // before any save

  select(p, "Hitsound Volume");
  ClientPrefs::data->hitsoundVolume = 0.1;
  quiet();
  tap(PxKey::LEFT);
  EXPECT_EQ(ClientPrefs::data->hitsoundVolume, 0);
  EXPECT_EQ(played("hitsound"), 1);  // heard at the new volume, here silently
  quiet();
  hold(PxKey::RIGHT, 1.0);
  EXPECT_GT(played("hitsound"), 10);  // again on every frame of the hold
}

TEST_F(SettingsPages, GraphicsRowsSmoothThePageAndSetTheFrameRate) {
  ClientPrefs::data->framerate = 60;
  PxG::set_drawFramerate(60);
  PxG::set_updateFramerate(60);
  auto* p = openPage<GraphicsSettingsSubState>();
  ASSERT_TRUE(p);
  if (p->daruverod) {
    EXPECT_FALSE(p->daruverod->visible);
    EXPECT_EQ(p->members[1].get(), p->daruverod.get());
  }
  select(p, "Anti-Aliasing");
  if (p->daruverod) {
    EXPECT_TRUE(p->daruverod->visible);
  }
  ASSERT_TRUE(p->bg->antialiasing);
  const bool textSmooth = p->descText->antialiasing;
  tap(PxKey::SPACE);
  EXPECT_FALSE(ClientPrefs::data->antialiasing);
  EXPECT_FALSE(p->bg->antialiasing);
  EXPECT_EQ(p->descText->antialiasing, textSmooth);  // text sprites keep theirs
  auto* box = dynamic_cast<pixie::PxSprite*>(p->checkboxGroup->members[0].get());
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->antialiasing);  // so do sprites inside groups

  select(p, "Framerate");
  if (p->daruverod) {
    EXPECT_FALSE(p->daruverod->visible);
  }
  int32_t last = 60, rises = 0;
  down(PxKey::RIGHT);
  for (int i = 0; i < 400; ++i) {
    frame();
    const int32_t rate = PxG::get_updateFramerate();
    EXPECT_EQ(rate, ClientPrefs::data->framerate);
    EXPECT_LE(PxG::get_drawFramerate(), rate);
    rises += rate > last;
    last = rate;
  }
  up(PxKey::RIGHT);
  frame();
  EXPECT_EQ(ClientPrefs::data->framerate, 240);
  EXPECT_EQ(PxG::get_updateFramerate(), 240);
  EXPECT_GT(rises, 100);  // the engine went through the rates on the way

  tap(PxKey::R);  // the display's own rate
  EXPECT_EQ(ClientPrefs::data->framerate, ClientPrefs::displayFramerate());
  EXPECT_EQ(PxG::get_drawFramerate(), ClientPrefs::data->framerate);
}

TEST_F(SettingsPages, VisualRowsLockShowAndPlay) {
  std::vector<bool> shown;  // what the program shell is told to do with its counter
  ClientPrefs::showFPSHook = [&shown](bool show) { shown.push_back(show); };
  ClientPrefs::data->noteSkin = "Gone";  // named by no list any more
  auto* p = openPage<VisualsUISubState>();
  ASSERT_TRUE(p);
  EXPECT_EQ(ClientPrefs::data->noteSkin, "Default");
  ASSERT_EQ(p->noteOptionID, 0);
  EXPECT_EQ(p->row(0)->options->items.size(), 2u);  // "Default", then the list's "Orbs"
  EXPECT_EQ(p->row(1)->name, "Note Splashes:");

  select(p, "Hide HUD");
  tap(PxKey::SPACE);
  EXPECT_FALSE(p->uiCustomize->isChangeable);
  EXPECT_FALSE(p->timeBarCustomize->isChangeable);
  select(p, "UI Customize:");
  quiet();
  tap(PxKey::RIGHT);
  tap(PxKey::R);
  EXPECT_EQ(ClientPrefs::data->ui, "Zestra");
  EXPECT_EQ(played("cancelMenu"), 2);
  select(p, "Hide HUD");
  tap(PxKey::SPACE);
  EXPECT_TRUE(p->uiCustomize->isChangeable);

  select(p, "Show FPS Counter");
  tap(PxKey::SPACE);
  EXPECT_EQ(shown, std::vector<bool>{false});

  PxG::sound->playMusic(rt::Value(game::Paths::music("menuTheme")));
  select(p, "Pause Screen Song:");
  tap(PxKey::R);  // the first choice, "None": the music goes silent but plays on
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "None");
  EXPECT_TRUE(p->changedMusic);
  EXPECT_EQ(PxG::sound->music->get_volume(), 0);
  EXPECT_TRUE(PxG::sound->music->active);
  tap(PxKey::RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "Daybreak");
  EXPECT_NE(PxG::sound->music->_sound->url.find("daybreak"), std::string::npos);

  tap(PxKey::ESCAPE);  // the page goes: the menu music comes back
  frames(2);
  EXPECT_FALSE(page<VisualsUISubState>());
  EXPECT_NE(PxG::sound->music->_sound->url.find("menuTheme"), std::string::npos);
  EXPECT_EQ(PxG::sound->music->get_volume(), 1);
}

TEST_F(SettingsPages, FromASongThePauseMusicStays) {
  game::OptionsState::onPlayState = true;
  auto* p = openPage<VisualsUISubState>();
  ASSERT_TRUE(p);
  select(p, "Pause Screen Song:");
  tap(PxKey::LEFT);  // from "Evening Lull" to "Daybreak"
  ASSERT_TRUE(PxG::sound->music && PxG::sound->music->_sound);
  const std::string url = PxG::sound->music->_sound->url;
  tap(PxKey::ESCAPE);
  frames(2);
  EXPECT_EQ(PxG::sound->music->_sound->url, url);
}

TEST_F(SettingsPages, WithoutSkinListsTheSkinRowsAreMissing) {
  // The generated folder without its skin lists.
  const fs::path from = fs::current_path(), to = fs::path(savetest::dataHome()) / "no-lists";
  fs::remove_all(to);
  std::function<void(const fs::path&, const fs::path&)> link = [&](const fs::path& a, const fs::path& b) {
    fs::create_directories(b);
    for (const auto& e : fs::directory_iterator(a)) {
      const std::string name = e.path().filename().string();
      if (name == "list.txt") continue;
      const bool inside = name == "assets" || name == "shared" || name == "images" || name == "noteSkins" ||
                          name == "noteSplashes";
      if (inside && e.is_directory()) link(e.path(), b / name);
      else fs::create_symlink(fs::absolute(e.path()), b / name);
    }
  };
  link(from, to);
  fs::current_path(to);
  game::Paths::reset();
  ClientPrefs::data->noteSkin = "Orbs";
  auto* p = openPage<VisualsUISubState>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->noteOptionID, -1);
  EXPECT_EQ(p->row(0)->name, "Note Splash Opacity");
  EXPECT_EQ(ClientPrefs::data->noteSkin, "Orbs");  // nothing to check it against
  p->changeSelection(1);
  frames(20);
  for (const auto& m : p->notes->members) EXPECT_EQ(static_cast<pixie::PxSprite*>(m.get())->y, -200);
  fs::current_path(from);
}
