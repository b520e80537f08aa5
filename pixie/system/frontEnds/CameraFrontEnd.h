// CameraFrontEnd: the game's cameras, in draw order, and the default draw
// targets of objects without a camera list of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/PxCamera.h"
#include "runtime/Object.h"

namespace pixie {

class CameraFrontEnd : public rt::Object {
  RT_CLASS(CameraFrontEnd, rt::Object)

 public:
  CameraFrontEnd();

  // May hold null entries, which every camera loop skips.
  std::vector<rt::Ref<PxCamera>> list;
  bool useBufferLocking = false;

  // Adds the camera's display to the game and, by default, makes it a
  // default draw target.
  rt::Ref<PxCamera> add(rt::Ref<PxCamera> camera, bool defaultDrawTarget = true);
  void remove(rt::Ref<PxCamera> camera, bool destroy = true);
  // Removes and destroys every camera, then adds the given one (or a new one
  // of the game size) and makes it PxG.camera.
  void reset(rt::Ref<PxCamera> newCamera = nullptr);
  void resize();
  int32_t get_bgColor();
  int32_t set_bgColor(int32_t value);
};

}  // namespace pixie
