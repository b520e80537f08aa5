// TideScript: the game's TideScript script. Before its code runs it defines
// the names a script sees without importing them: the game's and the
// engine's classes, functions that reach the play state, the input and the
// Lua scripts, the return markers, and `game`, `this` and `parentLua`.
//
// The play state makes one for every TideScript file of a song (through
// TideScriptHost); a Lua script gets its own on its first runTideCode and
// keeps it until it stops.
//
// File and folder access goes through the script sandbox, the same policy
// the Lua scripts have: `File` and `FileSystem` are confined forms, and a
// class the sandbox refuses cannot be named.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runtime/Value.h"
#include "source/kelvolua/ScriptHoldings.h"
#include "tidekit/VUzirud.h"

namespace game {

class BravioLua;

class PX_GAME_API TideScript final : public tidekit::VUzirud {
  RT_CLASS(TideScript, tidekit::VUzirud)

 public:
  TideScript(const rt::Value& parent = {}, const std::string& file = std::string(), const rt::Value& varsToBring = {});
  ~TideScript() override;

  std::optional<std::string> modFolder;
  rt::Ref<BravioLua> parentLua;
  std::optional<std::string> origin;
  rt::Value varsToBring;
  // The origin (rt::PathGate::Origin) the file checks take this script's
  // code as coming from: its own file, else the Lua script that made it
  // (never a value a script hands in); null for text alone.
  const std::string* sandboxOrigin = nullptr;

  void preset() override;
  void destroy() override;
  rt::Ref<tidekit::CallResult> executeCode(const std::optional<std::string>& funcToRun, rt::Args args = {});
  rt::Ref<tidekit::CallResult> executeFunction(const std::optional<std::string>& funcToRun, rt::Args args = {});

  // The Lua functions runTideCode, runTideFunction and addTideLibrary, on that script only.
  static void implement(BravioLua& lua);
  static void initTideModule(BravioLua& lua);
  static void initTideModuleCode(BravioLua& lua, const std::string& code, const rt::Value& varsToBring = {});

  // Installs the sandbox's class policy for every TideScript (start-up).
  static void install();

 private:
  void addTideLibrary(const std::string& libName, const std::string& libPackage);
  std::shared_ptr<TideScript*> self_ = std::make_shared<TideScript*>(this);
  // What the game keeps for the script's code (its evaluator's account).
  std::unique_ptr<ScriptHoldings> holdings_;
};

}  // namespace game
