// PxLabel: a frame label with its own callbacks, for scripts. The
// animations' own labels are named key frames.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"

namespace pxanimate {

class PX_PXANIMATE_API PxLabel : public rt::Object {
  RT_CLASS(PxLabel, rt::Object)

 public:
  explicit PxLabel(std::string name = {}, int32_t frame = 0)
      : frame(frame), name(std::move(name)), callbacks(rt::make<rt::Array>()) {}

  int32_t frame = 0;
  std::string name;
  rt::Ref<rt::Array> callbacks;

  // Runs the callbacks in order; one added while they run runs too.
  void fireCallbacks();
  void removeCallbacks() { callbacks = rt::make<rt::Array>(); }
  std::string toString() const override;
};

}  // namespace pxanimate
