/*
 * Holds an ordered list of children and keeps it in step with each child's parent and stage
 * pointers. Adding and removing send events midway, and a listener may change the tree, so the
 * code looks up the child or checks its parent again after a dispatch. Stage changes, bounds and
 * hit tests work down through the children, and the last child is the frontmost for hits.
 */
#include "prism/display/DisplayObjectContainer.h"

#include <algorithm>

#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace prism {

RT_REFLECT(DisplayObjectContainer, "prism.display.DisplayObjectContainer") {
  c.field("mouseChildren", &DisplayObjectContainer::mouseChildren)
      .readonly("numChildren", &DisplayObjectContainer::get_numChildren)
      .method("addChild", &DisplayObjectContainer::addChild)
      .method("addChildAt", &DisplayObjectContainer::addChildAt)
      .method("removeChild", &DisplayObjectContainer::removeChild)
      .method("removeChildAt", &DisplayObjectContainer::removeChildAt)
      .method("removeChildren", &DisplayObjectContainer::removeChildren, {rt::Value(0), rt::Value(0x7FFFFFFF)})
      .method("getChildAt", &DisplayObjectContainer::getChildAt)
      .method("getChildByName", &DisplayObjectContainer::getChildByName)
      .method("getChildIndex", [](DisplayObjectContainer& c, DisplayObject* d) { return c.getChildIndex(d); })
      .method("setChildIndex", &DisplayObjectContainer::setChildIndex)
      .method("swapChildren", &DisplayObjectContainer::swapChildren)
      .method("swapChildrenAt", &DisplayObjectContainer::swapChildrenAt)
      .method("contains", [](DisplayObjectContainer& c, DisplayObject* d) { return c.contains(d); });
}

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children can outlive the container through other handles, so their plain parent pointers must
  // be cleared. No events are sent.
  for (auto& ch : children_) ch->parent_ = nullptr;
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChild(rt::Ref<DisplayObject> child) {
  int32_t at = int32_t(children_.size());
  // A child already in this list is moved, not added, so the last valid position is one lower.
  if (child && child->parent_ == this) --at;
  return addChildAt(std::move(child), at);
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChildAt(rt::Ref<DisplayObject> child, int32_t index) {
  if (!child) rt::raise("addChild: the child is null");
  // Walks up from this container; meeting the child on the way would mean a cycle in the tree,
  // which would make the parent walks endless.
  for (DisplayObject* p = this; p; p = p->parent_)
    if (p == child.get()) rt::raise("addChild: an object cannot be added to itself or to its own child");
  if (child->parent_ == this) {
    setChildIndex(child, index);
    return child;
  }
  if (child->parent_) child->parent_->removeChild(child);
  // Clamped after the removal from the old parent, whose listeners may have changed this list.
  // Index 9 with three children becomes 3, the end.
  index = std::clamp<int32_t>(index, 0, int32_t(children_.size()));
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  {
    // The parent is already set, so the event can bubble through the new ancestors.
    Event e(Event::ADDED, true);
    child->dispatchEvent(e);
  }
  // A listener may have taken the child away again; then its stage is no longer this container's
  // concern.
  if (child->parent_ == this) child->setStage(stage_);
  return child;
}

void DisplayObjectContainer::detach(size_t index) {
  // This handle keeps the child alive once the list lets go of it. The child stays listed and
  // parented during REMOVED, so the event still reaches the ancestors.
  rt::Ref<DisplayObject> child = children_[index];
  {
    Event e(Event::REMOVED, true);
    child->dispatchEvent(e);
  }
  // A listener may have moved the child already.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  child->setStage(nullptr);
  // Leaving the stage runs listeners too, so the position is looked up once more before erasing.
  it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChild(rt::Ref<DisplayObject> child) {
  if (!child || child->parent_ != this) return child;
  int32_t i = getChildIndex(child.get());
  if (i >= 0) detach(size_t(i));
  return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
  if (index < 0 || size_t(index) >= children_.size()) return nullptr;
  rt::Ref<DisplayObject> c = children_[size_t(index)];
  detach(size_t(index));
  return c;
}

void DisplayObjectContainer::removeChildren(int32_t begin, int32_t end) {
  if (children_.empty()) return;
  begin = std::max(begin, 0);
  // `end` is inclusive, and the reflected default of 0x7FFFFFFF shrinks to the last index.
  end = std::min<int32_t>(end, int32_t(children_.size()) - 1);
  // Going backwards keeps the lower indices valid: 1 to 3 of five children removes 3, 2, 1 and
  // leaves the first and last. The size is checked each time because listeners may shorten the
  // list.
  for (int32_t i = end; i >= begin; --i)
    if (size_t(i) < children_.size()) detach(size_t(i));
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
  if (index < 0 || size_t(index) >= children_.size()) return nullptr;
  return children_[size_t(index)];
}

// Looks at direct children only and returns the first match.
rt::Ref<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c;
  return nullptr;
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return int32_t(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(rt::Ref<DisplayObject> child, int32_t index) {
  int32_t cur = getChildIndex(child.get());
  if (cur < 0) return;
  // The index is the final position, after the child has been taken out: moving A to 2 in A B C D
  // gives B C A D. No events are sent, and parent and stage stay as they are.
  index = std::clamp<int32_t>(index, 0, int32_t(children_.size()) - 1);
  children_.erase(children_.begin() + cur);
  children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
  // An object that is not a child yields -1, which swapChildrenAt ignores.
  swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int32_t a, int32_t b) {
  int32_t n = int32_t(children_.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(children_[size_t(a)], children_[size_t(b)]);
}

// A container contains itself; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* child) const {
  for (const DisplayObject* p = child; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void DisplayObjectContainer::setStage(Stage* s) {
  DisplayObject::setStage(s);
  auto copy = children_;  // listeners may change the list
  // Children that a listener has moved elsewhere are skipped, as their new parent sets their
  // stage.
  for (auto& c : copy)
    if (c->parent_ == this) c->setStage(s);
}

void DisplayObjectContainer::boundsIn(const Matrix& m, Rectangle& out) const {
  // The scroll rect clips the children, so they cannot widen the bounds.
  if (scrollRect_) {
    DisplayObject::boundsIn(m, out);
    return;
  }
  Rectangle own;
  if (contentBounds(own)) DisplayObject::boundsIn(m, out);
  for (auto& c : children_) {
    // The child's own matrix applies first, then `m`. Invisible children count as well.
    Matrix cm = c->localMatrix();
    cm.concat(&m);
    c->boundsIn(cm, out);
  }
}

DisplayObject* DisplayObjectContainer::hitTarget(double sx, double sy, const Matrix& parentToStage, bool& hitAny) {
  if (!visible) return nullptr;
  Matrix m;
  double lx, ly;
  if (!contentPoint(sx, sy, parentToStage, m, lx, ly)) return nullptr;
  // The stage never returns itself as the target.
  bool selfTarget = mouseEnabled && !as<Stage>();
  for (size_t i = children_.size(); i-- > 0;) {
    bool hit = false;
    DisplayObject* r = children_[i]->hitTarget(sx, sy, m, hit);
    if (!hit) continue;
    hitAny = true;
    // A struck child with no target of its own, such as a plain shape, or any child while
    // mouseChildren is off, hands the event to this container. The search ends at the first hit
    // either way, so siblings behind it get nothing.
    if (r && mouseChildren) return r;
    return selfTarget ? this : nullptr;
  }
  // The container's own content is tried only after every child has missed.
  if (hitTestLocal(lx, ly, true)) {
    hitAny = true;
    return selfTarget ? this : nullptr;
  }
  return nullptr;
}

}  // namespace prism
