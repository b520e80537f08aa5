/*
 * Gives every world object its box, motion, overlap tests and collision response. In each step
 * `update` first saves the position in `last`, then lets the path and the motion step move the
 * object; the separation code later compares position with `last` to learn how far and which way
 * each object travelled. Separation resolves x and then y through one shared routine driven by an
 * `Axis` description, and pairs with a tile map are handed to the map. `destroy` nulls the point
 * handles, and a null `last` or `velocity` is how the rest of the code recognises a destroyed
 * object. The block at the end publishes the class to scripts.
 */
#include "pixie/PxObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPointStore.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/path/PxPath.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/ClassBuilder.h"
#include "runtime/EmbedVisitor.h"
#include "runtime/Exception.h"
#include "runtime/NonNullFields.h"

namespace pixie {

bool PxObject::defaultPixelPerfectPosition = false;
double PxObject::SEPARATE_BIAS = 4;
// Read once, when an object is constructed; a later change affects only objects made after it.
bool PxObject::defaultMoves = true;
// Scratch boxes shared by all pairs and both axes: each overlap computation that gets as far as
// building its swept boxes overwrites them, so their contents must not be kept across calls.
rt::Ref<PxRect> PxObject::_firstSeparatePxRect = PxRect::get();
rt::Ref<PxRect> PxObject::_secondSeparatePxRect = PxRect::get();

namespace {

// True when the motion step would leave the object as it is: nothing moves
// it on any axis and nothing would start it moving (a drag only slows what
// moves, unless it or the time step is negative, which pushes a resting
// object off). The six speeds are told zero (of either sign) together, by
// their bits bar the sign; a NaN is not zero.
uint64_t magnitudeBits(double v) { return std::bit_cast<uint64_t>(v) << 1; }
bool restsThisStep(const PxObject& o, double elapsed) {
  if ((magnitudeBits(o.angularVelocity) | magnitudeBits(o.angularAcceleration) | magnitudeBits(o.velocity->x) |
       magnitudeBits(o.acceleration->x) | magnitudeBits(o.velocity->y) | magnitudeBits(o.acceleration->y)) != 0)
    return false;
  return !(o.angularDrag * elapsed < 0) && !(o.drag->x * elapsed < 0) && !(o.drag->y * elapsed < 0);
}

// Falls back to the default camera and throws when there is none either. The pointer is borrowed,
// so callers must not release it.
PxCamera* cameraOr(PxCamera* camera) {
  if (camera) return camera;
  if (!PxG::camera) throw rt::NullReference();
  return PxG::camera.get();
}

// Strict overlap of two boxes: touching edges are no overlap.
inline bool boxesOverlap(double ax, double ay, double aw, double ah, double bx, double by, double bw, double bh) {
  // With a box from 0 to 10 and another starting at 10, 10 < 10 fails and there is no overlap. A
  // NaN coordinate fails its comparisons too, so it also gives false.
  return bx + bw > ax && bx < ax + aw && by + bh > ay && by < ay + ah;
}

inline bool isTilemap(const PxBasic* o) { return o->pixieType == PxType::TILEMAP; }

}  // namespace

// The position is set before `initVars`, which copies x and y into `last`. In the other order the
// object would seem to have travelled from its default position to its starting place, and a first
// collision test would sweep that whole distance.
PxObject::PxObject(double x, double y, double width, double height) : moves(defaultMoves) {
  for (rt::Object* m : objectStores()) embed(*m);
  _point = &_pointStore;
  _rect = &_rectStore;
  set_x(x);
  set_y(y);
  set_width(width);
  set_height(height);
  initVars();
}

PxObject::~PxObject() {
  // The path may outlive its object (a script can hold it): it must not
  // point at freed memory.
  if (path && path->object == this) path->object = nullptr;
}

// Reports the embedded stores and also the handles, because a handle can point at its own store
// or, after a write by a script, at some other point.
void PxObject::visitEmbedded(rt::EmbedVisitor& v) {
  PxBasic::visitEmbedded(v);
  for (rt::Object* m : objectStores()) v.member(*m);
  for (PxPoint* h : {&scrollFactor, &velocity, &acceleration, &drag, &maxVelocity, &last, &_point})
    v.handle(h->handle());
  v.handle(_rect);
}

// Needs x and y already set, since `last` starts as a copy of them. A scroll factor of 1 makes the
// object move fully with the camera's scroll.
void PxObject::initVars() {
  pixieType = PxType::OBJECT;
  last = ownPoint(_lastStore, last, x, y);
  scrollFactor = ownPoint(_scrollFactorStore, scrollFactor, 1, 1);
  pixelPerfectPosition = defaultPixelPerfectPosition;
  initMotionVars();
}

void PxObject::initMotionVars() {
  velocity = ownPoint(_velocityStore, velocity, 0, 0);
  acceleration = ownPoint(_accelerationStore, acceleration, 0, 0);
  drag = ownPoint(_dragStore, drag, 0, 0);
  maxVelocity = ownPoint(_maxVelocityStore, maxVelocity, 10000, 10000);
}

// Gives the points and the rect back and nulls the handles. These nulls are tested by `update`,
// `reset`, `set_exists` and the separation code, and they keep a second call from putting the same
// point back twice.
void PxObject::destroy() {
  PxBasic::destroy();
  for (PxPoint* p : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point}) {
    if (*p) (*p)->put();
    *p = nullptr;
  }
  if (_rect) _rect->put();
  _rect = nullptr;
}

void PxObject::update(double elapsed) {
  // Must come before the path and the motion step, so that movement from either counts as this
  // step's travel when collisions are resolved.
  pxSetPoint(last, _lastStore, x, y);
  if (path && path->active) path->update(elapsed);
  if (!velocity) return;  // destroyed, by its path's callback or before: no motion points left
  // An object at rest skips the step and its setters: they would store the
  // values it holds (an infinite step still takes it, as zero times infinity moves).
  if (moves && !(std::isfinite(elapsed) && restsThisStep(*this, elapsed))) updateMotion(elapsed);
  // Stores of unchanged values are left out here and in the motion step:
  // an object at rest then leaves its lines clean.
  pxStoreChanged(wasTouching, touching);
  // Cleared only after the copy above: collisions found later in the frame set the flags afresh,
  // and `wasTouching` keeps those of the previous step for comparison.
  pxStoreChanged(touching, NONE);
}

void PxObject::updateMotion(double elapsed) {
  // Half-step integration: the position advances with the mean of the old
  // and the new velocity.
  double d = 0.5 * (PxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
                    angularVelocity);
  // Adding d twice brings the velocity to the computed value, with the position advanced in
  // between. If the speed is to go from 0 to 10 in 0.1 seconds, d is 5, the object moves 5 * 0.1 =
  // 0.5, and the speed ends at 10.
  pxStoreChanged(angularVelocity, angularVelocity + d);
  set_angle(angle + angularVelocity * elapsed);
  pxStoreChanged(angularVelocity, angularVelocity + d);

  d = 0.5 * (PxVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) - velocity->x);
  pxStoreChanged(velocity->x, velocity->x + d);
  // Has to be read between the two additions; after the second one it would use the full new
  // velocity, 1 instead of 0.5 in the numbers above.
  double delta = velocity->x * elapsed;
  pxStoreChanged(velocity->x, velocity->x + d);
  set_x(x + delta);

  d = 0.5 * (PxVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) - velocity->y);
  pxStoreChanged(velocity->y, velocity->y + d);
  delta = velocity->y * elapsed;
  pxStoreChanged(velocity->y, velocity->y + d);
  set_y(y + delta);
}

void PxObject::draw() {}

bool PxObject::set_exists(bool value) {
  // Only switching on is refused, because a revived object would be updated without its points.
  // The caller gets the unchanged value back.
  if (value && !last) return exists;  // destroyed
  return PxBasic::set_exists(value);
}

void PxObject::reset(double nx, double ny) {
  if (!last) return;  // destroyed: nothing to move or revive
  touching = NONE;
  wasTouching = NONE;
  setPosition(nx, ny);
  // Makes the jump count as no travel. Without it, an object reset from 0 to 500 would be swept
  // across everything in between at the next separation.
  last->set(x, y);
  // Only the linear velocity is cleared; acceleration, drag and the angular values carry on as
  // they were.
  velocity->set(0, 0);
  revive();
}

// Groups are searched recursively and the first hit ends the search; null members are skipped, and
// an empty group gives false. Something that is neither a group nor a PxObject does not overlap.
bool PxObject::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
  if (!objectOrGroup) throw rt::NullReference();
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(objectOrGroup)) {
    for (size_t i = 0; i < group->members.size(); ++i) {
      // The reference keeps the member alive during the nested call, and the size is read again on
      // each pass, so the loop copes with a group that changes meanwhile.
      rt::Ref<PxBasic> m = group->members[i];
      if (m && overlaps(m.get(), inScreenSpace, camera)) return true;
    }
    return false;
  }
  PxObject* other = objectOrGroup->as<PxObject>();
  if (!other) return false;
  // Overlap is symmetric, so the map can be asked instead; it knows its own tiles, which a plain
  // box test would ignore.
  if (isTilemap(other)) return other->overlaps(this, inScreenSpace, camera);
  if (!inScreenSpace) {
    return boxesOverlap(x, y, get_width(), get_height(), other->x, other->y, other->get_width(), other->get_height());
  }
  PxCamera* cam = cameraOr(camera);
  // The other object's position needs its own point, returned below, because this object's
  // position goes into the scratch `_point`.
  PxPoint otherPos = other->getScreenPosition(nullptr, cam);
  getScreenPosition(_point, cam);
  bool result = boxesOverlap(_point->x, _point->y, get_width(), get_height(), otherPos->x, otherPos->y,
                             other->get_width(), other->get_height());
  otherPos->put();
  return result;
}

bool PxObject::overlapsAt(double atX, double atY, PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
  if (!objectOrGroup) throw rt::NullReference();
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(objectOrGroup)) {
    for (size_t i = 0; i < group->members.size(); ++i) {
      rt::Ref<PxBasic> m = group->members[i];
      if (m && overlapsAt(atX, atY, m.get(), inScreenSpace, camera)) return true;
    }
    return false;
  }
  PxObject* other = objectOrGroup->as<PxObject>();
  if (!other) return false;
  // The map tests this object where it stands, so the map is shifted the opposite way. With this
  // object at 10, a wanted position of 30 and the map at 100, the map is tested at 80: the
  // distance is 70 in both cases.
  if (isTilemap(other))
    return other->overlapsAt(other->x - (atX - x), other->y - (atY - y), this, inScreenSpace, camera);
  if (!inScreenSpace) {
    return boxesOverlap(atX, atY, get_width(), get_height(), other->x, other->y, other->get_width(),
                        other->get_height());
  }
  // In screen space the current position is projected, as `overlaps` does.
  return overlaps(other, true, camera);
}

// The low edges belong to the box and the high ones do not: a box from 0 to 10 holds 0 but not 10,
// so two boxes side by side do not both claim a point on their shared edge.
bool PxObject::overlapsPoint(PxBasePoint* point, bool inScreenSpace, PxCamera* camera) {
  if (!point) throw rt::NullReference();
  // Copied first, because `putWeak` may hand the point back for reuse, after which its coordinates
  // can no longer be relied on.
  double px = point->x, py = point->y;
  if (!inScreenSpace) {
    point->putWeak();
    return px >= x && px < x + get_width() && py >= y && py < y + get_height();
  }
  PxCamera* cam = cameraOr(camera);
  // The point takes the full scroll, while the object's is scaled by its scroll factor. With a
  // scroll of 100 and a factor of 0.5, an object at 200 appears at 150, so a point at 250 hits its
  // left edge.
  double xPos = px - cam->scroll->x;
  double yPos = py - cam->scroll->y;
  getScreenPosition(_point, cam);
  point->putWeak();
  return xPos >= _point->x && xPos < _point->x + get_width() && yPos >= _point->y &&
         yPos < _point->y + get_height();
}

// The two unnamed numbers are ignored: the test uses the object's current position.
bool PxObject::overlapsCallback(PxBasic* objectOrGroup, double, double, bool inScreenSpace, PxCamera* camera) {
  return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxObject::overlapsAtCallback(PxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                  PxCamera* camera) {
  return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// True as soon as some part of the unrotated box lies inside the bounds; merely touching an edge
// from outside does not count.
bool PxObject::inWorldBounds() {
  PxRect* b = PxG::worldBounds.get();
  return x + get_width() > b->x && x < b->x + b->width && y + get_height() > b->y && y < b->y + b->height;
}

// Tests the unrotated box against the camera's view margins and leaves the screen position in
// `_point`, overwriting what was there.
bool PxObject::isOnScreen(PxCamera* camera) {
  PxCamera* cam = cameraOr(camera);
  getScreenPosition(_point, cam);
  return _point->x + get_width() > cam->get_viewMarginLeft() && _point->x < cam->get_viewMarginRight() &&
         _point->y + get_height() > cam->get_viewMarginTop() && _point->y < cam->get_viewMarginBottom();
}

// The object's own setting wins when it has been set, even to false, and then no camera is needed.
// Otherwise the camera decides.
bool PxObject::isPixelPerfectRender(PxCamera* camera) {
  if (pixelPerfectRender) return *pixelPerfectRender;
  return cameraOr(camera)->pixelPerfectRender;
}

void PxObject::setPosition(double nx, double ny) {
  set_x(nx);
  set_y(ny);
}

void PxObject::setSize(double w, double h) {
  set_width(w);
  set_height(h);
}

// 0x01 centres along x, 0x10 along y and 0x11 along both; other values change nothing. An object
// 100 wide on a screen of 640 goes to x = 270.
PxObject* PxObject::screenCenter(int32_t axes) {
  if (axes == 0x01 || axes == 0x11) set_x((PxG::width - get_width()) * 0.5);
  if (axes == 0x10 || axes == 0x11) set_y((PxG::height - get_height()) * 0.5);
  return this;
}

// Fills and returns the given point, or one obtained from `get` when none is given; the caller
// then has that one to put back.
PxPoint PxObject::getPosition(PxBasePoint* result) {
  PxPoint p = result ? PxPoint(result) : PxPoint::get();
  p->set(x, y);
  return p;
}

PxPoint PxObject::getMidpoint(PxBasePoint* result) {
  PxPoint p = result ? PxPoint(result) : PxPoint::get();
  p->set(x + get_width() * 0.5, y + get_height() * 0.5);
  return p;
}

rt::Ref<PxRect> PxObject::getHitbox(PxRect* result) {
  rt::Ref<PxRect> r = result ? rt::Ref<PxRect>(result) : PxRect::get();
  r->set(x, y, get_width(), get_height());
  return r;
}

PxPoint PxObject::getScreenPosition(PxBasePoint* result, PxCamera* camera) {
  PxPoint p = result ? PxPoint(result) : PxPoint::get();
  PxCamera* cam = cameraOr(camera);
  p->set(x, y);
  // Rounded before the scroll is taken off, so a fractional scroll still
  // gives a fractional screen position.
  if (pixelPerfectPosition) p->set(std::floor(p->x), std::floor(p->y));
  // A factor of 0 pins the object to the screen, and 0.5 makes it scroll at half speed: x = 300
  // with a scroll of 100 gives 250.
  p->set(p->x - cam->scroll->x * scrollFactor->x, p->y - cam->scroll->y * scrollFactor->y);
  return p;
}

rt::Ref<PxRect> PxObject::getRotatedBounds(PxRect* result) {
  rt::Ref<PxRect> r = result ? rt::Ref<PxRect>(result) : PxRect::get();
  r->set(x, y, get_width(), get_height());
  return r->getRotatedBounds(angle, nullptr, r.get());
}

// Returns the object's own scratch rect, not a copy: the next call overwrites it, so a caller who
// wants to keep the values must copy them. Unlike the other camera methods, this one has no
// default camera.
rt::Ref<PxRect> PxObject::getBoundingBox(PxCamera* camera) {
  if (!camera) throw rt::NullReference();
  getScreenPosition(_point, camera);
  _rect->set(_point->x, _point->y, get_width(), get_height());
  // The handle takes whatever rect the camera returns, so `_rect` need not be the embedded store
  // afterwards.
  _rect = camera->transformRect(_rect.get());
  if (isPixelPerfectRender(camera)) _rect->floor();
  return _rect;
}

double PxObject::set_x(double value) {
  pxStoreChanged(x, value);
  return value;
}
double PxObject::set_y(double value) {
  pxStoreChanged(y, value);
  return value;
}
double PxObject::set_width(double value) { return width = value; }
double PxObject::set_height(double value) { return height = value; }
double PxObject::get_width() { return width; }
double PxObject::get_height() { return height; }
// One open side is enough to count as solid. Writing true opens all sides, so reading the value
// and writing it back can widen a one-sided object.
bool PxObject::get_solid() { return (allowCollisions & ANY) > NONE; }

bool PxObject::set_solid(bool value) {
  set_allowCollisions(value ? ANY : NONE);
  return value;
}

double PxObject::set_angle(double value) {
  pxStoreChanged(angle, value);
  return value;
}
bool PxObject::set_moves(bool value) { return moves = value; }
bool PxObject::set_immovable(bool value) { return immovable = value; }

bool PxObject::set_pixelPerfectRender(bool value) {
  pixelPerfectRender = value;
  return value;
}

int32_t PxObject::set_allowCollisions(int32_t value) { return allowCollisions = value; }
// A yes-or-no view of the drag mode: ALWAYS and HEAVIER also read as false, and writing false
// replaces them with NEVER.
bool PxObject::get_collisonXDrag() { return collisionXDrag == CollisionDragMode::IMMOVABLE; }

bool PxObject::set_collisonXDrag(bool value) {
  collisionXDrag = value ? CollisionDragMode::IMMOVABLE : CollisionDragMode::NEVER;
  return value;
}

// Keeps both directions of the link in step. The old path is unlinked before the final assignment,
// which may release the last reference to it. Null just detaches.
rt::Ref<PxPath> PxObject::set_path(rt::Ref<PxPath> value) {
  if (path == value) return value;
  if (path) path->object = nullptr;
  if (value) value->object = this;
  return path = value;
}

// Reaching exactly 0 kills as well. Health is not clamped, so it can go below 0, and negative
// damage raises it.
void PxObject::hurt(double damage) {
  health -= damage;
  if (health <= 0) kill();
}

std::string PxObject::toString() const {
  // The size getters are not const, hence the cast. Velocity is checked for null so that a
  // destroyed object can still be printed.
  auto* self = const_cast<PxObject*>(this);
  return detail::debugString({{"x", rt::Value(x)},
                              {"y", rt::Value(y)},
                              {"w", rt::Value(self->get_width())},
                              {"h", rt::Value(self->get_height())},
                              {"visible", rt::Value(visible)},
                              {"velocity", rt::Value(velocity ? velocity->toString() : std::string("null"))}});
}

// ---- Separation and touching flags -------------------------------------------

bool PxObject::separate(PxObject* object1, PxObject* object2) {
  // Both results are stored before they are combined; writing the calls directly into the `||`
  // would skip y whenever x had separated. The y pass sees the x positions already corrected.
  bool separatedX = separateX(object1, object2);
  bool separatedY = separateY(object1, object2);
  return separatedX || separatedY;
}

bool PxObject::updateTouchingFlags(PxObject* object1, PxObject* object2) {
  bool touchingX = updateTouchingFlagsX(object1, object2);
  bool touchingY = updateTouchingFlagsY(object1, object2);
  return touchingX || touchingY;
}

// Asks whether object1 may be carried along by object2, so the order matters. The carrier must be
// active and able to move. Under HEAVIER a carrier of mass 2 takes along one of mass 1, but equal
// masses do not unless the carrier is immovable.
bool PxObject::allowCollisionDrag(int32_t type, PxObject* object1, PxObject* object2) {
  if (!object1 || !object2) return false;  // by name, a script may give none
  if (!object2->active || !object2->moves) return false;
  switch (type) {
    case CollisionDragMode::NEVER: return false;
    case CollisionDragMode::ALWAYS: return true;
    case CollisionDragMode::IMMOVABLE: return object2->immovable;
    case CollisionDragMode::HEAVIER: return object2->immovable || object2->mass > object1->mass;
    default: return false;
  }
}

namespace {

// The two axes differ only in which coordinates and sides they use.
struct Axis {
  // Serves the point objects, `last` and `velocity`. An object's own x and y are separate fields,
  // read through `posOf`.
  double PxBasePoint::*pos;
  double (PxObject::*size)();
  int32_t lowSide, highSide;
  bool isX;
};
const Axis AXIS_X{&PxBasePoint::x, &PxObject::get_width, PxObject::LEFT, PxObject::RIGHT, true};
const Axis AXIS_Y{&PxBasePoint::y, &PxObject::get_height, PxObject::UP, PxObject::DOWN, false};

inline double posOf(PxObject* o, const Axis& a) { return a.isX ? o->x : o->y; }
inline double lastOf(PxObject* o, const Axis& a) { return (*o->last).*a.pos; }

// Either object may be missing (a script's call by name) or destroyed (its
// last position gone): neither overlaps.
bool bothThere(const PxObject* o1, const PxObject* o2) { return o1 && o2 && o1->last && o2->last; }

// Returns the signed depth by which o1 has run into o2 along the axis, or 0 for no collision. It
// also sets the touching flags of both objects, so calling it is not a mere query.
double computeOverlap(const Axis& a, PxObject* o1, PxObject* o2, bool checkMaxOverlap) {
  if (!bothThere(o1, o2)) return 0;
  double d1 = posOf(o1, a) - lastOf(o1, a);
  double d2 = posOf(o2, a) - lastOf(o2, a);
  // Without relative movement there is no side to push towards, so two resting objects that
  // overlap are neither separated nor flagged.
  if (d1 == d2) return 0;
  PxRect* h1 = PxObject::_firstSeparatePxRect.get();
  PxRect* h2 = PxObject::_secondSeparatePxRect.get();
  double s1 = (o1->*a.size)(), s2 = (o2->*a.size)();
  // Each box covers the whole path of the step, so a fast object cannot jump over a thin one. A
  // width of 10 moved from 0 to 30 gives d1 = 30 and a box from 0 to 40; moved back from 30 to 0,
  // it gives the same box.
  if (a.isX) {
    // Swept along x at the starting height: x is resolved before y.
    h1->set(o1->x - std::max(d1, 0.0), o1->last->y, s1 + std::abs(d1), o1->get_height());
    h2->set(o2->x - std::max(d2, 0.0), o2->last->y, s2 + std::abs(d2), o2->get_height());
  } else {
    // Uses the current x, so a pair just pushed apart sideways no longer meets here and gets no
    // extra vertical push.
    h1->set(o1->x, o1->y - std::max(d1, 0.0), o1->get_width(), s1 + std::abs(d1));
    h2->set(o2->x, o2->y - std::max(d2, 0.0), o2->get_width(), s2 + std::abs(d2));
  }
  if (!boxesOverlap(h1->x, h1->y, h1->width, h1->height, h2->x, h2->y, h2->width, h2->height)) return 0;
  // A depth beyond what the step's travel can explain is not treated as a fresh collision. Travels
  // of 3 and -1 with the default bias allow 3 + 1 + 4 = 8, so a depth of 12 is rejected when the
  // limit is checked.
  double maxOverlap = std::abs(d1) + std::abs(d2) + PxObject::SEPARATE_BIAS;
  double overlap = 0;
  if (d1 > d2) {
    // o1 ran into o2 from the low side, so the depth is normally positive: o1 at 5 with size 10
    // and o2 at 12 give 5 + 10 - 12 = 3. Both facing sides must be open, which is what makes
    // one-way platforms possible.
    overlap = posOf(o1, a) + s1 - posOf(o2, a);
    if ((checkMaxOverlap && overlap > maxOverlap) || !(o1->allowCollisions & a.highSide) ||
        !(o2->allowCollisions & a.lowSide))
      return 0;
    o1->touching |= a.highSide;
    o2->touching |= a.lowSide;
  } else {
    // The mirrored case gives a negative depth: o1 at 12, o2 at 5 with size 10 give 12 - 10 - 5 =
    // -3. Callers rely on that sign for the direction of the push.
    overlap = posOf(o1, a) - s2 - posOf(o2, a);
    if ((checkMaxOverlap && -overlap > maxOverlap) || !(o1->allowCollisions & a.lowSide) ||
        !(o2->allowCollisions & a.highSide))
      return 0;
    o1->touching |= a.lowSide;
    o2->touching |= a.highSide;
  }
  return overlap;
}

inline void move(PxObject* o, const Axis& a, double by) {
  if (a.isX) o->set_x(o->x + by);
  else o->set_y(o->y + by);
}

// Carried across the axis: positions along the other axis.
inline void carry(PxObject* o, const Axis& a, double by) {
  if (a.isX) o->set_y(o->y + by);
  else o->set_x(o->x + by);
}

// How far the object has travelled along the other axis since `last`.
inline double crossMove(PxObject* o, const Axis& a) { return a.isX ? o->y - o->last->y : o->x - o->last->x; }

using AxisFn = bool (*)(PxObject*, PxObject*);

// Hands a pair with a tile map to the map; false when neither is one.
bool delegateToTilemap(PxObject* o1, PxObject* o2, AxisFn fn, bool& result) {
  // Relies on the type tag for the cast, so only a PxBaseTilemap may carry TILEMAP. The last
  // argument tells the map whether it was second in the pair. `result` is written only when true
  // is returned.
  if (o1->pixieType == PxType::TILEMAP) {
    result = static_cast<PxBaseTilemap*>(o1)->overlapsWithCallback(o2, fn, false);
    return true;
  }
  if (o2->pixieType == PxType::TILEMAP) {
    result = static_cast<PxBaseTilemap*>(o2)->overlapsWithCallback(o1, fn, true);
    return true;
  }
  return false;
}

bool separateAxis(const Axis& a, PxObject* o1, PxObject* o2, AxisFn self) {
  if (!bothThere(o1, o2)) return false;
  // Two immovable objects are left alone before anything is computed, so they get no touching
  // flags from separation either.
  if (o1->immovable && o2->immovable) return false;
  bool delegated = false;
  if (delegateToTilemap(o1, o2, self, delegated)) return delegated;
  double overlap = computeOverlap(a, o1, o2, true);
  if (overlap == 0) return false;
  // Travel and velocities are read before anything is moved or written: the pushes below change
  // the positions, and each new velocity depends on both old ones.
  double d1 = posOf(o1, a) - lastOf(o1, a);
  double d2 = posOf(o2, a) - lastOf(o2, a);
  double vel1 = (*o1->velocity).*a.pos, vel2 = (*o2->velocity).*a.pos;
  double m1 = o1->mass, m2 = o2->mass, total = m1 + m2;
  double e1 = o1->elasticity, e2 = o2->elasticity;
  if (!o1->immovable && !o2->immovable) {
    // Each takes half of the depth; its sign makes the pushes point apart. Velocities keep the
    // momentum and add bounce: with masses of 1 and speeds of 100 and 0, both end at 50 without
    // elasticity, and at 0 and 100 with an elasticity of 1.
    move(o1, a, -overlap * 0.5);
    move(o2, a, overlap * 0.5);
    double momentum = m1 * vel1 + m2 * vel2;
    (*o1->velocity).*a.pos = (momentum + e1 * m2 * (vel2 - vel1)) / total;
    (*o2->velocity).*a.pos = (momentum + e2 * m1 * (vel1 - vel2)) / total;
  } else if (!o1->immovable) {
    // The movable one takes the whole correction and the other keeps its velocity. Hitting a
    // resting object at 100 with an elasticity of 0.5 leaves -50.
    move(o1, a, -overlap);
    (*o1->velocity).*a.pos = vel2 - vel1 * e1;
  } else {
    move(o2, a, overlap);
    (*o2->velocity).*a.pos = vel1 - vel2 * e2;
  }
  // Dragging acts across the axis being resolved, so the x pass reads the y setting and the y pass
  // the x setting.
  int32_t drag1 = a.isX ? o1->collisionYDrag : o1->collisionXDrag;
  int32_t drag2 = a.isX ? o2->collisionYDrag : o2->collisionXDrag;
  // Only the one that ran in from the low side is carried. In the y pass that is the object on
  // top: if the platform moved 3 to the right this step, its rider is moved 3 as well.
  if (PxObject::allowCollisionDrag(drag1, o1, o2) && d1 > d2) carry(o1, a, crossMove(o2, a));
  else if (PxObject::allowCollisionDrag(drag2, o2, o1) && d2 > d1) carry(o2, a, crossMove(o1, a));
  return true;
}

// Moves nothing, but sets touching flags through the overlap computation. It applies no depth
// limit and, unlike separation, also handles two immovable objects.
bool touchingAxis(const Axis& a, PxObject* o1, PxObject* o2, AxisFn self) {
  if (!bothThere(o1, o2)) return false;
  bool delegated = false;
  if (delegateToTilemap(o1, o2, self, delegated)) return delegated;
  return computeOverlap(a, o1, o2, false) != 0;
}

}  // namespace

double PxObject::computeOverlapX(PxObject* o1, PxObject* o2, bool checkMaxOverlap) {
  return computeOverlap(AXIS_X, o1, o2, checkMaxOverlap);
}
double PxObject::computeOverlapY(PxObject* o1, PxObject* o2, bool checkMaxOverlap) {
  return computeOverlap(AXIS_Y, o1, o2, checkMaxOverlap);
}
// Each wrapper passes itself along, so that a tile map taking over the pair works with the same
// operation on the same axis.
bool PxObject::separateX(PxObject* o1, PxObject* o2) { return separateAxis(AXIS_X, o1, o2, &PxObject::separateX); }
bool PxObject::separateY(PxObject* o1, PxObject* o2) { return separateAxis(AXIS_Y, o1, o2, &PxObject::separateY); }
bool PxObject::updateTouchingFlagsX(PxObject* o1, PxObject* o2) {
  return touchingAxis(AXIS_X, o1, o2, &PxObject::updateTouchingFlagsX);
}
bool PxObject::updateTouchingFlagsY(PxObject* o1, PxObject* o2) {
  return touchingAxis(AXIS_Y, o1, o2, &PxObject::updateTouchingFlagsY);
}

}  // namespace pixie

using pixie::PxObject;

RT_REFLECT(PxObject, "pixie.PxObject") {
  using V = rt::Value;
  // `solid` and `collisonXDrag` have no field of their own: they are views of `allowCollisions`
  // and `collisionXDrag`. The boolean `collisonXDrag` and the mode `collisionXDrag` differ by one
  // letter, and both names are in use.
  c.property("x", &PxObject::x, nullptr, &PxObject::set_x)
      .property("y", &PxObject::y, nullptr, &PxObject::set_y)
      .property("width", &PxObject::width, &PxObject::get_width, &PxObject::set_width)
      .property("height", &PxObject::height, &PxObject::get_height, &PxObject::set_height)
      .property("pixelPerfectRender", &PxObject::pixelPerfectRender, nullptr, &PxObject::set_pixelPerfectRender)
      .field("pixelPerfectPosition", &PxObject::pixelPerfectPosition)
      .property("angle", &PxObject::angle, nullptr, &PxObject::set_angle)
      .property("moves", &PxObject::moves, nullptr, &PxObject::set_moves)
      .property("immovable", &PxObject::immovable, nullptr, &PxObject::set_immovable)
      .property("solid", &PxObject::get_solid, &PxObject::set_solid)
      .field("scrollFactor", &PxObject::scrollFactor)
      .field("velocity", &PxObject::velocity)
      .field("acceleration", &PxObject::acceleration)
      .field("drag", &PxObject::drag)
      .field("maxVelocity", &PxObject::maxVelocity)
      .field("last", &PxObject::last)
      .field("mass", &PxObject::mass)
      .field("elasticity", &PxObject::elasticity)
      .field("angularVelocity", &PxObject::angularVelocity)
      .field("angularAcceleration", &PxObject::angularAcceleration)
      .field("angularDrag", &PxObject::angularDrag)
      .field("maxAngular", &PxObject::maxAngular)
      .field("health", &PxObject::health)
      .field("touching", &PxObject::touching)
      .field("wasTouching", &PxObject::wasTouching)
      .property("allowCollisions", &PxObject::allowCollisions, nullptr, &PxObject::set_allowCollisions)
      .property("collisonXDrag", &PxObject::get_collisonXDrag, &PxObject::set_collisonXDrag)
      .field("collisionXDrag", &PxObject::collisionXDrag)
      .field("collisionYDrag", &PxObject::collisionYDrag)
      .property("path", &PxObject::path, nullptr, &PxObject::set_path)
      .field("_point", &PxObject::_point)
      .field("_rect", &PxObject::_rect)
      .method("initVars", &PxObject::initVars)
      .method("initMotionVars", &PxObject::initMotionVars)
      .method("updateMotion", &PxObject::updateMotion)
      .method("reset", &PxObject::reset)
      .method("overlaps", &PxObject::overlaps, {V(false), V()})
      .method("overlapsAt", &PxObject::overlapsAt, {V(false), V()})
      .method("overlapsPoint", &PxObject::overlapsPoint, {V(false), V()})
      .method("overlapsCallback", &PxObject::overlapsCallback)
      .method("overlapsAtCallback", &PxObject::overlapsAtCallback)
      .method("inWorldBounds", &PxObject::inWorldBounds)
      .method("isOnScreen", &PxObject::isOnScreen, {V()})
      .method("isPixelPerfectRender", &PxObject::isPixelPerfectRender, {V()})
      .method("setPosition", &PxObject::setPosition, {V(0.0), V(0.0)})
      .method("setSize", &PxObject::setSize)
      .method("screenCenter", &PxObject::screenCenter, {V(0x11)})
      .method("getPosition", &PxObject::getPosition, {V()})
      .method("getMidpoint", &PxObject::getMidpoint, {V()})
      .method("getHitbox", &PxObject::getHitbox, {V()})
      .method("getScreenPosition", &PxObject::getScreenPosition, {V(), V()})
      .method("getRotatedBounds", &PxObject::getRotatedBounds, {V()})
      .method("getBoundingBox", &PxObject::getBoundingBox)
      .method("isTouching", &PxObject::isTouching)
      .method("justTouched", &PxObject::justTouched)
      .method("hurt", &PxObject::hurt)
      .staticField("defaultPixelPerfectPosition", &PxObject::defaultPixelPerfectPosition)
      .staticField("SEPARATE_BIAS", &PxObject::SEPARATE_BIAS)
      .staticField("defaultMoves", &PxObject::defaultMoves)
      .staticProperty("LEFT", [] { return PxObject::LEFT; }, nullptr)
      .staticProperty("RIGHT", [] { return PxObject::RIGHT; }, nullptr)
      .staticProperty("UP", [] { return PxObject::UP; }, nullptr)
      .staticProperty("DOWN", [] { return PxObject::DOWN; }, nullptr)
      .staticProperty("NONE", [] { return PxObject::NONE; }, nullptr)
      .staticProperty("CEILING", [] { return PxObject::CEILING; }, nullptr)
      .staticProperty("FLOOR", [] { return PxObject::FLOOR; }, nullptr)
      .staticProperty("WALL", [] { return PxObject::WALL; }, nullptr)
      .staticProperty("ANY", [] { return PxObject::ANY; }, nullptr)
      .staticField("_firstSeparatePxRect", &PxObject::_firstSeparatePxRect)
      .staticField("_secondSeparatePxRect", &PxObject::_secondSeparatePxRect)
      .staticMethod("separate", &PxObject::separate)
      .staticMethod("updateTouchingFlags", &PxObject::updateTouchingFlags)
      .staticMethod("allowCollisionDrag", &PxObject::allowCollisionDrag)
      .staticMethod("computeOverlapX", &PxObject::computeOverlapX, {V(true)})
      .staticMethod("separateX", &PxObject::separateX)
      .staticMethod("updateTouchingFlagsX", &PxObject::updateTouchingFlagsX)
      .staticMethod("computeOverlapY", &PxObject::computeOverlapY, {V(true)})
      .staticMethod("separateY", &PxObject::separateY)
      .staticMethod("updateTouchingFlagsY", &PxObject::updateTouchingFlagsY)
      .constructor<double, double, double, double>({V(0.0), V(0.0), V(0.0), V(0.0)});
  // The motion and separation code follows these handles without a null check, or takes null to
  // mean destroyed, so a script must not be able to store null in them.
  rt::refuseNullWrites<PxPoint>(c.info(), {"scrollFactor", "velocity", "acceleration", "drag", "maxVelocity", "last"});
  // Scratch values of the screen position and bounds, used without a check.
  rt::refuseNullWrites<PxPoint>(c.info(), {"_point"});
  rt::refuseNullWrites<rt::Ref<PxRect>>(c.info(), {"_rect"});
}
