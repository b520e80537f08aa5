// SimpleStyle: compact output, everything on one line without blanks.
#pragma once

#include "laxjson/EncodeStyle.h"

namespace laxjson {

// Answers with fixed text whatever number it is given, so it keeps no state and one instance can
// be reused freely. Pieces joined in the usual order read {"a":1,"b":[2,3]}, with nothing added by
// firstEntry.
class PX_LAXJSON_API SimpleStyle : public EncodeStyle {
  RT_CLASS(SimpleStyle, EncodeStyle)

 public:
  SimpleStyle() = default;
  std::string beginObject(int32_t) override { return "{"; }
  std::string endObject(int32_t) override { return "}"; }
  std::string beginArray(int32_t) override { return "["; }
  std::string endArray(int32_t) override { return "]"; }
  std::string firstEntry(int32_t) override { return ""; }
  std::string entrySeperator(int32_t) override { return ","; }
  std::string keyValueSeperator(int32_t) override { return ":"; }
};

}  // namespace laxjson
