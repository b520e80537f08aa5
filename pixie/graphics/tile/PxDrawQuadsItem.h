// PxDrawQuadsItem: the quad batch, which carries every sprite frame drawn
// under the tile renderer: per quad the frame's stored rectangle in the
// graphic's bitmap, the matrix that places it, and per-vertex alpha (and,
// when the batch is coloured, colour multipliers and offsets) for the
// engine shader. Its lists keep their storage from frame to frame.
#pragma once

#include <array>

#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/display/Vector.h"

namespace pixie {

// A colour transform's values: the multipliers (red, green, blue, alpha),
// then the offsets (red, green, blue, alpha).
using PxQuadColors = std::array<double, 8>;
// Those of a transform; the identity's for none.
PX_PIXIE_API PxQuadColors quadColorsOf(const prism::ColorTransform* transform);

class PX_PIXIE_API PxDrawQuadsItem : public PxDrawBaseItem {
  RT_CLASS(PxDrawQuadsItem, PxDrawBaseItem)

 public:
  PxDrawQuadsItem();

  static constexpr int32_t VERTICES_PER_QUAD = 4;

  rt::Ref<PxGraphicsShader> shader;
  rt::Ref<prism::FloatVector> rects;
  rt::Ref<prism::FloatVector> transforms;
  rt::Ref<prism::FloatVector> alphas;
  rt::Ref<prism::FloatVector> colorMultipliers;
  rt::Ref<prism::FloatVector> colorOffsets;

  void reset() override;
  void dispose() override;
  void render(PxCamera* camera) override;
  void addQuad(PxFrame* frame, PxMatrix* matrix, prism::ColorTransform* transform = nullptr) override;
  // The same quad from its values: the frame's rectangle (x, y, width,
  // height) and the matrix (a, b, c, d, tx, ty).
  void addQuadValues(const std::array<double, 4>& rect, const std::array<double, 6>& matrix,
                     const PxQuadColors& colors);
};

// The shader a batch draws with: its own, else its graphic's. The engine
// shader's per-vertex lists and switches are filled when the shader is one.
// Readies the shader a batch draws with (its own, else its graphic's): the
// graphic's bitmap with the camera's or batch's smoothing, and, for the
// engine shader, the per-vertex lists and switches. Null when the batch
// cannot draw (no graphic, a destroyed one, or no shader).
PX_PIXIE_API prism::GraphicsShader* prepareBatchShader(PxDrawBaseItem& item, PxGraphicsShader* own, PxCamera* camera,
                                          const rt::Ref<prism::FloatVector>& alphas,
                                          const rt::Ref<prism::FloatVector>& colorMultipliers,
                                          const rt::Ref<prism::FloatVector>& colorOffsets, bool repeat);

// Appends `count` vertices' colour multipliers (red, green, blue, 1) and
// offsets (red, green, blue, alpha) of the transform (identity when absent),
// making the lists on first use.
PX_PIXIE_API void appendColorData(rt::Ref<prism::FloatVector>& multipliers, rt::Ref<prism::FloatVector>& offsets,
                     const prism::ColorTransform* transform, int32_t count);
// The same from a transform's values (quadColorsOf).
PX_PIXIE_API void appendColorValues(rt::Ref<prism::FloatVector>& multipliers, rt::Ref<prism::FloatVector>& offsets,
                                    const PxQuadColors& colors, int32_t count);

}  // namespace pixie
