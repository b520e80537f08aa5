// PxXmlAsset: an XML description given as a document or as a text; a text is
// an asset id when the asset library knows it, otherwise the XML itself.
#pragma once

#include <string>

#include "runtime/Traits.h"
#include "runtime/Value.h"
#include "runtime/xml/Xml.h"

namespace pixie {

class PX_PIXIE_API PxXmlAsset {
 public:
  RT_STATIC_CLASS(PxXmlAsset)

  PxXmlAsset() = default;
  PxXmlAsset(rt::Value v) : value(std::move(v)) {}

  rt::Ref<rt::Xml> getXml() const;
  static rt::Ref<rt::Xml> fromPath(const std::string& id);
  static rt::Ref<rt::Xml> fromXmlString(const std::string& text);

  rt::Value value;
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxXmlAsset> {
  static pixie::PxXmlAsset from(const Value& v) { return pixie::PxXmlAsset(v); }
  static Value to(const pixie::PxXmlAsset& a) { return a.value; }
  static const char* name() { return "PxXmlAsset"; }
};
