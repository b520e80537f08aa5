// EncodeStyle: the layout of the JSON writer's output. Each operation takes
// the nesting depth (0 for the outermost container) and returns the text to
// insert at that point.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace laxjson {

class PX_LAXJSON_API EncodeStyle : public rt::Object {
  RT_CLASS(EncodeStyle, rt::Object)

 public:
  virtual std::string beginObject(int32_t depth) = 0;
  virtual std::string endObject(int32_t depth) = 0;
  virtual std::string beginArray(int32_t depth) = 0;
  virtual std::string endArray(int32_t depth) = 0;
  virtual std::string firstEntry(int32_t depth) = 0;
  virtual std::string entrySeperator(int32_t depth) = 0;
  virtual std::string keyValueSeperator(int32_t depth) = 0;
};

}  // namespace laxjson
