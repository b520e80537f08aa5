/*
 * Converts values between a Lua stack and the game in both directions and offers the conversions
 * to reflection. Scalars take a short path; a container starts a fresh ToLua or FromLua, which
 * recurses through the entries and tracks the path being walked, to break cycles, and the
 * containers already finished, to keep sharing. Towards Lua the finished tables sit in a Lua table
 * on the stack, from Lua in a C++ map. A value without a counterpart is no error: toLua pushes
 * nothing and returns false, fromLua gives null.
 */
#include "lualink/Convert.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "lualink/LuaCallback.h"
#include "lualink/LuaNative.h"
#include "lualink/LuaState.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"

namespace lualink {

bool Convert::enableUnsupportedTraces = false;
bool Convert::allowFunctions = true;
rt::Ref<rt::ObjectMap> Convert::functionReferences = rt::make<rt::ObjectMap>();

void Convert::cleanFunctionRefs() { functionReferences = rt::make<rt::ObjectMap>(); }

namespace {

// ---- Game to Lua ----

// One conversion: the containers on the way down (a cycle gives nil) and,
// at stack index `memo`, a table of containers already converted, so that a
// value shared in several places converts once.
// Pushes a null, flag, number or text; false (nothing pushed) for anything else.
bool pushScalar(lua_State* L, const rt::Value& v) {
  switch (v.kind()) {
    case rt::Kind::Null: lua_pushnil(L); return true;
    case rt::Kind::Bool: lua_pushboolean(L, v.asBool()); return true;
    case rt::Kind::Int: lua_pushinteger(L, v.asInt()); return true;
    case rt::Kind::Float: lua_pushnumber(L, v.asFloat()); return true;
    case rt::Kind::String: {
      const std::string& s = v.asString();
      lua_pushlstring(L, s.data(), s.size());
      return true;
    }
    default: return false;
  }
}

struct ToLua {
  lua_State* L;
  int memo = 0;
  int depth = 0;
  const rt::Object* active[Convert::kMaxDepth + 1];

  void unsupported(const rt::Value& v) {
    if (Convert::enableUnsupportedTraces)
      RT_TRACE(v.toString() + " of type " + rt::reflect::typeName(v) + " not supported!");
  }

  // Either leaves exactly one value on the stack or leaves it untouched and returns false; the
  // fill methods count on this when they put nil in the gap.
  bool push(const rt::Value& v) {
    if (pushScalar(L, v)) return true;
    switch (v.kind()) {
      case rt::Kind::Array:
      case rt::Kind::Record: return container(v);
      case rt::Kind::Object: {
        auto* m = v.objectAs<rt::Map>();
        if (m && (m->as<rt::StringMap>() || m->as<rt::ObjectMap>())) return container(v);
        unsupported(v);
        return false;
      }
      default: unsupported(v); return false;
    }
  }

  bool container(const rt::Value& v) {
    const rt::Object* o = v.asObject();
    for (int i = 0; i < depth; ++i)
      if (active[i] == o) return false;  // a cycle: no Lua form
    if (depth >= Convert::kMaxDepth) return false;
    // While its entries recurse, a level keeps its table and often a pending key on the stack, so
    // room is asked for at each level and not just once.
    lua_checkstack(L, 4);
    lua_pushlightuserdata(L, const_cast<rt::Object*>(o));
    lua_rawget(L, memo);
    if (!lua_isnil(L, -1)) return true;  // converted before: the same table
    lua_pop(L, 1);
    // The container is on the path only while its entries are filled. A list that holds itself
    // therefore gets nil in that slot, while a list met twice side by side is found in the memo
    // table the second time and yields the same Lua table.
    active[depth++] = o;
    if (v.isArray()) fillArray(*v.asArray());
    else if (v.isRecord()) fillRecord(*v.asRecord());
    else fillMap(*v.objectAs<rt::Map>());
    --depth;
    lua_pushlightuserdata(L, const_cast<rt::Object*>(o));
    lua_pushvalue(L, -2);
    lua_rawset(L, memo);
    return true;
  }

  void fillArray(const rt::Array& a) {
    lua_createtable(L, int(a.size() < 1u << 24 ? a.size() : 0), 0);
    int t = lua_gettop(L);
    for (size_t i = 0; i < a.size(); ++i) {
      // A nil still has to be pushed, since lua_rawseti takes a value off the stack. With the
      // items 10, a class instance and 30, t[1] is 10, t[2] stays nil and t[3] is 30: later
      // positions do not shift.
      if (!push(a.items[i])) lua_pushnil(L);
      lua_rawseti(L, t, int(i + 1));
    }
  }
  void fillRecord(const rt::Record& r) {
    lua_createtable(L, 0, int(r.size()));
    int t = lua_gettop(L);
    for (const auto& [name, value] : r.fields()) {
      lua_pushlstring(L, name.data(), name.size());
      if (!push(value)) lua_pushnil(L);
      lua_rawset(L, t);
    }
  }
  void fillMap(const rt::Map& m) {
    lua_createtable(L, 0, int(m.size()));
    int t = lua_gettop(L);
    for (const auto& [key, value] : m.entries()) {
      // Lua sees the text of the key, not the key itself: two object keys with the same text land
      // in one field, and the one visited last decides it.
      std::string k = key.toString();
      lua_pushlstring(L, k.data(), k.size());
      if (!push(value)) lua_pushnil(L);
      lua_rawset(L, t);
    }
  }
};

// Pushes a container through a fresh conversion (with its memo table).
template <class F>
void topLevel(lua_State* L, F fill) {
  lua_checkstack(L, 4);
  lua_newtable(L);
  ToLua c{L};
  c.memo = lua_gettop(L);
  fill(c);
  // Moves the result into the memo table's slot, which drops the memo and leaves the stack one
  // value higher than before. This holds only if fill pushed exactly one value.
  lua_replace(L, c.memo);
}

// ---- Lua to game ----

struct FromLua {
  lua_State* L;
  int depth = 0;
  const void* active[Convert::kMaxDepth + 1];
  std::unordered_map<const void*, rt::Value> done;

  rt::Value value(int index) {
    if (lua_type(L, index) == LUA_TTABLE) return table(index);
    return scalar(L, index);
  }

  // Every value but a table, which needs a conversion's bookkeeping.
  static rt::Value scalar(lua_State* L, int index) {
    switch (lua_type(L, index)) {
      case LUA_TNIL:
      case LUA_TNONE: return rt::Value();
      case LUA_TBOOLEAN: return rt::Value(lua_toboolean(L, index) != 0);
      case LUA_TNUMBER: return number(lua_tonumber(L, index));
      case LUA_TSTRING: {
        const char* s = lua_tostring(L, index);
        return rt::Value(std::string_view(s, std::strlen(s)));
      }
      case LUA_TFUNCTION: return function(L, index);
      default:
        if (Convert::enableUnsupportedTraces)
          RT_TRACE("Return value " + std::to_string(index) + " of type " + std::to_string(lua_type(L, index)) +
                   " not supported");
        return rt::Value();
    }
  }

  static rt::Value number(double d) {
    // -1, 0 and 255 become Int; -2, 256 and 0.5 become Float. NaN fails the comparisons and stays
    // a Float, and the range test comes before the cast, which keeps the cast defined.
    if (d >= -1 && d <= 255 && d == std::floor(d)) return rt::Value(int32_t(d));
    return rt::Value(d);
  }

  static rt::Value function(lua_State* L, int index) {
    LuaState* state = LuaState::of(L);
    if (!state) return rt::Value();
    lua_pushvalue(L, index);
    // luaL_ref pops the copy and keeps the function alive in the registry until the LuaCallback
    // frees the reference. Each conversion makes a new reference, so one function passed twice
    // gives two handles.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return rt::Value(rt::make<LuaCallback>(rt::Ref<LuaState>(state), ref));
  }

  rt::Value table(int index) {
    const void* p = lua_topointer(L, index);
    for (int i = 0; i < depth; ++i)
      if (active[i] == p) return rt::Value();  // a cycle
    if (depth >= Convert::kMaxDepth) return rt::Value();
    if (depth > 0) {
      auto it = done.find(p);
      if (it != done.end()) return it->second;
    }
    if (!lua_checkstack(L, 4)) return rt::Value();
    active[depth++] = p;
    rt::Value out = build(index);
    --depth;
    // Only nested results are kept: for the outermost table depth is back at 0 and no lookup can
    // follow.
    if (depth > 0) done.emplace(p, out);
    return out;
  }

  // Needs an absolute index, because the walks push keys and values above the table. Keys 1, 2 and
  // 5 give count 3 and maxKey 5, so two holes and a list of five with nulls in third and fourth
  // place. Keys 1 and 5000 leave 4998 holes, more than kMaxHoles, and give a record.
  rt::Value build(int t) {
    // First walk: count the pairs and see whether the keys make a list.
    int64_t count = 0, maxKey = 0;
    bool list = true;
    lua_pushnil(L);
    while (lua_next(L, t)) {
      ++count;
      if (list) {
        // The type is tested first, so the text key "1" makes the table a record and is not taken
        // for a position.
        if (lua_type(L, -2) != LUA_TNUMBER) {
          list = false;
        } else {
          double k = lua_tonumber(L, -2);
          if (k < 1 || k > double(std::numeric_limits<int32_t>::max()) || k != std::floor(k)) list = false;
          else if (int64_t(k) > maxKey) maxKey = int64_t(k);
        }
      }
      lua_pop(L, 1);
    }
    // Must come before the list test: with no pairs, list is still true and maxKey 0, which would
    // give an empty list.
    if (count == 0) return rt::Value(rt::make<rt::Record>());
    if (list && maxKey - count <= Convert::kMaxHoles) {
      auto a = rt::make<rt::Array>();
      // maxKey is at most count + kMaxHoles here, so a single huge key cannot force a huge
      // allocation.
      a->items.resize(size_t(maxKey));
      lua_pushnil(L);
      while (lua_next(L, t)) {
        a->items[size_t(lua_tonumber(L, -2)) - 1] = value(lua_gettop(L));
        lua_pop(L, 1);
      }
      return rt::Value(a);
    }
    auto r = rt::make<rt::Record>();
    lua_pushnil(L);
    while (lua_next(L, t)) {
      int kt = lua_type(L, -2);
      if (kt == LUA_TSTRING) {
        size_t len = 0;
        const char* k = lua_tolstring(L, -2, &len);
        r->set(std::string_view(k, len), value(lua_gettop(L)));
      } else if (kt == LUA_TNUMBER) {
        // lua_tonumber leaves the key as it is; lua_tolstring would turn it into text in place and
        // confuse lua_next. Keys that are neither text nor numbers are skipped along with their
        // values.
        r->set(rt::floatToString(lua_tonumber(L, -2)), value(lua_gettop(L)));
      }
      lua_pop(L, 1);
    }
    return rt::Value(r);
  }
};

int absolute(lua_State* L, int index) {
  // With five values on the stack, -2 becomes 5 - 2 + 1 = 4; pseudo-indices, at or below
  // LUA_REGISTRYINDEX, pass unchanged.
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

}  // namespace

bool Convert::toLua(lua_State* L, const rt::Value& v) {
  // Scalars, the arguments of nearly every call, go without the walk's state.
  if (pushScalar(L, v)) return true;
  if (!v.isHeap()) {
    ToLua c{L};
    return c.push(v);
  }
  bool ok = true;
  topLevel(L, [&](ToLua& c) {
    if (!c.push(v)) {
      ok = false;
      // topLevel moves one value in any case, so a nil stands in here and is popped again below,
      // which leaves the stack as it was.
      lua_pushnil(L);
    }
  });
  if (!ok) lua_pop(L, 1);
  return ok;
}

rt::Value Convert::fromLua(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TTABLE) return FromLua::scalar(L, index);
  FromLua c{L};
  return c.table(absolute(L, index));
}

rt::Value Convert::fromLuaTable(lua_State* L, int index) {
  index = absolute(L, index);
  if (lua_type(L, index) != LUA_TTABLE) return rt::Value();
  FromLua c{L};
  return c.table(index);
}

void Convert::arrayToLua(lua_State* L, const rt::Array& a) {
  topLevel(L, [&](ToLua& c) { c.container(rt::Value(const_cast<rt::Array*>(&a))); });
}

void Convert::mapToLua(lua_State* L, const rt::Map& m) {
  topLevel(L, [&](ToLua& c) {
    // fillMap is called directly, without the key type test in push, so this outermost map may
    // have keys other than text or objects. It enters the path by hand, so a reference back to it
    // from inside gives nil.
    c.active[c.depth++] = &m;
    c.fillMap(m);
  });
}

void Convert::objectToLua(lua_State* L, const rt::Record& r) {
  topLevel(L, [&](ToLua& c) { c.container(rt::Value(const_cast<rt::Record*>(&r))); });
}

int Convert::callback_handler(rt::Function* fn, lua_State* L) {
  if (!fn) return 0;
  int r = LuaNative::invoke(L, *fn, "Convert.callback_handler");
  // A negative count means the error message is on top of the stack; lua_error raises it and does
  // not return.
  if (r < 0) return lua_error(L);
  return r;
}

}  // namespace lualink

using lualink::Convert;

RT_STATIC_REFLECT(Convert, "lualink.Convert") {
  // By name (the debugger console) a state is named by its object; a
  // closed state, or one without room on its stack, is left alone, and only
  // the values on the stack can be read.
  using State = rt::Ref<lualink::LuaState>;
  auto raw = [](const State& s, int slots) { return lualink::LuaState::forCall(s.get(), slots); };
  c.staticField("enableUnsupportedTraces", &Convert::enableUnsupportedTraces)
      .staticField("allowFunctions", &Convert::allowFunctions)
      .staticField("functionReferences", &Convert::functionReferences)
      .staticMethod("cleanFunctionRefs", &Convert::cleanFunctionRefs)
      .staticMethod("toLua",
                    [raw](State s, rt::Value v) {
                      lua_State* L = raw(s, 1);
                      return L && Convert::toLua(L, v);
                    })
      .staticMethod("fromLua",
                    [raw](State s, int32_t index) {
                      lua_State* L = raw(s, 0);
                      const int top = L ? lua_gettop(L) : 0;
                      // With three values on the stack, 1 to 3 and -3 to -1 pass; 0,
                      // pseudo-indices and a null state (top 0) give null.
                      return index != 0 && std::abs(index) <= top ? Convert::fromLua(L, index) : rt::Value();
                    })
      .staticMethod("fromLuaTable",
                    [raw](State s, int32_t index) {
                      lua_State* L = raw(s, 1);
                      const int top = L ? lua_gettop(L) : 0;
                      return index != 0 && std::abs(index) <= top && lua_istable(L, index) ? Convert::fromLuaTable(L, index)
                                                                                        : rt::Value();
                    })
      .staticMethod("arrayToLua",
                    [raw](State s, rt::Ref<rt::Array> a) {
                      if (lua_State* L = raw(s, 1)) Convert::arrayToLua(L, a ? *a : rt::Array());
                    })
      .staticMethod("mapToLua",
                    [raw](State s, rt::Ref<rt::Map> m) {
                      if (lua_State* L = raw(s, 1)) {
                        if (m) Convert::mapToLua(L, *m);
                        else lua_newtable(L);
                      }
                    })
      .staticMethod("objectToLua",
                    [raw](State s, rt::Ref<rt::Record> r) {
                      if (lua_State* L = raw(s, 1)) Convert::objectToLua(L, r ? *r : rt::Record());
                    })
      .staticMethod("callback_handler", [raw](rt::Ref<rt::Function> fn, State s) {
        lua_State* L = raw(s, 2);
        return fn && L ? lualink::LuaNative::hostResult(L, lualink::LuaNative::invoke(L, *fn, "Convert.callback_handler"))
                       : 0;
      });
}
