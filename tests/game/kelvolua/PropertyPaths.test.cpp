// setProperty and getProperty from Lua keep where each path led: what they
// reach after objects are added, removed, renamed or replaced, a field of
// the play state changes, a shared variable of a path's name comes or the
// player dies is what the walk by name reaches; the policy of what mods
// reach is met on every call, and one script's paths are not another's.
#include <map>

#include "pixie/PxSprite.h"
#include "runtime/Function.h"
#include "source/GameClasses.h"
#include "source/states/PlayState.h"
#include "tests/game/kelvolua/HostFixture.h"

namespace {

using rt::Value;

class KeptPaths : public hosttest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    game::GameClasses::registerAll();
    play = rt::make<game::PlayState>(nullptr, nullptr);
    game::PlayState::instance = play.get();
  }
  void TearDown() override {
    game::PlayState::instance = nullptr;
    play = nullptr;
    HostTest::TearDown();
  }
  rt::Ref<game::PlayState> play;
};

// The script holds its paths, so that every call names the same text.
constexpr const char* kPutAndRead = R"(
kept = {'ready.x', 'steady.x', 'countdownReady.x', 'vsprite.x', 'camZooming'}
function put(path, v) setProperty(path, v) return getProperty(path) or 'none' end
)";

TEST_F(KeptPaths, ReachWhatTheWalkByNameReachesAsObjectsComeGoAndMove) {
  std::vector<rt::Ref<pixie::PxSprite>> made;
  for (int i = 0; i < 6; ++i) made.push_back(rt::make<pixie::PxSprite>());
  pixie::PxSprite *a = made[0].get(), *b = made[1].get(), *c = made[2].get(), *d = made[3].get(), *e = made[4].get(),
                  *f = made[5].get();
  rt::StringMap& sprites = *play->modchartSprites;
  rt::StringMap& vars = *play->variables;
  rt::Ref<game::PlayState> another;
  auto lua = script(kPutAndRead);
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* path;
    pixie::PxSprite* reaches;  // null: no sprite
    bool readsBack;            // the value read back is the one set
  } steps[] = {
      {"a script sprite", [&] { sprites.set("ready", Value(a)); }, "ready.x", a, true},
      {"the same again", [] {}, "ready.x", a, true},
      {"its tag removed", [&] { sprites.remove("ready"); }, "ready.x", nullptr, false},
      {"a new sprite under the tag", [&] { sprites.set("ready", Value(b)); }, "ready.x", b, true},
      {"another object set under the tag", [&] { sprites.set("ready", Value(c)); }, "ready.x", c, true},
      {"renamed: the old tag", [&] { sprites.remove("ready"); sprites.set("steady", Value(c)); }, "ready.x", nullptr,
       false},
      {"renamed: the new tag", [] {}, "steady.x", c, true},
      {"a shared variable of the member's name comes first", [&] { vars.set("x", Value(0)); }, "steady.x", nullptr,
       true},
      {"and is gone again", [&] { vars.remove("x"); }, "steady.x", c, true},
      {"a field of the play state", [&] { play->countdownReady = d; }, "countdownReady.x", d, true},
      {"that field set to another sprite", [&] { play->countdownReady = e; }, "countdownReady.x", e, true},
      {"a script sprite of the field's name comes first", [&] { sprites.set("countdownReady", Value(f)); },
       "countdownReady.x", f, true},
      {"the script sprite removed", [&] { sprites.remove("countdownReady"); }, "countdownReady.x", e, true},
      {"the player dead: the game-over screen's field", [&] { play->isDead = true; }, "countdownReady.x", nullptr,
       false},
      {"alive again", [&] { play->isDead = false; }, "countdownReady.x", e, true},
      {"a sprite kept in the shared variables", [&] { vars.set("vsprite", Value(a)); }, "vsprite.x", a, true},
      {"that variable set to another sprite", [&] { vars.set("vsprite", Value(b)); }, "vsprite.x", b, true},
      {"a script text under that name", [&] { vars.remove("vsprite"); play->modchartTexts->set("vsprite", Value(d)); },
       "vsprite.x", d, true},
      {"another play state", [&] {
         another = rt::make<game::PlayState>(nullptr, nullptr);
         game::PlayState::instance = another.get();
       }, "steady.x", nullptr, false},
  };
  double v = 0.5;
  for (const Step& s : steps) {
    s.change();
    std::map<pixie::PxSprite*, double> before;
    for (const auto& m : made) before[m.get()] = m->x;
    v += 1;
    const Value args[] = {Value(s.path), Value(v)};
    const Value got = lua->invoke("put", args);
    for (const auto& m : made)
      EXPECT_DOUBLE_EQ(m->x, m.get() == s.reaches ? v : before[m.get()]) << s.what;
    EXPECT_EQ(got == Value(v), s.readsBack) << s.what << ": " << got.toString();
  }
  game::PlayState::instance = play.get();

  // A path of one name is the play state's own member, the game-over
  // screen's while the player is dead, a shared variable of that name first.
  const Value on[] = {Value("camZooming"), Value(true)}, off[] = {Value("camZooming"), Value(false)};
  lua->invoke("put", on);
  EXPECT_TRUE(play->camZooming);
  play->isDead = true;
  lua->invoke("put", off);
  EXPECT_TRUE(play->camZooming);
  play->isDead = false;
  vars.set("camZooming", Value(true));
  lua->invoke("put", off);
  EXPECT_TRUE(play->camZooming);
  EXPECT_EQ(vars.get("camZooming"), Value(false));
  EXPECT_EQ(lines.size(), 0u) << lines[0].text;

  // A path text Lua frees and makes again is the path kept before.
  sprites.set("again", Value(a));
  auto built = script("function put(v) setProperty('again' .. '.x', v) collectgarbage() end");
  for (double x : {7.0, 8.0, 9.0}) {
    const Value arg[] = {Value(x)};
    built->invoke("put", arg);
    EXPECT_DOUBLE_EQ(a->x, x);
  }
  EXPECT_EQ(built->propertyPaths().size(), 1u);
}

TEST_F(KeptPaths, MeetTheModPolicyOnEveryCallAndStayWithTheirScript) {
  const char* code = R"(
function put(path, v) local ok, err = pcall(setProperty, path, v) return ok and 'ok' or err end
function read(path) local v = getProperty(path) return v == nil and 'nil' or v end
)";
  for (const char* mod : {"alpha", "beta"}) {
    put(std::string("mods/") + mod + "/scripts/run.lua", code);
    put(std::string("mods/") + mod + "/scripts/held.lua", "");
  }
  auto alpha = script("mods/alpha/scripts/run.lua"), beta = script("mods/beta/scripts/run.lua");
  auto alphaHeld = rt::make<game::BravioLua>("mods/alpha/scripts/held.lua");
  auto betaHeld = rt::make<game::BravioLua>("mods/beta/scripts/held.lua");
  play->modchartSprites->set("held", Value(alphaHeld));
  struct Call {
    game::BravioLua* by;
    const char* func;
    const char* path;
    const char* value;
    const char* answer;  // the answer, or a text it holds
  } calls[] = {
      // A script object's own members are its own mod's scripts' alone.
      {alpha.get(), "put", "held.lastCalledFunction", "byAlpha", "ok"},
      {alpha.get(), "read", "held.lastCalledFunction", "", "byAlpha"},
      {beta.get(), "put", "held.lastCalledFunction", "byBeta", "Invalid field:lastCalledFunction"},
      {beta.get(), "read", "held.lastCalledFunction", "", "nil"},
      {alpha.get(), "put", "held.lastCalledFunction", "again", "ok"},
      {beta.get(), "put", "held.lastCalledFunction", "byBeta", "Invalid field:lastCalledFunction"},
      // Closed to every mod: the members of the Lua binding, reached on the way.
      {alpha.get(), "read", "held.lua.isOpen", "", "nil"},
      {alpha.get(), "read", "held.lua.isOpen", "", "nil"},
      {alpha.get(), "put", "held.lua.isOpen", "x", "Invalid field:isOpen"},
      // Read-only for every mod, its own too.
      {alpha.get(), "read", "held.scriptName", "", "mods/alpha/scripts/held.lua"},
      {alpha.get(), "put", "held.scriptName", "x", "kelvolua.BravioLua.scriptName cannot be set by a mod's script"},
      {beta.get(), "put", "held.scriptName", "x", "kelvolua.BravioLua.scriptName cannot be set by a mod's script"},
  };
  auto run = [&](const Call& c) {
    const Value args[] = {Value(c.path), Value(c.value)};
    const std::string got = c.by->invoke(c.func, rt::Args(args, std::string(c.func) == "put" ? 2 : 1)).toString();
    EXPECT_NE(got.find(c.answer), std::string::npos) << c.by->name() << " " << c.func << " " << c.path << ": " << got;
  };
  for (const Call& c : calls) run(c);
  EXPECT_EQ(alphaHeld->lastCalledFunction, "again");
  EXPECT_EQ(alphaHeld->scriptName, "mods/alpha/scripts/held.lua");

  // The tag now holds the other mod's script: the paths each script kept
  // give the member to that mod's script alone.
  play->modchartSprites->set("held", Value(betaHeld));
  const Call swapped[] = {
      {alpha.get(), "put", "held.lastCalledFunction", "byAlpha", "Invalid field:lastCalledFunction"},
      {beta.get(), "put", "held.lastCalledFunction", "byBeta", "ok"},
      {alpha.get(), "read", "held.lastCalledFunction", "", "nil"},
  };
  for (const Call& c : swapped) run(c);
  EXPECT_EQ(betaHeld->lastCalledFunction, "byBeta");
  EXPECT_EQ(alphaHeld->lastCalledFunction, "again");
}

TEST_F(KeptPaths, ANameRegisteredAgainWithoutTheEntryIsThatFunction) {
  auto lua = script("function put(path, v) return setProperty(path, v) end");
  int calls = 0;
  lua->addCallback("setProperty", rt::fn([&](rt::Args) {
    ++calls;
    return Value("replaced");
  }));
  const Value args[] = {Value("camZooming"), Value(true)};
  EXPECT_EQ(lua->invoke("put", args), Value("replaced"));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(play->camZooming);
  script("");  // a new script registers the game's own again
  EXPECT_EQ(lua->invoke("put", args), Value(true));
  EXPECT_TRUE(play->camZooming);
}

}  // namespace
