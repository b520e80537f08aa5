// LogFrontEnd: the engine log. There is no log window in this program, so a
// message is recorded (kept for tests and tools, fire-once texts only once)
// and dropped, unless its style asks for an exception.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Object.h"

namespace pixie {

class LogFrontEnd : public rt::Object {
  RT_CLASS(LogFrontEnd, rt::Object)

 public:
  static constexpr int32_t STYLE_NORMAL = 0;
  static constexpr int32_t STYLE_WARNING = 1;
  static constexpr int32_t STYLE_ERROR = 2;

  struct Entry {
    int32_t style;
    std::string text;
  };

  void add(const std::string& message) { advanced(message, STYLE_NORMAL, false); }
  void warn(const std::string& message) { advanced(message, STYLE_WARNING, true); }
  void error(const std::string& message) { advanced(message, STYLE_ERROR, true); }
  void notice(const std::string& message) { advanced(message, STYLE_NORMAL, false); }
  void advanced(const std::string& message, int32_t style, bool fireOnce);

  // What was logged, oldest first ("[WARNING] text" and so on).
  std::vector<Entry> entries;
  bool contains(const std::string& text) const;
  void clear();

 private:
  std::unordered_set<std::string> fired_;
};

}  // namespace pixie
