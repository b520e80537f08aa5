/*
 * Steers an attached object along a list of points by rewriting its velocity once per update.
 * start() stores the nodes and settings, and restart() then picks the first index and the step
 * direction from the mode. After that, update() measures from the followed position to the current
 * node, calls advancePath() when the node is within reach and calculateVelocity() for the new
 * heading. The followed position lives in the static _point, so computeFollowedPosition() has to
 * run before it is read. The end of a run goes through onEnd(), which gives the object back its
 * own immovable flag. The reflection blocks at the bottom offer the same calls by name.
 */
#include "pixie/path/PxPath.h"

#include <cmath>

#include "pixie/PxObject.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Null until computeFollowedPosition() first runs. The next path to update overwrites it, so its
// value can't be carried from one frame to another.
PxPoint PxPath::_point;

PxPath::PxPath(rt::Ref<rt::Array> nodes) : _nodes(nodes ? nodes->copy() : rt::make<rt::Array>()) {}

// Swaps the list and nothing else: nodeIndex, active and finished keep their values, so a path
// under way heads for whatever the same index holds in the new list.
const rt::Ref<rt::Array>& PxPath::set_nodes(rt::Ref<rt::Array> nodes) {
  if (nodes) _nodes = std::move(nodes);
  return _nodes;
}

PxPoint PxPath::nodeAt(size_t index) const {
  if (index >= _nodes->size()) return nullptr;
  return PxPoint(dynamic_cast<PxBasePoint*>(_nodes->items[index].asObject()));
}

bool PxPath::set_immovable(bool value) {
  // Waiting for the first update or already finished, the object is left
  // alone: the first update applies the flag, the end restores the saved one.
  if (!_firstUpdate && !finished && value != immovable_ && object) {
    // The object's own flag is saved before it is overwritten, and turning the path's flag off
    // puts that saved value back instead of plain false, so an object that was immovable
    // beforehand stays so.
    if (value) {
      _wasObjectImmovable = object->immovable;
      object->set_immovable(true);
    } else if (_wasObjectImmovable) {
      object->set_immovable(*_wasObjectImmovable);
      _wasObjectImmovable.reset();
    }
  }
  // Stored even when nothing was applied above, because the first update() reads it.
  return immovable_ = value;
}

PxPath& PxPath::start(rt::Ref<rt::Array> nodes, double newSpeed, int32_t mode, bool rotate, bool nodesAsReference) {
  // Both forms take the caller's point objects; a copy is a new list of them.
  if (nodes) _nodes = nodesAsReference ? std::move(nodes) : nodes->copy();
  // Settings go in before restart(), which reads _mode to choose the starting end. With an empty
  // list restart() is skipped, and the index and flags of an earlier run stay as they were.
  setProperties(newSpeed, mode, rotate);
  if (nodeCount() > 0) restart();
  return *this;
}

PxPath& PxPath::start(const std::vector<PxPoint>& nodes, double newSpeed, int32_t mode, bool rotate) {
  auto list = rt::make<rt::Array>();
  for (const PxPoint& p : nodes) list->push(rt::ValueTraits<PxPoint>::to(p));
  // The list was built just above and has no other holder, so it is passed by reference to avoid a
  // second copy.
  return start(list, newSpeed, mode, rotate, true);
}

PxPath& PxPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
  // Direction comes from the mode, so the sign is dropped: -50 runs at 50. A negative speed would
  // make the reach in update() negative and turn the velocity away from the node.
  speed = std::fabs(newSpeed);
  _mode = mode;
  autoRotate = rotate;
  return *this;
}

PxPath& PxPath::restart() {
  finished = false;
  // Makes the next update() save the object's immovable flag and apply the path's own.
  _firstUpdate = true;
  active = nodeCount() > 0;
  if (!active) return *this;
  // The backward modes begin at the last node: with 4 nodes the index starts at 3 and steps by -1.
  // The other modes, YOYO included, begin at 0 and step by 1.
  if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
    nodeIndex = int32_t(nodeCount()) - 1;
    _inc = -1;
  } else {
    nodeIndex = 0;
    _inc = 1;
  }
  return *this;
}

// Restores the centring flag alone; nodes, mode, speed and progress are untouched.
PxPath& PxPath::reset() {
  autoCenter = true;
  return *this;
}

// Clamps the index, snaps the object onto that node and moves on to the following one. With 5
// nodes in FORWARD mode, setNode(9) becomes 4; advancing gives 5, which is past the end, so the
// path finishes with nodeIndex back at 4.
PxPath& PxPath::setNode(int32_t index) {
  if (index < 0)
    index = 0;
  else if (index > int32_t(nodeCount()) - 1)
    index = int32_t(nodeCount()) - 1;
  nodeIndex = index;
  advancePath(true);
  return *this;
}

// Ends the run without calling onComplete, which is left to advancePath().
PxPath& PxPath::cancel() {
  onEnd();
  if (object) object->velocity->set(0, 0);
  return *this;
}

// put() is called on the nodes whoever supplied them, so a caller should not go on using points it
// passed in. A list taken by reference is emptied for its owner too. The list is cleared, not
// dropped, because _nodes must stay non-null.
void PxPath::destroy() {
  for (size_t i = 0; i < nodeCount(); ++i)
    if (PxPoint p = nodeAt(i)) p->put();
  _nodes->items.clear();
  object = nullptr;
  onComplete = nullptr;
}

void PxPath::insertAt(const PxPoint& point, int32_t index) {
  if (index < 0) return;
  const rt::Value node = rt::ValueTraits<PxPoint>::to(point);
  // An index at or past the end appends: with 3 nodes, index 7 puts the point at 3.
  if (size_t(index) >= nodeCount())
    _nodes->push(node);
  else
    _nodes->items.insert(_nodes->items.begin() + index, node);
}

PxPath& PxPath::add(double x, double y) {
  _nodes->push(rt::ValueTraits<PxPoint>::to(PxPoint::get(x, y)));
  return *this;
}

PxPath& PxPath::addAt(double x, double y, int32_t index) {
  // The index is tested before PxPoint::get(), so a refused insert takes no point.
  if (index >= 0) insertAt(PxPoint::get(x, y), index);
  return *this;
}

PxPath& PxPath::addPoint(PxBasePoint* point, bool asReference) {
  if (!point) return *this;
  // By reference, later changes to the caller's point move the node; otherwise the node is a
  // separate point with the same coordinates.
  _nodes->push(rt::ValueTraits<PxPoint>::to(asReference ? PxPoint(point) : PxPoint::get(point->x, point->y)));
  return *this;
}

PxPath& PxPath::addPointAt(PxBasePoint* point, int32_t index, bool asReference) {
  if (!point || index < 0) return *this;
  insertAt(asReference ? PxPoint(point) : PxPoint::get(point->x, point->y), index);
  return *this;
}

// Matches the point object itself, not its coordinates, and takes out the first entry that holds
// it.
PxPoint PxPath::remove(PxBasePoint* point) {
  if (!point) return nullptr;
  for (size_t i = 0; i < nodeCount(); ++i) {
    if (_nodes->items[i].asObject() == point) {
      // Taken before the erase, since the list may hold the last reference to the point.
      PxPoint removed(point);
      _nodes->items.erase(_nodes->items.begin() + ptrdiff_t(i));
      return removed;
    }
  }
  return nullptr;
}

PxPoint PxPath::removeAt(int32_t index) {
  if (nodeCount() == 0) return nullptr;
  const int32_t n = int32_t(nodeCount());
  // Negative indices count from the end and the result is clamped: with 5 nodes, -2 removes index
  // 3, -9 removes index 0 and 7 removes index 4.
  if (index >= n - 1) {
    index = n - 1;
  } else if (index < 0) {
    index = n + index;
    if (index < 0) index = 0;
  }
  PxPoint removed = nodeAt(size_t(index));
  _nodes->items.erase(_nodes->items.begin() + index);
  return removed;
}

PxPoint PxPath::head() const { return nodeAt(0); }
PxPoint PxPath::tail() const { return nodeCount() > 0 ? nodeAt(nodeCount() - 1) : PxPoint(); }

// Needs a non-null object, which its callers check. With autoCenter, an object at x 100 and 16
// wide is followed at x 108.
void PxPath::computeFollowedPosition() {
  // Made at the first use; a script may also have set it to null by name.
  if (!_point) _point = PxPoint(rt::make<PxBasePoint>());
  double px = object->x, py = object->y;
  if (autoCenter) {
    px += object->get_width() * 0.5;
    py += object->get_height() * 0.5;
  }
  _point->x = px;
  _point->y = py;
}

void PxPath::update(double elapsed) {
  // A destroyed object has no motion points to steer.
  if (!object || !object->velocity) return;
  if (_firstUpdate) {
    // Applied here, where an object is known to be attached. Once _firstUpdate is cleared,
    // set_immovable() acts on the object directly.
    if (immovable_) {
      _wasObjectImmovable = object->immovable;
      object->set_immovable(true);
    }
    _firstUpdate = false;
  }
  // A node list edited away from under the index (not supported while
  // following) skips the frame instead of reading past the list.
  if (nodeIndex < 0) return;
  PxPoint node = nodeAt(size_t(nodeIndex));
  if (!node) return;

  computeFollowedPosition();
  const double dx = node->x - _point->x, dy = node->y - _point->y;
  const bool horizontalOnly = axes == PxAxes::X, verticalOnly = axes == PxAxes::Y;
  // The distance covered this frame: speed 100 over 0.016 s gives 1.6. A node closer than that
  // counts as reached, as a full step would overshoot it. The comparisons are strict, so at speed
  // 0 no node is reached. With a single axis followed, the distance on the other one is ignored.
  const double reach = speed * elapsed;
  bool arrived;
  if (horizontalOnly)
    arrived = std::fabs(dx) < reach;
  else if (verticalOnly)
    arrived = std::fabs(dy) < reach;
  else
    arrived = std::sqrt(dx * dx + dy * dy) < reach;
  if (arrived) node = advancePath(true);

  // The completion callback may have let the object go, or destroyed it.
  if (!object || !object->velocity || speed == 0) return;
  if (node) {
    // Measured again because advancePath() may have moved the object, and its callback may have
    // led another path to overwrite the shared _point.
    computeFollowedPosition();
    // calculateVelocity() reads equal coordinates as "not greater" and would return -speed, so an
    // object already on its target is stopped here instead.
    if (std::fabs(_point->x - node->x) <= 1e-7 && std::fabs(_point->y - node->y) <= 1e-7)
      object->velocity->set(0, 0);
    else
      calculateVelocity(node, horizontalOnly, verticalOnly);
  }
  if (autoRotate) {
    // Any spin is cleared so that the heading set from the path is not turned further by the
    // object's own rotation.
    object->angularVelocity = 0;
    object->angularAcceleration = 0;
    object->set_angle(angle + angleOffset);
  }
  // Comes after the steering above, so the velocity ends at zero even if a new one was just
  // written.
  if (finished) cancel();
}

void PxPath::calculateVelocity(PxBasePoint* node, bool horizontalOnly, bool verticalOnly) {
  if (!object || !object->velocity || !node) return;
  // Called by name before any frame of a path, there is no followed position yet.
  if (!_point) computeFollowedPosition();
  PxBasePoint& v = *object->velocity;
  const double px = _point->x, py = _point->y;
  // Axis-aligned headings get the exact speed, with no rounding from cos and sin. When a single
  // axis is followed, the other velocity component is left to whatever else drives it.
  if (horizontalOnly || py == node->y) {
    v.x = node->x > px ? speed : -speed;
    angle = v.x < 0 ? 180 : 0;
    if (!horizontalOnly) v.y = 0;
  } else if (verticalOnly || px == node->x) {
    v.y = node->y > py ? speed : -speed;
    angle = v.y < 0 ? -90 : 90;
    if (!verticalOnly) v.x = 0;
  } else {
    // An offset of (30, 40) at speed 100 becomes a velocity of (60, 80). Offsets below 1e-7 on
    // both axes are not scaled up to full speed.
    v.x = node->x - px;
    v.y = node->y - py;
    if (!(std::fabs(v.x) < 1e-7 && std::fabs(v.y) < 1e-7)) {
      const double a = std::atan2(v.y, v.x);
      v.x = speed * std::cos(a);
      v.y = speed * std::sin(a);
    }
    angle = std::atan2(v.y, v.x) * 180 / M_PI;
  }
}

PxPoint PxPath::advancePath(bool snap) {
  const int32_t n = int32_t(nodeCount());
  if (PxPoint node = snap && object && nodeIndex >= 0 ? nodeAt(size_t(nodeIndex)) : PxPoint()) {
    // The inverse of computeFollowedPosition(): a node at x 108 puts a centred object 16 wide at x
    // 100. Axes that are not followed keep their position.
    if (PxAxes::get_x(axes)) object->set_x(autoCenter ? node->x - object->get_width() * 0.5 : node->x);
    if (PxAxes::get_y(axes)) object->set_y(autoCenter ? node->y - object->get_height() * 0.5 : node->y);
  }
  nodeIndex += _inc;
  bool complete = false;
  // Looping modes wrap or turn without onEnd(), so finished stays false and the run goes on.
  // FORWARD has no case of its own and shares the default branch with any unlisted value.
  switch (_mode) {
    case BACKWARD:
      if (nodeIndex < 0) {
        nodeIndex = 0;
        onEnd();
        complete = true;
      }
      break;
    case LOOP_FORWARD:
      if (nodeIndex >= n) {
        nodeIndex = 0;
        complete = true;
      }
      break;
    case LOOP_BACKWARD:
      if (nodeIndex < 0) {
        nodeIndex = n - 1 < 0 ? 0 : n - 1;
        complete = true;
      }
      break;
    case YOYO:
      if (_inc > 0) {
        if (nodeIndex >= n) {
          // The object already stands on the last node, so the turn aims at the one before it:
          // with 4 nodes the index goes from 4 to 2. The clamps keep lists of one or no nodes at
          // 0.
          nodeIndex = n - 2 < 0 ? 0 : n - 2;
          complete = true;
          _inc = -_inc;
        }
      } else if (nodeIndex < 0) {
        nodeIndex = 1;
        if (nodeIndex > n - 1) nodeIndex = n - 1;
        if (nodeIndex < 0) nodeIndex = 0;
        complete = true;
        _inc = -_inc;
      }
      break;
    default:
      if (nodeIndex >= n) {
        nodeIndex = n - 1;
        onEnd();
        complete = true;
      }
      break;
  }
  if (complete && onComplete) {
    rt::Ref<PxPath> keep(this);  // the callback may drop the last other holder
    // A local reference keeps the function alive if the callback replaces or clears onComplete
    // while it runs.
    rt::Ref<rt::Function> fn = onComplete;
    rt::Value self(keep);
    fn->call(rt::Args(&self, 1));
  }
  // Read after the callback, so if that restarted the path, the target returned belongs to the new
  // run. An empty list in FORWARD mode arrives here with -1.
  if (nodeIndex < 0) return nullptr;
  return nodeAt(size_t(nodeIndex));
}

void PxPath::onEnd() {
  finished = true;
  active = false;
  // Runs at completion and again through cancel(); dropping the saved flag makes the second run
  // leave the object's flag alone.
  if (_wasObjectImmovable && object) object->set_immovable(*_wasObjectImmovable);
  _wasObjectImmovable.reset();
}

}  // namespace pixie

using pixie::PxPath;
using pixie::PxPathDrawData;

// Chaining methods are wrapped to hand back a counted reference to the path. The two list
// properties differ on null: "_nodes" replaces it with an empty list, while "nodes" keeps the
// current one.
RT_REFLECT(PxPath, "pixie.path.PxPath") {
  const rt::Value none, f(false);
  c.staticField("FORWARD", &PxPath::FORWARD)
      .staticField("BACKWARD", &PxPath::BACKWARD)
      .staticField("LOOP_FORWARD", &PxPath::LOOP_FORWARD)
      .staticField("LOOP_BACKWARD", &PxPath::LOOP_BACKWARD)
      .staticField("YOYO", &PxPath::YOYO)
      .staticField("_point", &PxPath::_point)
      .property(
          "_nodes", [](PxPath& p) { return p._nodes; },
          [](PxPath& p, rt::Ref<rt::Array> nodes) { p._nodes = nodes ? nodes : rt::make<rt::Array>(); })
      .property("nodes", &PxPath::get_nodes, &PxPath::set_nodes)
      .field("speed", &PxPath::speed)
      .property("immovable", &PxPath::get_immovable, &PxPath::set_immovable)
      .field("angle", &PxPath::angle)
      .field("autoCenter", &PxPath::autoCenter)
      .field("autoRotate", &PxPath::autoRotate)
      .field("angleOffset", &PxPath::angleOffset)
      .field("active", &PxPath::active)
      .field("onComplete", &PxPath::onComplete)
      .field("nodeIndex", &PxPath::nodeIndex)
      .field("finished", &PxPath::finished)
      .field("axes", &PxPath::axes)
      .field("_mode", &PxPath::_mode)
      .field("_inc", &PxPath::_inc)
      .field("_wasObjectImmovable", &PxPath::_wasObjectImmovable)
      .field("_firstUpdate", &PxPath::_firstUpdate)
      .readonly("object", [](PxPath& p) { return rt::Ref<pixie::PxObject>(p.object); })
      .method("start",
              [](PxPath& p, rt::Ref<rt::Array> nodes, double speed, int32_t mode, bool rotate, bool ref) {
                return rt::Ref<PxPath>(&p.start(std::move(nodes), speed, mode, rotate, ref));
              },
              {none, rt::Value(100.0), rt::Value(0), f, f})
      .method("setProperties",
              [](PxPath& p, double speed, int32_t mode, bool rotate) {
                return rt::Ref<PxPath>(&p.setProperties(speed, mode, rotate));
              },
              {rt::Value(100.0), rt::Value(0), f})
      .method("restart", [](PxPath& p) { return rt::Ref<PxPath>(&p.restart()); })
      .method("reset", [](PxPath& p) { return rt::Ref<PxPath>(&p.reset()); })
      .method("setNode", [](PxPath& p, int32_t i) { return rt::Ref<PxPath>(&p.setNode(i)); })
      .method("cancel", [](PxPath& p) { return rt::Ref<PxPath>(&p.cancel()); })
      .method("destroy", &PxPath::destroy)
      .method("add", [](PxPath& p, double x, double y) { return rt::Ref<PxPath>(&p.add(x, y)); })
      .method("addAt", [](PxPath& p, double x, double y, int32_t i) { return rt::Ref<PxPath>(&p.addAt(x, y, i)); })
      .method("addPoint",
              [](PxPath& p, pixie::PxBasePoint* pt, bool ref) { return rt::Ref<PxPath>(&p.addPoint(pt, ref)); },
              {f})
      .method("addPointAt",
              [](PxPath& p, pixie::PxBasePoint* pt, int32_t i, bool ref) {
                return rt::Ref<PxPath>(&p.addPointAt(pt, i, ref));
              },
              {f})
      .method("remove", &PxPath::remove)
      .method("removeAt", &PxPath::removeAt)
      .method("head", &PxPath::head)
      .method("tail", &PxPath::tail)
      .method("update", &PxPath::update)
      .method("advancePath", &PxPath::advancePath, {rt::Value(true)})
      .method("calculateVelocity", &PxPath::calculateVelocity)
      .method("onEnd", &PxPath::onEnd)
      .constructor<rt::Ref<rt::Array>>({none});
}

// These defaults repeat those of the constructor in the header, so the two sets must be changed
// together.
RT_REFLECT(PxPathDrawData, "pixie.path.PxPathDrawData") {
  c.field("lineColor", &PxPathDrawData::lineColor)
      .field("nodeColor", &PxPathDrawData::nodeColor)
      .field("startColor", &PxPathDrawData::startColor)
      .field("endColor", &PxPathDrawData::endColor)
      .field("lineSize", &PxPathDrawData::lineSize)
      .field("nodeSize", &PxPathDrawData::nodeSize)
      .field("startSize", &PxPathDrawData::startSize)
      .field("endSize", &PxPathDrawData::endSize)
      .constructor<pixie::PxColor, pixie::PxColor, pixie::PxColor, pixie::PxColor, int32_t, int32_t, int32_t,
                   int32_t>({rt::Value(int32_t(0xFFFFFFFF)), rt::Value(int32_t(0xFFFFFFFF)),
                             rt::Value(int32_t(0xFF008000)), rt::Value(int32_t(0xFFFF0000)), rt::Value(1),
                             rt::Value(3), rt::Value(5), rt::Value(5)});
}
