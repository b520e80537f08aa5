// BMFontKerning: the horizontal adjustment of the pen between two characters.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace rt {
class BytesInput;
}

namespace pixie {

class BMFontXml;

class PX_PIXIE_API BMFontKerning : public rt::Object {
  RT_CLASS(BMFontKerning, rt::Object)

 public:
  explicit BMFontKerning(int32_t first = -1, int32_t second = -1, int32_t amount = 0)
      : first(first), second(second), amount(amount) {}

  int32_t first;
  int32_t second;
  int32_t amount;

  static rt::Ref<BMFontKerning> fromText(const std::string& attributes);
  static rt::Ref<BMFontKerning> fromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array> listFromXml(const BMFontXml& xml);
  // Records of 10 bytes up to the block size.
  static rt::Ref<rt::Array> listFromBytes(rt::BytesInput& input);
};

}  // namespace pixie
