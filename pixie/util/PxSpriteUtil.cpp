#include "pixie/util/PxSpriteUtil.h"

#include <algorithm>

#include "pixie/PxSprite.h"
#include "pixie/math/PxBasePoint.h"
#include "prism/display/BitmapData.h"
#include "prism/display/BlendMode.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Exception.h"

namespace pixie {

rt::Ref<prism::Sprite> PxSpriteUtil::flashGfxSprite;
rt::Ref<prism::Graphics> PxSpriteUtil::flashGfx;

void PxSpriteUtil::init() {
  if (flashGfxSprite) return;
  flashGfxSprite = rt::make<prism::Sprite>();
  flashGfx = flashGfxSprite->get_graphics();
}

namespace {
template <class T>
T* need(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}
int32_t rgb(int32_t c) { return c & 0xFFFFFF; }
double alphaOf(int32_t c) { return double((uint32_t(c) >> 24) & 0xFF) / 255.0; }
template <class T>
T* objectField(const rt::Record& r, const char* name) {
  const rt::Value* v = r.getPtr(name);
  return v && v->asObject() ? v->asObject()->as<T>() : nullptr;
}
}  // namespace

PxSpriteUtil::Style PxSpriteUtil::getDefaultLineStyle(Style lineStyle) {
  if (!lineStyle) lineStyle = rt::make<rt::Record>();
  if (!lineStyle->has("thickness")) lineStyle->set("thickness", rt::Value(1));
  if (!lineStyle->has("color")) lineStyle->set("color", rt::Value(int32_t(0xFFFFFFFF)));
  return lineStyle;
}

void PxSpriteUtil::setLineStyle(Style lineStyle) {
  if (!lineStyle) return;
  init();
  const int32_t color = lineStyle->has("color") ? lineStyle->get("color").toInt() : int32_t(0xFF000000);
  if (!lineStyle->has("thickness")) lineStyle->set("thickness", rt::Value(1));
  if (!lineStyle->has("pixelHinting")) lineStyle->set("pixelHinting", rt::Value(false));
  if (!lineStyle->has("miterLimit")) lineStyle->set("miterLimit", rt::Value(3));
  // The renderer's lines know thickness and colour only; hinting, caps, joints,
  // scale mode and miter limit are kept in the record for callers that read them.
  flashGfx->lineStyle(lineStyle->get("thickness").toFloat(), rgb(color), alphaOf(color));
}

void PxSpriteUtil::beginDraw(int32_t fillColor, Style lineStyle) {
  init();
  flashGfx->clear();
  if (lineStyle) setLineStyle(lineStyle);
  if (fillColor != 0) flashGfx->beginFill(rgb(fillColor), alphaOf(fillColor));
}

PxSprite* PxSpriteUtil::endDraw(PxSprite* sprite, Style drawStyle) {
  init();
  flashGfx->endFill();
  return updateSpriteGraphic(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::updateSpriteGraphic(PxSprite* sprite, Style drawStyle) {
  need(sprite);
  init();
  if (!drawStyle) drawStyle = rt::make<rt::Record>();
  if (!drawStyle->has("smoothing")) drawStyle->set("smoothing", rt::Value(false));
  std::optional<prism::BlendMode> blend;
  if (const rt::Value* b = drawStyle->getPtr("blendMode"); b && !b->isNull())
    blend = rt::ValueTraits<prism::BlendMode>::from(*b);
  auto pixels = sprite->get_pixels();
  need(pixels.get());
  pixels->draw(flashGfxSprite, objectField<prism::Matrix>(*drawStyle, "matrix"),
               objectField<prism::ColorTransform>(*drawStyle, "colorTransform"), blend,
               objectField<prism::Rectangle>(*drawStyle, "clipRect"), drawStyle->get("smoothing").toBool());
  sprite->dirty = true;
  return sprite;
}

PxSprite* PxSpriteUtil::drawLine(PxSprite* sprite, double startX, double startY, double endX, double endY,
                                 Style lineStyle, Style drawStyle) {
  lineStyle = getDefaultLineStyle(lineStyle);
  beginDraw(0, lineStyle);
  flashGfx->moveTo(startX, startY);
  flashGfx->lineTo(endX, endY);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawCurve(PxSprite* sprite, double startX, double startY, double controlX, double controlY,
                                  double anchorX, double anchorY, int32_t fillColor, Style lineStyle,
                                  Style drawStyle) {
  lineStyle = getDefaultLineStyle(lineStyle);
  beginDraw(fillColor, lineStyle);
  flashGfx->moveTo(startX, startY);
  flashGfx->curveTo(controlX, controlY, anchorX, anchorY);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawRect(PxSprite* sprite, double x, double y, double width, double height,
                                 int32_t fillColor, Style lineStyle, Style drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx->drawRect(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawRoundRect(PxSprite* sprite, double x, double y, double width, double height,
                                      double ellipseWidth, double ellipseHeight, int32_t fillColor, Style lineStyle,
                                      Style drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx->drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawRoundRectComplex(PxSprite* sprite, double x, double y, double width, double height,
                                             double tl, double tr, double bl, double br, int32_t fillColor,
                                             Style lineStyle, Style drawStyle) {
  beginDraw(fillColor, lineStyle);
  // Each corner a quadratic arc of its own radius, no larger than half a side.
  const double lim = std::min(width, height) * 0.5;
  tl = std::clamp(tl, 0.0, lim);
  tr = std::clamp(tr, 0.0, lim);
  bl = std::clamp(bl, 0.0, lim);
  br = std::clamp(br, 0.0, lim);
  const double r = x + width, b = y + height;
  flashGfx->moveTo(x + tl, y);
  flashGfx->lineTo(r - tr, y);
  flashGfx->curveTo(r, y, r, y + tr);
  flashGfx->lineTo(r, b - br);
  flashGfx->curveTo(r, b, r - br, b);
  flashGfx->lineTo(x + bl, b);
  flashGfx->curveTo(x, b, x, b - bl);
  flashGfx->lineTo(x, y + tl);
  flashGfx->curveTo(x, y, x + tl, y);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawCircle(PxSprite* sprite, double x, double y, double radius, int32_t fillColor,
                                   Style lineStyle, Style drawStyle) {
  need(sprite);
  if (x == -1 || y == -1) {
    PxPoint mid = sprite->getGraphicMidpoint();
    if (x == -1) x = mid->x - sprite->x;
    if (y == -1) y = mid->y - sprite->y;
    mid->put();
  }
  if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
  beginDraw(fillColor, lineStyle);
  flashGfx->drawCircle(x, y, radius);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawEllipse(PxSprite* sprite, double x, double y, double width, double height,
                                    int32_t fillColor, Style lineStyle, Style drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx->drawEllipse(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawTriangle(PxSprite* sprite, double x, double y, double height, int32_t fillColor,
                                     Style lineStyle, Style drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx->moveTo(x + height * 0.5, y);
  flashGfx->lineTo(x + height, y + height);
  flashGfx->lineTo(x, y + height);
  flashGfx->lineTo(x + height * 0.5, y);
  return endDraw(sprite, drawStyle);
}

PxSprite* PxSpriteUtil::drawPolygon(PxSprite* sprite, rt::Ref<rt::Array> vertices, int32_t fillColor,
                                    Style lineStyle, Style drawStyle) {
  need(vertices.get());
  beginDraw(fillColor, lineStyle);
  // An empty list draws nothing but still rasterises the (empty) shape.
  if (vertices->items.empty()) return endDraw(sprite, drawStyle);
  rt::Value first = vertices->items.front();
  vertices->items.erase(vertices->items.begin());
  auto* p0 = need(first.asObject() ? first.asObject()->as<PxBasePoint>() : nullptr);
  flashGfx->moveTo(p0->x, p0->y);
  for (size_t i = 0; i < vertices->items.size(); ++i) {
    auto* p = need(vertices->items[i].asObject() ? vertices->items[i].asObject()->as<PxBasePoint>() : nullptr);
    flashGfx->lineTo(p->x, p->y);
  }
  endDraw(sprite, drawStyle);
  vertices->items.insert(vertices->items.begin(), first);
  return sprite;
}

PxSprite* PxSpriteUtil::fill(PxSprite* sprite, int32_t fillColor) {
  need(sprite);
  auto pixels = sprite->get_pixels();
  need(pixels.get());
  pixels->fillRect(pixels->get_rect().get(), uint32_t(fillColor));
  if (pixels != sprite->framePixels) sprite->dirty = true;
  return sprite;
}

RT_STATIC_REFLECT(PxSpriteUtil, "pixie.util.PxSpriteUtil") {
  using rt::Value;
  const Value none, white(int32_t(0xFFFFFFFF)), z(0), m1(-1.0);
  PxSpriteUtil::init();
  c.staticField("flashGfxSprite", &PxSpriteUtil::flashGfxSprite)
      .staticField("flashGfx", &PxSpriteUtil::flashGfx)
      .staticMethod("getDefaultLineStyle", &PxSpriteUtil::getDefaultLineStyle, {none})
      .staticMethod("setLineStyle", &PxSpriteUtil::setLineStyle)
      .staticMethod("beginDraw", &PxSpriteUtil::beginDraw, {none})
      .staticMethod("endDraw", &PxSpriteUtil::endDraw, {none})
      .staticMethod("updateSpriteGraphic", &PxSpriteUtil::updateSpriteGraphic, {none})
      .staticMethod("drawLine", &PxSpriteUtil::drawLine, {none, none})
      .staticMethod("drawCurve", &PxSpriteUtil::drawCurve, {z, none, none})
      .staticMethod("drawRect", &PxSpriteUtil::drawRect, {white, none, none})
      .staticMethod("drawRoundRect", &PxSpriteUtil::drawRoundRect, {white, none, none})
      .staticMethod("drawRoundRectComplex", &PxSpriteUtil::drawRoundRectComplex, {white, none, none})
      .staticMethod("drawCircle", &PxSpriteUtil::drawCircle, {m1, m1, m1, white, none, none})
      .staticMethod("drawEllipse", &PxSpriteUtil::drawEllipse, {white, none, none})
      .staticMethod("drawTriangle", &PxSpriteUtil::drawTriangle, {white, none, none})
      .staticMethod("drawPolygon", &PxSpriteUtil::drawPolygon, {white, none, none})
      .staticMethod("fill", &PxSpriteUtil::fill);
}

}  // namespace pixie
