// ScriptDispatch: the play state's calls into its scripts. It holds the two
// lists of running scripts (Lua first, then TideScript, each in load order),
// calls a function by name in all of them and works out which answer decides,
// hands variables to all of them, and starts script files by name.
//
// Who decides: the Lua pass runs first; the TideScripts are called only when
// the Lua pass yields nothing that counts (by default, only the continue
// marker). Within a pass the last answer that counts wins; the stop-Lua,
// stop-TideScript and stop-all markers end a pass unless stop markers are
// ignored. The result is never null.
//
// With no script loaded every call returns at once, without building anything.
// Arguments are spans over the caller's own values, so a call allocates
// nothing of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Array.h"
#include "runtime/Value.h"
#include "runtime/fs/PathGate.h"
#include "source/backend/ScriptHost.h"

namespace game {

class PX_GAME_API ScriptDispatch {
 public:
  using Values = std::span<const rt::Value>;

  ScriptDispatch();

  // Running scripts (ScriptHost objects) in load order; scripts may change
  // these lists by name, so they are read afresh at every step.
  rt::Ref<rt::Array> luaArray;
  rt::Ref<rt::Array> tidescriptArray;
  // Names of the variables handed to TideScripts.
  rt::Ref<rt::Array> instancesExclude;
  // Shows one red error line on screen (the play state's debug text).
  std::function<void(const std::string& text, int32_t color)> showError;

  // The default values that do not count: the continue marker alone.
  static Values continueOnly();

  bool empty() const noexcept { return luaArray->items.empty() && tidescriptArray->items.empty(); }

  rt::Value callOnScripts(std::string_view function, rt::Args args = {}, bool ignoreStopMarkers = false,
                          Values skipScripts = {}, Values skipValues = continueOnly());
  rt::Value callOnLuas(std::string_view function, rt::Args args = {}, bool ignoreStopMarkers = false,
                       Values skipScripts = {}, Values skipValues = continueOnly());
  rt::Value callOnTideScript(std::string_view function, rt::Args args = {}, bool ignoreStopMarkers = false,
                             Values skipScripts = {}, Values skipValues = continueOnly());
  // The form of the note callbacks: the Lua scripts get `luaArgs`; then,
  // unless their answer is a stop, stop-TideScript or stop-all marker, the
  // TideScripts get `tideArgs`. The Lua answer is returned.
  rt::Value callLuaThenTide(std::string_view function, rt::Args luaArgs, rt::Args tideArgs);

  void setOnScripts(std::string_view name, const rt::Value& value, Values skipScripts = {});
  void setOnLuas(std::string_view name, const rt::Value& value, Values skipScripts = {});
  void setOnTideScript(std::string_view name, const rt::Value& value, Values skipScripts = {});

  // Starts a Lua script for an existing file: it joins `luaArray`, runs, and
  // gets "onCreate". False when no Lua host exists.
  bool startLua(const std::string& path);
  // Loads a TideScript; a load error or a failing "onCreate" is shown and the
  // script goes again.
  void initTideScript(const std::string& path);
  // `scriptPath` looked up in the mod folders, else under "assets/shared/";
  // true when a script was started.
  bool startLuasNamed(const std::string& scriptPath);
  bool startTideScriptsNamed(const std::string& scriptPath);
  // Every ".lua" and ".tide" file (any letter case) of the folders of a
  // sub-path ("scripts/"): the base folder, each global mod, the mods root
  // and the current mod, each existing folder once.
  void startScriptsIn(const std::string& subPath);
  // The file a script name stands for: the mod folders first, then
  // "assets/shared/"; empty when neither exists.
  static std::string findScript(const std::string& scriptPath);

  // Every script gets "onDestroy" and is stopped; both lists end empty.
  void destroyAll();

  // While one lives, the passes that the current script frame makes are a
  // script's own call or global for every script (asked by name, or the end
  // of a tween or timer it made, run as it): they reach the scripts that
  // script may reach, its own mod's and the base game's. The passes of the
  // game's own events reach every script, whoever's call led to them.
  class PX_GAME_API AskedByScript {
   public:
    // `as`: the script to ask as, in a frame of its own (the one whose call
    // made the hook the game runs now); null: the script whose code runs.
    explicit AskedByScript(rt::PathGate::Origin as = nullptr) noexcept;
    ~AskedByScript();
    AskedByScript(const AskedByScript&) = delete;
    AskedByScript& operator=(const AskedByScript&) = delete;

   private:
    std::optional<rt::PathGate::Script> frame_;
    int32_t previous_;
  };

  // An error message up to and with its first line break.
  static std::string firstLine(const std::string& message);
  static bool contains(Values list, const rt::Value& v) noexcept;

 private:
  static ScriptHost* hostAt(const rt::Array& list, size_t i) noexcept;
  static bool skipped(Values skipScripts, const std::string& origin) noexcept;
  static bool outOfReach(const ScriptHost& script) noexcept;
  static int32_t askedAt_;  // the script frame depth an AskedByScript was made at; -1: none
  void error(const std::string& text);
};

}  // namespace game
