// Gameplay-sprite tests: a game folder of the test's own whose "assets" is
// the generated game's (PX_GAME_DIR), read-only, beside a "mods" folder the
// test writes its own files into (mod files win over the base assets); the
// preferences, song clock, play-state link and class-level sprite state
// fresh; trace lines collected.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keel/Image.h"
#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/utils/Assets.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Mods.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayHost.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PlayStateLink.h"

namespace playtest {

inline void freshState() {
  using namespace game;
  ClientPrefs::data = rt::make<SaveVariables>();
  ClientPrefs::defaultData = rt::make<SaveVariables>();
  PlayStateLink::SONG = rt::Value();
  PlayStateLink::stageUI = "normal";
  PlayStateLink::daPixelZoom = 6;
  PlayHost::running() = nullptr;
  Note::clearLanePalettes();
  Note::_lastValidChecked.reset();
  NoteSplash::configs = rt::make<rt::Record>();
  NoteSplash::aliveTime = 0;
  NoteTypesConfig::clearNoteTypesData();
  Conductor::set_bpm(100);
  Conductor::songPosition = 0;
  Conductor::safeZoneOffset = 10.0 / 60.0 * 1000.0;
  pixie::PxG::renderTile = true;
  pixie::PxG::renderBlit = false;
  pixie::PxG::animationTimeScale = 1;
  pixie::PxG::width = 1280;
  pixie::PxG::height = 720;
  if (pixie::PxG::log) pixie::PxG::log->clear();
}

class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    outside = std::filesystem::temp_directory_path() /
              ("px_gameplay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(outside);
    root = outside / "game";
    std::filesystem::create_directories(root / "mods");
    std::filesystem::create_directory_symlink(std::filesystem::path(PX_GAME_DIR) / "assets", root / "assets");
    std::filesystem::current_path(root);
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    // Graphics of an earlier test are destroyed with their bitmaps: none may be handed out again.
    pixie::PxGraphicCache::reset();
    prism::Assets::cache().clear();
    freshState();
    traces.clear();
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { traces.emplace_back(m); });
  }
  void TearDown() override {
    rt::Log::setHook(nullptr);
    freshState();
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    pixie::PxGraphicCache::reset();
    prism::Assets::cache().clear();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(outside);
  }

  // Writes a file (making its folders) below the game folder.
  static void put(const std::string& path, const std::string& text) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    rt::File::saveContent(path, text);
  }
  // A PNG of one colour.
  static void png(const std::string& path, int w, int h, uint32_t argb = 0xFFFFFFFF) {
    std::filesystem::path p(path);
    std::filesystem::create_directories(p.parent_path());
    keel::Image img(w, h);
    for (auto& px : img.pixels) px = argb;
    ASSERT_TRUE(img.savePNG(path)) << path;
  }
  // Copies a file of the generated assets to another place below the game folder.
  static void copyAsset(const std::string& from, const std::string& to) {
    std::filesystem::path p(to);
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::copy_file(std::filesystem::path("assets/shared") / from, p,
                               std::filesystem::copy_options::overwrite_existing);
  }
  bool traced(const std::string& part) const {
    for (const std::string& t : traces)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  static bool logged(const std::string& part) { return pixie::PxG::log && pixie::PxG::log->contains(part); }

  std::filesystem::path previous, outside, root;
  std::vector<std::string> traces;
};

// The name of a sprite's current animation, empty without one.
inline std::string animName(const pixie::PxSprite& s) {
  if (!s.animation || !s.animation->_curAnim || !s.animation->_curAnim->name) return {};
  return *s.animation->_curAnim->name;
}

}  // namespace playtest
