/*
 * Keeps one process-wide table from names to functions and links Lua globals to it. Registration
 * fills a slot, then hands that slot to LuaNative, whose closure refers back to it; removal
 * empties the slot and clears the global in one state. callback_handler goes from a name to a call
 * through LuaNative::invoke. The reflection block at the end offers these routines with a LuaState
 * object in place of the raw pointer.
 */
#include "lualink/Lua_helper.h"

#include <lua.hpp>

#include "lualink/LuaNative.h"
#include "lualink/LuaState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"

namespace lualink {

bool Lua_helper::sendErrorsToLua = true;
std::function<void(const std::string&)> Lua_helper::trace = &Lua_helper::__default_trace;

// The map is allocated once and not deleted, so closures can still reach their slots while static
// objects are destroyed at exit.
std::unordered_map<std::string, std::unique_ptr<CallbackSlot>, Lua_helper::Hash, std::equal_to<>>& Lua_helper::slots() {
  static auto* m = new std::unordered_map<std::string, std::unique_ptr<CallbackSlot>, Hash, std::equal_to<>>();
  return *m;
}

CallbackSlot& Lua_helper::slot(std::string_view name) {
  auto& m = slots();
  auto it = m.find(name);
  if (it != m.end()) return *it->second;
  auto s = std::make_unique<CallbackSlot>();
  s->name = std::string(name);
  // Taken before the move. The slot has its own heap block, so a rehash of the map leaves the
  // address the closures hold unchanged.
  CallbackSlot& ref = *s;
  m.emplace(ref.name, std::move(s));
  return ref;
}

rt::Ref<rt::Function> Lua_helper::find(std::string_view name) {
  auto& m = slots();
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second->fn;
}

// The stack entry goes too, since it belonged to the function being replaced.
void Lua_helper::setShared(const std::string& name, rt::Ref<rt::Function> fn) {
  CallbackSlot& s = slot(name);
  s.fn = std::move(fn);
  s.stack = nullptr;
}

void Lua_helper::add_callback(lua_State* L, const std::string& name, rt::Ref<rt::Function> fn, StackEntry stack) {
  CallbackSlot& s = slot(name);
  s.fn = std::move(fn);
  // A null function gets no stack entry. The slot is filled even when L is null; just the global
  // is left out then.
  s.stack = s.fn ? stack : nullptr;
  if (L) LuaNative::add_callback_closure(L, s);
}

// The slot stays in the map with a null function, so closures in other states still point at a
// live slot.
bool Lua_helper::remove_callback(lua_State* L, const std::string& name) {
  setShared(name, nullptr);
  if (L) LuaNative::remove_callback_global(L, name);
  return true;
}

int Lua_helper::callback_handler(lua_State* L, const std::string& name) {
  // The Ref keeps the function alive through the call, even if the call registers the same name
  // again.
  rt::Ref<rt::Function> fn = find(name);
  if (!fn) return 0;
  return LuaNative::invoke(L, *fn, "Lua_helper.callback_handler");
}

void Lua_helper::print_function(const std::string& s) {
  if (trace) trace(s);
}

void Lua_helper::__default_trace(const std::string& s) { RT_TRACE(s); }

void Lua_helper::register_hosttrace(lua_State* L) {
  LuaNative::set_print_hook(&Lua_helper::print_function);
  LuaNative::install_native_print(L);
}

rt::Ref<rt::StringMap> Lua_helper::callbacks() {
  // Built anew for each read, so changes to the returned map do not reach the slots.
  auto m = rt::make<rt::StringMap>();
  for (auto& [name, s] : slots()) m->set(rt::Value(name), rt::Value(s->fn));
  return m;
}

}  // namespace lualink

using lualink::Lua_helper;

RT_STATIC_REFLECT(Lua_helper, "lualink.Lua_helper") {
  // By name (the debugger console) a state is named by its object, and a
  // closed state, or one without room on its stack, is left alone.
  using State = rt::Ref<lualink::LuaState>;
  auto raw = [](const State& s, int slots) { return lualink::LuaState::forCall(s.get(), slots); };
  c.staticField("sendErrorsToLua", &Lua_helper::sendErrorsToLua)
      .staticProperty("callbacks", &Lua_helper::callbacks, nullptr)
      .staticProperty("trace",
                      [] {
                        return rt::fn([](rt::Args a) {
                          Lua_helper::print_function(a.empty() ? std::string() : a[0].toString());
                          return rt::Value();
                        }, "trace");
                      },
                      nullptr)
      .staticMethod("add_callback",
                    [raw](State s, std::string name, rt::Ref<rt::Function> fn) {
                      Lua_helper::add_callback(raw(s, 2), name, std::move(fn));
                    })
      .staticMethod("remove_callback",
                    [raw](State s, std::string name) { return Lua_helper::remove_callback(raw(s, 2), name); })
      .staticMethod("callback_handler",
                    [raw](State s, std::string name) {
                      lua_State* L = raw(s, 2);
                      // A result of -1 must not get out as a count; hostResult turns it into an
                      // exception.
                      return L ? lualink::LuaNative::hostResult(L, Lua_helper::callback_handler(L, name)) : 0;
                    })
      .staticMethod("print_function", &Lua_helper::print_function)
      .staticMethod("__default_trace", &Lua_helper::__default_trace)
      .staticMethod("register_hosttrace", [raw](State s) {
        if (lua_State* L = raw(s, 1)) Lua_helper::register_hosttrace(L);
      });
}
