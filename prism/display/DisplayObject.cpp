/*
 * Keeps each display object's place, look and hit area, and carries events through the tree.
 * Position, scale and rotation become a matrix in localMatrix, and concatenatedMatrix chains those
 * up the parent pointers; bounds, pointer position, point conversion and hit tests all build on
 * these two. A scroll rect shifts the content so that its corner lands on the local origin, and
 * code that goes through a parent has to include that shift. Values handed to callers are copies,
 * so a changed matrix or rectangle takes effect only when it is set again.
 */
#include "prism/display/DisplayObject.h"

#include <cmath>

#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/Stage.h"
#include "prism/filters/BitmapFilter.h"
#include "runtime/ClassBuilder.h"

namespace prism {

// The colour transform is not registered here; reflected callers reach it through `transform`.
RT_REFLECT(DisplayObject, "prism.display.DisplayObject") {
  c.field("name", &DisplayObject::name)
      .field("x", &DisplayObject::x)
      .field("y", &DisplayObject::y)
      .field("scaleX", &DisplayObject::scaleX)
      .field("scaleY", &DisplayObject::scaleY)
      .field("rotation", &DisplayObject::rotation)
      .field("alpha", &DisplayObject::alpha)
      .field("visible", &DisplayObject::visible)
      .field("blendMode", &DisplayObject::blendMode)
      .field("cacheAsBitmap", &DisplayObject::cacheAsBitmap)
      .readonly("parent", &DisplayObject::get_parent)
      .readonly("stage", &DisplayObject::get_stage)
      .readonly("root", &DisplayObject::get_root)
      .property("width", &DisplayObject::get_width, &DisplayObject::set_width)
      .property("height", &DisplayObject::get_height, &DisplayObject::set_height)
      .readonly("mouseX", &DisplayObject::get_mouseX)
      .readonly("mouseY", &DisplayObject::get_mouseY)
      .property("scrollRect", &DisplayObject::get_scrollRect, &DisplayObject::set_scrollRect)
      .property("filters", &DisplayObject::get_filters, &DisplayObject::set_filters)
      .readonly("transform", &DisplayObject::get_transform)
      .method("getBounds", &DisplayObject::getBounds)
      .method("getRect", &DisplayObject::getRect)
      .method("localToGlobal", &DisplayObject::localToGlobal)
      .method("globalToLocal", &DisplayObject::globalToLocal)
      .method("hitTestPoint", &DisplayObject::hitTestPoint, {rt::Value(false)})
      .method("hitTestObject", &DisplayObject::hitTestObject);
}

RT_REFLECT(InteractiveObject, "prism.display.InteractiveObject") {
  c.field("mouseEnabled", &InteractiveObject::mouseEnabled)
      .field("doubleClickEnabled", &InteractiveObject::doubleClickEnabled)
      .field("tabEnabled", &InteractiveObject::tabEnabled);
}

RT_REFLECT(Transform, "prism.geom.Transform") {
  c.property("matrix", &Transform::get_matrix, &Transform::set_matrix)
      .property("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform)
      .readonly("concatenatedMatrix", &Transform::get_concatenatedMatrix);
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

rt::Ref<DisplayObjectContainer> DisplayObject::get_parent() const { return rt::Ref<DisplayObjectContainer>(parent_); }
rt::Ref<Stage> DisplayObject::get_stage() const { return rt::Ref<Stage>(stage_); }

// Climbs until the parent is the stage or there is none, so a detached tree gives its topmost
// ancestor and the stage gives itself.
rt::Ref<DisplayObject> DisplayObject::get_root() const {
  const DisplayObject* o = this;
  while (o->parent_ && !o->parent_->as<Stage>()) o = o->parent_;
  return rt::Ref<DisplayObject>(const_cast<DisplayObject*>(o));
}

Matrix DisplayObject::localMatrix() const {
  // The sine and cosine are worked out again only when the rotation differs from the cached one.
  // The fields start as 0, 0 and 1, which already fit rotation 0.
  if (rotation != cachedRotation_) {
    cachedRotation_ = rotation;
    double r = rotation * M_PI / 180.0;
    cachedSin_ = std::sin(r);
    cachedCos_ = std::cos(r);
  }
  if (rotation == 0) return Matrix(scaleX, 0, 0, scaleY, x, y);
  // With rotation 90, scaleX 2 and scaleY 1 this gives a = 0, b = 2, c = -1, d = 0, so local (1,
  // 0) lands two units below (x, y).
  return Matrix(cachedCos_ * scaleX, cachedSin_ * scaleX, -cachedSin_ * scaleY, cachedCos_ * scaleY, x, y);
}

void DisplayObject::setLocalMatrix(const Matrix& m) {
  x = m.tx;
  y = m.ty;
  // The lengths of the two mapped axes are the scales. A length has no sign, so a mirrored matrix
  // (negative determinant) is recorded as a negative scaleY. For example a = -1, d = 1 becomes
  // scaleX 1, scaleY -1, rotation 180, from which localMatrix builds the same matrix again.
  scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  if (m.a * m.d - m.b * m.c < 0) scaleY = -scaleY;
  rotation = scaleX != 0 ? std::atan2(m.b, m.a) * 180.0 / M_PI : 0;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = localMatrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) {
    // The parent's scroll offset comes off before the parent's own matrix applies: a child at x 10
    // in a parent at x 100 scrolled by 4 ends up at 106. This object's own scroll rect is not
    // applied here.
    if (p->scrollRect_) m.translate(-p->scrollRect_->x, -p->scrollRect_->y);
    m.concat(&static_cast<const Matrix&>(p->localMatrix()));
  }
  return m;
}

void DisplayObject::boundsIn(const Matrix& m, Rectangle& out) const {
  Rectangle b;
  // With a scroll rect the visible area is its size at the local origin, whatever the content
  // measures. Without one, empty content leaves `out` untouched, so callers can gather several
  // objects into one rectangle.
  if (scrollRect_) b.setTo(0, 0, scrollRect_->width, scrollRect_->height);
  else if (!contentBounds(b)) return;
  double xs[4] = {b.x, b.x + b.width, b.x, b.x + b.width};
  double ys[4] = {b.y, b.y, b.y + b.height, b.y + b.height};
  // A rotated or mirrored box can have any corner outermost, so all four are mapped and the
  // extremes kept.
  double l = 1e300, t = 1e300, r = -1e300, bt = -1e300;
  for (int i = 0; i < 4; ++i) {
    double px = m.mapX(xs[i], ys[i]), py = m.mapY(xs[i], ys[i]);
    l = std::min(l, px); r = std::max(r, px); t = std::min(t, py); bt = std::max(bt, py);
  }
  out.expandTo(l, t, r, bt);
}

rt::Ref<Rectangle> DisplayObject::getBounds(DisplayObject* space) {
  Matrix m = concatenatedMatrix();
  // A null space leaves the bounds in stage (or root) coordinates; otherwise they go on through
  // the inverse of that space's matrix.
  if (space) {
    Matrix inv = space->concatenatedMatrix();
    inv.invert();
    m.concat(&inv);
  }
  auto r = rt::make<Rectangle>();
  boundsIn(m, *r);
  return r;
}

double DisplayObject::get_width() {
  Rectangle r;
  boundsIn(localMatrix(), r);
  return r.width;
}

double DisplayObject::get_height() {
  Rectangle r;
  boundsIn(localMatrix(), r);
  return r.height;
}

double DisplayObject::set_width(double w) {
  Rectangle r;
  // Measured with the identity matrix, so the current scale does not count: content 50 wide set to
  // 100 gives scaleX 2. Zero width leaves the scale as it is, which avoids dividing by zero.
  boundsIn(Matrix(), r);
  if (r.width != 0) scaleX = w / r.width;
  return w;
}

double DisplayObject::set_height(double h) {
  Rectangle r;
  boundsIn(Matrix(), r);
  if (r.height != 0) scaleY = h / r.height;
  return h;
}

// The pointer through the inverse of the concatenated matrix, as
// globalToLocal maps it, without a point object (read every frame).
double DisplayObject::get_mouseX() {
  // These locals hide the object's own x and y fields. Off stage the pointer counts as (0, 0).
  const double x = stage_ ? stage_->get_mouseXStage() : 0, y = stage_ ? stage_->get_mouseYStage() : 0;
  Matrix m = concatenatedMatrix();
  m.invert();
  return m.mapX(x, y);
}

double DisplayObject::get_mouseY() {
  const double x = stage_ ? stage_->get_mouseXStage() : 0, y = stage_ ? stage_->get_mouseYStage() : 0;
  Matrix m = concatenatedMatrix();
  m.invert();
  return m.mapY(x, y);
}

rt::Ref<ColorTransform> DisplayObject::set_colorTransform(rt::Ref<ColorTransform> ct) {
  // Stored by value, so later changes to `ct` have no effect here; null puts back the default
  // transform.
  colorTransform_ = ct ? ColorTransform(*ct) : ColorTransform();
  return ct;
}

rt::Ref<Rectangle> DisplayObject::get_scrollRect() const {
  return scrollRect_ ? scrollRect_->clone() : rt::Ref<Rectangle>();
}

rt::Ref<Rectangle> DisplayObject::set_scrollRect(rt::Ref<Rectangle> r) {
  if (r) scrollRect_.emplace(r->x, r->y, r->width, r->height);
  else scrollRect_.reset();
  return r;
}

rt::Ref<rt::Array> DisplayObject::get_filters() const {
  auto a = rt::make<rt::Array>();
  for (auto& f : filters_) a->push(rt::Value(f));
  return a;
}

rt::Ref<rt::Array> DisplayObject::set_filters(rt::Ref<rt::Array> list) {
  filters_.clear();
  if (list)
    for (auto& v : list->items)
      if (auto* f = v.objectAs<BitmapFilter>()) filters_.push_back(rt::Ref<BitmapFilter>(f));
  return list;
}

void DisplayObject::setFilters(std::vector<rt::Ref<BitmapFilter>> f) { filters_ = std::move(f); }

// Each call makes a new Transform, which holds a handle to this object and so keeps it alive.
rt::Ref<Transform> DisplayObject::get_transform() { return rt::make<Transform>(rt::Ref<DisplayObject>(this)); }

rt::Ref<Point> DisplayObject::localToGlobal(const Point* p) const {
  Matrix m = concatenatedMatrix();
  // A null point stands for the origin.
  double px = p ? p->x : 0, py = p ? p->y : 0;
  return rt::make<Point>(m.mapX(px, py), m.mapY(px, py));
}

rt::Ref<Point> DisplayObject::globalToLocal(const Point* p) const {
  Matrix m = concatenatedMatrix();
  m.invert();
  double px = p ? p->x : 0, py = p ? p->y : 0;
  return rt::make<Point>(m.mapX(px, py), m.mapY(px, py));
}

bool DisplayObject::hitTestPoint(double px, double py, bool shapeFlag) {
  if (!shapeFlag) {
    Rectangle r;
    boundsIn(concatenatedMatrix(), r);
    return r.contains(px, py);
  }
  bool any = false;
  Matrix parentToStage;
  if (parent_) parentToStage = parent_->concatenatedMatrix();
  // contentPoint expects a matrix that already includes the parent's scroll offset, as a container
  // passes to its children; here it has to be put in front by hand.
  if (parent_ && parent_->scrollRect_) parentToStage = [&] {
    Matrix t(1, 0, 0, 1, -parent_->scrollRect_->x, -parent_->scrollRect_->y);
    t.concat(&parentToStage);
    return t;
  }();
  // Only `any` matters: a shape that is hit but cannot be a mouse target still counts. An object
  // with `visible` off never hits on this path.
  hitTarget(px, py, parentToStage, any);
  return any;
}

bool DisplayObject::hitTestObject(DisplayObject* other) {
  if (!other) return false;
  // Compares the bounding boxes in stage coordinates, not the shapes.
  auto a = getBounds(nullptr), b = other->getBounds(nullptr);
  return a->intersects(b.get());
}

bool DisplayObject::contentPoint(double sx, double sy, const Matrix& parentToStage, Matrix& m, double& lx,
                                 double& ly) const {
  m = localMatrix();
  m.concat(&parentToStage);
  Matrix inv = m;
  inv.invert();
  lx = inv.mapX(sx, sy);
  ly = inv.mapY(sx, sy);
  if (!scrollRect_) return true;
  // At this step the point is still relative to the scroll rect's corner, so the test runs from 0
  // up to, but not including, the size. With a rect at x 20 and width 100, lx 5 passes and becomes
  // content x 25, while lx 100 is clipped.
  if (lx < 0 || ly < 0 || lx >= scrollRect_->width || ly >= scrollRect_->height) return false;
  Matrix t(1, 0, 0, 1, -scrollRect_->x, -scrollRect_->y);
  t.concat(&m);
  m = t;
  lx += scrollRect_->x;
  ly += scrollRect_->y;
  return true;
}

// Two results: `hitAny` says that something was struck, the return value who may receive the
// event. A hit with a null return lets the container take the event itself.
DisplayObject* DisplayObject::hitTarget(double sx, double sy, const Matrix& parentToStage, bool& hitAny) {
  if (!visible) return nullptr;
  Matrix m;
  double lx, ly;
  if (!contentPoint(sx, sy, parentToStage, m, lx, ly)) return nullptr;
  if (!hitTestLocal(lx, ly, true)) return nullptr;
  hitAny = true;
  // The cast relies on isInteractive returning true only in classes derived from
  // InteractiveObject.
  if (isInteractive() && static_cast<InteractiveObject*>(this)->mouseEnabled) return this;
  return nullptr;
}

void DisplayObject::setStage(Stage* s) {
  if (s == stage_) return;
  rt::Borrow keep(*this);
  // Listeners hear of the removal while stage_ still points to the old stage, and of the addition
  // once the new one is set. The base dispatch is called directly, so ancestors get neither event.
  if (stage_) {
    Event e(Event::REMOVED_FROM_STAGE);
    EventDispatcher::dispatchEvent(e);
  }
  stage_ = s;
  if (stage_) {
    Event e(Event::ADDED_TO_STAGE);
    EventDispatcher::dispatchEvent(e);
  }
}

bool DisplayObject::dispatchEvent(Event& e) {
  e.target = this;
  if (!parent_) {
    deliver(e, false);
    return !e.isDefaultPrevented();
  }
  rt::Borrow keepEvent(e);
  // The path is fixed, and held by handles, before any listener runs, so listeners that move or
  // remove objects neither change the route nor free an object on it.
  std::vector<rt::Ref<DisplayObject>> chain;  // ancestors, nearest first
  for (DisplayObject* p = parent_; p; p = p->parent_) chain.emplace_back(p);
  rt::Ref<DisplayObject> self(this);
  // Runs backwards, from the farthest ancestor to the nearest, for the capture phase.
  for (size_t i = chain.size(); i-- > 0 && !e.propagationStopped();) chain[i]->deliver(e, true);
  if (!e.propagationStopped()) deliver(e, false);
  if (e.bubbles)
    for (size_t i = 0; i < chain.size() && !e.propagationStopped(); ++i) chain[i]->deliver(e, false);
  return !e.isDefaultPrevented();
}

rt::Ref<Matrix> Transform::get_matrix() const {
  if (!owner_) return rt::make<Matrix>();
  Matrix m = owner_->localMatrix();
  return m.clone();
}

rt::Ref<Matrix> Transform::set_matrix(rt::Ref<Matrix> m) {
  // Null is ignored here, whereas a null colour transform is passed on and resets the owner's.
  if (owner_ && m) owner_->setLocalMatrix(*m);
  return m;
}

rt::Ref<ColorTransform> Transform::get_colorTransform() const {
  return owner_ ? owner_->get_colorTransform() : rt::make<ColorTransform>();
}

rt::Ref<ColorTransform> Transform::set_colorTransform(rt::Ref<ColorTransform> ct) {
  if (owner_) owner_->set_colorTransform(ct);
  return ct;
}

rt::Ref<Matrix> Transform::get_concatenatedMatrix() const {
  if (!owner_) return rt::make<Matrix>();
  return owner_->concatenatedMatrix().clone();
}

}  // namespace prism
