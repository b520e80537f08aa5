// DisplayObject: a node of the display list.
//
// Display objects are always heap-owned (rt::make); a container holds its
// children by handle and a child knows its parent and stage by plain pointer.
// Events dispatched on a display object run the capture phase from the stage
// down, the target, then bubble back up when the event bubbles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prism/display/BlendMode.h"
#include "prism/events/EventDispatcher.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Array.h"

namespace prism {

class DisplayObjectContainer;
class Stage;
class BitmapFilter;
class Transform;
class OpenGLRenderer;
struct RenderState;

class PX_PRISM_API DisplayObject : public EventDispatcher {
  RT_CLASS(DisplayObject, EventDispatcher)

 public:
  DisplayObject();
  ~DisplayObject() override;

  std::string name;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;  // degrees
  double alpha = 1;
  bool visible = true;
  BlendMode blendMode = BlendMode::NORMAL;
  bool cacheAsBitmap = false;

  DisplayObjectContainer* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  rt::Ref<DisplayObjectContainer> get_parent() const;
  rt::Ref<Stage> get_stage() const;
  rt::Ref<DisplayObject> get_root() const;

  // Size of the bounds in the parent's space; setting scales the object.
  double get_width();
  double set_width(double w);
  double get_height();
  double set_height(double h);
  double get_mouseX();
  double get_mouseY();

  rt::Ref<ColorTransform> get_colorTransform() const { return colorTransform_.clone(); }
  rt::Ref<ColorTransform> set_colorTransform(rt::Ref<ColorTransform> ct);
  const ColorTransform& colorTransformRef() const { return colorTransform_; }
  rt::Ref<Rectangle> get_scrollRect() const;
  rt::Ref<Rectangle> set_scrollRect(rt::Ref<Rectangle> r);
  const std::optional<Rectangle>& scrollRectRef() const { return scrollRect_; }
  // A copy of the filter list; setting takes a list of BitmapFilter objects.
  rt::Ref<rt::Array> get_filters() const;
  rt::Ref<rt::Array> set_filters(rt::Ref<rt::Array> list);
  const std::vector<rt::Ref<BitmapFilter>>& filterList() const { return filters_; }
  void setFilters(std::vector<rt::Ref<BitmapFilter>> f);
  rt::Ref<Transform> get_transform();

  // The transform to the parent's space from x, y, scale and rotation.
  Matrix localMatrix() const;
  void setLocalMatrix(const Matrix& m);
  // The transform to the stage (or the root when not on stage).
  Matrix concatenatedMatrix() const;
  rt::Ref<Rectangle> getBounds(DisplayObject* targetCoordinateSpace);
  rt::Ref<Rectangle> getRect(DisplayObject* targetCoordinateSpace) { return getBounds(targetCoordinateSpace); }
  rt::Ref<Point> localToGlobal(const Point* p) const;
  rt::Ref<Point> globalToLocal(const Point* p) const;
  bool hitTestPoint(double x, double y, bool shapeFlag = false);
  bool hitTestObject(DisplayObject* other);

  bool dispatchEvent(Event& e) override;

  // Subclass hooks: own content bounds in local space (false when empty),
  // own hit test in local space, and own drawing.
  virtual bool contentBounds(Rectangle& out) const { return false; }
  virtual bool hitTestLocal(double lx, double ly, bool shapeFlag) const { return false; }
  virtual void renderContent(OpenGLRenderer& r, const RenderState& s) {}
  // Bounds of this object and its descendants in the space given by m.
  virtual void boundsIn(const Matrix& m, Rectangle& out) const;
  // The deepest interactive object under a stage point (null when none).
  virtual DisplayObject* hitTarget(double stageX, double stageY, const Matrix& parentToStage, bool& hitAny);
  virtual bool isInteractive() const { return false; }
  virtual DisplayObjectContainer* asContainer() { return nullptr; }

 protected:
  friend class DisplayObjectContainer;
  virtual void setStage(Stage* s);
  // A stage point in this object's content space (scroll rect applied), and
  // the content-to-stage matrix; false when the scroll rect clips the point away.
  bool contentPoint(double sx, double sy, const Matrix& parentToStage, Matrix& contentToStage, double& lx,
                    double& ly) const;

  DisplayObjectContainer* parent_ = nullptr;
  Stage* stage_ = nullptr;
  ColorTransform colorTransform_;
  std::optional<Rectangle> scrollRect_;
  std::vector<rt::Ref<BitmapFilter>> filters_;
  mutable double cachedRotation_ = 0, cachedSin_ = 0, cachedCos_ = 1;
};

// Transform: the matrix and colour transform of one display object, as copies.
class PX_PRISM_API Transform : public rt::Object {
  RT_CLASS(Transform, rt::Object)

 public:
  explicit Transform(rt::Ref<DisplayObject> owner = nullptr) : owner_(std::move(owner)) {}
  rt::Ref<Matrix> get_matrix() const;
  rt::Ref<Matrix> set_matrix(rt::Ref<Matrix> m);
  rt::Ref<ColorTransform> get_colorTransform() const;
  rt::Ref<ColorTransform> set_colorTransform(rt::Ref<ColorTransform> ct);
  rt::Ref<Matrix> get_concatenatedMatrix() const;

 private:
  rt::Ref<DisplayObject> owner_;
};

// InteractiveObject: a display object that can be the target of pointer and key events.
class PX_PRISM_API InteractiveObject : public DisplayObject {
  RT_CLASS(InteractiveObject, DisplayObject)

 public:
  bool mouseEnabled = true;
  bool doubleClickEnabled = false;
  bool tabEnabled = false;
  bool isInteractive() const override { return true; }
};

}  // namespace prism
