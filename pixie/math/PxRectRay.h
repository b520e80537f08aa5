// PxRectRay: where the segment from start to end first meets a rectangle
// (start itself when it lies inside), for the collision helpers and the tile
// maps' ray entry and exit alike. An empty point when the segment misses.
//
// Like the rest of the pooled math, it releases its weak arguments (the
// rectangle, start and end); the answer goes into `result` when one is given.
#pragma once

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"

namespace pixie {

PX_PIXIE_API PxPoint rectRayEntry(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result);

}  // namespace pixie
