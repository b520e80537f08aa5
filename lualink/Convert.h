// Convert: values between a Lua stack and the game.
//
// Game to Lua (`toLua`) pushes one value: null, flags, numbers and texts as
// themselves, lists as tables keyed 1..n, maps with text or object keys and
// records as tables keyed by text. Anything else (class instances, maps with
// int or enum keys, enum values, functions) has no Lua form: nothing is
// pushed and the result is false, and the caller pushes nil in its place.
//
// Lua to game (`fromLua`): a number is an Int when it is a whole number from
// -1 to 255 and a Float otherwise (handlers test the kind, so this rule is
// part of the scripting interface); text ends at its first zero byte; a
// function becomes a LuaCallback handle; userdata and threads are null. A
// table is a list when every key is a whole number from 1 up (holes give
// nulls), otherwise a record whose fields are the text forms of its string
// and number keys; an empty table is an empty record.
//
// Outside data is bounded: a table met again while it is being converted (a
// cycle) converts to null; one met again elsewhere converts once and is
// shared, both ways; nesting deeper than kMaxDepth converts to null; a table
// whose highest index leaves more than kMaxHoles holes is a record, not a
// huge list. A table with the key 0 is a record (0 has no list position).
#pragma once

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Value.h"
#include "runtime/ds/Map.h"

struct lua_State;

namespace rt {
class Array;
class Record;
class Function;
}  // namespace rt

namespace lualink {

class PX_LUALINK_API Convert {
  RT_STATIC_CLASS(Convert)

 public:
  static constexpr int kMaxDepth = 64;
  static constexpr int64_t kMaxHoles = 4096;

  // When true, a value without a conversion is reported by a trace line.
  static bool enableUnsupportedTraces;
  // Kept for scripts that read them; no conversion consults them.
  static bool allowFunctions;
  static rt::Ref<rt::ObjectMap> functionReferences;
  static void cleanFunctionRefs();

  // Pushes exactly one value and returns true, or pushes nothing and returns false.
  static bool toLua(lua_State* L, const rt::Value& v);
  // The value at the index (negative counts from the top); the stack is unchanged.
  static rt::Value fromLua(lua_State* L, int index);
  // The table rule on its own: a list or a record.
  static rt::Value fromLuaTable(lua_State* L, int index);
  // One new table each, by the rules of toLua.
  static void arrayToLua(lua_State* L, const rt::Array& a);
  static void mapToLua(lua_State* L, const rt::Map& m);
  static void objectToLua(lua_State* L, const rt::Record& r);
  // Calls the function with the whole stack converted, pushes a non-null
  // result and returns 1, else 0 (0 at once for a null function).
  static int callback_handler(rt::Function* fn, lua_State* L);
};

}  // namespace lualink
