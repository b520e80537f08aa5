#include "runtime/sys/Log.h"

#include <cstdio>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"

// The sources' folder as the compiler names it in __FILE__, by its full
// path or from the build folder (the build defines both for this file).
#ifndef PX_SOURCE_ROOT
#define PX_SOURCE_ROOT ""
#endif
#ifndef PX_SOURCE_FROM_BUILD
#define PX_SOURCE_FROM_BUILD ""
#endif

namespace rt {

namespace {
// A trace names its source file from the sources' folder
// ("source/states/PlayState.cpp:12: ..."), not by where they lay on the
// machine that built the program.
std::string_view fromSourceRoot(std::string_view file) {
  for (std::string_view root : {std::string_view(PX_SOURCE_ROOT), std::string_view(PX_SOURCE_FROM_BUILD)})
    if (root.size() > 1 && file.starts_with(root)) return file.substr(root.size());
  return file;
}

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
  h(fromSourceRoot(file), line, message);
}

void Log::setHook(Hook hook) { current() = hook ? std::move(hook) : Hook(printLine); }

const Log::Hook& Log::hook() { return current(); }

RT_STATIC_REFLECT(Log, "Log") {
  // trace(value, position): the position is a record { fileName, lineNumber,
  // customParams } (the extra parameters follow the message, ", " between),
  // or a file name text followed by a line number.
  c.staticMethodArgs("trace", [](Args a) {
    std::string message = a.empty() ? "null" : a[0].toString();
    std::string file;
    int32_t line = 0;
    if (a.size() > 1 && a[1].isRecord()) {
      const Value& pos = a[1];
      if (!pos.get("fileName").isNull()) file = pos.get("fileName").toString();
      line = pos.get("lineNumber").toInt();
      Value extra = pos.get("customParams");
      if (extra.isArray())
        for (const Value& p : extra.asArray()->items) message += ", " + p.toString();
    } else if (a.size() > 1 && a[1].isString()) {
      file = a[1].asString();
      if (a.size() > 2) line = a[2].toInt();
    }
    Log::trace(file, line, message);
    return Value();
  });
}

}  // namespace rt
