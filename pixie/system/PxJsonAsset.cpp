/*
 * Resolves a value to data: a string is loaded as an asset or parsed as JSON, and other values,
 * null included, are returned unchanged.
 */
#include "pixie/system/PxJsonAsset.h"

#include "keel/assets/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/json/Json.h"

namespace pixie {

rt::Value PxJsonAsset::fromPath(const std::string& id) { return rt::Json::parse(keel::Assets::getText(id).value_or(std::string())); }
rt::Value PxJsonAsset::fromDataString(const std::string& text) { return rt::Json::parse(text); }

rt::Value PxJsonAsset::getData() const {
  if (!value.isString()) return value;
  const std::string& s = value.asString();
  // Asset ids are tried first, so a text such as {"a":1} is parsed directly only when no asset has
  // that exact name.
  return keel::Assets::exists(s) ? fromPath(s) : fromDataString(s);
}

}  // namespace pixie

using pixie::PxJsonAsset;

RT_STATIC_REFLECT(PxJsonAsset, "pixie.system.PxJsonAsset") {
  c.staticMethod("fromPath", &PxJsonAsset::fromPath)
      .staticMethod("fromDataString", &PxJsonAsset::fromDataString)
      .staticMethod("getData", [](rt::Value v) { return PxJsonAsset(v).getData(); });
}
