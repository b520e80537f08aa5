#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

CameraFrontEnd::CameraFrontEnd() = default;

rt::Ref<PxCamera> CameraFrontEnd::add(rt::Ref<PxCamera> camera, bool defaultDrawTarget) {
  if (!camera) return camera;
  if (std::find(list.begin(), list.end(), camera) != list.end()) return camera;
  if (PxG::game) {
    // Cameras lie under the input container, in list order.
    int32_t index = PxG::game->getChildIndex(PxG::game->_inputContainer.get());
    PxG::game->addChildAt(camera->flashSprite, std::max(index, 0));
  }
  list.push_back(camera);
  if (defaultDrawTarget) PxCamera::_defaultCameras->push(rt::Value(camera));
  return camera;
}

void CameraFrontEnd::remove(rt::Ref<PxCamera> camera, bool destroy) {
  auto it = std::find(list.begin(), list.end(), camera);
  if (!camera || it == list.end()) return;
  list.erase(it);
  PxCamera::_defaultCameras->remove(rt::Value(camera));
  if (camera->flashSprite && camera->flashSprite->parent())
    camera->flashSprite->parent()->removeChild(camera->flashSprite);
  if (destroy) camera->destroy();
  if (PxG::camera == camera) PxG::camera = nullptr;
}

void CameraFrontEnd::reset(rt::Ref<PxCamera> newCamera) {
  std::vector<rt::Ref<PxCamera>> old;
  old.swap(list);
  for (auto& cam : old) {
    if (!cam) continue;
    if (cam->flashSprite && cam->flashSprite->parent()) cam->flashSprite->parent()->removeChild(cam->flashSprite);
    cam->destroy();
  }
  PxCamera::_defaultCameras->items.clear();
  if (!newCamera) newCamera = rt::make<PxCamera>(0, 0, PxG::width, PxG::height);
  PxG::camera = newCamera;
  add(newCamera);
}

void CameraFrontEnd::resize() {
  for (auto& cam : list)
    if (cam) cam->onResize();
}

int32_t CameraFrontEnd::get_bgColor() { return PxG::camera ? PxG::camera->bgColor : 0; }

int32_t CameraFrontEnd::set_bgColor(int32_t value) {
  for (auto& cam : list)
    if (cam) cam->bgColor = value;
  return value;
}

}  // namespace pixie

using pixie::CameraFrontEnd;

RT_REFLECT(CameraFrontEnd, "pixie.system.frontEnds.CameraFrontEnd") {
  c.field("list", &CameraFrontEnd::list)
      .field("useBufferLocking", &CameraFrontEnd::useBufferLocking)
      .property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor)
      .method("add", &CameraFrontEnd::add, {rt::Value(true)})
      .method("remove", &CameraFrontEnd::remove, {rt::Value(true)})
      .method("reset", &CameraFrontEnd::reset, {rt::Value()})
      .method("resize", &CameraFrontEnd::resize);
}
