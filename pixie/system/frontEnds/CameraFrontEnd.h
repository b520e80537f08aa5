// CameraFrontEnd: the game's cameras (PxG.cameras), in draw order, and the
// default draw targets of objects without a camera list of their own. It puts
// each camera's display into the game under the input container, numbers the
// cameras, runs their per-frame work for the frame loop (update; lock before
// drawing, render in tile mode, unlock after) and applies effects and the
// background colour to all of them at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pixie/PxCamera.h"
#include "pixie/util/PxSignal.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API CameraFrontEnd : public rt::Object {
  RT_CLASS(CameraFrontEnd, rt::Object)

 public:
  CameraFrontEnd();

  // Every camera; a camera's ID is its index here. By name the list itself:
  // an entry a script puts there that is no camera is passed over.
  rt::LiveList<rt::Ref<PxCamera>> list;
  // The default draw targets: this very array is PxCamera._defaultCameras.
  rt::Ref<rt::Array> defaults;
  PxTypedSignal<void(rt::Ref<PxCamera>)> cameraAdded;
  PxTypedSignal<void(rt::Ref<PxCamera>)> cameraRemoved;
  // Dispatched by a camera whose width or height changed.
  PxTypedSignal<void(rt::Ref<PxCamera>)> cameraResized;
  // Blitting mode: lock each camera's buffer while drawing into it.
  bool useBufferLocking = false;
  rt::Ref<prism::Rectangle> _cameraRect;

  rt::Ref<PxCamera> add(rt::Ref<PxCamera> camera, bool defaultDrawTarget = true);
  void remove(rt::Ref<PxCamera> camera, bool destroy = true);
  void setDefaultDrawTarget(rt::Ref<PxCamera> camera, bool value);
  // Removes and destroys every camera, then adds the given one (or a new one
  // of the game size) and makes it PxG.camera.
  void reset(rt::Ref<PxCamera> newCamera = nullptr);
  void flash(int32_t color = int32_t(0xFFFFFFFF), double duration = 1, PxCamera::Callback onComplete = nullptr,
             bool force = false);
  void fade(int32_t color = int32_t(0xFF000000), double duration = 1, bool fadeIn = false,
            PxCamera::Callback onComplete = nullptr, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, PxCamera::Callback onComplete = nullptr,
             bool force = true, std::optional<int32_t> axes = std::nullopt);
  void lock();
  void render();
  void unlock();
  void update(double elapsed);
  void resize();
  // The main camera's colour; opaque black without one.
  int32_t get_bgColor();
  int32_t set_bgColor(int32_t value);

 private:
  int32_t indexOf(const PxCamera* camera) const;
};

}  // namespace pixie
