#include "pixie/system/frontEnds/LogFrontEnd.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

void LogFrontEnd::advanced(const std::string& message, int32_t style, bool fireOnce) {
  const char* prefix = style == STYLE_WARNING ? "[WARNING] " : style == STYLE_ERROR ? "[ERROR] " : "";
  std::string text = prefix + message;
  if (fireOnce && !fired_.insert(text).second) return;
  // Bounded: a message logged every frame must not grow memory for ever.
  if (entries.size() >= 1000) entries.erase(entries.begin());
  entries.push_back({style, std::move(text)});
}

bool LogFrontEnd::contains(const std::string& text) const {
  for (const auto& e : entries)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

void LogFrontEnd::clear() {
  entries.clear();
  fired_.clear();
}

}  // namespace pixie

using pixie::LogFrontEnd;

RT_REFLECT(LogFrontEnd, "pixie.system.frontEnds.LogFrontEnd") {
  c.method("add", &LogFrontEnd::add)
      .method("warn", &LogFrontEnd::warn)
      .method("error", &LogFrontEnd::error)
      .method("notice", &LogFrontEnd::notice)
      .method("advanced", &LogFrontEnd::advanced, {rt::Value(0), rt::Value(false)});
}
