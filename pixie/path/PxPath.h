// PxPath: moves one positioned object along a list of points. The positioned
// object runs the path's update before its own motion while the path is active.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class PxObject;

class PxPath : public rt::Object {
  RT_CLASS(PxPath, rt::Object)

 public:
  bool active = true;
  // The object the path moves; set by PxObject::set_path.
  rt::Ref<PxObject> object;

  virtual void update(double elapsed) {}
};

}  // namespace pixie
