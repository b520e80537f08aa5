// DisplayObjectContainer: a display object with ordered children.
#pragma once

#include <vector>

#include "prism/display/DisplayObject.h"

namespace prism {

// Keeps an ordered vector of references to child display objects. Callers change the list through
// the add, remove, swap and index methods and read it by index, by count or through a const view,
// while the overrides take part in bounds, hit testing and stage changes.
class PX_PRISM_API DisplayObjectContainer : public InteractiveObject {
  RT_CLASS(DisplayObjectContainer, InteractiveObject)

 public:
  ~DisplayObjectContainer() override;
  bool mouseChildren = true;

  // Adding a child that has a parent moves it. Adding null, this object or
  // one of its ancestors raises an error.
  rt::Ref<DisplayObject> addChild(rt::Ref<DisplayObject> child);
  rt::Ref<DisplayObject> addChildAt(rt::Ref<DisplayObject> child, int32_t index);
  rt::Ref<DisplayObject> removeChild(rt::Ref<DisplayObject> child);
  rt::Ref<DisplayObject> removeChildAt(int32_t index);
  // The default end is the largest int32_t, so a call without arguments spans the whole list.
  void removeChildren(int32_t beginIndex = 0, int32_t endIndex = 0x7FFFFFFF);
  rt::Ref<DisplayObject> getChildAt(int32_t index) const;
  rt::Ref<DisplayObject> getChildByName(const std::string& name) const;
  int32_t getChildIndex(const DisplayObject* child) const;
  void setChildIndex(rt::Ref<DisplayObject> child, int32_t index);
  void swapChildren(DisplayObject* a, DisplayObject* b);
  void swapChildrenAt(int32_t a, int32_t b);
  bool contains(const DisplayObject* child) const;
  int32_t get_numChildren() const { return int32_t(children_.size()); }
  // This is the live vector, not a copy: adding or removing a child during a loop over it can
  // invalidate the loop's iterators.
  const std::vector<rt::Ref<DisplayObject>>& children() const { return children_; }

  // Gives a caller that holds only a DisplayObject pointer the container without a cast.
  DisplayObjectContainer* asContainer() override { return this; }
  void boundsIn(const Matrix& m, Rectangle& out) const override;
  DisplayObject* hitTarget(double stageX, double stageY, const Matrix& parentToStage, bool& hitAny) override;

 protected:
  void setStage(Stage* s) override;

 private:
  void detach(size_t index);
  std::vector<rt::Ref<DisplayObject>> children_;
};

}  // namespace prism
