// PxStrip: a sprite drawn as textured triangles instead of one quad. The
// caller fills the vertex positions (relative to the strip's screen
// position), the triangle indices, the texture coordinates (fractions of
// the graphic) and optional per-vertex colours; the strip hands them with
// its whole graphic to each of its cameras. Scale, angle, origin, flips and
// the clipping rectangle do not apply.
#pragma once

#include "pixie/PxSprite.h"
#include "prism/display/Vector.h"

namespace pixie {

class PX_PIXIE_API PxStrip : public PxSprite {
  RT_CLASS(PxStrip, PxSprite)

 public:
  explicit PxStrip(double X = 0, double Y = 0, const rt::Value& SimpleGraphic = rt::Value());

  rt::Ref<prism::FloatVector> vertices;
  rt::Ref<prism::IntVector> indices;
  rt::Ref<prism::FloatVector> uvtData;
  rt::Ref<prism::IntVector> colors;
  bool repeat = false;

  void destroy() override;
  void draw() override;
};

}  // namespace pixie
