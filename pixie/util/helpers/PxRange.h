// PxRange: a start/end pair; an end left out (or null) is the start.
// Values compare as values do: numbers by value, texts by content, objects by identity.
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxRange : public rt::Object {
  RT_CLASS(PxRange, rt::Object)

 public:
  PxRange() = default;
  explicit PxRange(rt::Value start, rt::Value end = rt::Value()) { set(std::move(start), std::move(end)); }

  rt::Value start;
  rt::Value end;
  bool active = true;

  PxRange& set(rt::Value start, rt::Value end = rt::Value());
  bool equals(const PxRange* other) const;
  std::string toString() const override;
};

}  // namespace pixie
