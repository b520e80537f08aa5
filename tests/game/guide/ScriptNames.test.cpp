// The names scripts reach, read from the hosts while a song plays: the Lua
// functions of the shared callback map and of a script's own map, the Lua
// globals a script starts with, the names a TideScript script finds without
// importing them (with the members of the classes among them), and the play
// state's members that both languages reach by name. Every one of them must
// be in the guide's generated list.
//
// With PX_SCRIPT_API_NAMES set to a file path the test also writes them there
// as JSON; tools/gen-script-api/gen_script_api.py writes the guide's list
// from that file.
#include <lua.hpp>

#include <cstdlib>

#include "lualink/Lua_helper.h"
#include "runtime/Record.h"
#include "runtime/ScriptView.h"
#include "runtime/json/Json.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/TideScript.h"
#include "tests/game/guide/Guide.h"
#include "tests/game/guide/GuideSong.h"
#include "tidescriptBase/Globals.h"

namespace {

using rt::Value;

class ScriptNames : public guidetest::GuideSong {};

Value texts(const std::vector<std::string>& names) {
  auto a = rt::make<rt::Array>();
  for (const std::string& n : names) a->push(Value(n));
  return Value(a);
}

// A class's members by kind, as mods' scripts see them (rt::ScriptView); a
// method as [name, fewest arguments, most (-1: any)].
Value members(const rt::ClassInfo& c) {
  auto methods = [&](bool statics) {
    auto a = rt::make<rt::Array>();
    for (const std::string& n : c.methodNames(statics))
      if (const rt::MethodInfo* m = c.findMethod(n); m && rt::ScriptView::of(*m) != rt::ScriptAccess::Hidden)
        a->push(rt::list({Value(n), Value(m->minArgs), Value(m->maxArgs)}));
    return Value(a);
  };
  auto fields = [&](std::vector<std::string> names) {
    std::erase_if(names, [&](const std::string& n) {
      const rt::PropertyInfo* p = c.findProperty(n);
      return p && rt::ScriptView::of(*p) == rt::ScriptAccess::Hidden;
    });
    return texts(names);
  };
  return rt::record({{"class", Value(c.name)},
                     {"fields", fields(c.instanceFields())},
                     {"statics", fields(c.staticFields())},
                     {"methods", methods(false)},
                     {"staticMethods", methods(true)}});
}

const char* luaKind(int type) {
  switch (type) {
    case LUA_TNUMBER: return "number";
    case LUA_TSTRING: return "text";
    case LUA_TBOOLEAN: return "bool";
    default: return nullptr;
  }
}

const char* valueKind(const Value& v) {
  switch (v.kind()) {
    case rt::Kind::Null: return "null";
    case rt::Kind::Bool: return "bool";
    case rt::Kind::Int:
    case rt::Kind::Float: return "number";
    case rt::Kind::String: return "text";
    case rt::Kind::Enum: return "enum";
    case rt::Kind::Object: return "object";
    default: return "value";
  }
}

TEST_F(ScriptNames, EveryNameTheHostsGiveScriptsIsInTheGuide) {
  put("mods/scripts/empty.lua", "\n");
  // A week being played, so that the globals that tell of it have a value.
  game::WeekData::weeksList = rt::list({Value("someweek")}).asArray();
  start(chart(R"({"sectionNotes": [[2000, 0, 0]], "mustHitSection": true})"));
  frames(3);
  game::PlayState& ps = play();
  game::BravioLua* lua = nullptr;
  for (const Value& s : ps.scripts.luaArray->items)
    if (auto* l = s.objectAs<game::BravioLua>(); l && rt::StringTools::endsWith(l->scriptName, "empty.lua")) lua = l;
  ASSERT_TRUE(lua && lua->state()) << "the song's empty Lua script is not running";

  // Lua: the functions (shared, and the script's own), the plain globals.
  auto luaFunctions = rt::make<rt::Record>();
  rt::Ref<rt::StringMap> shared = lualink::Lua_helper::callbacks(), own = lua->get_callbacks();
  for (const auto& [name, fn] : shared->entries())
    if (fn.isFunction()) luaFunctions->set(name.toString(), Value("shared"));
  for (const auto& [name, fn] : own->entries()) luaFunctions->set(name.toString(), Value("script"));
  auto luaGlobals = rt::make<rt::Record>();
  lua_State* L = lua->state();
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING)
      if (const char* kind = luaKind(lua_type(L, -1)); kind && lua_tostring(L, -2)[0] != '_')
        luaGlobals->set(lua_tostring(L, -2), Value(kind));
    lua_pop(L, 1);
  }

  // TideScript: a script made in the running song, as the play state makes them.
  auto tide = rt::make<game::TideScript>(Value(), "null");
  ASSERT_TRUE(tide->interp);
  auto tideFunctions = rt::make<rt::Array>();
  auto tideValues = rt::make<rt::Record>(), tideClasses = rt::make<rt::Record>();
  for (const std::string& name : tide->interp->variables->keys()) {
    Value v = tide->interp->variables->get(name);
    if (v.kind() == rt::Kind::Class) tideClasses->set(name, members(*static_cast<rt::ClassInfo*>(v.asObject())));
    else if (v.isFunction()) tideFunctions->push(Value(name));
    else tideValues->set(name, Value(valueKind(v)));
  }
  tide->destroy();

  rt::ClassInfo& playClass = ps.classInfo();
  Value all = rt::record({{"lua", rt::record({{"functions", Value(luaFunctions)}, {"globals", Value(luaGlobals)}})},
                          {"tide", rt::record({{"functions", Value(tideFunctions)},
                                               {"values", Value(tideValues)},
                                               {"classes", Value(tideClasses)}})},
                          {"playState", members(playClass)}});
  if (const char* out = std::getenv("PX_SCRIPT_API_NAMES")) rt::File::saveContent(out, rt::Json::stringify(all, " "));

  // Every name is in the generated list, written as code.
  const std::string doc = guidetest::guideText();
  const size_t from = doc.find("<!-- script-api: generated");
  const size_t to = doc.find("<!-- script-api: end -->");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << "the guide has no generated list";
  const std::string list = doc.substr(from, to - from);
  std::vector<std::string> missing;
  auto need = [&](const std::string& name, const std::string& as) {
    if (list.find("`" + as) == std::string::npos) missing.push_back(name);
  };
  for (const auto& [name, _] : luaFunctions->fields()) need(name, name + "(");
  for (const auto& [name, _] : luaGlobals->fields()) need(name, name + "`");
  for (const Value& name : tideFunctions->items) need(name.toString(), name.toString() + "(");
  for (const auto& [name, _] : tideValues->fields()) need(name, name + "`");
  for (const auto& [name, _] : tideClasses->fields()) need(name, name + "`");
  for (const std::string& name : playClass.instanceFields()) need(name, name + "`");
  std::string names;
  for (const std::string& n : missing) names += " " + n;
  EXPECT_TRUE(missing.empty()) << "names scripts reach that docs/MODDING.md does not list:" << names
                               << "\nrewrite the list with: python3 tools/gen-script-api/gen_script_api.py";
}

}  // namespace
