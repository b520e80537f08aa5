// Setting a point that may be its owner's own embedded store.
#pragma once

#include <bit>
#include <cstdint>

#include "pixie/math/PxPoint.h"

namespace pixie {

// point->set(x, y), where the point may be `store`, an owner's own plain
// point: the store then takes the values straight (no virtual setter), and
// only where they change, so that a point at rest leaves its line clean.
inline void pxSetPoint(const PxPoint& point, PxBasePoint& store, double x, double y) {
  if (point.ptr() != &store) {
    point->set(x, y);
    return;
  }
  if (std::bit_cast<uint64_t>(store.x) != std::bit_cast<uint64_t>(x)) store.x = x;
  if (std::bit_cast<uint64_t>(store.y) != std::bit_cast<uint64_t>(y)) store.y = y;
}

}  // namespace pixie
