// TideScriptHost: a TideScript file as the play state runs it, through the
// one script interface every language shares. It owns the file's TideScript
// and turns what that records into the play state's terms: a load error or
// a failed call becomes a message naming the file, the line and the column,
// and the game goes on.
#pragma once

#include <optional>
#include <string>

#include "runtime/Value.h"
#include "source/backend/ScriptHost.h"
#include "source/kelvolua/TideScript.h"

namespace game {

class PX_GAME_API TideScriptHost final : public ScriptHost {
  RT_CLASS(TideScriptHost, ScriptHost)

 public:
  explicit TideScriptHost(const std::string& path);
  // A host let go without being stopped still ends its script, which holds itself as `this`.
  ~TideScriptHost() override;

  std::optional<std::string> start() override;
  bool defines(std::string_view name) override;
  ScriptCall call(std::string_view function, rt::Args args) override;
  void set(std::string_view name, const rt::Value& value) override;

  rt::Ref<TideScript> get_script() const { return script_; }

  // The text of a recorded error, its position given as "file:line:column:"
  // where the interpreter's record and the source allow it, else as
  // "file:line:" of the place the run failed at.
  static std::string describe(const tidekit::VUzirudException& e, const std::string& source);

  // Registers the host for TideScript files and the sandbox's class policy.
  static void install();

 protected:
  void release() override;

 private:
  // Whether the script's values passed the memory limit (its code runs no more).
  bool memoryPassed() const;
  // What the player is told of a memory stop: the script's own limit, or its mod's.
  std::string memoryMessage() const;
  std::string stoppedText(const std::string& what) const;

  rt::Ref<TideScript> script_;
  std::string source_;
};

}  // namespace game
