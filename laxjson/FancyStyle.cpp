#include "laxjson/FancyStyle.h"

#include <cstdint>

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace laxjson {

FancyStyle::FancyStyle(std::string tab) : tab(std::move(tab)), charTimesNCache(rt::make<rt::Array>()) {
  charTimesNCache->push(rt::Value(""));
}

std::string FancyStyle::charTimesN(int32_t n) {
  if (n < 0) n = 0;
  if (!charTimesNCache) charTimesNCache = rt::make<rt::Array>();
  if (size_t(n) < charTimesNCache->size()) return charTimesNCache->get(size_t(n)).toString();
  // Built level by level up to n, each from the one before it, and every
  // level is kept: the levels from those held to n take the sum of their
  // lengths, which grows with the square of n. Refused up front past what
  // the script that asks has room for.
  std::string text = charTimesNCache->size() ? charTimesNCache->items.back().toString() : std::string();
  if (rt::ScriptAccount::running()) {
    const double levels = double(n) + 1 - double(charTimesNCache->size());
    // Each level's own text after the one before it, and its place in the list.
    const double first = double(text.size()) + double(tab.size()) + double(sizeof(rt::Value) + sizeof(std::string));
    const double bytes = levels * first + levels * (levels - 1) / 2 * double(tab.size());
    rt::ScriptAccount::admitBuilt(bytes >= double(SIZE_MAX) ? SIZE_MAX : size_t(bytes), "FancyStyle.charTimesN");
  }
  for (size_t i = charTimesNCache->size(); i <= size_t(n); ++i) {
    if (i > 0) text += tab;
    charTimesNCache->push(rt::Value(text));
  }
  return text;
}

}  // namespace laxjson

using laxjson::FancyStyle;

RT_REFLECT(FancyStyle, "laxjson.FancyStyle") {
  c.field("tab", &FancyStyle::tab)
      .field("charTimesNCache", &FancyStyle::charTimesNCache)
      .method("charTimesN", &FancyStyle::charTimesN)
      .constructor<std::string>({rt::Value("    ")});
}
