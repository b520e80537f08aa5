// BravioLua: one Lua script next to a song: its own interpreter state
// (sandboxed, see LuaSandbox), the script globals that describe the song and
// the settings, the Lua API, and the calls of its global functions by name.
// It is the play state's Lua host: made (not yet run) by the factory that
// `registerHost` installs, put into the play state's list, then started.
//
// Errors never leave the script: a script that fails to load is reported
// (log and an alert box) and stays without a state; an error in a called
// function is logged with its file and line, shown on screen in debug mode,
// and the call answers Function_Continue; a call that runs past the
// watchdog's budget stops the script with a message naming it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "lualink/LuaState.h"
#include "lualink/Lua_helper.h"
#include "runtime/Function.h"
#include "runtime/ds/Map.h"
#include "source/backend/ScriptHost.h"
#include "source/kelvolua/PropertyPaths.h"
#include "source/kelvolua/ScriptHoldings.h"

struct lua_State;

namespace game {

class PX_GAME_API BravioLua final : public ScriptHost {
  RT_CLASS(BravioLua, ScriptHost)

 public:
  // A script file's path, or the script text itself when no such file
  // exists. The state is made and filled; the script runs at `start`.
  explicit BravioLua(const std::string& script);
  BravioLua() : BravioLua(std::string()) {}
  ~BravioLua() override;

  // Makes the play state's Lua scripts with this host (and installs the
  // shared callback dispatcher); done once at start-up.
  static void registerHost();
  // A script made, run and given "onCreate", for callers outside the play
  // state's lists.
  static rt::Ref<BravioLua> open(const std::string& script);

  rt::Ref<lualink::LuaState> lua;  // null once the load failed or the script stopped
  rt::Value camTarget;
  std::string scriptName;          // the path (or text) without surrounding blanks
  std::optional<std::string> modFolder;
  bool closed = false;
  rt::Value tidescript;            // the TideScript host made for this script, or null
  std::string lastCalledFunction;
  // Shader name to [fragment source, vertex source] (either may be null).
  rt::Ref<rt::StringMap> runtimeShaders = rt::make<rt::StringMap>();

  // Functions every Lua script made afterwards gets as globals (the list
  // ScriptHost keeps, so that the screens below the hosts can clear it).
  static rt::Ref<rt::StringMap>& customFunctions;
  // The script whose call ran last (or runs now).
  static rt::Ref<BravioLua> lastCalledScript;

  // Runs the top level; the error text when the script did not load (it
  // has been reported then).
  std::optional<std::string> start() override;
  bool defines(std::string_view name) override;
  // Calls the global function; its first result, or Function_Continue.
  // Errors are reported here, so the call always counts as a success.
  ScriptCall call(std::string_view func, rt::Args args) override;
  rt::Value answer(std::string_view func, rt::Args args) override { return invoke(func, args); }
  rt::Value invoke(std::string_view func, rt::Args args = {});
  void set(std::string_view variable, const rt::Value& data) override;
  bool get_closed() const override { return closed || ScriptHost::get_closed(); }
  // A global of the script called last, as a flag ("true" or true).
  bool getBool(const std::string& variable);
  // Pops the error value on top of the stack as a message.
  std::string getErrorMessage(int32_t status);
  void luaTrace(const std::string& text, bool ignoreCheck = false, bool deprecated = false,
                int32_t color = int32_t(0xFFFFFFFF));
  static std::optional<std::string> findScript(const std::string& scriptFile, const std::string& ext = ".lua");
  bool initLuaShader(const std::string& name, int32_t glslVersion = 120);

  // A function only this script reaches (in place of a shared one of that
  // name, for this script alone).
  void addLocalCallback(const std::string& name, rt::Ref<rt::Function> fn);
  // A function of the shared map (with its stack entry, if any), and the
  // global of it in this state.
  void addCallback(const std::string& name, rt::Ref<rt::Function> fn, lualink::StackEntry stack = nullptr);
  rt::Ref<rt::Function> localCallback(std::string_view name) const;
  // The script's own functions by name, as scripts read `callbacks`.
  rt::Ref<rt::StringMap> get_callbacks() const;
  // Where this script's setProperty and getProperty paths led (made on first use).
  PropertyPaths& propertyPaths();

  // The name in messages: the path as given, or "unknown" for a script text.
  const std::string& name() const noexcept { return shownName_; }
  // The state's raw handle (null when there is none).
  lua_State* state() const noexcept;
  // The origin its code runs with (rt::PathGate::Origin): the file the
  // host loaded, null for a script made from text.
  const std::string* sandboxOrigin() const noexcept { return sandboxOrigin_; }

 protected:
  void release() override;

 private:
  void setGlobals(const std::string& given);
  void registerCore();
  // The error text when the file or text did not load and run.
  std::optional<std::string> load(const std::string& given);
  void reportError(std::string_view func, const std::string& message);
  // getErrorMessage on the given state: pops the error value and gives its text.
  static std::string errorText(lualink::LuaState& state, int32_t status);
  // Stops the script for the limit its state ran into, telling why.
  void stopForLimit(std::string_view func, const lualink::LuaState& state);
  // What the game keeps for the script counted with its state's memory.
  void countHoldings();

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, rt::Ref<rt::Function>, Hash, std::equal_to<>> callbacks_;
  std::string shownName_;
  // The run-time errors told so far (a few dozen at most).
  std::unordered_set<std::string> toldErrors_;
  std::string given_;  // the path or text as given
  // The file, for the file checks (rt::PathGate::Origin); null for text.
  const std::string* sandboxOrigin_ = nullptr;
  // What the game keeps for the script's code (its state's account).
  std::unique_ptr<ScriptHoldings> holdings_;
  std::unique_ptr<PropertyPaths> paths_;
};

}  // namespace game
