// LabelValuePair: one "label: value" piece of an engine object's debug text.
// Pairs come from a pool: `weak` takes one, PxStringUtil::getDebugString puts it back.
#pragma once

#include <optional>
#include <string>

#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API LabelValuePair : public rt::Object, public IPxDestroyable {
  RT_CLASS(LabelValuePair, rt::Object)

 public:
  LabelValuePair() = default;

  std::optional<std::string> label;
  rt::Value value;

  static rt::Ref<LabelValuePair> weak(std::optional<std::string> label, rt::Value value);
  LabelValuePair& create(std::optional<std::string> label, rt::Value value);
  void put();
  void destroy() override;

  static PxPool<LabelValuePair>& pool();
  // The free pairs the pool keeps at most: more than any debug text takes at once.
  static constexpr int32_t kMostFree = 1024;

 private:
  // Among the pool's free pairs (the pool then need not search for it).
  bool free_ = false;
};

}  // namespace pixie
