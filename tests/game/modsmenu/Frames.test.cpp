// Real frames of the mods menu, a mod's settings page, the credits and the
// achievements gallery with its reset prompt, read back from the window and
// saved into the temporary folder ("gloomtale-mods-<screen>.png") for a
// person to look at.
#include "ModsMenuFixture.h"

#include <set>

#include "keel/Image.h"
#include "prism/display/Stage.h"
#include "source/backend/Achievements.h"
#include "source/options/ModSettingsSubState.h"
#include "source/states/AchievementsMenuState.h"
#include "source/states/CreditsState.h"

using modstest::ModsMenuState;
using modstest::ModsMenuTest;
namespace fs = std::filesystem;
using pixie::PxKey;

namespace {

// Pairs a helper that saves a settled frame with one that counts its colours. The test below walks
// through the screens in one run and compares no frame with a stored picture: a screen passes when
// its frame holds more than a set number of colours and its state is as expected.
class ModsMenuFrames : public ModsMenuTest {
 protected:
  rt::Ref<keel::Image> shot(const std::string& name) {
    run(1.2);  // tweens and gliding rows settle
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    // The picture is written only when the capture gave one; a null goes back to the caller, which
    // asserts on the first shot.
    if (img) img->savePNG((fs::temp_directory_path() / ("gloomtale-mods-" + name + ".png")).string());
    return img;
  }
  // Distinct colours in the frame: a blank or one-colour frame has few.
  static size_t colours(const keel::Image& img) {
    std::set<uint32_t> seen;
    // Each seventh pixel is enough for a count. The mask drops alpha and the low four bits of each
    // channel, so near shades count once: 0xFF123456 and 0xFF143557 both become 0x103050.
    for (size_t i = 0; i < img.pixels.size(); i += 7) seen.insert(img.pixels[i] & 0xF0F0F0);
    return seen.size();
  }
};

}  // namespace

TEST_F(ModsMenuFrames, TheModsMenuItsSettingsPageTheCreditsAndTheGallery) {
  copyDemoMod();
  put("mods/lanternlab/data/settings.json",
      "[{save: 'lanterns', name: 'Lanterns', type: 'int', value: 3, max: 9, description: 'How many lanterns hang over the street.'},"
      " {save: 'glow', name: 'Warm Glow', type: 'bool', value: true}]");
  put("mods/night-market/pack.json", R"({"name": "Night Market", "description": "Stalls and songs after dark.", "color": [90, 60, 160], "restart": true})");
  put("mods/quiet-hours/pack.json", R"({"name": "Quiet Hours", "color": [40, 140, 120]})");
  put("modsList.txt", "lanternlab|1\nnight-market|1\nquiet-hours|0");
  // Set before the start and again before each later switch, so that no transition covers the
  // frames.
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxTransitionableState::skipNextTransOut = true;
  start([] { return rt::make<ModsMenuState>(); }, 640);
  if (!hasWindow()) GTEST_SKIP() << "no display";
  pixie::PxG::save = rt::make<pixie::PxSave>();
  pixie::PxG::save->bind("mods_frames", game::ClientPrefs::saveFolder());
  // Values left in the save by an earlier run would otherwise show on the settings page.
  pixie::PxG::save->erase();
  auto* m = stateAs<ModsMenuState>();
  ASSERT_TRUE(m);
  rt::Ref<keel::Image> img = shot("menu");
  ASSERT_TRUE(img);
  EXPECT_GT(colours(*img), 20u);
  // The second row is night-market, whose pack asks for a restart, so the restart text must show.
  tap(PxKey::DOWN);
  img = shot("menu-restart");
  EXPECT_TRUE(m->modRestartText->visible);

  // Back to lanternlab, the mod with a settings file. The first RIGHT moves the focus to button 0,
  // three more reach button 3, the settings button.
  tap(PxKey::UP);
  tap(PxKey::RIGHT);
  for (int i = 0; i < 3; ++i) tap(PxKey::RIGHT);
  tap(PxKey::ENTER);
  ASSERT_TRUE(dynamic_cast<game::ModSettingsSubState*>(m->subState.get()));
  img = shot("settings");
  EXPECT_GT(colours(*img), 8u);
  tap(PxKey::ESCAPE);
  frames(3);

  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxTransitionableState::skipNextTransOut = true;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::CreditsState>()));
  ASSERT_TRUE(runUntil<game::CreditsState>());
  img = shot("credits");
  EXPECT_GT(colours(*img), 8u);

  game::Achievements::load();
  game::Achievements::reloadList();
  game::Achievements::unlock("hype", false);
  game::Achievements::setScore("roadkill_enthusiast", 21, false);
  pixie::PxTransitionableState::skipNextTransIn = true;
  pixie::PxTransitionableState::skipNextTransOut = true;
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::AchievementsMenuState>()));
  auto* g = runUntil<game::AchievementsMenuState>();
  ASSERT_TRUE(g);
  // The row is searched by its save name, since its place depends on what the list holds.
  for (size_t i = 0; i < g->options->items.size(); ++i)
    if (g->options->items[i].get("name").toString() == "roadkill_enthusiast") g->curSelected = int32_t(i);
  // Writing curSelected alone leaves the panel as it was; this call brings it up to date.
  g->_changeSelection();
  img = shot("awards");
  EXPECT_GT(colours(*img), 8u);
  // The prompt opens because this entry has progress, 21, to reset.
  tap(PxKey::R);
  img = shot("awards-reset");
  EXPECT_TRUE(g->subState);
}
