// A real song for hostile mods, with a victim beside the attacking demo mod:
// the TideScript host registered as at start-up, the network answers of the
// session forgotten, and the mod "victim" enabled and running globally with
// the script files a test gives it (paths below its folder).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "prism/net/Launcher.h"
#include "source/GameClasses.h"
#include "source/backend/Mods.h"
#include "source/kelvolua/TideScriptHost.h"
#include "tests/game/luasong/LuaSongFixture.h"
#include "tidekit/VUzirud.h"

namespace hostiletest {

class VictimSong : public luasongtest::LuaSong {
 protected:
  using Files = std::vector<std::pair<std::string, std::string>>;
  void SetUp() override {
    LuaSong::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();
    game::TideScriptHost::install();
    prism::Launcher::forgetHosts();
    put("mods/victim/pack.json", R"({"runsGlobally": true})");
    for (const auto& [path, text] : victimFiles()) put("mods/victim/" + path, text);
    put("modsList.txt", "lanternlab|1\nvictim|1\n");
    game::Mods::pushGlobalMods();
  }
  void TearDown() override {
    tidekit::VUzirud::globalVariables->clear();
    prism::Launcher::forgetHosts();
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    LuaSong::TearDown();
  }
  // The victim's own files.
  virtual Files victimFiles() const = 0;
};

}  // namespace hostiletest
