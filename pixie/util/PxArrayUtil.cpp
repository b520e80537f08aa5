/*
 * Adapts array helpers that work on a plain item vector to script arrays, which may be null and
 * come with signed indexes. Functions that go through need throw on a null array, while the others
 * accept null and give it a meaning of their own. Those that change an array do so in place and
 * mostly return the same pointer, so calls can be chained. The table at the end binds several
 * script names to one function.
 */
#include "pixie/util/PxArrayUtil.h"

#include <vector>

#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
// Turns a null array into an exception a script can catch, before its items are touched.
rt::Array& need(rt::Array* a) {
  if (!a) throw rt::NullReference();
  return *a;
}
}  // namespace

rt::Array* PxArrayUtil::setLengthValue(rt::Array* array, int32_t newLength) {
  setLength(need(array).items, newLength);
  return array;
}

// Takes out one match per call, so further equal items stay; an element that is not there leaves
// the array unchanged.
rt::Array* PxArrayUtil::fastSpliceValue(rt::Array* array, const rt::Value& element) {
  int32_t i = need(array).indexOf(element);
  if (i >= 0) swapAndPopValue(array, i);
  return array;
}

rt::Array* PxArrayUtil::swapAndPopValue(rt::Array* array, int32_t index) {
  auto& items = need(array).items;
  // The sign is tested first, as the cast to size_t would turn -1 into a huge index.
  if (index < 0 || size_t(index) >= items.size()) throw rt::Exception("Index out of range: " + std::to_string(index));
  swapAndPop(items, size_t(index));
  return array;
}

rt::Array* PxArrayUtil::swapByIndexValue(rt::Array* array, int32_t a, int32_t b) {
  auto& items = need(array).items;
  if (a < 0 || b < 0 || size_t(a) >= items.size() || size_t(b) >= items.size())
    throw rt::Exception("Index out of range");
  swapByIndex(items, size_t(a), size_t(b));
  return array;
}

rt::Array* PxArrayUtil::safeSwapByIndexValue(rt::Array* array, int32_t a, int32_t b) {
  if (array) safeSwapByIndex(array->items, a, b);
  return array;
}

// An element that is not found has index -1, which swapByIndexValue rejects: swapping 1 and 9 in
// [1, 2, 3] asks for 0 and -1 and throws.
rt::Array* PxArrayUtil::swapValue(rt::Array* array, const rt::Value& a, const rt::Value& b) {
  const rt::Array& items = need(array);
  return swapByIndexValue(array, items.indexOf(a), items.indexOf(b));
}

rt::Array* PxArrayUtil::safeSwapValue(rt::Array* array, const rt::Value& a, const rt::Value& b) {
  if (!array) return array;
  return safeSwapByIndexValue(array, array->indexOf(a), array->indexOf(b));
}

bool PxArrayUtil::containsValue(rt::Array* array, const rt::Value& element) { return need(array).indexOf(element) != -1; }

bool PxArrayUtil::safeContainsValue(rt::Array* array, const rt::Value& element) {
  return array && array->indexOf(element) != -1;
}

// Callers must keep the returned array: for null it is a new one holding just the element,
// otherwise it is the one passed in.
rt::Ref<rt::Array> PxArrayUtil::safePushValue(rt::Array* array, const rt::Value& element) {
  rt::Ref<rt::Array> target = array ? rt::Ref<rt::Array>(array) : rt::make<rt::Array>();
  target->push(element);
  return target;
}

// Null, an empty array and a last item that is itself null all give a null value.
rt::Value PxArrayUtil::lastValue(rt::Array* array) {
  return array && !array->items.empty() ? array->items.back() : rt::Value();
}

bool PxArrayUtil::equalsValue(rt::Array* a, rt::Array* b) {
  // Two nulls are equal, but null and an empty array are not.
  if (!a || !b) return !a && !b;
  return a->items == b->items;
}

// Opens one level only: [[1, 2], [], [3]] becomes [1, 2, 3], while [[1, [2]]] becomes [1, [2]].
// The input is left as it is, and an item that is not an array throws.
rt::Ref<rt::Array> PxArrayUtil::flatten2DArrayValue(rt::Array* array) {
  auto out = rt::make<rt::Array>();
  for (const rt::Value& inner : need(array).items) {
    if (!inner.isArray()) throw rt::NullReference();
    out->items.insert(out->items.end(), inner.asArray()->items.begin(), inner.asArray()->items.end());
  }
  return out;
}

rt::Array* PxArrayUtil::clearArrayValue(rt::Array* array, bool recursive) {
  if (!array) return nullptr;
  // The arrays being cleared, innermost last: a popped array is cleared
  // before its outer one goes on, in the same order as calls within calls
  // would take, without a native frame per level (a script's array may
  // nest a million deep).
  std::vector<rt::Value> open{rt::Value(rt::Ref<rt::Array>(array))};
  while (!open.empty()) {
    rt::Array* current = open.back().asArray();
    if (current->items.empty()) {
      open.pop_back();
      continue;
    }
    // The item leaves its array before it is opened, so each round removes something and even an
    // array that contains itself comes to an end. For [1, [2, 3]] the order is the inner array, 3,
    // 2, then 1. The entry in open keeps an inner array alive once its outer one has let go.
    // Without recursive, inner arrays are dropped with their contents untouched.
    rt::Value v = current->pop();
    if (recursive && v.isArray()) open.push_back(std::move(v));
  }
  return array;
}

}  // namespace pixie

using pixie::PxArrayUtil;

RT_STATIC_REFLECT(PxArrayUtil, "pixie.util.PxArrayUtil") {
  // The generic names and the per-type names scripts may use both lead to the same functions.
  for (const char* n : {"setLength", "setLength_Int", "setLength_cacheValue_T"}) c.staticMethod(n, &PxArrayUtil::setLengthValue);
  for (const char* n : {"fastSplice", "fastSplice_pixie_tweens_PxTween", "fastSplice_pixie_util_PxTimer"})
    c.staticMethod(n, &PxArrayUtil::fastSpliceValue);
  for (const char* n : {"swapAndPop", "swapAndPop_fastSplice_T"}) c.staticMethod(n, &PxArrayUtil::swapAndPopValue);
  for (const char* n : {"flatten2DArray", "flatten2DArray_Int"}) c.staticMethod(n, &PxArrayUtil::flatten2DArrayValue);
  c.staticMethod("swapByIndex", &PxArrayUtil::swapByIndexValue)
      .staticMethod("safeSwapByIndex", &PxArrayUtil::safeSwapByIndexValue)
      .staticMethod("swap", &PxArrayUtil::swapValue)
      .staticMethod("safeSwap", &PxArrayUtil::safeSwapValue)
      .staticMethod("contains", &PxArrayUtil::containsValue)
      .staticMethod("safeContains", &PxArrayUtil::safeContainsValue)
      .staticMethod("safePush", &PxArrayUtil::safePushValue)
      .staticMethod("last", &PxArrayUtil::lastValue)
      .staticMethod("equals", &PxArrayUtil::equalsValue)
      .staticMethod("clearArray", &PxArrayUtil::clearArrayValue, {rt::Value(false)});
}
