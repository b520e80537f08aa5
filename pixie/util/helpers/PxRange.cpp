/*
 * Stores the two values through set, which the constructor with arguments also uses, so the rule
 * for a null end is kept in one place.
 */
#include "pixie/util/helpers/PxRange.h"

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

PxRange& PxRange::set(rt::Value s, rt::Value e) {
  start = std::move(s);
  // Reads `start`, not `s`, which has been moved from by now; set(5) gives 5 and 5.
  end = e.isNull() ? start : std::move(e);
  return *this;
}

// `active` takes no part in the comparison, and a null `other` throws instead of giving false.
bool PxRange::equals(const PxRange* other) const {
  if (!other) throw rt::NullReference();
  return start == other->start && end == other->end;
}

std::string PxRange::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
}

}  // namespace pixie

using pixie::PxRange;

RT_REFLECT(PxRange, "pixie.util.helpers.PxRange") {
  c.field("start", &PxRange::start)
      .field("end", &PxRange::end)
      .field("active", &PxRange::active)
      .method(
          "set",
          [](PxRange& r, rt::Value s, rt::Value e) {
            r.set(std::move(s), std::move(e));
            return rt::Ref<PxRange>(&r);
          },
          {rt::Value()})
      .method("equals", [](PxRange& r, PxRange* o) { return r.equals(o); })
      .method("toString", [](PxRange& r) { return r.toString(); })
      .constructor<rt::Value, rt::Value>({rt::Value(), rt::Value()});
}
