// PxPath: moves one positioned object along a list of points at a constant
// speed. It never moves the object itself: once a frame it steers the
// object's velocity towards the node it is heading for, snaps the object onto
// a node reached within the frame, and picks the next node by its mode; the
// object's own motion step then applies the velocity.
//
// The object owns its path (its `path` field holds it); the path only points
// back at the object, so the pair never keeps itself alive. The object's
// destructor and its `path` setter clear that back pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pixie/math/PxPoint.h"
#include "pixie/util/PxColor.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace pixie {

class PxObject;

class PX_PIXIE_API PxPath : public rt::Object {
  RT_CLASS(PxPath, rt::Object)

 public:
  // Modes: plain values compared whole, never combined as bits.
  static constexpr int32_t FORWARD = 0x000000;
  static constexpr int32_t BACKWARD = 0x000001;
  static constexpr int32_t LOOP_FORWARD = 0x000010;
  static constexpr int32_t LOOP_BACKWARD = 0x000100;
  static constexpr int32_t YOYO = 0x001000;

  // The followed position of the object in the current step, shared by every path.
  static PxPoint _point;

  // The path keeps a new list of the given nodes (the same point objects).
  explicit PxPath(rt::Ref<rt::Array> nodes = nullptr);

  // The nodes, in order: points, as a script's list holds them (never null).
  rt::Ref<rt::Array> _nodes;
  double speed = 0;
  double angle = 0;
  bool autoCenter = true;
  bool autoRotate = false;
  double angleOffset = 0;
  bool active = false;
  // Called with the path at the end, and at every wrap or turn of the looping modes.
  rt::Ref<rt::Function> onComplete;
  int32_t nodeIndex = 0;
  bool finished = false;
  int32_t axes = 0x11;
  int32_t _mode = FORWARD;
  int32_t _inc = 1;
  std::optional<bool> _wasObjectImmovable;
  bool _firstUpdate = false;
  // The followed object; set and cleared only by the object (its `path`
  // setter and its destructor).
  PxObject* object = nullptr;

  bool get_immovable() const noexcept { return immovable_; }
  bool set_immovable(bool value);
  const rt::Ref<rt::Array>& get_nodes() const noexcept { return _nodes; }
  // The list given becomes the node list itself; null keeps the list.
  const rt::Ref<rt::Array>& set_nodes(rt::Ref<rt::Array> nodes);
  // The point at an index of the list; null past its end or where the list
  // holds no point.
  PxPoint nodeAt(size_t index) const;
  size_t nodeCount() const noexcept { return _nodes->size(); }

  // Set-up; each gives the path back for chaining. Nodes given by reference
  // are the caller's list itself, else a new list of the same points.
  PxPath& start(rt::Ref<rt::Array> nodes = nullptr, double speed = 100, int32_t mode = FORWARD,
                bool autoRotate = false, bool nodesAsReference = false);
  PxPath& start(const std::vector<PxPoint>& nodes, double speed = 100, int32_t mode = FORWARD,
                bool autoRotate = false);
  PxPath& setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
  PxPath& restart();
  PxPath& reset();
  PxPath& setNode(int32_t index);
  PxPath& cancel();
  void destroy();

  // Node editing.
  PxPath& add(double x, double y);
  PxPath& addAt(double x, double y, int32_t index);
  PxPath& addPoint(PxBasePoint* point, bool asReference = false);
  PxPath& addPointAt(PxBasePoint* point, int32_t index, bool asReference = false);
  PxPoint remove(PxBasePoint* point);
  PxPoint removeAt(int32_t index);
  PxPoint head() const;
  PxPoint tail() const;

  virtual void update(double elapsed);
  // Moves on to the next node by the mode's rules (snapping the object onto
  // the current one first); the new target, or null past the list's ends.
  PxPoint advancePath(bool snap = true);
  void calculateVelocity(PxBasePoint* node, bool horizontalOnly, bool verticalOnly);
  void onEnd();

 private:
  bool immovable_ = false;
  void computeFollowedPosition();
  void insertAt(const PxPoint& point, int32_t index);
};

// Colours and sizes for drawing a path's line, nodes, start and end.
class PX_PIXIE_API PxPathDrawData : public rt::Object {
  RT_CLASS(PxPathDrawData, rt::Object)

 public:
  explicit PxPathDrawData(PxColor lineColor = PxColor(int32_t(0xFFFFFFFF)),
                          PxColor nodeColor = PxColor(int32_t(0xFFFFFFFF)),
                          PxColor startColor = PxColor(int32_t(0xFF008000)),
                          PxColor endColor = PxColor(int32_t(0xFFFF0000)), int32_t lineSize = 1, int32_t nodeSize = 3,
                          int32_t startSize = 5, int32_t endSize = 5)
      : lineColor(lineColor),
        nodeColor(nodeColor),
        startColor(startColor),
        endColor(endColor),
        lineSize(lineSize),
        nodeSize(nodeSize),
        startSize(startSize),
        endSize(endSize) {}
  PxColor lineColor;
  PxColor nodeColor;
  PxColor startColor;
  PxColor endColor;
  int32_t lineSize;
  int32_t nodeSize;
  int32_t startSize;
  int32_t endSize;
};

}  // namespace pixie
