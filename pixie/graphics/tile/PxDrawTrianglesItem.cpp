/*
 * Gathers textured triangles in parallel lists and hands them to a camera's canvas as one
 * shader-filled draw. addTriangles appends a call's moved vertices and takes them back if their
 * box misses the camera; addQuad writes a frame as two triangles at three running positions, which
 * addTriangles advances too. render then draws whatever has gathered. reset empties the lists for
 * more triangles, while dispose lets them go, after which both adding methods return at once.
 */
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/util/PxEngineState.h"
#include "prism/display/Graphics.h"
#include "prism/geom/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Made on first use and pinned, because addTriangles ends with putWeak on whichever position it
// used, this shared one included.
PxPoint& PxDrawTrianglesItem::point() {
  static PxPoint p = [] {
    PxPoint q = PxPoint::get();
    q.ref()->pin();
    return q;
  }();
  return p;
}

// Shared and pinned like point(). addTriangles sets it afresh to the engine's size at each use, so
// no value survives in it between calls.
rt::Ref<PxRect>& PxDrawTrianglesItem::rect() {
  static rt::Ref<PxRect> r = [] {
    rt::Ref<PxRect> q = PxRect::get();
    q->pin();
    return q;
  }();
  return r;
}

// The colour multiplier and offset lists start out null, since appendColorData makes them on first
// use. The bounds come from the rectangle pool and go back to it in dispose.
PxDrawTrianglesItem::PxDrawTrianglesItem()
    : alphas(rt::make<prism::FloatVector>()),
      vertices(rt::make<prism::FloatVector>()),
      indices(rt::make<prism::IntVector>()),
      uvtData(rt::make<prism::FloatVector>()),
      colors(rt::make<prism::IntVector>()),
      bounds(PxRect::get()) {
  type = PxDrawItemType::TRIANGLES;
}

// Grows the rectangle just enough to take in the point. Moving the left or top edge widens it by
// the same amount, so the opposite edge stays put: from (10, 10) with no size, the point (4, 15)
// gives x 4, y 10, width 6, height 5.
PxRect* PxDrawTrianglesItem::inflateBounds(PxRect* b, double x, double y) {
  if (!b) return b;  // by name, a script may give none
  if (x < b->x) {
    b->width += b->x - x;
    b->x = x;
  }
  if (y < b->y) {
    b->height += b->y - y;
    b->y = y;
  }
  if (x > b->x + b->width) b->width = x - b->x;
  if (y > b->y + b->height) b->height = y - b->y;
  return b;
}

// The vertices go in first, since the bounding box comes out of the same loop; the other lists are
// touched only once the box is known to overlap the camera.
void PxDrawTrianglesItem::addTriangles(prism::FloatVector* callVertices, prism::IntVector* callIndices,
                                       prism::FloatVector* callUvt, prism::IntVector* callColors,
                                       PxBasePoint* position, PxRect* cameraBounds,
                                       prism::ColorTransform* transform) {
  if (!vertices || !callVertices) return;
  if (!position) position = point()->set(0, 0);
  if (!cameraBounds) cameraBounds = rect()->set(0, 0, engineState::width(), engineState::height());
  const size_t verticesLength = callVertices->data.size();
  const size_t prevVerticesLength = vertices->data.size();
  const int32_t numberOfVertices = int32_t(verticesLength / 2);
  // Both counts come from the list sizes, so they must be read before anything is appended.
  const int32_t prevNumberOfVertices = get_numVertices();
  const int32_t prevTriangles = get_numTriangles();
  const double px = position->x, py = position->y;

  vertices->data.resize(prevVerticesLength + verticesLength);
  // The first vertex restarts the bounds at zero size, so the box covers this call alone and not
  // the batch.
  for (size_t i = 0; i + 1 < verticesLength; i += 2) {
    double x = px + callVertices->data[i], y = py + callVertices->data[i + 1];
    vertices->data[prevVerticesLength + i] = x;
    vertices->data[prevVerticesLength + i + 1] = y;
    if (i == 0) bounds->set(x, y, 0, 0);
    else inflateBounds(bounds.get(), x, y);
  }
  if (verticesLength % 2) vertices->data.resize(prevVerticesLength + verticesLength - 1);

  const PxRect& b = *bounds;
  const PxRect& cb = *cameraBounds;
  // The comparisons are strict: a box that merely touches the camera's edge is outside. With a
  // camera from x 0 to 100, triangles starting at x 100 are dropped.
  bool overlaps = b.x + b.width > cb.x && cb.x + cb.width > b.x && b.y + b.height > cb.y && cb.y + cb.height > b.y;
  if (!overlaps) {
    // Only the vertices have grown so far, so cutting them back undoes the whole call.
    vertices->data.resize(prevVerticesLength);
  } else {
    if (callUvt) uvtData->data.insert(uvtData->data.end(), callUvt->data.begin(), callUvt->data.end());
    if (callIndices) {
      indices->data.reserve(indices->data.size() + callIndices->data.size());
      // A call's indices count from its own first vertex. With 4 vertices already in the batch, 0,
      // 1, 2 become 4, 5, 6.
      for (int32_t index : callIndices->data) indices->data.push_back(index + prevNumberOfVertices);
    }
    if (colored) {
      // Rendering never reads the colours; a short or missing list is
      // padded with opaque white so that the list stays one per vertex.
      size_t base = colors->data.size();
      colors->data.resize(base + size_t(numberOfVertices), int32_t(0xFFFFFFFF));
      if (callColors)
        for (int32_t i = 0; i < numberOfVertices && size_t(i) < callColors->data.size(); ++i)
          colors->data[base + size_t(i)] = callColors->data[size_t(i)];
      colorsPosition += numberOfVertices;
    }
    verticesPosition += int32_t(verticesLength);
    indicesPosition += callIndices ? int32_t(callIndices->data.size()) : 0;
  }
  // Last use of both, for a dropped call as well: nothing below may read them once putWeak has
  // run.
  position->putWeak();
  cameraBounds->putWeak();

  // Counted from the index list, so a dropped call yields 0 and adds no alphas. The shader's
  // values go in three per triangle: two triangles add six alphas, even if they share vertices.
  const int32_t n = get_numTriangles() - prevTriangles;
  double alpha = transform ? transform->alphaMultiplier : 1.0;
  alphas->data.insert(alphas->data.end(), size_t(3 * n), alpha);
  if (colored || hasColorOffsets) {
    appendColorData(colorMultipliers, colorOffsets, transform, 3 * n);
  }
}

namespace {
// Turns a multiplier into a byte, rounding halves up and clamping: 0.5 gives 128, 2.0 gives 255
// and a negative one 0.
int32_t channel(double multiplier) {
  double v = std::floor(multiplier * 255 + 0.5);
  return int32_t(std::clamp(v, 0.0, 255.0));
}
}  // namespace

// The frame's corners go through the matrix clockwise from the top left, and the texture
// coordinates and indices below rely on that order.
void PxDrawTrianglesItem::addQuad(PxFrame* frame, PxMatrix* matrix, prism::ColorTransform* transform) {
  if (!frame || !frame->frame || !frame->uv || !matrix || !vertices) return;
  // The vertex count m is taken before the new corners are written, so it is the index of the
  // first of them.
  const int32_t v = verticesPosition, k = indicesPosition, c = colorsPosition, m = get_numVertices();
  const double w = frame->frame->width, h = frame->frame->height;
  const PxRect& uv = *frame->uv;
  const double cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
  PxPoint p = PxPoint::get();
  for (int i = 0; i < 4; ++i) {
    p->set(matrix->transformX(cx[i], cy[i]), matrix->transformY(cx[i], cy[i]));
    vertices->set(v + 2 * i, p->x);
    vertices->set(v + 2 * i + 1, p->y);
  }
  p->put();
  // The uv rectangle's width and height serve here as the right and bottom coordinates, not as
  // sizes.
  const double us[4] = {uv.x, uv.width, uv.width, uv.x}, vs[4] = {uv.y, uv.y, uv.height, uv.height};
  for (int i = 0; i < 4; ++i) {
    uvtData->set(v + 2 * i, us[i]);
    uvtData->set(v + 2 * i + 1, vs[i]);
  }
  // Two triangles sharing the diagonal from the first corner to the third. With 4 vertices before
  // it, the quad gets 4, 5, 6 and 6, 7, 4.
  const int32_t idx[6] = {m, m + 1, m + 2, m + 2, m + 3, m};
  for (int i = 0; i < 6; ++i) indices->set(k + i, idx[i]);
  if (colored) {
    // Opaque white without a transform; otherwise alpha, red, green and blue from the high byte
    // down. Half alpha with full colours packs to 0x80FFFFFF.
    int32_t color = int32_t(0xFFFFFFFF);
    if (transform)
      color = int32_t((uint32_t(channel(transform->alphaMultiplier)) << 24) |
                      (uint32_t(channel(transform->redMultiplier)) << 16) |
                      (uint32_t(channel(transform->greenMultiplier)) << 8) | uint32_t(channel(transform->blueMultiplier)));
    for (int i = 0; i < 4; ++i) colors->set(c + i, color);
    colorsPosition += 4;
  }
  // Four corners of two numbers each, and six indices: the next quad starts right behind this one.
  verticesPosition += 8;
  indicesPosition += 6;
}

// The positions must return to zero together with the lists, or the next addQuad would write past
// their start. The null checks let this run after dispose.
void PxDrawTrianglesItem::reset() {
  PxDrawBaseItem::reset();
  if (vertices) vertices->data.clear();
  if (indices) indices->data.clear();
  if (uvtData) uvtData->data.clear();
  if (colors) colors->data.clear();
  if (alphas) alphas->data.clear();
  if (colorMultipliers) colorMultipliers->data.clear();
  if (colorOffsets) colorOffsets->data.clear();
  verticesPosition = indicesPosition = colorsPosition = 0;
}

// The bounds came from the pool, so they are put back before the reference is dropped.
void PxDrawTrianglesItem::dispose() {
  PxDrawBaseItem::dispose();
  vertices = nullptr;
  indices = nullptr;
  uvtData = nullptr;
  colors = nullptr;
  if (bounds) bounds->put();
  bounds = nullptr;
  alphas = nullptr;
  colorMultipliers = nullptr;
  colorOffsets = nullptr;
}

// An empty batch leaves before the shader is prepared, and the base class's render runs only after
// a draw was issued.
void PxDrawTrianglesItem::render(PxCamera* camera) {
  if (!engineState::renderTile() || !camera || !camera->canvas) return;
  if (get_numTriangles() == 0) return;
  prism::GraphicsShader* drawWith =
      prepareBatchShader(*this, shader.get(), camera, alphas, colorMultipliers, colorOffsets, true);
  if (!drawWith) return;
  prism::Graphics& g = camera->canvas->graphics();
  g.overrideBlendMode(blend);
  g.beginShaderFill(rt::Ref<prism::Shader>(drawWith));
  g.drawTriangles(vertices.get(), indices.get(), uvtData.get(), prism::TriangleCulling::NONE);
  g.endFill();
  PxDrawBaseItem::render(camera);
}

}  // namespace pixie

using pixie::PxDrawTrianglesItem;

// The four empty values are the by-name defaults of addTriangles' last arguments: colours,
// position, camera bounds and transform.
RT_REFLECT(PxDrawTrianglesItem, "pixie.graphics.tile.PxDrawTrianglesItem") {
  c.field("shader", &PxDrawTrianglesItem::shader)
      .field("alphas", &PxDrawTrianglesItem::alphas)
      .field("colorMultipliers", &PxDrawTrianglesItem::colorMultipliers)
      .field("colorOffsets", &PxDrawTrianglesItem::colorOffsets)
      .field("vertices", &PxDrawTrianglesItem::vertices)
      .field("indices", &PxDrawTrianglesItem::indices)
      .field("uvtData", &PxDrawTrianglesItem::uvtData)
      .field("colors", &PxDrawTrianglesItem::colors)
      .field("verticesPosition", &PxDrawTrianglesItem::verticesPosition)
      .field("indicesPosition", &PxDrawTrianglesItem::indicesPosition)
      .field("colorsPosition", &PxDrawTrianglesItem::colorsPosition)
      .field("bounds", &PxDrawTrianglesItem::bounds)
      .method("addTriangles", &PxDrawTrianglesItem::addTriangles,
              {rt::Value(), rt::Value(), rt::Value(), rt::Value()})
      .staticMethod("inflateBounds", &PxDrawTrianglesItem::inflateBounds)
      .constructor<>();
}
