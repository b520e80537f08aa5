// Watchdog: stops Lua code that runs too long.
//
// Every state made for a script gets an instruction-count hook. A call from
// the host into Lua runs inside a Scope; the outermost scope's time budget
// starts at the first hook of the call (so short calls never read the
// clock), and once it is spent the hook raises a Lua error in the state
// that is running, on every instruction from then on, so a script's own
// pcall cannot swallow it: the error reaches the host's protected call,
// which asks `stopped()` and stops the script. Code of another state that
// runs on after the stopped one unwound gets a fresh budget.
//
// The budget is wall time and includes the game functions a script calls.
// LuaJIT's compiled code never calls hooks, which is why script states run
// on LuaJIT's interpreter (see ScriptSandbox in the game).
//
// A Scope also marks its state as running, so that a request to close the
// state from inside one of its own calls waits until the call has returned.
//
// The same stop follows a state's other limits: once its allocator refused
// memory (see LuaState) the next hook raises in it, and the time of its
// calls goes into the FrameShare of the state's mod (rt::ModBudget), which
// stops the mod's scripts once their calls together take more than their
// share of the game's time (`stopped` then holds for each of them). A mod
// may split its work into any number of short calls, so every outermost
// call of a mod's state is timed; a state of no mod (the game's own
// scripts) keeps its share of its own, counted from the calls long enough to
// meet the hook, so that its short calls never read the clock.
// Long C functions (the pattern matcher) ask `check` as they go. While a
// scope lives, what the game makes for the code is the state's (its
// `account`, see rt::ScriptAccount).
#pragma once

#include <chrono>
#include <string>

#include "lualink/LuaState.h"
#include "runtime/sys/ScriptAccount.h"

struct lua_Debug;

namespace lualink {

class PX_LUALINK_API Watchdog {
 public:
  // Seconds one outermost call into Lua may take.
  static double budgetSeconds;
  static constexpr int kHookInstructions = 10000;
  // Calls into Lua open at once, all states together, past which a script's
  // call of a game function is refused: a script that calls itself through
  // the game (callScript, a TideScript bridge, a Lua function handed over)
  // would otherwise nest until the game's own stack ran out.
  static constexpr int32_t kMaxNesting = 200;
  static int32_t nesting() noexcept { return run_.depth; }

  // Installs the hook on the state, guards the error handlers of its
  // `xpcall`, puts the guarded pattern functions into its string table and
  // bounds how deep its coroutines resume each other (call it after the
  // base and string libraries are open).
  static void attach(lua_State* L);

  // Inline: it wraps every call into a script.
  class Scope {
   public:
    explicit Scope(LuaState& state) : state_(state), account_(state.account) {
      if (run_.depth++ == 0) {
        run_.started = false;
        run_.tripped = false;
        run_.trippedIn = nullptr;
        // A mod's script counts every call in its mod's time share (see
        // Watchdog's comment); a script of no mod the calls that met the hook.
        const rt::ModBudget* b = state.budget();
        run_.timed = b && b->isMod();
        if (run_.timed) run_.entered = std::chrono::steady_clock::now();
      }
      ++state_.running_;
    }
    ~Scope() {
      if (run_.tripped || state_.closePending_ || (run_.depth == 1 && (run_.timed || run_.started))) {
        end();
        return;
      }
      --run_.depth;
      --state_.running_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // Whether the watchdog stopped this state's code during this scope, or
    // the state ran into one of its limits.
    bool stopped() const noexcept {
      return (run_.tripped && run_.trippedIn == &state_) || state_.exceeded() != LuaState::Limit::None;
    }

   private:
    // The end of a scope after a stop or with a close waiting.
    void end();
    LuaState& state_;
    rt::ScriptAccount::Scope account_;  // what the game makes meanwhile is the state's
  };

  // The text of the error the hook raises ("ran longer than 5 seconds").
  static std::string message();
  // What stopped a state's code: its limit, else the time of one call.
  static std::string messageFor(const LuaState& state);
  // The text of a stop for hogging the frame time, for a script of no mod.
  static std::string shareMessage();
  // For C functions that may run long: raises the watchdog's error in L
  // once the budget of the running call is spent (counts as a hook).
  static void check(lua_State* L);
  // What is left of the running call's budget, its clock started if it was
  // not (a C function that runs other code, TideScript say, holds that code
  // to it); the whole budget outside any call.
  static double remainingSeconds() noexcept;
  // Whether the running call has spent its budget (a C function of the
  // game's that cannot raise in Lua, the regular expressions', asks it).
  static bool outOfTime() noexcept { return run_.depth > 0 && remainingSeconds() <= 0; }
  // The text of a Lua status code without a message of its own.
  static std::string statusText(int status);
  // The line the code of `state` ran when the watchdog last stopped it, and
  // the chunk it belongs to; line 0 when it was not stopped so.
  struct Place {
    std::string chunk;
    int line = 0;
  };
  static Place stoppedAt(const LuaState& state);
  // Whether the watchdog stopped the code of the state this thread belongs to.
  static bool trippedHere(lua_State* L);
  // Makes the hook run at the state's next instruction, so that a limit
  // met inside a game function the code called stops the code at once.
  static void checkSoon(LuaState& state);

 private:
  static void hook(lua_State* L, lua_Debug* ar);
  [[noreturn]] static void trip(lua_State* L, LuaState* state);
  // Adds the time of an outermost call, ended `now`, to its state's time share.
  static void account(LuaState& state, std::chrono::steady_clock::time_point now, double seconds);
  // The one budget, shared by all states.
  struct Run {
    int32_t depth = 0;            // scopes open, all states together
    bool started = false;         // the budget's clock runs
    bool tripped = false;         // spent: the hook raises in `trippedIn`
    LuaState* trippedIn = nullptr;
    int32_t trippedDepth = 0;     // the scope depth at which it was spent
    bool timed = false;           // the outermost call is timed whole (a mod's state)
    std::chrono::steady_clock::time_point entered;  // when it began
  };
  static Run run_;
};

}  // namespace lualink
