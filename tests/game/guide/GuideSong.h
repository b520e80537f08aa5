// A song in a game folder of the test's own, with both script hosts
// registered as at the game's start-up and every game class known by name.
#pragma once

#include "source/GameClasses.h"
#include "source/backend/WeekData.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tests/game/playsong/PlayFixture.h"

namespace guidetest {

class GuideSong : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();
    game::BravioLua::registerHost();
    game::TideScriptHost::install();
  }
  void TearDown() override {
    PlayTest::TearDown();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::Lua, nullptr);
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    game::BravioLua::lastCalledScript = nullptr;
    game::WeekData::weeksList = rt::make<rt::Array>();
    game::WeekData::weeksLoaded = rt::make<rt::Record>();
  }
};

}  // namespace guidetest
