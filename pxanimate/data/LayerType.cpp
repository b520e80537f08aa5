/*
 * Converts a LayerType to and from its script enum value; the constructor order matches Kind, and
 * only Clipped carries a parameter, the mask's name.
 */
#include "pxanimate/data/LayerType.h"

#include "pxanimate/data/EnumValues.h"

namespace pxanimate {

rt::EnumInfo& LayerType::info() {
  static rt::EnumInfo* e =
      makeEnum("pxanimate.data.LayerType", {{"Normal", 0}, {"Clipper", 0}, {"Clipped", 1}, {"Folder", 0}});
  return *e;
}

}  // namespace pxanimate

pxanimate::LayerType rt::ValueTraits<pxanimate::LayerType>::from(const rt::Value& v) {
  pxanimate::LayerType t;
  t.kind = pxanimate::LayerType::Kind(pxanimate::enumIndexOf(v, pxanimate::LayerType::info(), 0));
  if (t.kind == pxanimate::LayerType::Clipped) {
    // A plain integer 2 also reads as Clipped but brings no parameters, so clippedBy stays empty,
    // as it does for a null name.
    rt::EnumValue* e = v.asObject() ? v.asObject()->as<rt::EnumValue>() : nullptr;
    if (e && !e->params.empty() && !e->params[0].isNull()) t.clippedBy = e->params[0].toString();
  }
  return t;
}

rt::Value rt::ValueTraits<pxanimate::LayerType>::to(const pxanimate::LayerType& t) {
  const rt::EnumInfo& info = pxanimate::LayerType::info();
  if (t.kind == pxanimate::LayerType::Clipped) return rt::Value(info.create(t.kind, {rt::Value(t.clippedBy)}));
  return rt::Value(info.ctors[size_t(t.kind)].instance);
}
