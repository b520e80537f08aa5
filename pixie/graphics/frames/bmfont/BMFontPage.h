// BMFontPage: one texture page of a bitmap font (its number and file name).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Object.h"

namespace rt {
class BytesInput;
}

namespace pixie {

class BMFontXml;

class PX_PIXIE_API BMFontPage : public rt::Object {
  RT_CLASS(BMFontPage, rt::Object)

 public:
  BMFontPage(int32_t id, std::optional<std::string> file) : id(id), file(std::move(file)) {}

  int32_t id;
  std::optional<std::string> file;

  static rt::Ref<BMFontPage> fromText(const std::string& attributes);
  static rt::Ref<BMFontPage> fromXml(const BMFontXml& xml);
  // The `page` children of a `pages` element, in document order.
  static rt::Ref<rt::Array> listFromXml(const BMFontXml& xml);
  // The zero-terminated names of a pages block, numbered from 0.
  static rt::Ref<rt::Array> listFromBytes(rt::BytesInput& input);
};

}  // namespace pixie
