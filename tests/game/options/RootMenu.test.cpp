// The options root menu: its entries and selection, the saves on entering and
// on every page's close, leaving, and what a failed save does.
#include <filesystem>

#include "OptionsFixture.h"
#include "pixie/util/PxSharedObject.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/OptionsState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"

using game::ClientPrefs;
using game::OptionsState;
using optest::PxG;
using optest::PxKey;

namespace {

class RootMenu : public optest::OptionsTest {
 protected:
  void SetUp() override {
    optest::OptionsTest::SetUp();
    OptionsState::curSelected = 0;
    OptionsState::onPlayState = false;
  }
  OptionsState* menu() { return dynamic_cast<OptionsState*>(state()); }
  void startMenu() {
    start([] { return rt::make<OptionsState>(); });
    ASSERT_TRUE(menu());
  }
  // The preference as the main save holds it.
  static rt::Value saved(const char* name) { return PxG::save->data->get(name); }
};

}  // namespace

TEST_F(RootMenu, EntriesOpenTheirPagesAndTheSelectionWraps) {
  startMenu();
  EXPECT_EQ(saves(), 1);  // entering saves, even with nothing changed
  OptionsState* m = menu();
  ASSERT_EQ(m->options->items.size(), 6u);
  tap(PxKey::UP);
  EXPECT_EQ(OptionsState::curSelected, 5);
  EXPECT_EQ(m->selectorLeft->y, static_cast<game::Alphabet*>(m->grpOptions->members[5].get())->y);
  tap(PxKey::DOWN);
  EXPECT_EQ(OptionsState::curSelected, 0);

  struct Case {
    int32_t entry;
    std::function<bool(pixie::PxSubState*)> isPage;
  };
  const Case cases[] = {
      {0, [](pixie::PxSubState* s) { return dynamic_cast<game::NotesSubState*>(s) != nullptr; }},
      {1, [](pixie::PxSubState* s) { return dynamic_cast<game::ControlsSubState*>(s) != nullptr; }},
      {3, [](pixie::PxSubState* s) { return dynamic_cast<game::GraphicsSettingsSubState*>(s) != nullptr; }},
      {4, [](pixie::PxSubState* s) { return dynamic_cast<game::VisualsUISubState*>(s) != nullptr; }},
      {5, [](pixie::PxSubState* s) { return dynamic_cast<game::GameplaySettingsSubState*>(s) != nullptr; }},
  };
  int expectedSaves = saves();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    m->changeSelection(c.entry - OptionsState::curSelected);
    tap(PxKey::ENTER);
    ASSERT_TRUE(m->subState);
    EXPECT_TRUE(c.isPage(m->subState.get()));
    frames(8);
    tap(PxKey::ESCAPE);
    frames(2);
    EXPECT_FALSE(m->subState);
    EXPECT_EQ(saves(), ++expectedSaves);  // every page's close saves
  }
}

TEST_F(RootMenu, ChangesOnAPageReachTheDiskWhenItCloses) {
  startMenu();
  menu()->changeSelection(5);  // Gameplay
  tap(PxKey::ENTER);
  frames(8);
  tap(PxKey::SPACE);  // Downscroll on
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  EXPECT_NE(saved("downScroll"), rt::Value(true));
  tap(PxKey::ESCAPE);
  EXPECT_EQ(saved("downScroll"), rt::Value(true));

  // Accept and back in one frame: the page closes and changes nothing more,
  // so the live value and the saved one stay the same.
  frames(2);
  tap(PxKey::ENTER);
  frames(8);
  down(PxKey::SPACE);
  down(PxKey::ESCAPE);
  frame();
  up(PxKey::SPACE);
  up(PxKey::ESCAPE);
  frames(2);
  EXPECT_FALSE(menu()->subState);
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  EXPECT_EQ(saved("downScroll"), rt::Value(true));
}

TEST_F(RootMenu, BackWinsOverAcceptAndLeavesTheMenu) {
  startMenu();
  OptionsState* before = menu();
  OptionsState::curSelected = 3;
  down(PxKey::ENTER);
  down(PxKey::ESCAPE);
  frame();
  up(PxKey::ENTER);
  up(PxKey::ESCAPE);
  frames(3);
  EXPECT_NE(state(), before);  // the menu is gone (to the main menu, or the first screen without one)
  EXPECT_TRUE(!state()->subState || state()->subState->as<game::CustomFadeTransition>());  // no page
  EXPECT_EQ(OptionsState::curSelected, 3);  // and comes back where it was
  EXPECT_FALSE(OptionsState::onPlayState);
}

TEST_F(RootMenu, AFailedSaveIsShownAndTheLiveValuesStay) {
  startMenu();
  EXPECT_FALSE(menu()->saveFailed);
  // The bindings' file cannot be replaced: a folder stands in its place.
  const std::string file = pixie::PxSharedObject::getPath(ClientPrefs::saveFolder(), "controls_v3");
  std::filesystem::remove_all(file);
  std::filesystem::create_directories(file + "/blocked");

  menu()->changeSelection(5);
  tap(PxKey::ENTER);
  frames(8);
  tap(PxKey::SPACE);
  tap(PxKey::ESCAPE);
  frames(2);
  ASSERT_TRUE(menu());
  EXPECT_TRUE(menu()->saveFailed);
  ASSERT_TRUE(menu()->saveFailedText);
  EXPECT_TRUE(menu()->saveFailedText->visible);
  EXPECT_EQ(menu()->saveFailedText->text, OptionsState::SAVE_FAILED);

  OptionsState* before = menu();
  tap(PxKey::ESCAPE);  // leaving: the older values on disk do not come back
  frames(3);
  EXPECT_NE(state(), before);
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  std::filesystem::remove_all(file);
}
