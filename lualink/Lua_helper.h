// Lua_helper: the shared callback map of every Lua state and the
// registration of game functions as Lua globals.
//
// Each registered name is a global of its state holding a native closure
// that calls the one dispatcher (LuaNative::set_dispatcher) with the name.
// The map gives every name one slot that lives for the whole run; a closure
// keeps a pointer to its slot, so a call from Lua reaches its function
// without looking the name up again. Registering a name again replaces the
// slot's function, which every state's closure of that name then reaches.
//
// A slot may also hold a stack entry: a routine that answers the call from
// the values on the Lua stack itself, for the few functions scripts call by
// the thousand a frame, where converting the arguments costs more than the
// work. It is set and cleared with the function, so a name registered again
// without one (a script's own global callback) loses it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/Function.h"
#include "runtime/ds/Map.h"

struct lua_State;

namespace lualink {

// Answers a call of `general` from the values on the Lua stack and returns
// the number of results it pushed, or what LuaNative::invoke returns (it may
// hand any call on to it).
using StackEntry = int (*)(lua_State* L, rt::Function& general);

// One entry of the shared map: a name and its function (null: none).
struct PX_LUALINK_API CallbackSlot {
  std::string name;
  rt::Ref<rt::Function> fn;
  StackEntry stack = nullptr;  // fn's own stack entry, or null
};

class PX_LUALINK_API Lua_helper {
  RT_STATIC_CLASS(Lua_helper)

 public:
  // When true, an exception thrown by a function called from Lua becomes a
  // Lua error; when false it is traced and passed on to the host code that
  // called into Lua.
  static bool sendErrorsToLua;
  // The output routine of print_function.
  static std::function<void(const std::string&)> trace;

  // Stores the function (and its stack entry, if any) under the name,
  // replacing any, and registers the global of that name in the state.
  static void add_callback(lua_State* L, const std::string& name, rt::Ref<rt::Function> fn,
                           StackEntry stack = nullptr);
  // Removes the name from the map and clears the state's global of it.
  static bool remove_callback(lua_State* L, const std::string& name);
  // The binding's own handler: the map's function of that name called with
  // the state's arguments (no per-script lookup). Not the game's dispatcher.
  static int callback_handler(lua_State* L, const std::string& name);
  static void print_function(const std::string& s);
  static void __default_trace(const std::string& s);
  // Routes the state's print through print_function.
  static void register_hosttrace(lua_State* L);

  // The slot of a name, made empty on first use; it lives for the whole run.
  static CallbackSlot& slot(std::string_view name);
  // The function under a name, or null.
  static rt::Ref<rt::Function> find(std::string_view name);
  // The map as scripts read it: name to function (null entries included).
  static rt::Ref<rt::StringMap> callbacks();
  // Sets a slot's function without registering any global (a per-script
  // registration clears the shared entry this way).
  static void setShared(const std::string& name, rt::Ref<rt::Function> fn);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  static std::unordered_map<std::string, std::unique_ptr<CallbackSlot>, Hash, std::equal_to<>>& slots();
};

}  // namespace lualink
