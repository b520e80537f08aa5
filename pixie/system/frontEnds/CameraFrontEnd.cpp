/*
 * Keeps the camera list, the cameras' display objects and the default draw targets in step as
 * cameras come and go, and passes the frame's work on to each camera. add and remove change the
 * list, the game's children and the defaults together, and reset is built on both. In a frame,
 * lock clears and fills each drawn camera, render runs only in tile mode, and unlock draws the
 * effects last. The render mode is read anew in each of these, so it must stay the same from lock
 * to unlock.
 */
#include "pixie/system/frontEnds/CameraFrontEnd.h"

#include "pixie/PxSprite.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "prism/display/Sprite.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

CameraFrontEnd::CameraFrontEnd() : _cameraRect(rt::make<prism::Rectangle>()) {
  // The facade's front end may be made before the camera class's own list
  // exists (static start-up order): then the first reset installs this one.
  if (PxCamera::_defaultCameras) {
    // Both names must refer to one array, so that a target added here is seen through
    // PxCamera::_defaultCameras as well.
    defaults = PxCamera::_defaultCameras;
  } else {
    defaults = rt::make<rt::Array>();
  }
}

rt::Ref<PxCamera> CameraFrontEnd::add(rt::Ref<PxCamera> camera, bool defaultDrawTarget) {
  if (!camera) throw rt::NullReference();
  if (prism::Sprite* game = engineState::game()) {
    // Every camera lies under the input container, above those added before it.
    int32_t index = game->getChildIndex(engineState::inputContainer());
    // Inserting at the container's own index pushes it up by one: with the container at 2, the
    // camera takes 2 and the container moves to 3, where the next camera goes. A negative index is
    // raised to 0, the bottom.
    game->addChildAt(camera->flashSprite, std::max(index, 0));
  }
  list.push_back(camera);
  if (defaultDrawTarget) defaults->push(rt::Value(camera));
  // The ID is set before the signal so that listeners already read the final index: the third
  // camera gets 2.
  camera->ID = int32_t(list.size()) - 1;
  cameraAdded.dispatch(camera);
  return camera;
}

// Compares by identity and gives -1 for null, so remove and setDefaultDrawTarget answer a null
// camera with their warning.
int32_t CameraFrontEnd::indexOf(const PxCamera* camera) const {
  for (size_t i = 0; camera && i < list.size(); ++i)
    if (list.array()->items[i].asObject() == camera) return int32_t(i);
  return -1;
}

void CameraFrontEnd::remove(rt::Ref<PxCamera> camera, bool destroy) {
  const int32_t at = indexOf(camera.get());
  if (at < 0) {
    engineLog::warn(rt::Value("PxG.cameras.remove(): The camera you attempted to remove is not a part of the game."));
    return;
  }
  prism::Sprite* game = engineState::game();
  if (game && camera->flashSprite && game->contains(camera->flashSprite.get())) game->removeChild(camera->flashSprite);
  // The camera leaves both lists before it is destroyed, and listeners hear of it last; with
  // `destroy` set they receive a camera whose destroy() has already run.
  list.removeAt(size_t(at));
  defaults->remove(rt::Value(camera));
  if (engineState::renderTile())
    for (size_t i = 0; i < list.size(); ++i)
      if (rt::Ref<PxCamera> cam = list[i]) cam->ID = int32_t(i);
  if (destroy) camera->destroy();
  cameraRemoved.dispatch(camera);
}

void CameraFrontEnd::setDefaultDrawTarget(rt::Ref<PxCamera> camera, bool value) {
  if (indexOf(camera.get()) < 0) {
    engineLog::warn(rt::Value("PxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game."));
    return;
  }
  rt::Value v(camera);
  bool listed = defaults->indexOf(v) >= 0;
  if (value && !listed) defaults->push(v);
  else if (!value && listed) defaults->remove(v);
}

void CameraFrontEnd::reset(rt::Ref<PxCamera> newCamera) {
  // Each pass takes one entry off the front, and remove also takes the camera out of the defaults,
  // so old cameras do not linger as draw targets.
  while (!list.empty()) {
    // An entry a script put in the list that is no camera just goes.
    if (rt::Ref<PxCamera> first = list.front()) remove(first, true);
    else list.removeAt(0);
  }
  if (!newCamera) newCamera = rt::make<PxCamera>(0, 0, engineState::width(), engineState::height());
  engineState::setCamera(add(newCamera).get());
  newCamera->ID = 0;
  PxCamera::_defaultCameras = defaults;
}

void CameraFrontEnd::flash(int32_t color, double duration, PxCamera::Callback onComplete, bool force) {
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]) cam->flash(color, duration, onComplete, force);
}

void CameraFrontEnd::fade(int32_t color, double duration, bool fadeIn, PxCamera::Callback onComplete, bool force) {
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]) cam->fade(color, duration, fadeIn, onComplete, force);
}

void CameraFrontEnd::shake(double intensity, double duration, PxCamera::Callback onComplete, bool force,
                           std::optional<int32_t> axes) {
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]) cam->shake(intensity, duration, onComplete, force, axes);
}

// Drawing does not ask for `active`, and update does not ask for `visible`: an inactive camera is
// still drawn and a hidden one still updates.
static bool drawn(const PxCamera* cam) { return cam && cam->exists && cam->visible; }

void CameraFrontEnd::lock() {
  for (size_t i = 0; i < list.size(); ++i) {
    rt::Ref<PxCamera> cam = list[i];
    if (!drawn(cam.get())) continue;
    if (engineState::renderBlit()) {
      cam->checkResize();
      if (useBufferLocking && cam->buffer) cam->buffer->lock();
      cam->fill(cam->bgColor, cam->useBgAlphaBlending);
      if (cam->screen) cam->screen->dirty = true;
    } else {
      cam->clearDrawStack();
      cam->canvas->graphics().clear();
      // Colour and opacity are passed apart here: 0x80FF0000 gives the colour 0xFF0000 and the
      // alpha 128 / 255, about 0.5.
      cam->fill(cam->bgColor & 0x00FFFFFF, cam->useBgAlphaBlending, double((uint32_t(cam->bgColor) >> 24) & 0xFF) / 255.0);
    }
  }
}

void CameraFrontEnd::render() {
  if (!engineState::renderTile()) return;
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]; drawn(cam.get())) cam->render();
}

void CameraFrontEnd::unlock() {
  for (size_t i = 0; i < list.size(); ++i) {
    rt::Ref<PxCamera> cam = list[i];
    if (!drawn(cam.get())) continue;
    cam->drawFX();
    if (engineState::renderBlit()) {
      // The flag is read again here, so changing it between lock and unlock would leave a lock or
      // an unlock without its partner.
      if (useBufferLocking && cam->buffer) cam->buffer->unlock();
      if (cam->screen) cam->screen->dirty = true;
    }
  }
}

void CameraFrontEnd::update(double elapsed) {
  // By index: a camera's update may add or remove cameras.
  for (size_t i = 0; i < list.size(); ++i) {
    rt::Ref<PxCamera> cam = list[i];
    if (cam && cam->exists && cam->active) cam->update(elapsed);
  }
}

void CameraFrontEnd::resize() {
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]) cam->onResize();
}

int32_t CameraFrontEnd::get_bgColor() {
  PxCamera* camera = engineState::camera();
  return camera ? camera->bgColor : int32_t(0xFF000000);
}

int32_t CameraFrontEnd::set_bgColor(int32_t value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (rt::Ref<PxCamera> cam = list[i]) cam->bgColor = value;
  return value;
}

}  // namespace pixie

using pixie::CameraFrontEnd;

RT_REFLECT(CameraFrontEnd, "pixie.system.frontEnds.CameraFrontEnd") {
  using V = rt::Value;
  using C = CameraFrontEnd;
  // Method pointers carry no default arguments, so those of the header are repeated here and both
  // must change together; shake forces by default while flash and fade do not.
  c.field("list", &C::list)
      .readonlyField("defaults", &C::defaults)
      .property("bgColor", &C::get_bgColor, &C::set_bgColor)
      .readonlyField("cameraAdded", &C::cameraAdded)
      .readonlyField("cameraRemoved", &C::cameraRemoved)
      .readonlyField("cameraResized", &C::cameraResized)
      .field("useBufferLocking", &C::useBufferLocking)
      .field("_cameraRect", &C::_cameraRect)
      .method("add", &C::add, {V(true)})
      .method("remove", &C::remove, {V(true)})
      .method("setDefaultDrawTarget", &C::setDefaultDrawTarget)
      .method("reset", &C::reset, {V()})
      .method("flash", &C::flash, {V(int32_t(0xFFFFFFFF)), V(1.0), V(), V(false)})
      .method("fade", &C::fade, {V(int32_t(0xFF000000)), V(1.0), V(false), V(), V(false)})
      .method("shake", &C::shake, {V(0.05), V(0.5), V(), V(true), V()})
      .method("lock", &C::lock)
      .method("render", &C::render)
      .method("unlock", &C::unlock)
      .method("update", &C::update)
      .method("resize", &C::resize)
      .constructor<>();
}
