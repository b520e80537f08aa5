// Log: trace output. Each line is "file:line: message", and every line goes
// through one hook that the game (or a test) may replace.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Log {
  RT_STATIC_CLASS(Log)

 public:
  using Hook = std::function<void(std::string_view file, int32_t line, std::string_view message)>;

  static void trace(std::string_view file, int32_t line, std::string_view message);
  // "file:line: message" ("message" alone when there is no file).
  static std::string formatLine(std::string_view file, int32_t line, std::string_view message);
  // Replaces the hook; an empty hook restores the default (a line on standard output).
  static void setHook(Hook hook);
  static const Hook& hook();
};

}  // namespace rt

// Traces with the calling source file and line.
#define RT_TRACE(message) ::rt::Log::trace(__FILE__, __LINE__, (message))
