/*
 * Registers the alignment enum with the runtime once, and turns script values into alignments
 * through that one shared enum description.
 */
#include "source/objects/Alignment.h"

#include "runtime/ClassInfo.h"

namespace game {

// The names must keep the order of Alignment's numbers, because value() uses the number as index.
rt::EnumInfo& Alignments::info() {
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("objects.Alignment", {{"LEFT", 0}, {"CENTERED", 0}, {"RIGHT", 0}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

const rt::Ref<rt::EnumValue>& Alignments::value(Alignment alignment) {
  return info().ctors[size_t(alignment)].instance;
}

namespace {
// Known by name from the start, before any text uses it.
[[maybe_unused]] const bool kAlignmentKnown = (Alignments::info(), true);
}  // namespace

}  // namespace game

game::Alignment rt::ValueTraits<game::Alignment>::from(const rt::Value& v) {
  int32_t i = 0;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &game::Alignments::info()) i = e->index;
  }
  // Out of range becomes LEFT: 7 reads as 0.
  if (i < 0 || i > 2) i = 0;
  return game::Alignment(i);
}
