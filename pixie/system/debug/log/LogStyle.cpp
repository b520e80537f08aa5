/*
 * Turns the values of a log message into labelled text, plain or HTML, and defines the five shared
 * styles. The values are escaped in toLogString(), before toHtmlString() wraps the result in
 * formatting, so characters in a message are not taken for markup. The prefix goes in as it is.
 */
#include "pixie/system/debug/log/LogStyle.h"

#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Inside the parentheses each name means the parameter, not the member, so the moves empty only
// the arguments.
LogStyle::LogStyle(std::string prefix, std::string color, int32_t size, bool bold, bool italic, bool underlined,
                   std::optional<std::string> errorSound, bool openConsole, rt::Ref<rt::Function> callbackFunction,
                   bool throwException)
    : prefix(std::move(prefix)),
      color(std::move(color)),
      size(size),
      bold(bold),
      italic(italic),
      underlined(underlined),
      errorSound(std::move(errorSound)),
      openConsole(openConsole),
      callbackFunction(std::move(callbackFunction)),
      throwException(throwException) {}

// Set during static initialisation, which has no fixed order against other source files: a static
// initialiser elsewhere cannot count on these being there yet.
rt::Ref<LogStyle> LogStyle::NORMAL = rt::make<LogStyle>();
// Of the five, only WARNING and ERROR name a sound and set openConsole. Neither throws, since
// throwException keeps its default of false.
rt::Ref<LogStyle> LogStyle::WARNING =
    rt::make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, "pixie/sounds/beep", true);
rt::Ref<LogStyle> LogStyle::ERROR =
    rt::make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, "pixie/sounds/beep", true);
rt::Ref<LogStyle> LogStyle::NOTICE = rt::make<LogStyle>("[NOTICE] ", "5CF878");
rt::Ref<LogStyle> LogStyle::CONSOLE = rt::make<LogStyle>("> ", "5A96FA");

// Reads the original text byte by byte, so an ampersand it has just written is not escaped again.
// The bytes of multi-byte UTF-8 characters match none of the cases and pass unchanged.
static void appendEscaped(std::string& out, const std::string& text) {
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += ch;
    }
  }
}

// WARNING with the values "hit" and null gives "[WARNING] hit null". A null array gives the prefix
// alone.
std::string LogStyle::toLogString(const rt::Array* data) const {
  std::string out = prefix;
  if (!data) return out;
  for (size_t i = 0; i < data->items.size(); ++i) {
    if (i) out += ' ';
    const rt::Value& v = data->items[i];
    appendEscaped(out, v.isNull() ? std::string("null") : PxStringUtil::valueText(v));
  }
  return out;
}

std::string LogStyle::toHtmlString(const rt::Array* data) const {
  return PxStringUtil::htmlFormat(toLogString(data), size, color, bold, italic, underlined);
}

}  // namespace pixie

using pixie::LogStyle;

RT_REFLECT(LogStyle, "pixie.system.debug.log.LogStyle") {
  using V = rt::Value;
  // The constructor defaults at the end repeat those in the header; change both together, or a
  // style made by name will differ from one made in C++.
  c.field("prefix", &LogStyle::prefix)
      .field("color", &LogStyle::color)
      .field("size", &LogStyle::size)
      .field("bold", &LogStyle::bold)
      .field("italic", &LogStyle::italic)
      .field("underlined", &LogStyle::underlined)
      .field("errorSound", &LogStyle::errorSound)
      .field("openConsole", &LogStyle::openConsole)
      .field("callbackFunction", &LogStyle::callbackFunction)
      .field("throwException", &LogStyle::throwException)
      .staticField("NORMAL", &LogStyle::NORMAL)
      .staticField("WARNING", &LogStyle::WARNING)
      .staticField("ERROR", &LogStyle::ERROR)
      .staticField("NOTICE", &LogStyle::NOTICE)
      .staticField("CONSOLE", &LogStyle::CONSOLE)
      .method("toLogString", [](LogStyle& s, rt::Ref<rt::Array> data) { return s.toLogString(data.get()); })
      .method("toHtmlString", [](LogStyle& s, rt::Ref<rt::Array> data) { return s.toHtmlString(data.get()); })
      .constructor<std::string, std::string, int32_t, bool, bool, bool, std::optional<std::string>, bool,
                   rt::Ref<rt::Function>, bool>({V(""), V("FFFFFF"), V(12), V(false), V(false), V(false), V(), V(false),
                                                 V(), V(false)});
}
