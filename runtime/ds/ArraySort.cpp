/*
 * Lets scripts sort a list by a function value, handing each comparison to the sort template.
 */
#include "runtime/ds/ArraySort.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

void ArraySort::sortArray(Array& array, Function& cmp) {
  Ref<Function> keep(&cmp);  // the comparison may drop the last other reference
  sort(array.items, [&](const Value& x, const Value& y) {
    Value args[] = {x, y};
    // The result is cut to an int: -0.5 becomes 0 and counts as equal.
    return cmp.call(Args(args, 2)).toInt();
  });
}

RT_STATIC_REFLECT(ArraySort, "ArraySort") {
  c.staticMethod("sort", [](Ref<Array> a, Ref<Function> f) {
    if (!a || !f) throw NullReference();
    sortArray(*a, *f);
  });
}

}  // namespace rt
