/*
 * Draws vector graphics into fresh bitmaps, runs filters or a blend over bitmaps on one shared
 * renderer, and manages the small frames that carry the results. A filtered part goes through
 * graphicsToBitmap, then applyFilter, and setTargetBitmap places the outcome in a frame from
 * newTarget, which releaseTarget later destroys. The methods share the renderer's state, so each
 * sets the blend mode it needs before drawing and clears any render target it set.
 */
#include "pxanimate/display/PxAnimateFilterRenderer.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "prism/display/Context3D.h"
#include "prism/display/Stage.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"

namespace pxanimate {

RT_REFLECT(PxAnimateFilterRenderer, "pxanimate.display.PxAnimateFilterRenderer") {
  c.field("renderer", &PxAnimateFilterRenderer::renderer)
      .field("context", &PxAnimateFilterRenderer::context)
      .method("applyFilter", &PxAnimateFilterRenderer::applyFilter)
      .method("graphicstoBitmapData", &PxAnimateFilterRenderer::graphicstoBitmapData)
      .method("setRenderer", &PxAnimateFilterRenderer::setRenderer)
      .method("applyBlend", &PxAnimateFilterRenderer::applyBlend)
      .constructor<>();
  // Every filtered drawing renders through it without a check.
  rt::refuseNullWrites<rt::Ref<prism::OpenGLRenderer>>(c.info(), {"renderer"});
}

// The renderer is bound to whichever context is current at construction, so later calls test
// active() rather than the pointer.
PxAnimateFilterRenderer::PxAnimateFilterRenderer()
    : renderer(rt::make<prism::OpenGLRenderer>(rt::Ref<prism::Context3D>(prism::Context3D::current()))) {}

int32_t PxAnimateFilterRenderer::maxSide() {
  prism::Context3D* ctx = prism::Context3D::current();
  return ctx && ctx->maxTextureSize() > 0 ? ctx->maxTextureSize() : 4096;
}

namespace {
// Rounds a length up to whole pixels, so 100.2 becomes 101. The cut at 1e9 comes before the
// conversion because a larger double would overflow int32_t; a negative length becomes 0, which
// the callers treat as nothing to draw.
int32_t side(double v) { return std::clamp(int32_t(std::min(std::ceil(v), 1e9)), 0, PxAnimateFilterRenderer::maxSide()); }
}  // namespace

rt::Ref<prism::BitmapData> PxAnimateFilterRenderer::applyFilter(rt::Ref<prism::BitmapData> bitmap,
                                                                const std::optional<FilterList>& filters,
                                                                const prism::Rectangle* rect) {
  if (!filters || filters->empty() || !bitmap) return bitmap;
  // Without a rectangle the result keeps the bitmap's own size, leaving no extra room for a blur
  // to spread.
  const int32_t w = rect ? side(rect->width) : bitmap->get_width();
  const int32_t h = rect ? side(rect->height) : bitmap->get_height();
  if (w <= 0 || h <= 0) return bitmap;
  // applyBlend leaves its blend mode on the shared renderer, so mode and alpha are set back before
  // the filter passes.
  renderer->__setBlendMode(prism::BlendMode::NORMAL);
  renderer->__worldAlpha = 1;
  return renderer->applyFilters(bitmap.get(), *filters, w, h);
}

rt::Ref<prism::BitmapData> PxAnimateFilterRenderer::graphicstoBitmapData(prism::Graphics* graphics) {
  prism::Rectangle bounds;
  if (!graphics || !graphics->bounds(bounds)) return nullptr;
  return graphicsToBitmap(*graphics, bounds);
}

rt::Ref<prism::BitmapData> PxAnimateFilterRenderer::graphicsToBitmap(prism::Graphics& graphics,
                                                                     const prism::Rectangle& bounds) {
  if (!renderer->active()) return nullptr;
  const int32_t w = side(bounds.width), h = side(bounds.height);
  if (w <= 0 || h <= 0) return nullptr;
  auto bitmap = rt::make<prism::BitmapData>(w, h, true, 0);
  renderer->__setRenderTarget(bitmap);
  renderer->__setBlendMode(prism::BlendMode::NORMAL);
  // Shifting by the negated corner moves the drawing to the bitmap's origin: bounds starting at
  // (-20, 10) are drawn 20 to the right and 10 up.
  renderer->renderGraphics(graphics, prism::Matrix(1, 0, 0, 1, -bounds.x, -bounds.y));
  renderer->__setRenderTarget(nullptr);
  return bitmap;
}

void PxAnimateFilterRenderer::setRenderer(prism::OpenGLRenderer* target, const prism::Rectangle* rect) {
  if (!target) return;
  // Off-screen drawing keeps the game's own pixels: one bitmap pixel per game pixel.
  const double p = 1;
  // Rounds away from zero to whole pixels: 2.3 gives 3 and -2.3 gives -3, which the matrix below
  // turns into shifts of -3 and +3.
  auto away = [](double v) { return v > 0 ? std::ceil(v) : std::floor(v); };
  const double ox = rect ? away(rect->x) : 0, oy = rect ? away(rect->y) : 0;
  // An existing colour transform is kept with its values; one is made only where there is none.
  if (!target->__worldColorTransform) target->__worldColorTransform = rt::make<prism::ColorTransform>();
  target->__stage = pixie::PxG::get_stage();
  target->__allowSmoothing = true;
  target->__setBlendMode(prism::BlendMode::NORMAL);
  target->__worldAlpha = 1;
  target->__worldTransform = rt::make<prism::Matrix>(p, 0, 0, p, -ox * p, -oy * p);
  target->__pixelRatio = p;
}

rt::Ref<prism::BitmapData> PxAnimateFilterRenderer::applyBlend(prism::BlendMode blend,
                                                               rt::Ref<prism::BitmapData> bitmap) {
  if (!bitmap) return nullptr;
  auto out = rt::make<prism::BitmapData>(bitmap->get_width(), bitmap->get_height(), true, 0);
  // Without a usable GPU the bitmap's own draw does the blending, so the caller still gets a new
  // bitmap of the same size.
  if (!renderer->active()) {
    out->draw(rt::Ref<rt::Object>(bitmap), nullptr, nullptr, blend);
    return out;
  }
  prism::Rectangle at(0, 0, out->get_width(), out->get_height());
  setRenderer(renderer.get(), &at);
  renderer->__setRenderTarget(out);
  // Must follow setRenderer, which sets the mode to NORMAL.
  renderer->__setBlendMode(blend);
  renderer->__renderFilterPass(bitmap.get(), renderer->__defaultDisplayShader.get(), true);
  renderer->__setRenderTarget(nullptr);
  // Drops the matrix setRenderer made for this pass; the stage, alpha and blend mode stay as they
  // were set.
  renderer->__worldTransform = nullptr;
  return out;
}

rt::Ref<pixie::PxFrame> PxAnimateFilterRenderer::newTarget() {
  rt::Ref<pixie::PxGraphic> g =
      pixie::PxGraphic::fromBitmapData(rt::make<prism::BitmapData>(1, 1, true, 0), true, std::nullopt, false);
  rt::Ref<pixie::PxImageFrame> image = g ? g->get_imageFrame() : nullptr;
  return image ? image->get_frame() : nullptr;
}

void PxAnimateFilterRenderer::releaseTarget(rt::Ref<pixie::PxFrame>& target) {
  if (!target) return;
  // The graphic is reached through the frame, so it is held before the frame is destroyed.
  rt::Ref<pixie::PxGraphic> g = target->parent;
  target->destroy();
  if (g) g->destroy();
  // Clears the caller's own reference, so a second release returns at the first check.
  target = nullptr;
}

void PxAnimateFilterRenderer::setTargetBitmap(pixie::PxFrame& target, rt::Ref<prism::BitmapData> bitmap) {
  pixie::PxGraphic* g = target.parent.get();
  if (!g || !bitmap) return;
  // Passing the bitmap the graphic already holds must not dispose it, hence the comparison.
  if (g->bitmap && g->bitmap != bitmap) g->bitmap->dispose();
  g->set_bitmap(bitmap);
  // Source size and frame rectangle take the new bitmap's size before the cached matrix is
  // rebuilt.
  target.sourceSize->set(bitmap->get_width(), bitmap->get_height());
  target.set_frame(pixie::PxRect::get(0, 0, bitmap->get_width(), bitmap->get_height()));
  target.cacheFrameMatrix();
}

}  // namespace pxanimate
