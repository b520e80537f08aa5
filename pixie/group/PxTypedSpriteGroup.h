// PxTypedSpriteGroup: a sprite that holds a group of sprites and acts as one.
//
// It sits in a state or another group like any sprite; its update and draw
// are its members'. Members keep world positions: the group's x and y are
// their reference point, added when a sprite joins and taken off when it
// leaves. Changing one of the group's sprite properties passes the change on
// to every member through a small member transform: differences for x, y and
// angle, a ratio for alpha (unless `directAlpha`), the value itself for
// everything else. A member that is itself a sprite group passes it on again.
//
// The group draws nothing of its own: it has no graphic, frames or animation
// controller, and its width and height are measured from the members on every
// read. Loading or making a graphic on it does nothing.
//
// C++ note: the member list is the inner group's vector of basic objects;
// `_sprites` points at it. Members are expected to be sprites; an entry that
// is not one is skipped by every loop here, like an empty slot.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxTypedSpriteGroup : public PxSprite {
  RT_CLASS(PxTypedSpriteGroup, PxSprite)

 public:
  using Sprite = rt::Ref<PxSprite>;
  using FloatTransform = void (PxTypedSpriteGroup::*)(PxSprite*, double);

  explicit PxTypedSpriteGroup(double X = 0, double Y = 0, int32_t MaxSize = 0);
  ~PxTypedSpriteGroup() override;

  rt::Ref<PxTypedGroup> group;
  bool directAlpha = false;
  bool _skipTransformChildren = false;
  // The inner group's member list itself; null after destroy.
  std::vector<rt::Ref<PxBasic>>* _sprites = nullptr;

  // Properties of the inner group.
  const std::vector<rt::Ref<PxBasic>>& get_members() const;
  int32_t get_length() const { return group ? group->length : 0; }
  int32_t get_maxSize() const { return group ? group->maxSize : 0; }
  int32_t set_maxSize(int32_t value) { return group ? group->set_maxSize(value) : value; }

  // Membership.
  virtual Sprite add(Sprite sprite);
  virtual Sprite remove(Sprite sprite, bool splice = false);
  Sprite insert(int32_t position, Sprite sprite);
  void preAdd(PxSprite* sprite);
  // What `remove` does to a sprite besides taking it out of the list: the
  // undoing of preAdd's placing.
  void unplace(PxSprite* sprite);
  Sprite replace(Sprite oldSprite, Sprite newSprite);
  Sprite recycle(const rt::Value& objectClass = rt::Value(), const PxTypedGroup::Factory& factory = nullptr,
                 bool force = false, bool revive = true);
  void clear();
  void sort(const PxTypedGroup::Compare& comparison, int32_t order = -1);

  // Queries and iteration, answered by the inner group.
  void forEach(const PxTypedGroup::Action& f, bool recurse = false);
  void forEachAlive(const PxTypedGroup::Action& f, bool recurse = false);
  void forEachDead(const PxTypedGroup::Action& f, bool recurse = false);
  void forEachExists(const PxTypedGroup::Action& f, bool recurse = false);
  void forEachOfType(const rt::Value& objectClass, const PxTypedGroup::Action& f, bool recurse = false);
  rt::Ref<PxBasic> getFirstAlive() const;
  rt::Ref<PxBasic> getFirstDead() const;
  rt::Ref<PxBasic> getFirstExisting() const;
  int32_t getFirstNull() const;
  rt::Ref<PxBasic> getFirstAvailable(const rt::Value& objectClass = rt::Value(), bool force = false) const;
  rt::Ref<PxBasic> getRandom(int32_t startIndex = 0, int32_t endIndex = 0) const;
  int32_t countLiving() const;
  int32_t countDead() const;
  rt::Ref<PxTypedGroupIterator> iterator(const PxTypedGroup::Predicate& filter = nullptr);

  // Life cycle, update and draw.
  void initVars() override;
  void update(double elapsed) override;
  void draw() override;
  void kill() override;
  void revive() override;
  void reset(double X, double Y) override;
  void destroy() override;
  rt::Ref<PxSprite> clone() override;

  // Bounds, measured from the members on every call.
  double findMinX();
  double findMaxX();
  double findMinY();
  double findMaxY();
  double findMinXHelper();
  double findMaxXHelper();
  double findMinYHelper();
  double findMaxYHelper();
  double get_width() override;
  double get_height() override;

  // Overlap tests and colour replacement, asked of the members.
  bool isOnScreen(PxCamera* camera = nullptr) override;
  bool overlapsPoint(PxBasePoint* point, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
  bool pixelsOverlapPoint(PxBasePoint* point, int32_t Mask = 0xFF, PxCamera* camera = nullptr) override;
  rt::Ref<rt::Array> replaceColor(int32_t Color, int32_t NewColor, bool FetchPositions = false) override;

  // Passing changes on to the members.
  template <class F, class V>
  void transformChildren(F&& transform, const V& value);
  void multiTransformChildren(std::span<const FloatTransform> transforms, std::span<const double> values);
  void setPosition(double X = 0, double Y = 0) override;

  // Member transforms: each writes one property of the member through its setter.
  void xTransform(PxSprite* sprite, double dx);
  void yTransform(PxSprite* sprite, double dy);
  void angleTransform(PxSprite* sprite, double dAngle);
  void alphaTransform(PxSprite* sprite, double factor);
  void directAlphaTransform(PxSprite* sprite, double value);
  void facingTransform(PxSprite* sprite, int32_t value);
  void flipXTransform(PxSprite* sprite, bool value);
  void flipYTransform(PxSprite* sprite, bool value);
  void movesTransform(PxSprite* sprite, bool value);
  void pixelPerfectTransform(PxSprite* sprite, bool value);
  void gColorTransform(PxSprite* sprite, int32_t value);
  void blendTransform(PxSprite* sprite, std::optional<prism::BlendMode> value);
  void immovableTransform(PxSprite* sprite, bool value);
  void visibleTransform(PxSprite* sprite, bool value);
  void activeTransform(PxSprite* sprite, bool value);
  void solidTransform(PxSprite* sprite, bool value);
  void aliveTransform(PxSprite* sprite, bool value);
  void existsTransform(PxSprite* sprite, bool value);
  void cameraTransform(PxSprite* sprite, rt::Ref<PxCamera> camera);
  void camerasTransform(PxSprite* sprite, rt::Ref<rt::Array> cameras);
  void offsetTransform(PxSprite* sprite, PxPoint offset);
  void originTransform(PxSprite* sprite, PxPoint origin);
  void scaleTransform(PxSprite* sprite, PxPoint scale);
  void scrollFactorTransform(PxSprite* sprite, PxPoint scrollFactor);
  void clipRectTransform(PxSprite* sprite, rt::Ref<PxRect> clipRect);

  // The callbacks of the group's four points.
  void offsetCallback(PxBasePoint* offset);
  void originCallback(PxBasePoint* origin);
  void scaleCallback(PxBasePoint* scale);
  void scrollFactorCallback(PxBasePoint* scrollFactor);

  // Setters that reach the members.
  bool set_visible(bool value) override;
  bool set_active(bool value) override;
  bool set_exists(bool value) override;
  bool set_alive(bool value) override;
  rt::Ref<PxCamera> set_camera(rt::Ref<PxCamera> value) override;
  rt::Ref<rt::Array> set_cameras(rt::Ref<rt::Array> value) override;
  double set_x(double value) override;
  double set_y(double value) override;
  double set_angle(double value) override;
  double set_alpha(double value) override;
  int32_t set_facing(int32_t value) override;
  bool set_flipX(bool value) override;
  bool set_flipY(bool value) override;
  bool set_moves(bool value) override;
  bool set_immovable(bool value) override;
  bool set_solid(bool value) override;
  bool set_pixelPerfectRender(bool value) override;
  int32_t set_color(int32_t value) override;
  std::optional<prism::BlendMode> set_blend(std::optional<prism::BlendMode> value) override;
  rt::Ref<PxRect> set_clipRect(rt::Ref<PxRect> rect) override;

  // Sprite operations that a sprite group does not do.
  PxSprite* loadGraphicFromSprite(PxSprite* Sprite) override;
  PxSprite* loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                        int32_t frameHeight = 0, bool unique = false,
                        std::optional<std::string> key = std::nullopt) override;
  PxSprite* loadRotatedGraphic(const rt::Value& Graphic, int32_t Rotations = 16, int32_t Frame = -1,
                               bool AntiAliasing = false, bool AutoBuffer = false,
                               std::optional<std::string> Key = std::nullopt) override;
  PxSprite* makeGraphic(int32_t width, int32_t height, int32_t color = int32_t(0xFFFFFFFF), bool unique = false,
                        std::optional<std::string> key = std::nullopt) override;
  rt::Ref<prism::BitmapData> get_pixels() override;
  rt::Ref<prism::BitmapData> set_pixels(rt::Ref<prism::BitmapData> Pixels) override;
  rt::Ref<PxFrame> set_frame(rt::Ref<PxFrame> Value) override;
  rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> Frames) override;
  double set_width(double value) override;
  double set_height(double value) override;
  void stamp(PxSprite* Brush, int32_t X = 0, int32_t Y = 0) override;
  void calcFrame(bool RunOnCpp = false) override;
  void resetHelpers() override;
  void updateColorTransform() override;

  std::string toString() const override;

 private:
  // Sets `_skipTransformChildren` for a scope and puts the old value back.
  struct SkipChildren {
    explicit SkipChildren(PxTypedSpriteGroup* g) : group(g), was(g->_skipTransformChildren) {
      g->_skipTransformChildren = true;
    }
    ~SkipChildren() { group->_skipTransformChildren = was; }
    PxTypedSpriteGroup* group;
    bool was;
  };
  // Calls f(sprite) for each non-null sprite of the list, in order, holding
  // each while f runs (a member may drop itself from the group).
  template <class F>
  void eachSprite(F&& f);
  // apply(sprite, i) for i below `count`, on each existing non-null sprite;
  // nothing when there are fewer values than transforms.
  template <class Apply>
  void multiTransformEach(size_t count, size_t valueCount, Apply&& apply);
  double bound(bool horizontal, bool maximum);
  void releaseBaseWorkingObjects();
};

template <class F>
void PxTypedSpriteGroup::eachSprite(F&& f) {
  if (!group) return;
  // The inner group is held too: a member may destroy the sprite group.
  rt::Ref<PxTypedGroup> hold = group;
  std::vector<rt::Ref<PxBasic>>& list = hold->members;
  for (size_t i = 0; i < list.size(); ++i) {
    PxBasic* b = list[i].get();
    if (!b) continue;
    PxSprite* s = b->as<PxSprite>();
    if (!s) continue;
    rt::Ref<PxBasic> keep(b);
    f(s);
  }
}

template <class F, class V>
void PxTypedSpriteGroup::transformChildren(F&& transform, const V& value) {
  if (_skipTransformChildren || !group) return;
  eachSprite([&](PxSprite* s) {
    if constexpr (std::is_member_function_pointer_v<std::decay_t<F>>) (this->*transform)(s, value);
    else transform(s, value);
  });
}

template <class Apply>
void PxTypedSpriteGroup::multiTransformEach(size_t count, size_t valueCount, Apply&& apply) {
  if (_skipTransformChildren || !group || count > valueCount) return;
  eachSprite([&](PxSprite* s) {
    if (!s->exists) return;
    for (size_t i = 0; i < count; ++i) apply(s, i);
  });
}

}  // namespace pixie
