#include "pixie/graphics/tile/PxDrawQuadsItem.h"

#include <algorithm>

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "prism/display/Graphics.h"
#include "prism/geom/ColorTransform.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

prism::GraphicsShader* prepareBatchShader(PxDrawBaseItem& item, PxGraphicsShader* own, PxCamera* camera,
                                          const rt::Ref<prism::FloatVector>& alphas,
                                          const rt::Ref<prism::FloatVector>& colorMultipliers,
                                          const rt::Ref<prism::FloatVector>& colorOffsets, bool repeat) {
  // A graphic destroyed between the draw call and now has no bitmap or
  // shader left: the batch is dropped rather than drawn from freed data.
  PxGraphic* graphic = item.graphics.get();
  if (!graphic || !graphic->bitmap) return nullptr;
  prism::GraphicsShader* drawWith = own ? own : graphic->shader.get();
  if (!drawWith) return nullptr;
  if (drawWith->bitmap) {
    drawWith->bitmap->input = graphic->bitmap;
    drawWith->bitmap->filter =
        (camera->antialiasing || item.antialiasing) ? prism::ShaderFilter::LINEAR : prism::ShaderFilter::NEAREST;
    if (repeat) drawWith->bitmap->wrap = prism::ShaderWrap::REPEAT;
  }
  if (auto* engine = drawWith->as<PxGraphicsShader>()) {
    const bool colorData = item.colored || item.hasColorOffsets;
    if (engine->alpha) engine->alpha->value = alphas;
    if (colorData && engine->colorMultiplier && engine->colorOffset) {
      engine->colorMultiplier->value = colorMultipliers;
      engine->colorOffset->value = colorOffsets;
    }
    PxDrawBaseItem::setParameterValue(engine->hasTransform.get(), true);
    PxDrawBaseItem::setParameterValue(engine->hasColorTransform.get(), colorData);
  }
  return drawWith;
}

namespace {

// Room for this many quads from the start: a batch item is pooled and serves
// batches of every size in turn, so one that started empty would grow its
// lists step by step over many frames.
constexpr size_t kQuadRoom = 64;

}  // namespace

PxQuadColors quadColorsOf(const prism::ColorTransform* t) {
  if (!t) return {1, 1, 1, 1, 0, 0, 0, 0};
  return {t->redMultiplier, t->greenMultiplier, t->blueMultiplier, t->alphaMultiplier,
          t->redOffset,     t->greenOffset,     t->blueOffset,     t->alphaOffset};
}

void appendColorData(rt::Ref<prism::FloatVector>& multipliers, rt::Ref<prism::FloatVector>& offsets,
                     const prism::ColorTransform* transform, int32_t count) {
  appendColorValues(multipliers, offsets, quadColorsOf(transform), count);
}

void appendColorValues(rt::Ref<prism::FloatVector>& multipliers, rt::Ref<prism::FloatVector>& offsets,
                       const PxQuadColors& colors, int32_t count) {
  const size_t room = kQuadRoom * PxDrawQuadsItem::VERTICES_PER_QUAD * 4;
  if (!multipliers) {
    multipliers = rt::make<prism::FloatVector>();
    multipliers->data.reserve(room);
  }
  if (!offsets) {
    offsets = rt::make<prism::FloatVector>();
    offsets->data.reserve(room);
  }
  const double rm = colors[0], gm = colors[1], bm = colors[2], ro = colors[4], go = colors[5], bo = colors[6],
               ao = colors[7];
  // Grown once for all the vertices, at least doubling, so that a pooled
  // item soon holds its largest batch.
  auto grow = [count](std::vector<double>& v) {
    const size_t at = v.size(), need = at + size_t(count) * 4;
    if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
    v.resize(need);
    return v.data() + at;
  };
  double* m = grow(multipliers->data);
  double* o = grow(offsets->data);
  for (int32_t i = 0; i < count; ++i, m += 4, o += 4) {
    m[0] = rm, m[1] = gm, m[2] = bm, m[3] = 1.0;
    o[0] = ro, o[1] = go, o[2] = bo, o[3] = ao;
  }
}

PxDrawQuadsItem::PxDrawQuadsItem()
    : rects(rt::make<prism::FloatVector>()),
      transforms(rt::make<prism::FloatVector>()),
      alphas(rt::make<prism::FloatVector>()) {
  type = PxDrawItemType::TILES;
  rects->data.reserve(kQuadRoom * 4);
  transforms->data.reserve(kQuadRoom * 6);
  alphas->data.reserve(kQuadRoom * VERTICES_PER_QUAD);
}

void PxDrawQuadsItem::reset() {
  PxDrawBaseItem::reset();
  if (rects) rects->data.clear();
  if (transforms) transforms->data.clear();
  if (alphas) alphas->data.clear();
  if (colorMultipliers) colorMultipliers->data.clear();
  if (colorOffsets) colorOffsets->data.clear();
}

void PxDrawQuadsItem::dispose() {
  PxDrawBaseItem::dispose();
  rects = nullptr;
  transforms = nullptr;
  alphas = nullptr;
  colorMultipliers = nullptr;
  colorOffsets = nullptr;
}

// Flattened: the appends are a compare and a store each, with the growth
// (once in many frames) out of line, rather than a call a value.
[[gnu::flatten]] void PxDrawQuadsItem::addQuad(PxFrame* frame, PxMatrix* matrix, prism::ColorTransform* transform) {
  if (!frame || !frame->frame || !matrix) return;
  const PxRect& r = *frame->frame;
  addQuadValues({r.x, r.y, r.width, r.height}, {matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty},
                quadColorsOf(transform));
}

[[gnu::flatten]] void PxDrawQuadsItem::addQuadValues(const std::array<double, 4>& r, const std::array<double, 6>& m,
                                                     const PxQuadColors& colors) {
  if (!rects || !transforms || !alphas) return;
  // The lists keep their storage from frame to frame, so these only grow
  // them while a batch is larger than it ever was. The values are appended
  // as they are, with no zero fill first and no call out for so few.
  std::vector<double>& q = rects->data;
  q.push_back(r[0]), q.push_back(r[1]), q.push_back(r[2]), q.push_back(r[3]);
  std::vector<double>& t = transforms->data;
  t.push_back(m[0]), t.push_back(m[1]), t.push_back(m[2]), t.push_back(m[3]);
  t.push_back(m[4]), t.push_back(m[5]);
  const double alpha = colors[3];
  std::vector<double>& al = alphas->data;
  for (int32_t i = 0; i < VERTICES_PER_QUAD; ++i) al.push_back(alpha);
  if (colored || hasColorOffsets) {
    appendColorValues(colorMultipliers, colorOffsets, colors, VERTICES_PER_QUAD);
  }
}

void PxDrawQuadsItem::render(PxCamera* camera) {
  if (!rects || rects->data.empty() || !camera || !camera->canvas) return;
  prism::GraphicsShader* drawWith =
      prepareBatchShader(*this, shader.get(), camera, alphas, colorMultipliers, colorOffsets, false);
  if (!drawWith) return;
  prism::Graphics& g = camera->canvas->graphics();
  g.overrideBlendMode(blend);
  g.beginShaderFill(rt::Ref<prism::Shader>(drawWith));
  g.drawQuads(rects.get(), nullptr, transforms.get());
  PxDrawBaseItem::render(camera);
}

}  // namespace pixie

using pixie::PxDrawQuadsItem;

RT_REFLECT(PxDrawQuadsItem, "pixie.graphics.tile.PxDrawQuadsItem") {
  static const int32_t verticesPerQuad = PxDrawQuadsItem::VERTICES_PER_QUAD;
  c.field("shader", &PxDrawQuadsItem::shader)
      .field("rects", &PxDrawQuadsItem::rects)
      .field("transforms", &PxDrawQuadsItem::transforms)
      .field("alphas", &PxDrawQuadsItem::alphas)
      .field("colorMultipliers", &PxDrawQuadsItem::colorMultipliers)
      .field("colorOffsets", &PxDrawQuadsItem::colorOffsets)
      .staticField("VERTICES_PER_QUAD", &verticesPerQuad)
      .constructor<>();
}
