// The mods menu in a running game: a temporary game folder of the test's own
// (the generated assets linked in, the demo mod copied, small test mods
// written by the test), a private save store, and keys pressed between
// frames through the keyboard manager.
#pragma once

#include <unistd.h>

#include <string>

#include "pixie/util/PxSave.h"
#include "runtime/fs/File.h"
#include "source/states/CreditsState.h"
#include "source/states/ModsMenuState.h"
#include "tests/game/menus/MenuFixture.h"

namespace modstest {

namespace fs = std::filesystem;
using game::ModsMenuState;
using pixie::PxKey;

class ModsMenuTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(fs::path(PX_GAME_DIR) / "mods/lanternlab/pack.json")) GTEST_SKIP() << "no generated demo mod";
    outside = fs::temp_directory_path() / ("px_mods_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(outside);
    root = outside / "game";
    fs::create_directories(root / "mods");
    fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "assets", root / "assets");
    if (fs::exists(fs::path(PX_GAME_DIR) / "manifest"))
      fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "manifest", root / "manifest");
    fs::current_path(root);
    game::Mods::reset();
    game::Paths::reset();
  }
  void TearDown() override {
    MenuTest::TearDown();
    game::Mods::reset();
    game::Paths::reset();
    pixie::PxG::autoPause = true;
    if (!outside.empty()) fs::remove_all(outside);
  }

  static void put(const std::string& path, const std::string& text) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    rt::File::saveContent(path, text);
  }
  static void copyDemoMod() {
    fs::copy(fs::path(PX_GAME_DIR) / "mods/lanternlab", "mods/lanternlab", fs::copy_options::recursive);
  }
  static std::string listFile() { return rt::File::getContent("modsList.txt"); }

  // The game on a mods menu, its save store bound to a name of the test's own.
  ModsMenuState* open(std::optional<std::string> startMod = std::nullopt) {
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    start([startMod] { return rt::make<ModsMenuState>(startMod); });
    pixie::PxG::save = rt::make<pixie::PxSave>();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    pixie::PxG::save->bind(std::string("mods_") + info->name(), game::ClientPrefs::saveFolder());
    pixie::PxG::save->erase();
    frames(2);
    return stateAs<ModsMenuState>();
  }
  // The game on the credits screen two frames in; null without a display.
  rt::Ref<game::CreditsState> openCredits() {
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    start([] { return rt::make<game::CreditsState>(); });
    if (!hasWindow()) return nullptr;
    frames(2);
    return rt::Ref<game::CreditsState>(stateAs<game::CreditsState>());
  }
  static std::vector<std::string> order(ModsMenuState* m) {
    std::vector<std::string> out;
    for (const auto& b : m->modsGroup->get_members())
      if (auto* row = dynamic_cast<game::ModItem*>(b.get())) out.push_back(row->folder);
    return out;
  }

  fs::path outside, root;
};

}  // namespace modstest
