// ScriptHost: one running script file, as the play state sees it. The Lua
// host (one interpreter state per file) and the TideScript host both derive
// from it, so the play state calls every script through this one interface
// and holds its scripts in two plain lists, one per language.
//
// A host is made by the factory its language registered, for a file path;
// the play state puts it into its list first and then starts it, so that a
// script already finds itself in the list while its top level runs. Until a
// language has registered a factory, script files of that language are not
// run (the first one found says so once in the log).
//
// The file paths of the hosts that run are kept per language, so that one
// file is never started twice, whoever started it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "runtime/ds/Map.h"

namespace game {

// What one call into a script gave. A host that reports its own errors (the
// Lua host shows them through the script's own message function) answers a
// failed call as a success with the continue marker.
struct PX_GAME_API ScriptCall {
  bool succeeded = true;
  rt::Value returnValue;
  // The messages of what went wrong, the first error first.
  std::vector<std::string> errors;
};

class PX_GAME_API ScriptHost : public rt::Object {
  RT_CLASS(ScriptHost, rt::Object)

 public:
  enum class Language : int32_t { Lua = 0, TideScript = 1 };

  // The five marker texts a script answers with.
  static const rt::Value& Function_Stop();
  static const rt::Value& Function_Continue();
  static const rt::Value& Function_StopLua();
  static const rt::Value& Function_StopTideScript();
  static const rt::Value& Function_StopAll();

  ScriptHost(Language language, std::string path);
  ~ScriptHost() override;

  Language language() const noexcept { return language_; }
  // The file path the script was started with (a Lua script's `scriptName`,
  // a TideScript's `origin`).
  const std::string& get_origin() const noexcept { return origin_; }
  // True once the script stopped itself or was stopped.
  virtual bool get_closed() const { return stopped_; }

  // Loads and runs the file's top level; the error text when that failed.
  virtual std::optional<std::string> start() = 0;
  // Whether the script defines a function or variable of that name.
  virtual bool defines(std::string_view name) = 0;
  virtual ScriptCall call(std::string_view function, rt::Args args) = 0;
  // The call's answer alone, as the dispatcher's Lua pass reads it; a host
  // that reports its own errors answers without building a ScriptCall.
  virtual rt::Value answer(std::string_view function, rt::Args args) { return call(function, args).returnValue; }
  virtual void set(std::string_view name, const rt::Value& value) = 0;
  // Ends the script and forgets its path; safe to call twice.
  void stop();

  using Factory = std::function<rt::Ref<ScriptHost>(const std::string& path)>;
  // Installs (or, with an empty factory, removes) the maker of one language's hosts.
  static void registerFactory(Language language, Factory factory);
  static bool hasFactory(Language language);
  // A new, not yet started host for the file; null when the language has no
  // host (logged once per language).
  static rt::Ref<ScriptHost> create(Language language, const std::string& path);
  // Whether a host of that language runs the file now.
  static bool running(Language language, std::string_view path);
  // Throws "<func>: <path> is a script of another mod" when the code that
  // runs now may not reach the script `origin` (rt::PathGate's origin of the
  // file at `path`): one of another mod's, started or stopped by a script,
  // would run as that mod and on its budget.
  static void mayControl(std::string_view func, const std::string& path, const std::string* origin);
  // Functions one script lends every Lua script made afterwards, by the
  // global name they get; a new mod list starts without them.
  static rt::Ref<rt::StringMap>& customFunctions();

 protected:
  // The host's own end: closes its interpreter and lets go of what it holds.
  virtual void release() {}

 private:
  Language language_;
  std::string origin_;
  bool stopped_ = false;
};

}  // namespace game
