/*
 * Turns a loosely typed value into an XML document: a string is read as an asset or parsed as it
 * stands, and a ready document is passed through.
 */
#include "pixie/system/PxXmlAsset.h"

#include "keel/assets/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

// An asset without text becomes an empty string, so the parser decides what comes of it.
static std::string textOf(const std::string& id) { return keel::Assets::getText(id).value_or(std::string()); }

rt::Ref<rt::Xml> PxXmlAsset::fromPath(const std::string& id) { return rt::Xml::parse(textOf(id)); }
rt::Ref<rt::Xml> PxXmlAsset::fromXmlString(const std::string& text) { return rt::Xml::parse(text); }

rt::Ref<rt::Xml> PxXmlAsset::getXml() const {
  if (value.isString()) {
    const std::string& s = value.asString();
    return keel::Assets::exists(s) ? fromPath(s) : fromXmlString(s);
  }
  // Null stays null, while any other value that is no document raises.
  if (value.isNull()) return nullptr;
  if (rt::Xml* xml = value.objectAs<rt::Xml>()) return xml;
  rt::raise("Invalid Cast");
}

}  // namespace pixie

using pixie::PxXmlAsset;

RT_STATIC_REFLECT(PxXmlAsset, "pixie.system.PxXmlAsset") {
  c.staticMethod("fromPath", &PxXmlAsset::fromPath)
      .staticMethod("fromXmlString", &PxXmlAsset::fromXmlString)
      .staticMethod("getXml", [](rt::Value v) { return PxXmlAsset(v).getXml(); });
}
