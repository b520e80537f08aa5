/*
 * Turns one global position into screen and world coordinates, either on demand through a chosen
 * camera or as whole-number fields kept for the main camera. Screen and world queries first settle
 * the camera, then the point to fill, and leave the arithmetic to screenInto and worldInto. A
 * changed global position reaches x, y, screenX and screenY only once updatePositions runs.
 * Pointers share one scratch point, so its contents last only until the next conversion that uses
 * it.
 */
#include "pixie/input/PxPointer.h"

#include "pixie/PxCamera.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

namespace {
// Throws when there is neither a given camera nor a main one. The queries call this before target,
// so a throw happens before a point is taken from the pool.
PxCamera& cameraOr(PxCamera* camera) {
  PxCamera* c = camera ? camera : engineState::camera();
  if (!c) throw rt::NullReference();
  return *c;
}
PxPoint target(PxBasePoint* result) { return result ? PxPoint(rt::Ref<PxBasePoint>(result)) : PxBasePoint::get(); }
}  // namespace

RT_REFLECT(PxPointer, "pixie.input.PxPointer") {
  using V = rt::Value;
  c.field("x", &PxPointer::x)
      .field("y", &PxPointer::y)
      .field("screenX", &PxPointer::screenX)
      .field("screenY", &PxPointer::screenY)
      .field("_globalScreenX", &PxPointer::_globalScreenX)
      .field("_globalScreenY", &PxPointer::_globalScreenY)
      .method("getScreenPosition", &PxPointer::getScreenPosition, {V(), V()})
      .method("getWorldPosition", &PxPointer::getWorldPosition, {V(), V()})
      .method("getPositionInCameraView", &PxPointer::getPositionInCameraView, {V(), V()})
      .method("getPosition", &PxPointer::getPosition, {V()})
      .method("overlaps", &PxPointer::overlaps, {V()})
      .method("setGlobalScreenPositionUnsafe", &PxPointer::setGlobalScreenPositionUnsafe)
      .method("updatePositions", &PxPointer::updatePositions)
      .method("toString", &PxPointer::toString)
      .staticProperty("_cachedPoint", [] { return rt::Ref<PxBasePoint>(PxPointer::_cachedPoint()); }, nullptr);
}

PxBasePoint* PxPointer::_cachedPoint() {
  static rt::Ref<PxBasePoint> p = rt::make<PxBasePoint>(0, 0);
  return p.get();
}

void PxPointer::screenInto(const PxCamera& c, PxBasePoint& p) const {
  double gx = _globalScreenX, gy = _globalScreenY;
  // Zooming away from the initial zoom keeps the middle of the view in place. With c.x 0, width
  // 640, initial zoom 1 and zoom 2, global 320 gives (320 + 320) / 2 = 320, while global 0 gives
  // 160.
  double dz = c.zoom - c.initialZoom;
  p.set((gx - c.x + 0.5 * c.width * dz) / c.zoom, (gy - c.y + 0.5 * c.height * dz) / c.zoom);
}

// p may be the scratch point itself, as in updatePositions: both sums are worked out before set
// writes to it.
void PxPointer::worldInto(const PxCamera& c, PxBasePoint& p) const {
  PxBasePoint& s = *_cachedPoint();
  screenInto(c, s);
  p.set(c.scroll->x + s.x, c.scroll->y + s.y);
}

PxPoint PxPointer::getScreenPosition(PxCamera* camera, PxBasePoint* result) const {
  PxCamera& c = cameraOr(camera);
  PxPoint p = target(result);
  screenInto(c, *p);
  return p;
}

PxPoint PxPointer::getWorldPosition(PxCamera* camera, PxBasePoint* result) const {
  PxCamera& c = cameraOr(camera);
  PxPoint p = target(result);
  worldInto(c, *p);
  return p;
}

PxPoint PxPointer::getPositionInCameraView(PxCamera* camera, PxBasePoint* result) const {
  PxCamera& c = cameraOr(camera);
  PxPoint p = target(result);
  p->set((_globalScreenX - c.x) / c.zoom + c.viewMarginX, (_globalScreenY - c.y) / c.zoom + c.viewMarginY);
  return p;
}

PxPoint PxPointer::getPosition(PxBasePoint* result) const {
  PxPoint p = target(result);
  p->set(x, y);
  return p;
}

bool PxPointer::overlaps(PxBasic* objectOrGroup, PxCamera* camera) const {
  if (!objectOrGroup) return false;
  bool result = false;
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(objectOrGroup)) {
    // Every existing member is tested (no early exit); nested groups recurse here.
    for (const auto& member : group->members)
      if (member && member->exists && overlaps(member.get(), camera)) result = true;
    return result;
  }
  auto* object = objectOrGroup->as<PxObject>();
  if (!object) return false;  // neither a group nor a positioned object
  worldInto(cameraOr(camera), *_cachedPoint());
  return object->overlapsPoint(_cachedPoint(), true, camera);
}

void PxPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
  const PxBasePoint& scale = *pxNeed(engineState::scale());
  // The input is in window units: at a scale of 2, 101 becomes 50.5 and is stored as 50.
  _globalScreenX = rt::number::truncate(newX / scale.x);
  _globalScreenY = rt::number::truncate(newY / scale.y);
  updatePositions();
}

void PxPointer::updatePositions() {
  PxCamera& c = cameraOr(nullptr);
  PxBasePoint& p = *_cachedPoint();
  screenInto(c, p);
  // Both screen fields must be read before worldInto overwrites the same scratch point. World
  // starts from the untruncated screen value: screen 10.6 with scroll 5.6 gives 16, where a
  // truncated 10 would give 15.
  screenX = rt::number::truncate(p.x);
  screenY = rt::number::truncate(p.y);
  worldInto(c, p);
  x = rt::number::truncate(p.x);
  y = rt::number::truncate(p.y);
}

std::string PxPointer::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y))});
}

}  // namespace pixie
