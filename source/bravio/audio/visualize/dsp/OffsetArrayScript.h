// OffsetArrayScript: offset views and their rotation for scripts, over script
// lists. A view is a record {array, offset}; it shares the list it was made
// from. Reads outside the list give null; writes past its end grow it with
// nulls; writes before its start store nothing. Rotation is that of
// OffsetArray (an empty list raises "Mod by 0 Error.").
#pragma once

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"

namespace game {

class PX_GAME_API OffsetArrayScript {
  RT_STATIC_CLASS(OffsetArrayScript)

 public:
  OffsetArrayScript() = delete;

  static rt::Value _new(rt::Ref<rt::Array> array, int32_t offset);
  static rt::Value fromArray(rt::Ref<rt::Array> array);
  static rt::Ref<rt::Array> toArray(const rt::Value& view);
  static int32_t get_length(const rt::Value& view);
  static rt::Value get(const rt::Value& view, int32_t i);
  static void set(const rt::Value& view, int32_t i, const rt::Value& v);
  static rt::Value keyValueIterator(const rt::Value& view);
  static rt::Ref<rt::Array> circShift(rt::Ref<rt::Array> array, int32_t n);
};

// Walks a view's list in order, handing out records {key, value}; reads the
// list's current length each step.
class PX_GAME_API OffsetArrayScriptIterator : public rt::Object {
  RT_CLASS(OffsetArrayScriptIterator, rt::Object)

 public:
  explicit OffsetArrayScriptIterator(rt::Ref<rt::Array> array = nullptr, int32_t offset = 0)
      : array(std::move(array)), offset(offset) {}
  rt::Ref<rt::Array> array;
  int32_t offset = 0;
  int32_t enumeration = 0;
  bool hasNext() const { return array && size_t(enumeration) < array->size(); }
  rt::Value next();
};

}  // namespace game
