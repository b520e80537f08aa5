// The Lua host's object access and sprite functions against a running play
// state: names, dotted paths and bracket indices as scripts write them, the
// shared variables shadowing fields, tags and their sprites in the draw
// order, and a callback's answer stopping the game's own action.
#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/text/StringTools.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "tests/game/luasong/LuaSongFixture.h"

using game::LuaUtils;
using game::PlayState;
using rt::Value;
using namespace luasongtest;

namespace {

// A value named by a path, as scripts read one: with more than one part the
// owner of the last part is walked to, then the last part is read from it.
Value byPath(const std::string& path) {
  std::vector<std::string> parts = rt::StringTools::split(path, ".");
  if (parts.size() == 1) return LuaUtils::getVarInArray(LuaUtils::getTargetInstance(), path);
  return LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(parts), parts.back());
}

TEST_F(LuaSong, NamesPathsAndIndicesReachTheGamesObjects) {
  startSparkTest();
  PlayState& ps = play();
  ASSERT_GT(ps.unspawnNotes->size(), 1u);
  Value game(&ps);
  auto list = rt::make<rt::Array>();
  for (int i = 10; i < 14; ++i) list->push(Value(i));
  ps.variables->set(Value("list"), Value(list));

  for (const char* self : {"game", "instance", "this"}) EXPECT_EQ(LuaUtils::getObjectDirectly(self), game) << self;
  // Alone, the special names are ordinary fields (the play state has none of them).
  EXPECT_TRUE(LuaUtils::getVarInArray(game, "game").isNull());
  EXPECT_EQ(LuaUtils::getObjectDirectly("dad").asObject(), ps.dad.get());
  EXPECT_EQ(LuaUtils::getObjectDirectly("lrSky").asObject(), tagged("lrSky"));
  EXPECT_EQ(LuaUtils::getPropertyLoop({"dad"}), LuaUtils::getObjectDirectly("dad"));

  struct Case {
    const char* path;
    Value want;
  };
  const Case cases[] = {
      {"iconP1.scale.x", Value(ps.iconP1->scale->x)},
      {"dad.curCharacter", Value(ps.dad->curCharacter)},
      {"unspawnNotes[1].strumTime", rt::reflect::getProperty(ps.unspawnNotes->get(1), "strumTime")},
      {"lrLamp.scrollFactor.x", Value(1.25)},
      {"list[2]", Value(12)},
      {"list[1x", Value(11)},   // the last character of an index is dropped
      {"list[]", Value(10)},    // an empty index reads 0
      {"list[ 3]", Value(13)},  // blanks before the digits
      {"list[-1]", Value()},
      {"list[4]", Value()},
      {"noSuchField", Value()},
  };
  for (const Case& c : cases) EXPECT_EQ(byPath(c.path).toString(), c.want.toString()) << c.path;
  EXPECT_THROW(byPath("list[9][0]"), rt::NullReference);

  // A shared variable shadows the field of that name on every object of a path.
  ps.variables->set(Value("x"), Value(777));
  EXPECT_EQ(byPath("dad.x").toInt(), 777);
  // Stored as null: a plain read falls through to the field, a plain write goes to the map.
  ps.variables->set(Value("x"), Value());
  EXPECT_DOUBLE_EQ(byPath("dad.x").toFloat(), ps.dad->x);
  LuaUtils::setVarInArray(Value(ps.dad), "x", Value(5));
  EXPECT_EQ(ps.variables->get(Value("x")).toInt(), 5);
  EXPECT_NE(ps.dad->x, 5);
  ps.variables->remove(Value("x"));

  // Writes along paths reach the objects through their setters; a bracket
  // write beyond the end grows the list and answers the list.
  rt::Value owner = LuaUtils::getPropertyLoop({"dad", "scale", "y"});
  LuaUtils::setVarInArray(owner, "y", Value(1.5));
  EXPECT_DOUBLE_EQ(ps.dad->scale->y, 1.5);
  Value grown = LuaUtils::setVarInArray(game, "list[6]", Value(99));
  EXPECT_EQ(grown.asObject(), list.get());
  EXPECT_EQ(list->size(), 7u);
  EXPECT_TRUE(list->get(5).isNull());
  EXPECT_THROW(LuaUtils::setVarInArray(Value(ps.dad), "noSuchField", Value(1)), rt::Exception);

  // The character group drawn first, whatever group it is.
  ptrdiff_t gf = order(ps.gfGroup.get()), bf = order(ps.daruverodGroup.get()), dad = order(ps.dadGroup.get());
  pixie::PxBasic* lowest = gf <= bf && gf <= dad ? static_cast<pixie::PxBasic*>(ps.gfGroup.get())
                           : bf <= dad          ? static_cast<pixie::PxBasic*>(ps.daruverodGroup.get())
                                                : static_cast<pixie::PxBasic*>(ps.dadGroup.get());
  EXPECT_EQ(LuaUtils::getLowestCharacterGroup().asObject(), lowest);
}

TEST_F(LuaSong, SpriteFunctionsKeepTagsAndTheDrawOrder) {
  put("mods/scripts/api.lua", R"(
luaDebugMode = true
function onCreatePost()
  makeLuaSprite('dot.ted', '', 10, 20)
  makeGraphic('dotted', 40, 30, 'FF0000')
  setVar('dottedExists', luaSpriteExists('dot.ted'))
  setVar('plainExists', luaSpriteExists('dotted'))
  addLuaSprite('dotted', true)
  setScrollFactor('dotted', 0.5, 0.25)
  makeLuaSprite('back', '', 0, 0)
  addLuaSprite('back', false)
  setVar('orderBack', getObjectOrder('back'))
  setVar('orderDotted', getObjectOrder('dotted'))
  setObjectOrder('dotted', 1)
  setVar('orderMoved', getObjectOrder('dotted'))
  scaleObject('dad', 2, 3, false)
  makeLuaSprite('gone', '', 0, 0)
  addLuaSprite('gone')
  removeLuaSprite('gone')
  setVar('goneExists', luaSpriteExists('gone'))
  scaleObject('noSuchThing', 1, 1)
end
)");
  startSparkTest();
  PlayState& ps = play();
  auto var = [&](const char* n) { return ps.variables->get(Value(n)); };
  EXPECT_FALSE(var("dottedExists").toBool());
  EXPECT_TRUE(var("plainExists").toBool());
  EXPECT_FALSE(var("goneExists").toBool());

  pixie::PxSprite* dotted = tagged("dotted");
  ASSERT_NE(dotted, nullptr);
  EXPECT_EQ(dotted->width, 40);
  EXPECT_EQ(dotted->height, 30);
  EXPECT_DOUBLE_EQ(dotted->scrollFactor->y, 0.25);
  // In front of the characters when added, then moved to the place asked for.
  EXPECT_GT(var("orderDotted").toInt(), order(ps.daruverodGroup.get()));
  EXPECT_EQ(var("orderMoved").toInt(), 1);
  EXPECT_EQ(order(dotted), 1);
  // Behind every character: just below the lowest character group.
  EXPECT_LT(order(tagged("back")), order(LuaUtils::getLowestCharacterGroup().objectAs<pixie::PxBasic>()));
  EXPECT_EQ(ps.dad->scale->x, 2);
  EXPECT_EQ(ps.dad->scale->y, 3);
  EXPECT_TRUE(shownLine("scaleObject: Couldnt find object: noSuchThing"));
}

TEST_F(LuaSong, AScriptsAnswerStopsTheCountdown) {
  struct Case {
    const char* answer;
    bool started;
  };
  for (const Case& c : {Case{"Function_Stop", false}, Case{"Function_Continue", true}}) {
    put("mods/scripts/gate.lua", std::string("function onStartCountdown() return ") + c.answer + " end\n");
    startSparkTest();
    frames(5);
    EXPECT_EQ(play().startedCountdown, c.started) << c.answer;
    stopGame();
  }
}

}  // namespace
