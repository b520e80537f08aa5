// PxBaseAnimation: what every animation record has: its controller, its
// name and the index (in the sprite's frame collection) of the frame it
// shows. A record never touches the sprite: it writes frame indices into
// its controller, which shows the frame and runs the frame callback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/Object.h"

namespace pixie {

class PxAnimationController;

class PX_PIXIE_API PxBaseAnimation : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxBaseAnimation, rt::Object)

 public:
  PxBaseAnimation(PxAnimationController* parent, std::optional<std::string> name);

  // The owning controller; referenced, not owned (the controller outlives
  // its records' use); null after destroy.
  PxAnimationController* parent = nullptr;
  std::optional<std::string> name;
  int32_t curIndex = 0;

  virtual int32_t set_curIndex(int32_t value);
  void destroy() override;
  virtual void update(double elapsed) {}
  virtual rt::Ref<PxBaseAnimation> clone(PxAnimationController* newParent) { return nullptr; }

  std::string toString() const override;
};

}  // namespace pixie
