// LogStyle: how a log message is labelled and coloured. The log reads only
// `prefix` and `throwException`; the rest travels with the style as data for
// tools that show the log. The five shared styles are class-level, so a change
// to one of them (say, WARNING throwing) holds for every later message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API LogStyle : public rt::Object {
  RT_CLASS(LogStyle, rt::Object)

 public:
  LogStyle(std::string prefix = "", std::string color = "FFFFFF", int32_t size = 12, bool bold = false,
           bool italic = false, bool underlined = false, std::optional<std::string> errorSound = std::nullopt,
           bool openConsole = false, rt::Ref<rt::Function> callbackFunction = nullptr, bool throwException = false);

  std::string prefix;
  // Six hexadecimal digits RRGGBB.
  std::string color;
  int32_t size;
  bool bold;
  bool italic;
  bool underlined;
  std::optional<std::string> errorSound;
  bool openConsole;
  rt::Ref<rt::Function> callbackFunction;
  bool throwException;

  static rt::Ref<LogStyle> NORMAL;
  static rt::Ref<LogStyle> WARNING;
  static rt::Ref<LogStyle> ERROR;
  static rt::Ref<LogStyle> NOTICE;
  static rt::Ref<LogStyle> CONSOLE;

  // The prefix, then each element's text (null as "null") HTML-escaped,
  // joined by single blanks.
  std::string toLogString(const rt::Array* data) const;
  std::string toHtmlString(const rt::Array* data) const;
};

}  // namespace pixie
