#include "pixie/path/PxPath.h"

#include <cmath>

#include "pixie/PxObject.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxPoint PxPath::_point;

PxPath::PxPath(std::vector<PxPoint> nodes) : _nodes(std::move(nodes)) {}

const std::vector<PxPoint>& PxPath::set_nodes(std::optional<std::vector<PxPoint>> nodes) {
  if (nodes) _nodes = std::move(*nodes);
  return _nodes;
}

bool PxPath::set_immovable(bool value) {
  // Waiting for the first update or already finished, the object is left
  // alone: the first update applies the flag, the end restores the saved one.
  if (!_firstUpdate && !finished && value != immovable_ && object) {
    if (value) {
      _wasObjectImmovable = object->immovable;
      object->set_immovable(true);
    } else if (_wasObjectImmovable) {
      object->set_immovable(*_wasObjectImmovable);
      _wasObjectImmovable.reset();
    }
  }
  return immovable_ = value;
}

PxPath& PxPath::start(std::optional<std::vector<PxPoint>> nodes, double newSpeed, int32_t mode, bool rotate,
                      bool nodesAsReference) {
  // Both forms take the caller's point objects; a copy is a new list of them.
  (void)nodesAsReference;
  if (nodes) _nodes = std::move(*nodes);
  setProperties(newSpeed, mode, rotate);
  if (!_nodes.empty()) restart();
  return *this;
}

PxPath& PxPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
  speed = std::fabs(newSpeed);
  _mode = mode;
  autoRotate = rotate;
  return *this;
}

PxPath& PxPath::restart() {
  finished = false;
  _firstUpdate = true;
  active = !_nodes.empty();
  if (!active) return *this;
  if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
    nodeIndex = int32_t(_nodes.size()) - 1;
    _inc = -1;
  } else {
    nodeIndex = 0;
    _inc = 1;
  }
  return *this;
}

PxPath& PxPath::reset() {
  autoCenter = true;
  return *this;
}

PxPath& PxPath::setNode(int32_t index) {
  if (index < 0)
    index = 0;
  else if (index > int32_t(_nodes.size()) - 1)
    index = int32_t(_nodes.size()) - 1;
  nodeIndex = index;
  advancePath(true);
  return *this;
}

PxPath& PxPath::cancel() {
  onEnd();
  if (object) object->velocity->set(0, 0);
  return *this;
}

void PxPath::destroy() {
  for (auto& p : _nodes)
    if (p) p->put();
  _nodes.clear();
  object = nullptr;
  onComplete = nullptr;
}

void PxPath::insertAt(PxPoint point, int32_t index) {
  if (index < 0) return;
  if (size_t(index) >= _nodes.size())
    _nodes.push_back(std::move(point));
  else
    _nodes.insert(_nodes.begin() + index, std::move(point));
}

PxPath& PxPath::add(double x, double y) {
  _nodes.push_back(PxPoint::get(x, y));
  return *this;
}

PxPath& PxPath::addAt(double x, double y, int32_t index) {
  if (index >= 0) insertAt(PxPoint::get(x, y), index);
  return *this;
}

PxPath& PxPath::addPoint(PxBasePoint* point, bool asReference) {
  if (!point) return *this;
  _nodes.push_back(asReference ? PxPoint(point) : PxPoint::get(point->x, point->y));
  return *this;
}

PxPath& PxPath::addPointAt(PxBasePoint* point, int32_t index, bool asReference) {
  if (!point || index < 0) return *this;
  insertAt(asReference ? PxPoint(point) : PxPoint::get(point->x, point->y), index);
  return *this;
}

PxPoint PxPath::remove(PxBasePoint* point) {
  for (auto it = _nodes.begin(); it != _nodes.end(); ++it) {
    if (it->ptr() == point) {
      PxPoint removed = *it;
      _nodes.erase(it);
      return removed;
    }
  }
  return nullptr;
}

PxPoint PxPath::removeAt(int32_t index) {
  if (_nodes.empty()) return nullptr;
  const int32_t n = int32_t(_nodes.size());
  if (index >= n - 1) {
    index = n - 1;
  } else if (index < 0) {
    index = n + index;
    if (index < 0) index = 0;
  }
  PxPoint removed = _nodes[size_t(index)];
  _nodes.erase(_nodes.begin() + index);
  return removed;
}

PxPoint PxPath::head() const { return _nodes.empty() ? PxPoint() : _nodes.front(); }
PxPoint PxPath::tail() const { return _nodes.empty() ? PxPoint() : _nodes.back(); }

void PxPath::computeFollowedPosition() {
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
  if (!object) return;
  if (_firstUpdate) {
    if (immovable_) {
      _wasObjectImmovable = object->immovable;
      object->set_immovable(true);
    }
    _firstUpdate = false;
  }
  // A node list edited away from under the index (not supported while
  // following) skips the frame instead of reading past the list.
  if (nodeIndex < 0 || size_t(nodeIndex) >= _nodes.size() || !_nodes[size_t(nodeIndex)]) return;

  computeFollowedPosition();
  PxPoint node = _nodes[size_t(nodeIndex)];
  const double dx = node->x - _point->x, dy = node->y - _point->y;
  const bool horizontalOnly = axes == PxAxes::X, verticalOnly = axes == PxAxes::Y;
  const double reach = speed * elapsed;
  bool arrived;
  if (horizontalOnly)
    arrived = std::fabs(dx) < reach;
  else if (verticalOnly)
    arrived = std::fabs(dy) < reach;
  else
    arrived = std::sqrt(dx * dx + dy * dy) < reach;
  if (arrived) node = advancePath(true);

  if (!object || speed == 0) return;
  if (node) {
    computeFollowedPosition();
    if (std::fabs(_point->x - node->x) <= 1e-7 && std::fabs(_point->y - node->y) <= 1e-7)
      object->velocity->set(0, 0);
    else
      calculateVelocity(node, horizontalOnly, verticalOnly);
  }
  if (autoRotate) {
    object->angularVelocity = 0;
    object->angularAcceleration = 0;
    object->set_angle(angle + angleOffset);
  }
  if (finished) cancel();
}

void PxPath::calculateVelocity(PxBasePoint* node, bool horizontalOnly, bool verticalOnly) {
  if (!object || !node) return;
  PxBasePoint& v = *object->velocity;
  const double px = _point->x, py = _point->y;
  if (horizontalOnly || py == node->y) {
    v.x = node->x > px ? speed : -speed;
    angle = v.x < 0 ? 180 : 0;
    if (!horizontalOnly) v.y = 0;
  } else if (verticalOnly || px == node->x) {
    v.y = node->y > py ? speed : -speed;
    angle = v.y < 0 ? -90 : 90;
    if (!verticalOnly) v.x = 0;
  } else {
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
  const int32_t n = int32_t(_nodes.size());
  if (snap && object && nodeIndex >= 0 && nodeIndex < n && _nodes[size_t(nodeIndex)]) {
    const PxBasePoint& node = *_nodes[size_t(nodeIndex)];
    if (PxAxes::get_x(axes)) object->set_x(autoCenter ? node.x - object->get_width() * 0.5 : node.x);
    if (PxAxes::get_y(axes)) object->set_y(autoCenter ? node.y - object->get_height() * 0.5 : node.y);
  }
  nodeIndex += _inc;
  bool complete = false;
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
    rt::Ref<rt::Function> fn = onComplete;
    rt::Value self(keep);
    fn->call(rt::Args(&self, 1));
  }
  if (nodeIndex < 0 || nodeIndex >= int32_t(_nodes.size())) return nullptr;
  return _nodes[size_t(nodeIndex)];
}

void PxPath::onEnd() {
  finished = true;
  active = false;
  if (_wasObjectImmovable && object) object->set_immovable(*_wasObjectImmovable);
  _wasObjectImmovable.reset();
}

}  // namespace pixie

using pixie::PxPath;
using pixie::PxPathDrawData;

RT_REFLECT(PxPath, "pixie.path.PxPath") {
  const rt::Value none, f(false);
  c.staticField("FORWARD", &PxPath::FORWARD)
      .staticField("BACKWARD", &PxPath::BACKWARD)
      .staticField("LOOP_FORWARD", &PxPath::LOOP_FORWARD)
      .staticField("LOOP_BACKWARD", &PxPath::LOOP_BACKWARD)
      .staticField("YOYO", &PxPath::YOYO)
      .staticField("_point", &PxPath::_point)
      .field("_nodes", &PxPath::_nodes)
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
              [](PxPath& p, std::optional<std::vector<pixie::PxPoint>> nodes, double speed, int32_t mode, bool rotate,
                 bool ref) { return rt::Ref<PxPath>(&p.start(std::move(nodes), speed, mode, rotate, ref)); },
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
      .constructor<std::vector<pixie::PxPoint>>({none});
}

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
