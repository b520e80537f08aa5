// LuaNative: the routines written directly against the LuaJIT interface that
// the binding is made of: registering a closure, the one trampoline every
// registered function runs, raising an error, reading a stack value as text,
// and the print replacement (present, not installed by the game).
//
// Lua errors unwind with C++ exceptions on this platform's LuaJIT, but the
// routines here never raise one while a C++ object with a destructor is
// alive in their frame: work is done first, the error raised last.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace rt {
class Function;
class Value;
}

namespace lualink {

struct CallbackSlot;

class PX_LUALINK_API LuaNative {
 public:
  // Runs a registered function for a call from Lua and returns the number of
  // results it pushed; a negative result means it pushed an error message
  // that the trampoline raises.
  using Dispatcher = int (*)(lua_State* L, const CallbackSlot& slot);

  // Stores a closure of callback_trampoline for the name as the state's global.
  static void add_callback_closure(lua_State* L, CallbackSlot& slot);
  // Sets the state's global of that name to nil.
  static void remove_callback_global(lua_State* L, const std::string& name);
  static int callback_trampoline(lua_State* L);
  static void set_dispatcher(Dispatcher d) noexcept;
  static Dispatcher dispatcher() noexcept;
  static void set_print_hook(std::function<void(const std::string&)> hook);
  static void install_native_print(lua_State* L);
  // lua_call for a C function of the libraries that calls a script's
  // function back (a gsub replacement, a load reader): each such level holds
  // a buffer on the game's stack, so they nest at most Watchdog::kMaxNesting
  // deep (past that, an error naming `what`) rather than until the stack ran
  // out. An error inside goes on as it came.
  static void callBack(lua_State* L, int nargs, int nresults, const char* what);
  // Raises a Lua error with the text, positioned at the calling Lua code (as
  // luaL_error does). Never returns.
  [[noreturn]] static void raise_lua_error(lua_State* L, const std::string& message);
  // Pushes the text of an error raised from a C function: the position of the
  // Lua code that called it, then the message.
  static void push_error(lua_State* L, std::string_view message);
  // The value at the index as text; none for values without a text form
  // (only strings and numbers have one).
  static std::optional<std::string> stack_text(lua_State* L, int index);

  // Calls the function with the values on the Lua stack (converted by
  // Convert::fromLua) and pushes its result when it is not null (nil for a
  // result without a Lua form); returns the number of results. When the
  // function throws, pushes "CALLBACK ERROR! " and the message (after the
  // caller's position) and returns -1, for the caller to raise; `routine`
  // names the caller in the trace of an exception passed on to the host.
  static int invoke(lua_State* L, rt::Function& fn, const char* routine);
  // The result of invoke (or of the dispatcher) for a call made from the
  // host rather than from Lua, which has no Lua code to raise an error in:
  // the pushed error message is taken off the stack and thrown instead.
  static int hostResult(lua_State* L, int result);
  // Pushes a function's result as `invoke` does and returns the number of
  // results: none for null, nil for a value without a Lua form.
  static int pushResult(lua_State* L, const rt::Value& result);
  // Runs `body`, which pushes its results and returns their number, for a
  // call from Lua (a stack entry's work): when it throws, the exception is
  // handled as `invoke` handles one of its function's.
  template <class Body>
  static int guarded(lua_State* L, const char* routine, Body&& body) {
    std::string error;
    try {
      return body();
    } catch (const std::exception& e) {
      error = e.what();
      if (!sendsErrorsToLua()) keepPendingException(std::current_exception());
    }
    return failed(L, routine, error);
  }

  // A host exception that must reach the host code calling into Lua (when
  // Lua_helper::sendErrorsToLua is off): kept while the Lua error unwinds,
  // taken back by that code after its protected call.
  static void keepPendingException(std::exception_ptr e) noexcept;
  static std::exception_ptr takePendingException() noexcept;
  // Whether one is kept: the check after every protected call, without a call.
  static bool hasPendingException() noexcept { return pendingKept_; }

 private:
  static bool sendsErrorsToLua() noexcept;
  // Traces the error when it goes to the host, pushes "CALLBACK ERROR! "
  // and it, and returns -1.
  static int failed(lua_State* L, const char* routine, const std::string& error);
  static bool pendingKept_;
};

}  // namespace lualink
