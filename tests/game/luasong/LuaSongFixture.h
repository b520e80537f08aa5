// Lua scripts in a real song: the demo mod's song on the generated lantern
// street, the demo mod copied into the test's mod folder, every game class
// known by name as at start-up, and the Lua host registered with the play
// state as the game's start-up does.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "keel/Image.h"
#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "prism/display/Stage.h"
#include "runtime/ds/Map.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/DebugLuaText.h"
#include "source/backend/PlayHost.h"
#include "source/backend/ScriptMessages.h"
#include "source/substates/Prompt.h"
#include "tests/game/playsong/PlayFixture.h"
#include "support/Patience.h"

namespace luasongtest {

using namespace playtest;

class LuaSong : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    if (!fs::exists(fs::path(PX_GAME_DIR) / "mods/lanternlab/data/spark-test/script.lua"))
      GTEST_SKIP() << "no generated demo mod";
    // A copy: the script sandbox refuses files reached through links that lead out.
    fs::copy(fs::path(PX_GAME_DIR) / "mods/lanternlab", root / "mods/lanternlab", fs::copy_options::recursive);
    game::Mods::currentModDirectory = "lanternlab";
    // Every game class by name, as at start-up (the script message line among them).
    game::GameClasses::registerAll();
    game::BravioLua::registerHost();
    // Every script message as it is shown: a line pushed off the screen is
    // recycled for a later one at once.
    game::ScriptMessages::screen = [this](const std::string& text, int32_t color) {
      shownTexts += text + "\n";
      if (game::PlayHost* host = game::PlayHost::running().get()) host->addTextToDebug(text, color);
    };
  }
  void TearDown() override {
    game::ScriptMessages::screen = nullptr;
    PlayTest::TearDown();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::Lua, nullptr);
    game::BravioLua::lastCalledScript = nullptr;
  }
  void startSparkTest() { start(game::Song::loadFromJson("spark-test", "spark-test")); }

  pixie::PxSprite* tagged(const std::string& tag) {
    return play().modchartSprites->get(rt::Value(tag)).objectAs<pixie::PxSprite>();
  }
  // The sprite's place in the play state's draw order, -1 when not drawn there.
  ptrdiff_t order(const pixie::PxBasic* b) {
    auto& m = play().members;
    auto it = std::find_if(m.begin(), m.end(), [b](const rt::Ref<pixie::PxBasic>& x) { return x.get() == b; });
    return it == m.end() ? -1 : it - m.begin();
  }
  // A frame drawn and read back from the window, saved as /tmp/luasong-<pid><suffix>.png.
  rt::Ref<keel::Image> shot(const std::string& suffix) {
    prism::Lib::application()->runFrames(1);
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    if (img) img->savePNG("/tmp/luasong-" + std::to_string(::getpid()) + suffix + ".png");
    return img;
  }
  // The song goes on: its clock moves past where it was and a frame is drawn
  // and read back. Frames are taken until it has (a resync may first set the
  // clock back to its music's, which a busy machine plays behind the frames),
  // within the one generous limit.
  void songGoesOn(const std::string& what) {
    const double before = game::Conductor::songPosition;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(pxtest::kPatience);
    frames(10);
    while (game::Conductor::songPosition <= before && std::chrono::steady_clock::now() < until) frames(1);
    EXPECT_GT(game::Conductor::songPosition, before) << what;
    rt::Ref<keel::Image> img = shot("-going");
    ASSERT_TRUE(img) << what;
    EXPECT_GT(img->width, 0) << what;
  }
  // Pixels of two frames of one size that differ; in the top `rows` only when given.
  static int differing(const keel::Image& a, const keel::Image& b, int rows = 0) {
    int n = 0;
    size_t end = rows > 0 ? size_t(rows) * size_t(a.width) : a.pixels.size();
    for (size_t i = 0; i < end && i < b.pixels.size(); ++i) n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return n;
  }
  // Every message the player or the log was given: traces and the play screen's script lines.
  std::string said() {
    std::string all;
    for (const std::string& t : traces) all += t + "\n";
    all += shownTexts;
    if (game::PlayState::instance && play().luaDebugGroup)
      for (const auto& m : play().luaDebugGroup->members)
        if (auto* t = m ? m->as<game::DebugLuaText>() : nullptr) all += t->text + "\n";
    return all;
  }
  bool saidLine(const std::string& part) { return said().find(part) != std::string::npos; }
  std::string shownTexts;  // every script message shown, one a line
  static std::string text(const std::string& path) { return rt::File::getContent(path); }
  // The prompt a script's wish put over the song, if any (asked for, or shown).
  game::Prompt* prompt() {
    pixie::PxState* s = &play();
    while (s->subState) s = s->subState.get();
    if (s->_requestedSubState) return s->_requestedSubState->as<game::Prompt>();
    return s->as<game::Prompt>();
  }
  // Whether a script message line on the play screen holds the text.
  bool shownLine(const std::string& part) {
    for (const auto& m : play().luaDebugGroup->members)
      if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->alive && t->text.find(part) != std::string::npos)
        return true;
    return false;
  }
};

}  // namespace luasongtest
