// Lua API scripts in a real song: a test script placed among the mod's
// global scripts, with a `check` helper that collects every mismatch; the
// script sets `checked` when its checks ran and leaves the mismatches in the
// shared variable `fails`.
#pragma once

#include <string>

#include "tests/game/luasong/LuaSongFixture.h"

namespace luaapitest {

using namespace luasongtest;

class LuaApi : public LuaSong {
 protected:
  static constexpr const char* kPrelude =
      "luaDebugMode = true\n"
      "local fails = {}\n"
      "function check(name, got, want)\n"
      "  if got ~= want then\n"
      "    fails[#fails + 1] = name .. ': got ' .. tostring(got) .. ', want ' .. tostring(want)\n"
      "  end\n"
      "  setVar('fails', table.concat(fails, '\\n'))\n"
      "end\n"
      "function done() setVar('fails', table.concat(fails, '\\n')); setVar('checked', true) end\n";

  // The script among the global scripts (after the prelude), then the song.
  void startWith(const std::string& script) {
    put("mods/scripts/api.lua", std::string(kPrelude) + script);
    startSparkTest();
  }
  rt::Value var(const std::string& name) { return play().variables->get(rt::Value(name)); }
  std::string fails() { return var("fails").isNull() ? std::string() : var("fails").toString(); }
  // Every script message line on the play screen.
  std::string shown() {
    std::string out;
    for (const auto& m : play().luaDebugGroup->members)
      if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->alive) out += t->text + "\n";
    return out;
  }
  std::string logged() const {
    std::string out;
    for (const std::string& t : traces) out += t + "\n";
    return out;
  }
  // Frames until the script has called done().
  bool checked(int limit = 400) {
    return until([&] { return var("checked").toBool(); }, limit);
  }
};

}  // namespace luaapitest
