// PxDrawTrianglesItem: the triangle batch: textured triangles of one graphic
// and one draw state as one indexed draw call. Each call's vertices are
// moved by the call's position and the whole call is dropped when its
// bounding box lies outside the camera.
#pragma once

#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/Vector.h"

namespace pixie {

class PX_PIXIE_API PxDrawTrianglesItem : public PxDrawBaseItem {
  RT_CLASS(PxDrawTrianglesItem, PxDrawBaseItem)

 public:
  PxDrawTrianglesItem();

  // Scratch defaults of calls without a position or camera bounds.
  static PxPoint& point();
  static rt::Ref<PxRect>& rect();

  rt::Ref<PxGraphicsShader> shader;
  rt::Ref<prism::FloatVector> alphas;
  rt::Ref<prism::FloatVector> colorMultipliers;
  rt::Ref<prism::FloatVector> colorOffsets;
  rt::Ref<prism::FloatVector> vertices;
  rt::Ref<prism::IntVector> indices;
  rt::Ref<prism::FloatVector> uvtData;
  rt::Ref<prism::IntVector> colors;
  int32_t verticesPosition = 0;
  int32_t indicesPosition = 0;
  int32_t colorsPosition = 0;
  rt::Ref<PxRect> bounds;

  void addTriangles(prism::FloatVector* vertices, prism::IntVector* indices, prism::FloatVector* uvtData,
                    prism::IntVector* colors = nullptr, PxBasePoint* position = nullptr, PxRect* cameraBounds = nullptr,
                    prism::ColorTransform* transform = nullptr);
  static PxRect* inflateBounds(PxRect* bounds, double x, double y);

  void reset() override;
  void dispose() override;
  void render(PxCamera* camera) override;
  void addQuad(PxFrame* frame, PxMatrix* matrix, prism::ColorTransform* transform = nullptr) override;
  int32_t get_numVertices() override { return vertices ? int32_t(vertices->data.size() / 2) : 0; }
  int32_t get_numTriangles() override { return indices ? int32_t(indices->data.size() / 3) : 0; }
};

}  // namespace pixie
