/*
 * Converts a ColorEffect to and from the script enum value that carries it. Both directions go
 * through one enum description, made on first use, so a value is recognised by the identity of
 * that description and its index maps straight to a Kind.
 */
#include "pxanimate/data/ColorEffect.h"

#include "pxanimate/data/EnumValues.h"

namespace pxanimate {

rt::EnumInfo& ColorEffect::info() {
  // The order must match Kind, since the index is cast to it: Tint is third here and has the value
  // 2. The numbers are parameter counts.
  static rt::EnumInfo* e = makeEnum("pxanimate.data.ColorEffect",
                                    {{"None", 0}, {"Brightness", 1}, {"Tint", 2}, {"Alpha", 1}, {"Advanced", 1}});
  return *e;
}

}  // namespace pxanimate

pxanimate::ColorEffect rt::ValueTraits<pxanimate::ColorEffect>::from(const rt::Value& v) {
  using pxanimate::ColorEffect;
  ColorEffect out;
  rt::EnumValue* e = v.asObject() ? v.asObject()->as<rt::EnumValue>() : nullptr;
  if (!e || e->enumInfo != &ColorEffect::info()) return out;
  auto param = [&](size_t i) { return i < e->params.size() ? e->params[i] : rt::Value(); };
  out.kind = ColorEffect::Kind(e->index);
  switch (out.kind) {
    case ColorEffect::Tint:
      out.color = param(0).toInt();
      out.amount = param(1).toFloat();
      break;
    case ColorEffect::Advanced:
      out.transform = rt::Ref<prism::ColorTransform>(param(0).objectAs<prism::ColorTransform>());
      // Without a transform there is nothing to apply, so parseColorEffect is not given a null one
      // from here.
      if (!out.transform) out.kind = ColorEffect::None;
      break;
    case ColorEffect::Brightness:
    case ColorEffect::Alpha:
      out.amount = param(0).toFloat();
      break;
    default:
      break;
  }
  return out;
}

rt::Value rt::ValueTraits<pxanimate::ColorEffect>::to(const pxanimate::ColorEffect& e) {
  using pxanimate::ColorEffect;
  const rt::EnumInfo& info = ColorEffect::info();
  switch (e.kind) {
    case ColorEffect::Tint: return rt::Value(info.create(e.kind, {rt::Value(e.color), rt::Value(e.amount)}));
    case ColorEffect::Advanced: return rt::Value(info.create(e.kind, {rt::Value(e.transform)}));
    case ColorEffect::Brightness:
    case ColorEffect::Alpha: return rt::Value(info.create(e.kind, {rt::Value(e.amount)}));
    default: return rt::Value(info.ctors[0].instance);
  }
}
