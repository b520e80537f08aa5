// Where a screen's pieces stand, for the tests that hold a help line or a
// HUD clear of the panels and texts beside it: an object's box in game
// pixels, and whether two boxes share any pixel.
#pragma once

#include <ostream>

#include "pixie/PxObject.h"

namespace layouttest {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

inline Box boxOf(pixie::PxObject& o) { return {o.x, o.y, o.x + o.get_width(), o.y + o.get_height()}; }

inline bool apart(const Box& a, const Box& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

}  // namespace layouttest
