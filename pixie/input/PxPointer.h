// PxPointer: one pointer position (the mouse, a touch point) in three spaces:
// global screen (game pixels), screen (through the main camera, zoom undone)
// and world (screen plus the camera's scroll). The subclass feeds the global
// position and calls updatePositions; other cameras are asked on demand.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace pixie {

class PxBasic;
class PxCamera;

class PX_PIXIE_API PxPointer : public rt::Object {
  RT_CLASS(PxPointer, rt::Object)

 public:
  PxPointer() = default;

  int32_t x = 0;
  int32_t y = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t _globalScreenX = 0;
  int32_t _globalScreenY = 0;

  // Scratch point of every pointer; never handed out, never pooled.
  static PxBasePoint* _cachedPoint();

  // A missing camera is PxG.camera; a missing point is a new pooled point the caller owns.
  PxPoint getScreenPosition(PxCamera* camera = nullptr, PxBasePoint* result = nullptr) const;
  PxPoint getWorldPosition(PxCamera* camera = nullptr, PxBasePoint* result = nullptr) const;
  PxPoint getPositionInCameraView(PxCamera* camera = nullptr, PxBasePoint* result = nullptr) const;
  PxPoint getPosition(PxBasePoint* result = nullptr) const;
  // Over the object, or over any existing member of the group (every member is tested).
  bool overlaps(PxBasic* objectOrGroup, PxCamera* camera = nullptr) const;
  void setGlobalScreenPositionUnsafe(double newX, double newY);
  void updatePositions();
  std::string toString() const override;

 private:
  // The conversions into a given point (no pooling).
  void screenInto(const PxCamera& c, PxBasePoint& p) const;
  void worldInto(const PxCamera& c, PxBasePoint& p) const;
};

}  // namespace pixie
