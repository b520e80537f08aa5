// FancyStyle: one entry per line, indented by `tab` per level, with the
// separating comma at the start of each following entry.
#pragma once

#include <string>

#include "laxjson/EncodeStyle.h"
#include "runtime/Array.h"

namespace laxjson {

class PX_LAXJSON_API FancyStyle : public EncodeStyle {
  RT_CLASS(FancyStyle, EncodeStyle)

 public:
  explicit FancyStyle(std::string tab = "    ");

  std::string tab;
  // Entry n is `tab` repeated n times, filled in as deeper levels are asked for.
  rt::Ref<rt::Array> charTimesNCache;

  std::string charTimesN(int32_t n);

  std::string beginObject(int32_t) override { return "{\n"; }
  std::string endObject(int32_t depth) override { return "\n" + charTimesN(depth) + "}"; }
  std::string beginArray(int32_t) override { return "[\n"; }
  std::string endArray(int32_t depth) override { return "\n" + charTimesN(depth) + "]"; }
  std::string firstEntry(int32_t depth) override { return charTimesN(depth + 1) + " "; }
  std::string entrySeperator(int32_t depth) override { return "\n" + charTimesN(depth + 1) + ","; }
  std::string keyValueSeperator(int32_t) override { return " : "; }
};

}  // namespace laxjson
