// A song for the hostile mods: both script languages' hosts installed as at
// start-up, every game class known by name, and the limits a script or a
// mod meets saved before a test sets its own (small ones keep the suite's
// memory and time low) and put back after it.
#pragma once

#include "lualink/LuaState.h"
#include "lualink/Watchdog.h"
#include "runtime/sys/FrameShare.h"
#include "runtime/sys/ModBudget.h"
#include "source/GameClasses.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tests/game/luasong/LuaSongFixture.h"
#include "tidekit/VUzirud.h"

namespace hostiletest {

class HostileSong : public luasongtest::LuaSong {
 protected:
  void SetUp() override {
    LuaSong::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();  // scripts name the game's classes
    game::TideScriptHost::install();
    saved_ = {lualink::LuaState::memoryLimit, tidekit::VUzirud::memoryLimit, rt::ModBudget::memoryLimit,
              lualink::Watchdog::budgetSeconds, rt::FrameShare::seconds, tidekit::VUzirud::runSeconds};
  }
  void TearDown() override {
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    lualink::LuaState::memoryLimit = saved_.lua;
    tidekit::VUzirud::memoryLimit = saved_.tide;
    rt::ModBudget::memoryLimit = saved_.mod;
    lualink::Watchdog::budgetSeconds = saved_.call;
    rt::FrameShare::seconds = saved_.share;
    tidekit::VUzirud::runSeconds = saved_.run;
    LuaSong::TearDown();
  }

 private:
  struct {
    size_t lua = 0, tide = 0, mod = 0;
    double call = 0, share = 0, run = 0;
  } saved_;
};

}  // namespace hostiletest
