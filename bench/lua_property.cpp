// A Lua script moving 1,000 script sprites a frame by name: `setProperty`
// ("spr17.x") and `getProperty` of the Lua API against a minimal C function
// that looks the tag up in one map and sets (or reads) the field, both
// called from the same loop of the same script, on the same LuaJIT with its
// compiler off. The two sides run in turn in one process, the order swapped
// every pair, and the figure is the median of the pairs' ratios. A third
// pair builds each path text in the loop, as scripts often do.
#include <lua.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "PairedRuns.h"
#include "pixie/PxSprite.h"
#include "runtime/Runtime.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/ModchartSprite.h"
#include "source/states/PlayState.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kPairs = 101;
constexpr int kRoundsPerSide = 20;  // frames a side is timed for, each pair

// The minimal API: one map from tag to sprite.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
std::unordered_map<std::string, pixie::PxSprite*, TextHash, std::equal_to<>> minimalTags;

// The sprite of "tag.field" and the field's place, or null.
double* minimalField(lua_State* L) {
  size_t n = 0;
  const char* s = lua_tolstring(L, 1, &n);
  if (!s) return nullptr;
  std::string_view path(s, n);
  const size_t dot = path.find('.');
  if (dot == std::string_view::npos) return nullptr;
  auto it = minimalTags.find(path.substr(0, dot));
  if (it == minimalTags.end()) return nullptr;
  const std::string_view field = path.substr(dot + 1);
  pixie::PxSprite* sprite = it->second;
  if (field == "x") return &sprite->x;
  if (field == "y") return &sprite->y;
  if (field == "angle") return &sprite->angle;
  return nullptr;
}

int minimalSet(lua_State* L) {
  if (double* f = minimalField(L)) *f = lua_tonumber(L, 2);
  lua_pushboolean(L, 1);
  return 1;
}

int minimalGet(lua_State* L) {
  if (double* f = minimalField(L)) lua_pushnumber(L, *f);
  else lua_pushnil(L);
  return 1;
}

const char* kScript = R"(
local paths = {}
for i = 1, 1000 do paths[i] = 'spr' .. i .. '.x' end
function viaApi(rounds, base)
  for r = 1, rounds do for i = 1, #paths do setProperty(paths[i], base + i) end end
end
function viaMinimal(rounds, base)
  for r = 1, rounds do for i = 1, #paths do minimalSet(paths[i], base + i) end end
end
-- Paths built as the calls are made, as scripts often write them: the
-- texts are not held between calls, so the collector may free them.
function builtApi(rounds, base)
  for r = 1, rounds do for i = 1, 1000 do setProperty('spr' .. i .. '.y', base + i) end end
end
function builtMinimal(rounds, base)
  for r = 1, rounds do for i = 1, 1000 do minimalSet('spr' .. i .. '.y', base + i) end end
end
function readApi(rounds)
  local s = 0
  for r = 1, rounds do for i = 1, #paths do s = s + getProperty(paths[i]) end end
  return s
end
function readMinimal(rounds)
  local s = 0
  for r = 1, rounds do for i = 1, #paths do s = s + minimalGet(paths[i]) end end
  return s
end
)";

std::string load() {
  std::ifstream f("/proc/loadavg");
  std::string one;
  f >> one;
  return one;
}

}  // namespace

int main() {
  rt::Runtime::init();
  game::GameClasses::registerAll();
  rt::Log::setHook([](std::string_view, int32_t, std::string_view) {});
  auto play = rt::make<game::PlayState>(nullptr, nullptr);
  game::PlayState::instance = play.get();
  std::vector<rt::Ref<game::ModchartSprite>> sprites;
  for (int i = 1; i <= kSprites; ++i) {
    auto s = rt::make<game::ModchartSprite>(0, 0);
    const std::string tag = "spr" + std::to_string(i);
    play->modchartSprites->set(rt::Value(tag), rt::Value(s));
    minimalTags.emplace(tag, s.get());
    sprites.push_back(s);
  }
  auto script = game::BravioLua::open(kScript);
  lua_State* L = script->state();
  lua_pushcfunction(L, minimalSet);
  lua_setglobal(L, "minimalSet");
  lua_pushcfunction(L, minimalGet);
  lua_setglobal(L, "minimalGet");

  double base = 0;
  auto set = [&](const char* func) {
    return [&, func] {
      base += 1;
      const rt::Value args[] = {rt::Value(kRoundsPerSide), rt::Value(base)};
      script->invoke(func, rt::Args(args, 2));
    };
  };
  auto get = [&](const char* func) {
    return [&, func] {
      const rt::Value args[] = {rt::Value(kRoundsPerSide)};
      script->invoke(func, rt::Args(args, 1));
    };
  };
  const std::string loadNow = load();
  PairedRatio setting = pairedRatio(kPairs, set("viaApi"), set("viaMinimal"));
  // Both sides wrote the same values: the last round's must be on the sprites.
  const bool landed = sprites[0]->x == base + 1 && sprites[kSprites - 1]->x == base + kSprites;
  PairedRatio reading = pairedRatio(kPairs, get("readApi"), get("readMinimal"));
  PairedRatio built = pairedRatio(kPairs, set("builtApi"), set("builtMinimal"));

  const double per = 1e6 / (double(kSprites) * kRoundsPerSide);  // ms per run to ns per call
  std::printf("setProperty('sprN.x') from Lua / minimal tag-lookup C function: %.2fx (aim <= 1.50x), "
              "%.0f ns against %.0f ns a call%s\n",
              setting.ratio, setting.firstMs * per, setting.secondMs * per, landed ? "" : "  [values did not land]");
  std::printf("getProperty('sprN.x') from Lua / minimal tag-lookup C function: %.2fx (aim <= 1.50x), "
              "%.0f ns against %.0f ns a call\n",
              reading.ratio, reading.firstMs * per, reading.secondMs * per);
  std::printf("setProperty('spr' .. i .. '.y') built in the loop / the same with the minimal function: %.2fx "
              "(aim <= 1.50x), %.0f ns against %.0f ns a call\n",
              built.ratio, built.firstMs * per, built.secondMs * per);
  std::printf("1,000 sprites moved by setProperty: %.3f ms a frame\n", setting.firstMs / kRoundsPerSide);
  std::printf("median of %d alternating pairs of %d frames each; 1-minute load %s\n", kPairs, kRoundsPerSide,
              loadNow.c_str());
  script->stop();
  game::PlayState::instance = nullptr;
  return landed ? 0 : 1;
}
