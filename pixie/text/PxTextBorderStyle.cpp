/*
 * Registers the border styles as a script enum on first use and converts script values to the C++
 * enum and back, sharing one instance per style.
 */
#include "pixie/text/PxTextBorderStyle.h"

#include "runtime/ClassInfo.h"

namespace pixie {

rt::EnumInfo& PxTextBorderStyles::info() {
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("pixie.text.PxTextBorderStyle",
                                  {{"NONE", 0}, {"SHADOW", 0}, {"OUTLINE", 0}, {"OUTLINE_FAST", 0}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

const rt::Ref<rt::EnumValue>& PxTextBorderStyles::value(PxTextBorderStyle style) {
  return info().ctors[size_t(style)].instance;
}

}  // namespace pixie

pixie::PxTextBorderStyle rt::ValueTraits<pixie::PxTextBorderStyle>::from(const rt::Value& v) {
  int32_t i = 0;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &pixie::PxTextBorderStyles::info()) i = e->index;
  }
  // Guards the cast below: an integer such as 7 or -1 becomes 0, which is NONE.
  if (i < 0 || i > 3) i = 0;
  return pixie::PxTextBorderStyle(i);
}
