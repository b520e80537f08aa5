/*
 * Exposes the two comparisons to reflection, with `y` looked up by name and the ordering left to
 * byValues.
 */
#include "pixie/util/PxSort.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

namespace pixie {

int32_t PxSort::byYValue(int32_t order, const rt::Value& a, const rt::Value& b) {
  if (a.isNull() || b.isNull()) throw rt::NullReference();
  return byValues(order, rt::reflect::getProperty(a, "y").toFloat(), rt::reflect::getProperty(b, "y").toFloat());
}

}  // namespace pixie

using pixie::PxSort;

RT_STATIC_REFLECT(PxSort, "pixie.util.PxSort") {
  // The name byY goes to byYValue, since the template byY has no single address to bind.
  c.staticMethod("byValues", &PxSort::byValues).staticMethod("byY", &PxSort::byYValue);
}
