// A game folder of the test's own (temporary working folder with "assets/"
// and "mods/"), a save folder beside it, the script messages and the log
// caught, and helpers that run Lua scripts given as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/backend_paths/GameFolder.h"
#include "lualink/Watchdog.h"
#include "runtime/sys/Log.h"
#include "source/kelvolua/BravioLua.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/ScriptSandbox.h"

namespace hosttest {

struct Line {
  std::string text;
  int32_t color;
};

class HostTest : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    folder("assets/shared");
    folder("mods");
    saveDir = (outside / "save").string();
    folder(saveDir);
    game::ScriptSandbox::saveFolder = [this] { return saveDir; };
    game::ScriptMessages::screen = [this](const std::string& t, int32_t c) { lines.push_back({t, c}); };
    rt::Log::setHook([this](std::string_view file, int32_t line, std::string_view m) {
      log.push_back(rt::Log::formatLine(file, line, m));
    });
  }
  void TearDown() override {
    rt::Log::setHook(nullptr);
    game::ScriptMessages::screen = nullptr;
    game::ScriptSandbox::reset();
    game::BravioLua::lastCalledScript = nullptr;
    GameFolder::TearDown();
  }
  // A script made from its text.
  static rt::Ref<game::BravioLua> script(const std::string& code) { return game::BravioLua::open(code); }
  // Whether some log line holds the text.
  bool logged(const std::string& text) const {
    for (const std::string& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::string saveDir;
  std::vector<Line> lines;
  std::vector<std::string> log;
};

}  // namespace hosttest
