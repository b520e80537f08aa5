#include "runtime/sys/Log.h"

#include <cstdio>

namespace rt {

namespace {
void printLine(std::string_view file, int32_t line, std::string_view message) {
  std::string text = Log::formatLine(file, line, message);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
Log::Hook& current() {
  static Log::Hook h = printLine;
  return h;
}
}  // namespace

std::string Log::formatLine(std::string_view file, int32_t line, std::string_view message) {
  if (file.empty()) return std::string(message);
  return std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
}

void Log::trace(std::string_view file, int32_t line, std::string_view message) {
  Hook h = current();  // a copy: the hook may replace itself while it runs
  h(file, line, message);
}

void Log::setHook(Hook hook) { current() = hook ? std::move(hook) : Hook(printLine); }

const Log::Hook& Log::hook() { return current(); }

RT_STATIC_REFLECT(Log, "Log") {
  c.staticMethod("trace", [](Value v, std::optional<std::string> file, std::optional<int32_t> line) {
    Log::trace(file.value_or(""), line.value_or(0), v.toString());
  });
}

}  // namespace rt
