// PxCollision: pixel-perfect overlap of two sprites (alpha against alpha over
// the overlap of their screen bounds), a point against a sprite's pixels, and
// where a segment enters or leaves a rectangle, and walls around a camera.
//
// The checks share class-wide scratch objects: main thread only, not reentrant.
#pragma once

#include <cstdint>

#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Object.h"

namespace pixie {

class PxSprite;
class PxCamera;
class PxTypedGroup;

class PX_PIXIE_API PxCollision {
  RT_STATIC_CLASS(PxCollision)

  static PxPoint pointA, pointB, centerA, centerB;
  static rt::Ref<PxMatrix> matrixA, matrixB, testMatrix;
  static rt::Ref<PxRect> boundsA, boundsB, intersect;
  static rt::Ref<prism::Rectangle> flashRect;

  static bool pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance = 1,
                                PxCamera* camera = nullptr);
  static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t alphaTolerance = 1);
  static PxPoint calcRectEntry(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr);
  static PxPoint calcRectExit(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr);
  // Four immovable transparent walls (left, right, top, bottom) around the
  // camera's place in the window, outside or inside its edges; the group and
  // walls belong to the caller.
  static rt::Ref<PxTypedGroup> createCameraWall(PxCamera* camera, bool placeOutside = true, int32_t thickness = 0,
                                                bool adjustWorldBounds = false);

  // Creates the scratch objects; called once, before the first check.
  static void init();
};

}  // namespace pixie
