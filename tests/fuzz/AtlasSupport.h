// Atlas regions copied out of a reader's `emit`, to compare two readers.
#pragma once

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pixie/graphics/atlas/AtlasParsers.h"

namespace fuzz {

struct SavedRegion {
  std::optional<std::string> name;
  double numbers[9];
  int32_t angle;
  bool flipX, flipY;

  explicit SavedRegion(const pixie::AtlasParsers::Region& r)
      : numbers{r.x, r.y, r.width, r.height, r.sourceWidth, r.sourceHeight, r.offsetX, r.offsetY, r.duration},
        angle(r.angle), flipX(r.flipX), flipY(r.flipY) {
    if (r.name) name = std::string(*r.name);
  }
  bool operator==(const SavedRegion& o) const {
    for (int i = 0; i < 9; ++i)
      if (!(numbers[i] == o.numbers[i] || (std::isnan(numbers[i]) && std::isnan(o.numbers[i])))) return false;
    return name == o.name && angle == o.angle && flipX == o.flipX && flipY == o.flipY;
  }
};

inline pixie::AtlasParsers::Emit saveInto(std::vector<SavedRegion>& out) {
  return [&out](pixie::AtlasParsers::Region& r) { out.emplace_back(r); };
}

// Every region read must be a number the frame code can take without faults.
inline void touch(const std::vector<SavedRegion>& regions) {
  double sum = 0;
  for (const SavedRegion& r : regions)
    for (double d : r.numbers) sum += d;
  (void)sum;
}

}  // namespace fuzz
