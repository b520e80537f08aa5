// PatternMatch: the string library's pattern functions (find, match, gmatch,
// gsub) for script states, with the matcher under the watchdog.
//
// A pattern match runs inside one C call, where the instruction hook never
// fires, and some patterns take exponential time ("a*a*a*...b" against a run
// of a's). This matcher keeps Lua's pattern rules but counts its steps and
// asks the watchdog every few thousand of them, so such a call is stopped
// like any other that runs past its budget; its recursion is bounded too
// ("pattern too complex"). A find without special characters, or with
// `plain`, is a plain search.
#pragma once

struct lua_State;

namespace lualink {

class PX_LUALINK_API PatternMatch {
 public:
  PatternMatch() = delete;

  // Replaces find, match, gmatch and gsub of the state's string table (the
  // table its strings' methods come from).
  static void install(lua_State* L);

  // Matcher steps between two questions to the watchdog.
  static constexpr unsigned kCheckSteps = 4096;
  // Nested pattern items (captures, repetitions) one match may open.
  static constexpr int kMaxDepth = 200;
};

}  // namespace lualink
