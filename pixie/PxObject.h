// PxObject: everything that has a place in the world.
//
// A position and an axis-aligned hitbox, an angle, the motion model (velocity,
// acceleration, drag and speed limits for position and angle), a scroll factor,
// the collision settings the separation code and the quad tree use, and the
// overlap tests against objects, groups, points, the screen and the world.
// Inside this class every change of position, size or angle and every read of
// width or height goes through the virtual accessors, so overrides (sprite
// groups, tile maps) take effect in motion, overlap and separation too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"

namespace pixie {

class PxRect;
class PxPath;
class PxCamera;

// When separation may carry an object along with the one it stands on.
struct PX_PIXIE_API CollisionDragMode {
  static constexpr int32_t NEVER = 0;
  static constexpr int32_t ALWAYS = 1;
  static constexpr int32_t IMMOVABLE = 2;
  static constexpr int32_t HEAVIER = 3;
};

class PX_PIXIE_API PxObject : public PxBasic {
  RT_CLASS(PxObject, PxBasic)

 public:
  PxObject(double x = 0, double y = 0, double width = 0, double height = 0);
  ~PxObject() override;

  // Class-wide settings and direction flags.
  static bool defaultPixelPerfectPosition;
  static double SEPARATE_BIAS;
  static bool defaultMoves;
  static constexpr int32_t LEFT = 0x0001;
  static constexpr int32_t RIGHT = 0x0010;
  static constexpr int32_t UP = 0x0100;
  static constexpr int32_t DOWN = 0x1000;
  static constexpr int32_t NONE = 0;
  static constexpr int32_t CEILING = UP;
  static constexpr int32_t FLOOR = DOWN;
  static constexpr int32_t WALL = LEFT | RIGHT;
  static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;
  // Scratch space of the separation code, shared by all objects.
  static rt::Ref<PxRect> _firstSeparatePxRect;
  static rt::Ref<PxRect> _secondSeparatePxRect;

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // Null: the camera's setting applies.
  std::optional<bool> pixelPerfectRender;
  bool pixelPerfectPosition = false;
  double angle = 0;
  bool moves = true;
  bool immovable = false;
  // The object's own points and scratch rectangle, held inside it so that an
  // update reads them from the lines it reads the position from. The handles
  // below start on them; scripts may point the handles elsewhere.
  PxBasePoint _lastStore, _velocityStore, _accelerationStore, _dragStore, _maxVelocityStore, _scrollFactorStore,
      _pointStore;
  PxRect _rectStore;
  std::array<rt::Object*, 8> objectStores() noexcept {
    return {&_lastStore, &_velocityStore,     &_accelerationStore, &_dragStore,
            &_maxVelocityStore, &_scrollFactorStore, &_pointStore,    &_rectStore};
  }
  PxPoint scrollFactor;
  PxPoint velocity;
  PxPoint acceleration;
  PxPoint drag;
  PxPoint maxVelocity;
  PxPoint last;
  double mass = 1;
  double elasticity = 0;
  double angularVelocity = 0;
  double angularAcceleration = 0;
  double angularDrag = 0;
  double maxAngular = 10000;
  double health = 1;
  int32_t touching = NONE;
  int32_t wasTouching = NONE;
  int32_t allowCollisions = ANY;
  int32_t collisionXDrag = CollisionDragMode::IMMOVABLE;
  int32_t collisionYDrag = CollisionDragMode::NEVER;
  rt::Ref<PxPath> path;
  PxPoint _point;
  rt::Ref<PxRect> _rect;

  PxObject(const PxObject&) = delete;
  PxObject& operator=(const PxObject&) = delete;
  void visitEmbedded(rt::EmbedVisitor& v) override;
  void prefetchSelf(Pass pass) const noexcept override { prefetchObjectLines(pass); }
  // The lines of this part of an object that a pass reads: the update its
  // motion (points, handles, values), the draw its place and scratch.
  void prefetchObjectLines(Pass pass) const noexcept {
    if (pass == Pass::Update) {
      prefetchSpan(this, &_scrollFactorStore);
      prefetchSpan(&scrollFactor, &_point);
    } else {
      prefetchSpan(this, &_lastStore);
      prefetchSpan(&_scrollFactorStore, &velocity);
      prefetchSpan(&_point, &_rect + 1);
    }
  }
  // The object's own `store`, set to `fresh`, for the handle that held
  // `current`; a new copy of `fresh` when something besides that handle still
  // holds the store (a second initVars): that holder keeps what it had.
  template <class T>
  static rt::Ref<T> ownOrNew(T& store, const void* current, const T& fresh) {
    if (store.refCount() - rt::Object::kEmbedBias > (current == &store ? 1 : 0)) return rt::make<T>(fresh);
    store = fresh;
    return rt::Ref<T>(&store);
  }
  static PxPoint ownPoint(PxBasePoint& store, const PxPoint& current, double x, double y) {
    return ownOrNew(store, current.ptr(), PxBasePoint(x, y));
  }

  // Lifecycle.
  virtual void initVars();
  void initMotionVars();
  void destroy() override;
  void update(double elapsed) override;
  void updateMotion(double elapsed);
  void draw() override;
  virtual void reset(double x, double y);
  // A destroyed object has given its points back: it stays gone, since
  // existing again it would be moved and drawn without them.
  bool set_exists(bool value) override;

  // Overlap tests; `objectOrGroup` is a positioned object, a group, a sprite
  // group or a tile map.
  virtual bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCamera* camera = nullptr);
  virtual bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                          PxCamera* camera = nullptr);
  virtual bool overlapsPoint(PxBasePoint* point, bool inScreenSpace = false, PxCamera* camera = nullptr);
  bool overlapsCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
  bool overlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
  bool inWorldBounds();
  virtual bool isOnScreen(PxCamera* camera = nullptr);
  bool isPixelPerfectRender(PxCamera* camera = nullptr);

  // Position and size.
  virtual void setPosition(double x = 0, double y = 0);
  virtual void setSize(double width, double height);
  PxObject* screenCenter(int32_t axes = 0x11);

  // Queries: the result object when given, else a fresh pooled one the caller owns.
  PxPoint getPosition(PxBasePoint* result = nullptr);
  PxPoint getMidpoint(PxBasePoint* result = nullptr);
  rt::Ref<PxRect> getHitbox(PxRect* result = nullptr);
  PxPoint getScreenPosition(PxBasePoint* result = nullptr, PxCamera* camera = nullptr);
  virtual rt::Ref<PxRect> getRotatedBounds(PxRect* result = nullptr);
  // The object's own scratch rectangle: overwritten by the next call.
  rt::Ref<PxRect> getBoundingBox(PxCamera* camera);

  // Accessors.
  virtual double set_x(double value);
  virtual double set_y(double value);
  virtual double set_width(double value);
  virtual double set_height(double value);
  virtual double get_width();
  virtual double get_height();
  virtual bool set_solid(bool value);
  bool get_solid();
  virtual double set_angle(double value);
  virtual bool set_moves(bool value);
  virtual bool set_immovable(bool value);
  virtual bool set_pixelPerfectRender(bool value);
  int32_t set_allowCollisions(int32_t value);
  bool get_collisonXDrag();
  bool set_collisonXDrag(bool value);
  rt::Ref<PxPath> set_path(rt::Ref<PxPath> value);

  // Collision separation and touching flags.
  static bool separate(PxObject* object1, PxObject* object2);
  static bool updateTouchingFlags(PxObject* object1, PxObject* object2);
  static bool allowCollisionDrag(int32_t type, PxObject* object1, PxObject* object2);
  static double computeOverlapX(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
  static bool separateX(PxObject* object1, PxObject* object2);
  static bool updateTouchingFlagsX(PxObject* object1, PxObject* object2);
  static double computeOverlapY(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
  static bool separateY(PxObject* object1, PxObject* object2);
  static bool updateTouchingFlagsY(PxObject* object1, PxObject* object2);

  bool isTouching(int32_t direction) const { return (touching & direction) != NONE; }
  bool justTouched(int32_t direction) const {
    return (touching & direction) != NONE && (wasTouching & direction) == NONE;
  }
  virtual void hurt(double damage);

  std::string toString() const override;
};

}  // namespace pixie
