/*
 * Offers offset views to scripts as plain records, so each view operation takes the record as its
 * first argument and looks its list and offset up again through the two helpers below. A record
 * whose fields were removed or replaced therefore acts as an empty view or one with offset 0,
 * without an error. Iteration goes to a separate object, and rotation to the OffsetArray template.
 */
#include "source/bravio/audio/visualize/dsp/OffsetArrayScript.h"

#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"
#include "source/bravio/audio/visualize/dsp/OffsetArray.h"

namespace game {

namespace {

// Null stands for "no usable list", and the callers turn it into length 0, a null value or a
// skipped write.
rt::Ref<rt::Array> listOf(const rt::Value& view) {
  if (!view.isRecord()) return nullptr;
  const rt::Value a = view.asRecord()->get("array");
  return a.isArray() ? rt::Ref<rt::Array>(a.asArray()) : nullptr;
}

// Widened to 64 bits so that the subtraction cannot wrap. With offset -4, index -4 gives 0 and
// index -5 gives -1, which callers must test before casting to size_t.
int64_t storageIndex(const rt::Value& view, int32_t i) {
  const rt::Value o = view.isRecord() ? view.asRecord()->get("offset") : rt::Value();
  return int64_t(i) - (o.isInt() ? o.asInt() : 0);
}

}  // namespace

rt::Value OffsetArrayScript::_new(rt::Ref<rt::Array> array, int32_t offset) {
  auto r = rt::make<rt::Record>();
  r->set("array", rt::Value(array ? array : rt::make<rt::Array>()));
  r->set("offset", rt::Value(offset));
  return rt::Value(r);
}

rt::Value OffsetArrayScript::fromArray(rt::Ref<rt::Array> array) { return _new(std::move(array), 0); }

rt::Ref<rt::Array> OffsetArrayScript::toArray(const rt::Value& view) { return listOf(view); }

int32_t OffsetArrayScript::get_length(const rt::Value& view) {
  rt::Ref<rt::Array> a = listOf(view);
  return a ? int32_t(a->size()) : 0;
}

rt::Value OffsetArrayScript::get(const rt::Value& view, int32_t i) {
  rt::Ref<rt::Array> a = listOf(view);
  const int64_t at = storageIndex(view, i);
  return a && at >= 0 ? a->get(size_t(at)) : rt::Value();
}

// The room asked for covers just the added elements: a list of 3 written at storage index 9 asks
// for 7 values.
void OffsetArrayScript::set(const rt::Value& view, int32_t i, const rt::Value& v) {
  rt::Ref<rt::Array> a = listOf(view);
  const int64_t at = storageIndex(view, i);
  if (!a || at < 0) return;
  // An index far past the end lengthens the list to it: a script's is asked
  // of its mod's room first, not made at once for a key of 2^31.
  if (size_t(at) >= a->size() && rt::ScriptAccount::running())
    rt::ScriptAccount::admitBuilt((size_t(at) + 1 - a->size()) * sizeof(rt::Value),
                                  "OffsetArray.set at storage index " + std::to_string(at));
  a->set(size_t(at), v);
}

rt::Value OffsetArrayScript::keyValueIterator(const rt::Value& view) {
  // Asking for index 0 yields minus the offset, so negating it recovers the offset with the
  // helper's default of 0.
  const int64_t offset = -storageIndex(view, 0);
  return rt::Value(rt::make<OffsetArrayScriptIterator>(listOf(view), int32_t(offset)));
}

rt::Ref<rt::Array> OffsetArrayScript::circShift(rt::Ref<rt::Array> array, int32_t n) {
  // A null list becomes an empty one and raises like it. [1, 2, 3] turned by 1 gives a new list
  // [3, 1, 2].
  return rt::make<rt::Array>(OffsetArray<rt::Value>::circShift(array ? array->items : std::vector<rt::Value>{}, n));
}

// The position advances even without a list, so hasNext is to be asked first.
rt::Value OffsetArrayScriptIterator::next() {
  auto r = rt::make<rt::Record>();
  r->set("key", rt::Value(enumeration + offset));
  r->set("value", array ? array->get(size_t(enumeration)) : rt::Value());
  ++enumeration;
  return rt::Value(r);
}

}  // namespace game

using game::OffsetArrayScript;
using game::OffsetArrayScriptIterator;

RT_STATIC_REFLECT(OffsetArrayScript, "bravio.audio.visualize.dsp._OffsetArray.OffsetArray_Impl_") {
  c.staticMethod("_new", &OffsetArrayScript::_new)
      .staticMethod("fromArray", &OffsetArrayScript::fromArray)
      .staticMethod("toArray", &OffsetArrayScript::toArray)
      .staticMethod("get_length", &OffsetArrayScript::get_length)
      .staticMethod("get", &OffsetArrayScript::get)
      .staticMethod("set", &OffsetArrayScript::set)
      .staticMethod("keyValueIterator", &OffsetArrayScript::keyValueIterator)
      .staticMethod("circShift", &OffsetArrayScript::circShift);
}

RT_REFLECT(OffsetArrayScriptIterator, "bravio.audio.visualize.dsp._OffsetArray.OffsetArrayIterator") {
  c.field("array", &OffsetArrayScriptIterator::array)
      .field("offset", &OffsetArrayScriptIterator::offset)
      .field("enumeration", &OffsetArrayScriptIterator::enumeration)
      .method("hasNext", &OffsetArrayScriptIterator::hasNext)
      .method("next", &OffsetArrayScriptIterator::next)
      .constructor<rt::Ref<rt::Array>, int32_t>({rt::Value(), rt::Value(0)});
}
