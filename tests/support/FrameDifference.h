// How far two frames of the same size are apart: the mean difference of
// their colour channels and the share of pixels with a channel off by more
// than 40 (a pixel that shows something else, not a rounding).
#pragma once

#include <algorithm>
#include <cstdlib>

#include "keel/Image.h"

namespace pxtest {

struct FrameDifference {
  double meanDiff = 255;
  double farShare = 1;
};

inline FrameDifference frameDifference(const keel::Image& a, const keel::Image& b) {
  FrameDifference d;
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return d;
  size_t far = 0;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    int worst = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
      const int e = std::abs(int((a.pixels[i] >> sh) & 0xFF) - int((b.pixels[i] >> sh) & 0xFF));
      sum += e;
      worst = std::max(worst, e);
    }
    far += worst > 40;
  }
  d.meanDiff = sum / double(a.pixels.size() * 3);
  d.farShare = double(far) / double(a.pixels.size());
  return d;
}

}  // namespace pxtest
