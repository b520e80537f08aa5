// RenderState: what a display object inherits while it is drawn.
#pragma once

#include <cstdint>

#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"

namespace prism {

struct PX_PRISM_API RenderState {
  Matrix world;            // local space to target pixels
  double alpha = 1;        // concatenated alpha
  ColorTransform color;    // concatenated colour transform
  bool hasColor = false;   // colour is not the identity (alpha multiplier aside)
  int8_t blend = 0;        // BlendMode in effect
  bool smoothing = false;
};

}  // namespace prism
