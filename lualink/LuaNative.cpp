/*
 * Carries calls between Lua and the host and translates errors on the way. A global made by
 * add_callback_closure enters callback_trampoline, which hands its slot to the installed
 * dispatcher; invoke converts the whole stack, calls a host function and pushes its result. Both
 * share one convention: a count of zero or more is the number of results, a negative one means the
 * error message is on top of the stack. The outermost C function then raises it with lua_error, or
 * hostResult throws it as a C++ exception.
 */
#include "lualink/LuaNative.h"

#include <lua.hpp>

#include <vector>

#include "lualink/Convert.h"
#include "lualink/Lua_helper.h"
#include "lualink/Watchdog.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/sys/Log.h"

namespace lualink {

namespace {

LuaNative::Dispatcher dispatcher_ = nullptr;
std::function<void(const std::string&)>& printHook() {
  static auto* h = new std::function<void(const std::string&)>();
  return *h;
}
std::exception_ptr& pending() {
  static std::exception_ptr p;
  return p;
}

// The converted arguments of one call: up to eight without a heap block.
class ArgList {
 public:
  explicit ArgList(size_t n) : n_(n) {
    if (n > kInline) heap_.resize(n);
  }
  // Eight arguments still use the inline array; nine move all of them to the heap block, so span
  // is contiguous either way.
  rt::Value& operator[](size_t i) { return n_ > kInline ? heap_[i] : inline_[i]; }
  rt::Args span() const { return n_ > kInline ? rt::Args(heap_.data(), n_) : rt::Args(inline_, n_); }

 private:
  static constexpr size_t kInline = 8;
  rt::Value inline_[kInline];
  std::vector<rt::Value> heap_;
  size_t n_;
};

int native_print(lua_State* L) {
  int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    // tostring sits at the fixed index n + 1. The buffer may keep pieces on the stack above it, so
    // an index counted from the top would not do.
    lua_pushvalue(L, n + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  if (printHook()) printHook()(std::string(s, len));
  return 0;
}

}  // namespace

void LuaNative::add_callback_closure(lua_State* L, CallbackSlot& slot) {
  lua_pushlstring(L, slot.name.data(), slot.name.size());
  lua_pushstring(L, slot.name.c_str());
  // The closure stores the slot's address, so the slot must stay in place for as long as a script
  // can call the function.
  lua_pushlightuserdata(L, &slot);
  lua_pushcclosure(L, &LuaNative::callback_trampoline, 2);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void LuaNative::remove_callback_global(lua_State* L, const std::string& name) {
  lua_pushlstring(L, name.data(), name.size());
  lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

int LuaNative::callback_trampoline(lua_State* L) {
  // Upvalue 1 is the name as Lua text (what a script sees); upvalue 2 the
  // slot, which spares every call a lookup of that name.
  auto* slot = static_cast<const CallbackSlot*>(lua_touserdata(L, lua_upvalueindex(2)));
  if (slot && Watchdog::nesting() >= Watchdog::kMaxNesting) {
    // The message is built in a statement of its own, so its temporary strings are destroyed
    // before lua_error, which may jump out without running destructors.
    push_error(L, "CALLBACK ERROR! " + slot->name + ": script calls nest more than " +
                      std::to_string(Watchdog::kMaxNesting) + " deep");
    return lua_error(L);
  }
  int r = slot && dispatcher_ ? dispatcher_(L, *slot) : 0;
  if (r < 0) return lua_error(L);
  return r;
}

void LuaNative::set_dispatcher(Dispatcher d) noexcept { dispatcher_ = d; }
LuaNative::Dispatcher LuaNative::dispatcher() noexcept { return dispatcher_; }

void LuaNative::set_print_hook(std::function<void(const std::string&)> hook) { printHook() = std::move(hook); }

void LuaNative::install_native_print(lua_State* L) {
  lua_pushcfunction(L, &native_print);
  lua_setglobal(L, "print");
}

void LuaNative::push_error(lua_State* L, std::string_view message) {
  luaL_where(L, 1);
  lua_pushlstring(L, message.data(), message.size());
  lua_concat(L, 2);
}

namespace {
int callBacksOpen = 0;
}  // namespace

void LuaNative::callBack(lua_State* L, int nargs, int nresults, const char* what) {
  if (callBacksOpen >= Watchdog::kMaxNesting)
    luaL_error(L, "%s: calls nest more than %d deep", what, int(Watchdog::kMaxNesting));
  ++callBacksOpen;
  // The protected call comes back on an error too, so the count is always lowered again; the error
  // value is still on top and is then raised anew.
  const int status = lua_pcall(L, nargs, nresults, 0);
  --callBacksOpen;
  if (status != 0) lua_error(L);
}

void LuaNative::raise_lua_error(lua_State* L, const std::string& message) {
  push_error(L, message);
  lua_error(L);
  __builtin_unreachable();
}

std::optional<std::string> LuaNative::stack_text(lua_State* L, int index) {
  int t = lua_type(L, index);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return std::nullopt;
  // A copy first: lua_tolstring turns a number into text in place.
  lua_pushvalue(L, index);
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  std::string out(s, len);
  lua_pop(L, 1);
  return out;
}

int LuaNative::invoke(lua_State* L, rt::Function& fn, const char* routine) {
  return guarded(L, routine, [&] {
    int n = lua_gettop(L);
    ArgList args(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) args[size_t(i)] = Convert::fromLua(L, i + 1);
    return pushResult(L, fn.call(args.span()));
  });
}

int LuaNative::pushResult(lua_State* L, const rt::Value& result) {
  // Null gives no result at all, while a value without a Lua form gives one nil; a script can tell
  // the two apart by the number of results.
  if (result.isNull()) return 0;
  if (!Convert::toLua(L, result)) lua_pushnil(L);
  return 1;
}

bool LuaNative::sendsErrorsToLua() noexcept { return Lua_helper::sendErrorsToLua; }

int LuaNative::failed(lua_State* L, const char* routine, const std::string& error) {
  // Traced here only when errors are not sent to Lua; the message is pushed in both cases, and the
  // caller decides how to raise it.
  if (!Lua_helper::sendErrorsToLua) RT_TRACE(std::string(routine) + ": " + error);
  push_error(L, "CALLBACK ERROR! " + error);
  return -1;
}

int LuaNative::hostResult(lua_State* L, int result) {
  if (result >= 0) return result;
  // The text is copied before the pop, and the stack is back in order before the exception leaves.
  std::string message = stack_text(L, -1).value_or("CALLBACK ERROR!");
  lua_pop(L, 1);
  throw rt::Exception(message);
}

bool LuaNative::pendingKept_ = false;

void LuaNative::keepPendingException(std::exception_ptr e) noexcept {
  // The flag is read from e before the move empties it.
  pendingKept_ = bool(e);
  pending() = std::move(e);
}

std::exception_ptr LuaNative::takePendingException() noexcept {
  std::exception_ptr e = std::move(pending());
  // Cleared explicitly, so an exception is handed out once and a second take gives null.
  pending() = nullptr;
  pendingKept_ = false;
  return e;
}

}  // namespace lualink
