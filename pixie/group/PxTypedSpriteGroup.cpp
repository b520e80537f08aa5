/*
 * Makes a set of sprites behave as one: the members sit in an inner PxTypedGroup, and a change to
 * the group's position, angle, alpha, flags or points is handed on to them before the group stores
 * its own value. Setters work out a difference, a ratio or a plain value and pass it with a
 * matching transform to transformChildren; offset, origin, scale and scrollFactor are callback
 * points that do the same when written. Member positions are absolute, so adding a sprite shifts
 * it by the group's position and removing it shifts it back. Where the members have already been
 * dealt with, a SkipChildren guard keeps the setters to the group alone.
 */
#include "pixie/group/PxTypedSpriteGroup.h"

#include <algorithm>
#include <array>
#include <limits>

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxTypedGroupIterator.h"
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/path/PxPath.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

// Start value for bound: the first finite coordinate beats it, and a result that is still infinite
// tells that nothing was measured.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives null for an empty reference and also for an object that is not a sprite, so callers have
// one case to test.
rt::Ref<PxSprite> asSprite(const rt::Ref<PxBasic>& b) { return rt::Ref<PxSprite>(b ? b->as<PxSprite>() : nullptr); }

// Puts a pooled point back and drops it.
void putBack(PxPoint& p) {
  // The reference is cleared along with the return to the pool, because the pool may hand the same
  // point to someone else.
  if (p) p->put();
  p = nullptr;
}

// Destroys one of the group's callback points (its callbacks go with it).
void destroyPoint(PxPoint& p) {
  if (p) p->destroy();
  p = nullptr;
}

}  // namespace

PxTypedSpriteGroup::PxTypedSpriteGroup(double X, double Y, int32_t MaxSize) : PxSprite(X, Y) {
  // The base constructors made a sprite's working objects and ran their own
  // initVars; a sprite group has its own set, without the animation and the
  // last position. The group is still null here, so nothing propagates.
  releaseBaseWorkingObjects();
  // Has to follow the release: it assigns new points over the old references, and the base's
  // pooled points would otherwise be dropped without going back to their pool.
  initVars();
  group = rt::make<PxTypedGroup>(MaxSize);
  // Points into the inner group, so it holds only as long as that group lives; destroy clears the
  // two together.
  _sprites = &group->members;
}

// The points are reference counted and can outlive the group, while their callbacks hold a bare
// pointer to it. After destroy the four references are null and the loop has nothing to do.
PxTypedSpriteGroup::~PxTypedSpriteGroup() {
  // Whoever still holds one of the points must not call back into a freed group.
  for (PxPoint* p : {&offset, &origin, &scale, &scrollFactor})
    if (*p)
      if (auto* cp = (*p)->as<PxCallbackPoint>()) cp->destroy();
}

// Meant for the objects the base constructor made, so it must run before initVars; afterwards it
// would put the group's own callback points into the pool.
void PxTypedSpriteGroup::releaseBaseWorkingObjects() {
  if (animation) animation->destroy();
  animation = nullptr;
  for (PxPoint* p : {&last, &offset, &origin, &scale, &scrollFactor, &velocity, &acceleration, &drag, &maxVelocity})
    putBack(*p);
}

void PxTypedSpriteGroup::initVars() {
  pixieType = PxType::SPRITEGROUP;
  // The callbacks capture a plain this. A counted reference would form a cycle, the group holding
  // the point and the point holding the group, and neither would be freed.
  offset = PxPoint(rt::make<PxCallbackPoint>([this](PxBasePoint* p) { offsetCallback(p); }));
  origin = PxPoint(rt::make<PxCallbackPoint>([this](PxBasePoint* p) { originCallback(p); }));
  scale = PxPoint(rt::make<PxCallbackPoint>([this](PxBasePoint* p) { scaleCallback(p); }));
  scrollFactor = PxPoint(rt::make<PxCallbackPoint>([this](PxBasePoint* p) { scrollFactorCallback(p); }));
  scale->set_x(1);
  scale->set_y(1);
  scrollFactor->set_x(1);
  scrollFactor->set_y(1);
  initMotionVars();
}

// ---- inner group ----

const std::vector<rt::Ref<PxBasic>>& PxTypedSpriteGroup::get_members() const {
  // One shared empty list, so that a valid reference can be returned when there is no inner group.
  static const std::vector<rt::Ref<PxBasic>> none;
  return group ? group->members : none;
}

// Null comes back when the inner group is gone or the sprite is this very group. Otherwise preAdd
// runs first, so the sprite already has its final position, alpha and cameras when the inner group
// takes it.
PxTypedSpriteGroup::Sprite PxTypedSpriteGroup::add(Sprite sprite) {
  if (!group) return nullptr;
  if (sprite.get() == this) {
    engineLog::warn("Cannot add a sprite group to itself.");
    return nullptr;
  }
  if (sprite) preAdd(sprite.get());
  return asSprite(group->add(sprite));
}

// The same steps as add, except that the caller names the slot.
PxTypedSpriteGroup::Sprite PxTypedSpriteGroup::insert(int32_t position, Sprite sprite) {
  if (!group) return nullptr;
  if (sprite.get() == this) {
    engineLog::warn("Cannot insert a sprite group into itself.");
    return nullptr;
  }
  if (sprite) preAdd(sprite.get());
  return asSprite(group->insert(position, sprite));
}

// Turns a free sprite's state into a member's: its position is read as relative to the group and
// made absolute, and its alpha is multiplied by the group's. A sprite at x 10 with alpha 0.5,
// added to a group at x 100 with alpha 0.5, ends at x 110 with alpha 0.25.
void PxTypedSpriteGroup::preAdd(PxSprite* sprite) {
  pxNeed(sprite);
  sprite->set_x(x + sprite->x);
  sprite->set_y(y + sprite->y);
  sprite->set_alpha(sprite->alpha * alpha);
  // Scroll factor and cameras are overwritten with the group's, unlike position and alpha, which
  // are combined with the sprite's own.
  if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->copyFrom(scrollFactor);
  sprite->set_cameras(_cameras);
  // Must come after the position is set: clipRectTransform subtracts the sprite's x and y, which
  // have to be absolute by then.
  if (clipRect) clipRectTransform(sprite, clipRect);
}

// Takes back the position and camera part of preAdd: a member at x 110 in a group at x 100 returns
// to 10. Alpha, scroll factor and clip rectangle stay as the group left them.
void PxTypedSpriteGroup::unplace(PxSprite* sprite) {
  sprite->set_x(sprite->x - x);
  sprite->set_y(sprite->y - y);
  sprite->set_cameras(nullptr);
}

PxTypedSpriteGroup::Sprite PxTypedSpriteGroup::remove(Sprite sprite, bool splice) {
  if (!sprite || !group) return nullptr;
  unplace(sprite.get());
  return asSprite(group->remove(sprite, splice));
}

// Goes straight to the inner group, as recycle and clear do: neither preAdd nor unplace runs here,
// so this method itself leaves the position, alpha and cameras of both sprites alone.
PxTypedSpriteGroup::Sprite PxTypedSpriteGroup::replace(Sprite oldSprite, Sprite newSprite) {
  return group ? asSprite(group->replace(oldSprite, newSprite)) : nullptr;
}

PxTypedSpriteGroup::Sprite PxTypedSpriteGroup::recycle(const rt::Value& objectClass,
                                                       const PxTypedGroup::Factory& factory, bool force,
                                                       bool revive) {
  return group ? asSprite(group->recycle(objectClass, factory, force, revive)) : nullptr;
}

void PxTypedSpriteGroup::clear() {
  if (group) group->clear();
}

void PxTypedSpriteGroup::sort(const PxTypedGroup::Compare& comparison, int32_t order) {
  if (group) group->sort(comparison, order);
}

void PxTypedSpriteGroup::forEach(const PxTypedGroup::Action& f, bool recurse) {
  if (group) group->forEach(f, recurse);
}
void PxTypedSpriteGroup::forEachAlive(const PxTypedGroup::Action& f, bool recurse) {
  if (group) group->forEachAlive(f, recurse);
}
void PxTypedSpriteGroup::forEachDead(const PxTypedGroup::Action& f, bool recurse) {
  if (group) group->forEachDead(f, recurse);
}
void PxTypedSpriteGroup::forEachExists(const PxTypedGroup::Action& f, bool recurse) {
  if (group) group->forEachExists(f, recurse);
}
void PxTypedSpriteGroup::forEachOfType(const rt::Value& objectClass, const PxTypedGroup::Action& f, bool recurse) {
  if (group) group->forEachOfType(objectClass, f, recurse);
}
// These queries can still be called after destroy: without an inner group the references come back
// null, and the counts and the slot index come back as -1.
rt::Ref<PxBasic> PxTypedSpriteGroup::getFirstAlive() const { return group ? group->getFirstAlive() : nullptr; }
rt::Ref<PxBasic> PxTypedSpriteGroup::getFirstDead() const { return group ? group->getFirstDead() : nullptr; }
rt::Ref<PxBasic> PxTypedSpriteGroup::getFirstExisting() const { return group ? group->getFirstExisting() : nullptr; }
int32_t PxTypedSpriteGroup::getFirstNull() const { return group ? group->getFirstNull() : -1; }
rt::Ref<PxBasic> PxTypedSpriteGroup::getFirstAvailable(const rt::Value& objectClass, bool force) const {
  return group ? group->getFirstAvailable(objectClass, force) : nullptr;
}
rt::Ref<PxBasic> PxTypedSpriteGroup::getRandom(int32_t startIndex, int32_t endIndex) const {
  return group ? group->getRandom(startIndex, endIndex) : nullptr;
}
int32_t PxTypedSpriteGroup::countLiving() const { return group ? group->countLiving() : -1; }
int32_t PxTypedSpriteGroup::countDead() const { return group ? group->countDead() : -1; }
rt::Ref<PxTypedGroupIterator> PxTypedSpriteGroup::iterator(const PxTypedGroup::Predicate& filter) {
  return group ? group->iterator(filter) : nullptr;
}

// ---- life cycle ----

void PxTypedSpriteGroup::update(double elapsed) {
  // Held: a member may destroy this group while it updates.
  if (rt::Ref<PxTypedGroup> g = group) g->update(elapsed);
  if (!group) return;  // destroyed by a member
  // PxSprite::update is not called, so the group runs its path and its motion here, after the
  // members have had their own update.
  if (path && path->active) path->update(elapsed);
  if (moves && velocity) updateMotion(elapsed);  // none once its path's callback destroyed the group
}

// The group has no picture of its own; what appears is what the members draw.
void PxTypedSpriteGroup::draw() {
  if (group) group->draw();
}

void PxTypedSpriteGroup::kill() {
  {
    // The flag changes of PxBasic::kill must not reach the members through set_alive and
    // set_exists, since the inner group kills them below by their own kill. The inner braces end
    // the guard before that call.
    SkipChildren skip(this);
    PxBasic::kill();
  }
  if (group) group->kill();
}

void PxTypedSpriteGroup::revive() {
  {
    // The same split as in kill: the group's own flags change under the guard, then the members
    // are revived through the inner group.
    SkipChildren skip(this);
    PxBasic::revive();
  }
  if (group) group->revive();
}

// The members go first, while x and y still hold the old position, because the shift is worked out
// from it. With the group at x 100 and a member at 110, a reset to 30 puts the member at 110 + 30
// - 100 = 40, still 10 from the group.
void PxTypedSpriteGroup::reset(double X, double Y) {
  // Each member keeps its place relative to the group.
  eachSprite([&](PxSprite* s) { s->reset(s->x + X - x, s->y + Y - y); });
  // The members are already moved and reset. Without the guard set_x and set_y would shift them a
  // second time.
  SkipChildren skip(this);
  touching = NONE;
  wasTouching = NONE;
  set_x(X);
  set_y(Y);
  if (velocity) {
    velocity->set_x(0);
    velocity->set_y(0);
  }
  PxBasic::revive();
}

// The four callback points are destroyed instead of being put into a pool, and their references
// are null by the time PxSprite::destroy runs. The members go with the inner group, which owns
// them, and _sprites is cleared because it pointed into that group.
void PxTypedSpriteGroup::destroy() {
  destroyPoint(offset);
  destroyPoint(origin);
  destroyPoint(scale);
  destroyPoint(scrollFactor);
  group = PxDestroyUtil::destroy(group);
  _sprites = nullptr;
  PxSprite::destroy();
}

// Of the group's own state only the position and the maximum size are carried over; alpha, angle,
// scale and the rest start as in a new group. The cloned members go through add, so preAdd places
// them relative to the copy.
rt::Ref<PxSprite> PxTypedSpriteGroup::clone() {
  auto copy = rt::make<PxTypedSpriteGroup>(x, y, get_maxSize());
  eachSprite([&](PxSprite* s) { copy->add(s->clone()); });
  return copy;
}

// ---- bounds ----

double PxTypedSpriteGroup::bound(bool horizontal, bool maximum) {
  // When no member is measured this start value is the answer: plus infinity for a minimum, minus
  // infinity for a maximum. get_width and get_height rely on that.
  double result = maximum ? -kInf : kInf;
  eachSprite([&](PxSprite* s) {
    double v;
    // A nested group is asked for its bounds by the forms that fall back to its own x or y, so one
    // with no slots in use counts as a single point at its position.
    PxTypedSpriteGroup* nested = s->pixieType == PxType::SPRITEGROUP ? s->as<PxTypedSpriteGroup>() : nullptr;
    if (nested)
      v = horizontal ? (maximum ? nested->findMaxX() : nested->findMinX())
                     : (maximum ? nested->findMaxY() : nested->findMinY());
    else if (horizontal)
      v = maximum ? s->x + s->get_width() : s->x;
    else
      v = maximum ? s->y + s->get_height() : s->y;
    // A coordinate that is NaN fails both comparisons and so leaves the result as it was.
    if (maximum ? v > result : v < result) result = v;
  });
  return result;
}

// The Helper forms measure without asking whether there are members and can return an infinity.
// The plain forms below answer with the group's own x or y when no slot is in use.
double PxTypedSpriteGroup::findMinXHelper() { return bound(true, false); }
double PxTypedSpriteGroup::findMaxXHelper() { return bound(true, true); }
double PxTypedSpriteGroup::findMinYHelper() { return bound(false, false); }
double PxTypedSpriteGroup::findMaxYHelper() { return bound(false, true); }
double PxTypedSpriteGroup::findMinX() { return get_length() == 0 ? x : findMinXHelper(); }
double PxTypedSpriteGroup::findMaxX() { return get_length() == 0 ? x : findMaxXHelper(); }
double PxTypedSpriteGroup::findMinY() { return get_length() == 0 ? y : findMinYHelper(); }
double PxTypedSpriteGroup::findMaxY() { return get_length() == 0 ? y : findMaxYHelper(); }

// Slots in use that are all empty measure nothing: 0, not an infinite span.
double PxTypedSpriteGroup::get_width() {
  if (get_length() == 0) return 0;
  // Only the members count, not the group's own x: with members at x 10 and 40, each 20 wide, the
  // minimum is 10, the maximum 60 and the width 50.
  double lo = findMinXHelper();
  return lo == kInf ? 0 : findMaxXHelper() - lo;
}

double PxTypedSpriteGroup::get_height() {
  if (get_length() == 0) return 0;
  double lo = findMinYHelper();
  return lo == kInf ? 0 : findMaxYHelper() - lo;
}

// ---- overlap tests and colours ----

bool PxTypedSpriteGroup::isOnScreen(PxCamera* camera) {
  // One existing, visible member on screen is enough. The lambda cannot end the walk, so the test
  // of result keeps the remaining members from being asked; the two point tests below work the
  // same way.
  bool result = false;
  eachSprite([&](PxSprite* s) {
    if (!result && s->exists && s->visible) result = s->isOnScreen(camera);
  });
  return result;
}

namespace {
// A weak point goes back to its pool after the first member has read it, and
// the next member's own scratch points may then overwrite it; the point is
// kept out of the pool until every member has asked, then released once.
template <class Ask>
bool askMembers(PxBasePoint* point, Ask&& ask) {
  pxNeed(point);
  const bool weak = point->_weak;
  point->_weak = false;
  bool result = ask();
  // The flag has to be restored before putWeak, which would otherwise take the point for one that
  // is not weak and leave it out of the pool.
  point->_weak = weak;
  point->putWeak();
  return result;
}
}  // namespace

bool PxTypedSpriteGroup::overlapsPoint(PxBasePoint* point, bool inScreenSpace, PxCamera* camera) {
  return askMembers(point, [&] {
    bool result = false;
    eachSprite([&](PxSprite* s) {
      if (!result && s->exists && s->visible) result = s->overlapsPoint(point, inScreenSpace, camera);
    });
    return result;
  });
}

bool PxTypedSpriteGroup::pixelsOverlapPoint(PxBasePoint* point, int32_t Mask, PxCamera* camera) {
  return askMembers(point, [&] {
    bool result = false;
    eachSprite([&](PxSprite* s) {
      if (!result && s->exists && s->visible) result = s->pixelsOverlapPoint(point, Mask, camera);
    });
    return result;
  });
}

rt::Ref<rt::Array> PxTypedSpriteGroup::replaceColor(int32_t Color, int32_t NewColor, bool FetchPositions) {
  // Stays null when no positions are wanted, though the colours are replaced all the same.
  // Otherwise the members' lists are joined into one in the order of the walk, with no mark of
  // which member a position came from.
  rt::Ref<rt::Array> result = FetchPositions ? rt::make<rt::Array>() : nullptr;
  eachSprite([&](PxSprite* s) {
    rt::Ref<rt::Array> found = s->replaceColor(Color, NewColor, FetchPositions);
    if (FetchPositions && found) result->items.insert(result->items.end(), found->items.begin(), found->items.end());
  });
  return result;
}

// ---- propagation ----

void PxTypedSpriteGroup::multiTransformChildren(std::span<const FloatTransform> transforms,
                                                std::span<const double> values) {
  // The index pairs a transform with its value, so both spans must list their entries in the same
  // order.
  multiTransformEach(transforms.size(), values.size(),
                     [&](PxSprite* s, size_t i) { (this->*transforms[i])(s, values[i]); });
}

// The shifts are taken from the old x and y before these change. A move from (10, 20) to (15, 18)
// shifts the members by (5, -2), so they keep their places relative to the group.
void PxTypedSpriteGroup::setPosition(double X, double Y) {
  const std::array<FloatTransform, 2> shifts{&PxTypedSpriteGroup::xTransform, &PxTypedSpriteGroup::yTransform};
  const std::array<double, 2> by{X - x, Y - y};
  multiTransformChildren(shifts, by);
  // From here on the setters only store the group's position; without the guard they would apply
  // the same shift to the members again.
  SkipChildren skip(this);
  set_x(X);
  set_y(Y);
}

// These three add a difference, so members keep their spacing and their angles relative to one
// another. They use the member's setter and not its field, which lets a nested group pass the
// change on to its own members.
void PxTypedSpriteGroup::xTransform(PxSprite* s, double dx) { s->set_x(s->x + dx); }
void PxTypedSpriteGroup::yTransform(PxSprite* s, double dy) { s->set_y(s->y + dy); }
void PxTypedSpriteGroup::angleTransform(PxSprite* s, double d) { s->set_angle(s->angle + d); }

void PxTypedSpriteGroup::alphaTransform(PxSprite* s, double factor) {
  // A member at 0 has lost its ratio to the group; it comes back at the
  // group's new alpha (1 / factor of the member's clamped result).
  if (s->alpha != 0 || factor == 0) s->set_alpha(s->alpha * factor);
  else s->set_alpha(1 / factor);
}

// From here to camerasTransform the group's value is assigned as it is, and a differing value that
// the member had of its own is lost.
void PxTypedSpriteGroup::directAlphaTransform(PxSprite* s, double v) { s->set_alpha(v); }
void PxTypedSpriteGroup::facingTransform(PxSprite* s, int32_t v) { s->set_facing(v); }
void PxTypedSpriteGroup::flipXTransform(PxSprite* s, bool v) { s->set_flipX(v); }
void PxTypedSpriteGroup::flipYTransform(PxSprite* s, bool v) { s->set_flipY(v); }
void PxTypedSpriteGroup::movesTransform(PxSprite* s, bool v) { s->set_moves(v); }
void PxTypedSpriteGroup::pixelPerfectTransform(PxSprite* s, bool v) { s->set_pixelPerfectRender(v); }
void PxTypedSpriteGroup::gColorTransform(PxSprite* s, int32_t v) { s->set_color(v); }
void PxTypedSpriteGroup::blendTransform(PxSprite* s, std::optional<prism::BlendMode> v) { s->set_blend(v); }
void PxTypedSpriteGroup::immovableTransform(PxSprite* s, bool v) { s->set_immovable(v); }
void PxTypedSpriteGroup::visibleTransform(PxSprite* s, bool v) { s->set_visible(v); }
void PxTypedSpriteGroup::activeTransform(PxSprite* s, bool v) { s->set_active(v); }
void PxTypedSpriteGroup::solidTransform(PxSprite* s, bool v) { s->set_solid(v); }
void PxTypedSpriteGroup::aliveTransform(PxSprite* s, bool v) { s->set_alive(v); }
void PxTypedSpriteGroup::existsTransform(PxSprite* s, bool v) { s->set_exists(v); }
void PxTypedSpriteGroup::cameraTransform(PxSprite* s, rt::Ref<PxCamera> c) { s->set_camera(std::move(c)); }
void PxTypedSpriteGroup::camerasTransform(PxSprite* s, rt::Ref<rt::Array> c) { s->set_cameras(std::move(c)); }

// A destroyed member has no points left to copy into.
void PxTypedSpriteGroup::offsetTransform(PxSprite* s, PxPoint p) {
  // Copied into the member's own point, not shared, so a later change to a member's offset does
  // not reach the group or the other members.
  if (s->offset) s->offset->copyFrom(p);
}
void PxTypedSpriteGroup::originTransform(PxSprite* s, PxPoint p) {
  if (s->origin) s->origin->copyFrom(p);
}
void PxTypedSpriteGroup::scaleTransform(PxSprite* s, PxPoint p) {
  if (s->scale) s->scale->copyFrom(p);
}
void PxTypedSpriteGroup::scrollFactorTransform(PxSprite* s, PxPoint p) {
  if (s->scrollFactor) s->scrollFactor->copyFrom(p);
}

// The group's rectangle is in the group's space; the member's in its own.
void PxTypedSpriteGroup::clipRectTransform(PxSprite* s, rt::Ref<PxRect> r) {
  // With the group at x 100, a member at 130 and a rectangle at x 0, the member's starts at 0 -
  // 130 + 100 = -30, which is the same place on the group. A later move of the group shifts both
  // positions alike, so the result stays right; a member moved by itself gets no new rectangle
  // here.
  if (!r) s->set_clipRect(nullptr);
  else s->set_clipRect(PxRect::get(r->x - s->x + x, r->y - s->y + y, r->width, r->height));
}

// The callbacks run when one of the group's points is written and copy that point to the members
// as it is. Values are replaced, not combined: a member with scale 2 in a group set to 3 ends at
// 3, not 6.
void PxTypedSpriteGroup::offsetCallback(PxBasePoint* p) { transformChildren(&PxTypedSpriteGroup::offsetTransform, PxPoint(p)); }
void PxTypedSpriteGroup::originCallback(PxBasePoint* p) { transformChildren(&PxTypedSpriteGroup::originTransform, PxPoint(p)); }
void PxTypedSpriteGroup::scaleCallback(PxBasePoint* p) { transformChildren(&PxTypedSpriteGroup::scaleTransform, PxPoint(p)); }
void PxTypedSpriteGroup::scrollFactorCallback(PxBasePoint* p) {
  transformChildren(&PxTypedSpriteGroup::scrollFactorTransform, PxPoint(p));
}

// ---- setters ----
// Each passes the change on when its guard holds, then stores the group's own value.

bool PxTypedSpriteGroup::set_visible(bool v) {
  // A group that does not exist keeps the change to itself. An equal value is not passed on
  // either, so members that were set differently from the group stay that way until its value
  // really changes.
  if (exists && visible != v) transformChildren(&PxTypedSpriteGroup::visibleTransform, v);
  return PxBasic::set_visible(v);
}

bool PxTypedSpriteGroup::set_active(bool v) {
  if (exists && active != v) transformChildren(&PxTypedSpriteGroup::activeTransform, v);
  return PxBasic::set_active(v);
}

// Unlike most setters here, this one and set_alive do not require the group to exist: turning
// exists back on starts from false, and the members must still hear of it.
bool PxTypedSpriteGroup::set_exists(bool v) {
  if (exists != v) transformChildren(&PxTypedSpriteGroup::existsTransform, v);
  return PxBasic::set_exists(v);
}

bool PxTypedSpriteGroup::set_alive(bool v) {
  if (alive != v) transformChildren(&PxTypedSpriteGroup::aliveTransform, v);
  return PxBasic::set_alive(v);
}

// The reference is needed twice, first for the members and then for the group, so it is moved from
// only in the last statement.
rt::Ref<PxCamera> PxTypedSpriteGroup::set_camera(rt::Ref<PxCamera> v) {
  if (get_camera() != v) transformChildren(&PxTypedSpriteGroup::cameraTransform, v);
  return PxBasic::set_camera(std::move(v));
}

rt::Ref<rt::Array> PxTypedSpriteGroup::set_cameras(rt::Ref<rt::Array> v) {
  if (get_cameras() != v) transformChildren(&PxTypedSpriteGroup::camerasTransform, v);
  return PxBasic::set_cameras(std::move(v));
}

// Members receive the difference from the old x, which is why x is stored last: from 100 to 30
// they move by -70. set_y works the same way.
double PxTypedSpriteGroup::set_x(double v) {
  if (exists && x != v) transformChildren(&PxTypedSpriteGroup::xTransform, v - x);
  return x = v;
}

double PxTypedSpriteGroup::set_y(double v) {
  if (exists && y != v) transformChildren(&PxTypedSpriteGroup::yTransform, v - y);
  return y = v;
}

// Each member's own angle changes by the difference; the members' positions are not turned around
// the group.
double PxTypedSpriteGroup::set_angle(double v) {
  if (exists && angle != v) transformChildren(&PxTypedSpriteGroup::angleTransform, v - angle);
  return angle = v;
}

double PxTypedSpriteGroup::set_alpha(double value) {
  // Clamped before anything else, so that the comparison and the ratio use the value that will be
  // stored. Setting 1.5 on a group at 1 therefore changes nothing.
  const double v = std::clamp(value, 0.0, 1.0);
  if (exists && alpha != v) {
    // A ratio can only be formed from an alpha other than 0. Coming from 0, or with directAlpha
    // set, the members are given the group's new alpha itself.
    if (!directAlpha && alpha != 0) transformChildren(&PxTypedSpriteGroup::alphaTransform, v / alpha);
    else transformChildren(&PxTypedSpriteGroup::directAlphaTransform, v);
  }
  return alpha = v;
}

int32_t PxTypedSpriteGroup::set_facing(int32_t v) {
  if (exists && facing != v) transformChildren(&PxTypedSpriteGroup::facingTransform, v);
  return facing = v;
}

bool PxTypedSpriteGroup::set_flipX(bool v) {
  if (exists && flipX != v) transformChildren(&PxTypedSpriteGroup::flipXTransform, v);
  return flipX = v;
}

bool PxTypedSpriteGroup::set_flipY(bool v) {
  if (exists && flipY != v) transformChildren(&PxTypedSpriteGroup::flipYTransform, v);
  return flipY = v;
}

bool PxTypedSpriteGroup::set_moves(bool v) {
  if (exists && moves != v) transformChildren(&PxTypedSpriteGroup::movesTransform, v);
  return moves = v;
}

bool PxTypedSpriteGroup::set_immovable(bool v) {
  if (exists && immovable != v) transformChildren(&PxTypedSpriteGroup::immovableTransform, v);
  return immovable = v;
}

bool PxTypedSpriteGroup::set_solid(bool v) {
  if (exists && get_solid() != v) transformChildren(&PxTypedSpriteGroup::solidTransform, v);
  return PxObject::set_solid(v);
}

bool PxTypedSpriteGroup::set_pixelPerfectRender(bool v) {
  // An unset value differs from both true and false.
  if (exists && pixelPerfectRender != v) transformChildren(&PxTypedSpriteGroup::pixelPerfectTransform, v);
  return PxObject::set_pixelPerfectRender(v);
}

int32_t PxTypedSpriteGroup::set_color(int32_t v) {
  if (exists && color != v) transformChildren(&PxTypedSpriteGroup::gColorTransform, v);
  return color = v;
}

std::optional<prism::BlendMode> PxTypedSpriteGroup::set_blend(std::optional<prism::BlendMode> v) {
  // An empty optional counts as a value of its own, so going from a blend mode to none is passed
  // on as well.
  if (exists && blend != v) transformChildren(&PxTypedSpriteGroup::blendTransform, v);
  return blend = v;
}

rt::Ref<PxRect> PxTypedSpriteGroup::set_clipRect(rt::Ref<PxRect> rect) {
  // There is no comparison with the old rectangle, so changing the fields of the current one and
  // setting it again brings the members' rectangles up to date. Null removes the clipping from
  // them.
  if (exists) transformChildren(&PxTypedSpriteGroup::clipRectTransform, rect);
  return PxSprite::set_clipRect(std::move(rect));
}

// ---- disabled sprite operations ----

PxSprite* PxTypedSpriteGroup::loadGraphicFromSprite(PxSprite*) { return this; }
// A group has no graphic to load, so these calls ignore their arguments and return the group,
// which keeps chained calls working.
PxSprite* PxTypedSpriteGroup::loadGraphic(const rt::Value&, bool, int32_t, int32_t, bool, std::optional<std::string>) {
  return this;
}
PxSprite* PxTypedSpriteGroup::loadRotatedGraphic(const rt::Value&, int32_t, int32_t, bool, bool,
                                                 std::optional<std::string>) {
  return this;
}
PxSprite* PxTypedSpriteGroup::makeGraphic(int32_t, int32_t, int32_t, bool, std::optional<std::string>) { return this; }
rt::Ref<prism::BitmapData> PxTypedSpriteGroup::get_pixels() { return nullptr; }
// The setters from here to set_height return the value they were given, so an assignment used as
// an expression still yields it, but they store nothing.
rt::Ref<prism::BitmapData> PxTypedSpriteGroup::set_pixels(rt::Ref<prism::BitmapData> v) { return v; }
rt::Ref<PxFrame> PxTypedSpriteGroup::set_frame(rt::Ref<PxFrame> v) { return v; }
rt::Ref<PxFramesCollection> PxTypedSpriteGroup::set_frames(rt::Ref<PxFramesCollection> v) { return v; }
// The size is measured from the members, so a written value has no effect on what get_width and
// get_height answer.
double PxTypedSpriteGroup::set_width(double v) { return v; }
double PxTypedSpriteGroup::set_height(double v) { return v; }
// With no pixels or frame of its own, the group has nothing to stamp onto or recompute.
void PxTypedSpriteGroup::stamp(PxSprite*, int32_t, int32_t) {}
void PxTypedSpriteGroup::calcFrame(bool) {}
void PxTypedSpriteGroup::resetHelpers() {}
void PxTypedSpriteGroup::updateColorTransform() {}

std::string PxTypedSpriteGroup::toString() const {
  return detail::debugString({{"x", rt::Value(x)},
                              {"y", rt::Value(y)},
                              {"alpha", rt::Value(alpha)},
                              {"length", rt::Value(get_length())},
                              {"visible", rt::Value(visible)}});
}

}  // namespace pixie

using pixie::PxTypedSpriteGroup;

namespace {

using G = PxTypedSpriteGroup;

// The by-name forms of transformChildren: the transform is a function value
// called with the member and the value.
template <class V>
auto byName() {
  return [](G& g, rt::Ref<rt::Function> transform, V value) {
    // Checked before the walk, so a missing function is reported even when the group has no
    // members.
    if (!transform) throw rt::NullReference();
    rt::Value v = rt::toValue(value);
    g.transformChildren([&](pixie::PxSprite* s, const rt::Value& val) { (*transform)(rt::Value(static_cast<rt::Object*>(s)), val); }, v);
  };
}

// A member transform called by name: a script may give no sprite, which the
// group's own calls never do.
template <auto Transform>
struct GivenSprite;
// The value type V is deduced from the transform's signature, so the table below can register a
// transform by its address alone. A call without a sprite does nothing.
template <class V, void (G::*Transform)(pixie::PxSprite*, V)>
struct GivenSprite<Transform> {
  static void call(G& g, pixie::PxSprite* s, V v) {
    if (s) (g.*Transform)(s, std::move(v));
  }
};

}  // namespace

RT_REFLECT(PxTypedSpriteGroup, "pixie.group.PxTypedSpriteGroup") {
  using V = rt::Value;
  // Defaults for the argument lists below: f is false and n is null. A list fills the last
  // parameters of its method, so the single f of remove stands for splice.
  const V f(false), n;
  // The names _sprites and members are both read through get_members, which still gives a list, an
  // empty one, after destroy has set the _sprites pointer to null.
  c.field("group", &G::group)
      .field("directAlpha", &G::directAlpha)
      .field("_skipTransformChildren", &G::_skipTransformChildren)
      .readonly("_sprites", &G::get_members)
      .readonly("members", &G::get_members)
      .readonly("length", &G::get_length)
      .property("maxSize", &G::get_maxSize, &G::set_maxSize)
      .method("add", &G::add)
      .method("insert", &G::insert)
      .method("preAdd", &G::preAdd)
      .method("remove", &G::remove, {f})
      .method("replace", &G::replace)
      .method("recycle", &G::recycle, {n, n, f, V(true)})
      .method("clear", &G::clear)
      .method("sort", &G::sort, {V(-1)})
      .method("forEach", &G::forEach, {f})
      .method("forEachAlive", &G::forEachAlive, {f})
      .method("forEachDead", &G::forEachDead, {f})
      .method("forEachExists", &G::forEachExists, {f})
      .method("forEachOfType", &G::forEachOfType, {f})
      .method("getFirstAlive", &G::getFirstAlive)
      .method("getFirstDead", &G::getFirstDead)
      .method("getFirstExisting", &G::getFirstExisting)
      .method("getFirstNull", &G::getFirstNull)
      .method("getFirstAvailable", &G::getFirstAvailable, {n, f})
      .method("getRandom", &G::getRandom, {V(0), V(0)})
      .method("countLiving", &G::countLiving)
      .method("countDead", &G::countDead)
      .method("iterator", &G::iterator, {n})
      .method("findMinX", &G::findMinX)
      .method("findMaxX", &G::findMaxX)
      .method("findMinY", &G::findMinY)
      .method("findMaxY", &G::findMaxY)
      .method("findMinXHelper", &G::findMinXHelper)
      .method("findMaxXHelper", &G::findMaxXHelper)
      .method("findMinYHelper", &G::findMinYHelper)
      .method("findMaxYHelper", &G::findMaxYHelper)
      .method("transformChildren_Bool", byName<bool>())
      .method("transformChildren_Int", byName<int32_t>())
      .method("transformChildren_Float", byName<double>())
      .method("transformChildren_pixie_PxCamera", byName<rt::Ref<pixie::PxCamera>>())
      .method("transformChildren_Array_pixie_PxCamera", byName<rt::Ref<rt::Array>>())
      .method("transformChildren_pixie_math_PxPoint", byName<pixie::PxPoint>())
      .method("transformChildren_pixie_math_PxRect", byName<rt::Ref<pixie::PxRect>>())
      .method("transformChildren_prism_display_BlendMode", byName<std::optional<prism::BlendMode>>())
      .method("multiTransformChildren_Float",
              [](G& g, rt::Ref<rt::Array> transforms, rt::Ref<rt::Array> values) {
                if (!transforms || !values) throw rt::NullReference();
                // The whole array is checked before the first call, so an entry that is not a
                // function cannot stop the work with some members already changed.
                for (const rt::Value& t : transforms->items)
                  if (!t.isFunction()) throw rt::NullReference();
                g.multiTransformEach(transforms->items.size(), values->items.size(), [&](pixie::PxSprite* s, size_t i) {
                  (*transforms->items[i].asFunction())(rt::Value(static_cast<rt::Object*>(s)), values->items[i]);
                });
              })
      .method("xTransform", &GivenSprite<&G::xTransform>::call)
      .method("yTransform", &GivenSprite<&G::yTransform>::call)
      .method("angleTransform", &GivenSprite<&G::angleTransform>::call)
      .method("alphaTransform", &GivenSprite<&G::alphaTransform>::call)
      .method("directAlphaTransform", &GivenSprite<&G::directAlphaTransform>::call)
      .method("facingTransform", &GivenSprite<&G::facingTransform>::call)
      .method("flipXTransform", &GivenSprite<&G::flipXTransform>::call)
      .method("flipYTransform", &GivenSprite<&G::flipYTransform>::call)
      .method("movesTransform", &GivenSprite<&G::movesTransform>::call)
      .method("pixelPerfectTransform", &GivenSprite<&G::pixelPerfectTransform>::call)
      .method("gColorTransform", &GivenSprite<&G::gColorTransform>::call)
      .method("blendTransform", &GivenSprite<&G::blendTransform>::call)
      .method("immovableTransform", &GivenSprite<&G::immovableTransform>::call)
      .method("visibleTransform", &GivenSprite<&G::visibleTransform>::call)
      .method("activeTransform", &GivenSprite<&G::activeTransform>::call)
      .method("solidTransform", &GivenSprite<&G::solidTransform>::call)
      .method("aliveTransform", &GivenSprite<&G::aliveTransform>::call)
      .method("existsTransform", &GivenSprite<&G::existsTransform>::call)
      .method("cameraTransform", &GivenSprite<&G::cameraTransform>::call)
      .method("camerasTransform", &GivenSprite<&G::camerasTransform>::call)
      .method("offsetTransform", &GivenSprite<&G::offsetTransform>::call)
      .method("originTransform", &GivenSprite<&G::originTransform>::call)
      .method("scaleTransform", &GivenSprite<&G::scaleTransform>::call)
      .method("scrollFactorTransform", &GivenSprite<&G::scrollFactorTransform>::call)
      .method("clipRectTransform", &GivenSprite<&G::clipRectTransform>::call)
      .method("offsetCallback", &G::offsetCallback)
      .method("originCallback", &G::originCallback)
      .method("scaleCallback", &G::scaleCallback)
      .method("scrollFactorCallback", &G::scrollFactorCallback)
      .constructor<double, double, int32_t>({V(0.0), V(0.0), V(0)});
}
