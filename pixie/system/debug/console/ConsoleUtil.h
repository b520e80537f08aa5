// ConsoleUtil: the debugger console's helper: one parser and one evaluator
// for every command, the alias table commands refer to (the evaluator's
// globals), the names offered for completion after a value and a dot, and
// the console's log output. A developer tool: it can build any class by name,
// so only a debug start sets it up.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "pixie/system/debug/console/Interp.h"
#include "runtime/Array.h"
#include "tidescript/Parser.h"

namespace pixie {

class PX_PIXIE_API ConsoleUtil {
  RT_STATIC_CLASS(ConsoleUtil)

 public:
  static rt::Ref<tidescript::Parser> parser;
  static rt::Ref<console::Interp> interp;

  // Steps one command may take (each evaluated node is one).
  static constexpr int64_t kMaxSteps = 20'000'000;
  // Steps a watch expression may take: it runs every frame the watch shows,
  // so one that never ends costs the frame a few milliseconds, not a second.
  static constexpr int64_t kMaxWatchSteps = 100'000;

  static void init();
  // The operations below throw a message when init has not run; running a
  // command also throws while a script's code runs.
  static rt::Value parseCommand(std::string command);
  static rt::Value runCommand(const std::string& command);
  static rt::Value runExpr(const rt::Value& expr);
  // The same within the watch's smaller bound of steps.
  static rt::Value runWatchExpr(const rt::Value& expr);
  static void registerObject(const std::string& alias, const rt::Value& object);
  static void registerFunction(const std::string& alias, const rt::Value& function);
  static void removeByAlias(const std::string& alias);
  static std::vector<std::string> getFields(const rt::Value& value);
  static void log(const rt::Value& data);
  // The text shown for a failed command: the script error's own text, or
  // the message (a fault of the native code a command reached included).
  static std::string failureText(const std::exception& e);
  // Names not starting with "_" first, each part in case-blind alphabetical order.
  static std::vector<std::string> sortFields(std::vector<std::string> names);

 private:
  static console::Interp& evaluator();
  static rt::Value evaluate(const rt::Value& expr, int64_t maxSteps);
};

}  // namespace pixie
