#include "laxjson/FancyStyle.h"

#include "runtime/ClassBuilder.h"

namespace laxjson {

FancyStyle::FancyStyle(std::string tab) : tab(std::move(tab)), charTimesNCache(rt::make<rt::Array>()) {
  charTimesNCache->push(rt::Value(""));
}

std::string FancyStyle::charTimesN(int32_t n) {
  if (n < 0) n = 0;
  if (!charTimesNCache) charTimesNCache = rt::make<rt::Array>();
  if (size_t(n) < charTimesNCache->size()) return charTimesNCache->get(size_t(n)).toString();
  // Built level by level up to n, each from the one before it.
  std::string text = charTimesNCache->size() ? charTimesNCache->items.back().toString() : std::string();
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
