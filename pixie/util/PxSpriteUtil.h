// PxSpriteUtil: drawing lines, curves and shapes into a sprite's bitmap.
//
// Every shape is described on one shared off-screen vector shape, then
// rasterised into the sprite's pixels in one draw call. Line and draw styles
// are loose records (fields looked up by name); the defaults an operation
// uses are written back into the record the caller passed.
#pragma once

#include <cstdint>

#include "prism/display/Graphics.h"
#include "prism/display/Sprite.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"

namespace pixie {

class PxSprite;

class PxSpriteUtil {
  RT_STATIC_CLASS(PxSpriteUtil)

  static rt::Ref<prism::Sprite> flashGfxSprite;
  static rt::Ref<prism::Graphics> flashGfx;

  using Style = rt::Ref<rt::Record>;

  static Style getDefaultLineStyle(Style lineStyle = nullptr);
  static void setLineStyle(Style lineStyle);
  static void beginDraw(int32_t fillColor, Style lineStyle = nullptr);
  static PxSprite* endDraw(PxSprite* sprite, Style drawStyle = nullptr);
  static PxSprite* updateSpriteGraphic(PxSprite* sprite, Style drawStyle = nullptr);
  static PxSprite* drawLine(PxSprite* sprite, double startX, double startY, double endX, double endY,
                            Style lineStyle = nullptr, Style drawStyle = nullptr);
  static PxSprite* drawCurve(PxSprite* sprite, double startX, double startY, double controlX, double controlY,
                             double anchorX, double anchorY, int32_t fillColor = 0, Style lineStyle = nullptr,
                             Style drawStyle = nullptr);
  static PxSprite* drawRect(PxSprite* sprite, double x, double y, double width, double height,
                            int32_t fillColor = int32_t(0xFFFFFFFF), Style lineStyle = nullptr,
                            Style drawStyle = nullptr);
  static PxSprite* drawRoundRect(PxSprite* sprite, double x, double y, double width, double height,
                                 double ellipseWidth, double ellipseHeight, int32_t fillColor = int32_t(0xFFFFFFFF),
                                 Style lineStyle = nullptr, Style drawStyle = nullptr);
  static PxSprite* drawRoundRectComplex(PxSprite* sprite, double x, double y, double width, double height,
                                        double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                        double bottomRightRadius, int32_t fillColor = int32_t(0xFFFFFFFF),
                                        Style lineStyle = nullptr, Style drawStyle = nullptr);
  static PxSprite* drawCircle(PxSprite* sprite, double x = -1, double y = -1, double radius = -1,
                              int32_t fillColor = int32_t(0xFFFFFFFF), Style lineStyle = nullptr,
                              Style drawStyle = nullptr);
  static PxSprite* drawEllipse(PxSprite* sprite, double x, double y, double width, double height,
                               int32_t fillColor = int32_t(0xFFFFFFFF), Style lineStyle = nullptr,
                               Style drawStyle = nullptr);
  static PxSprite* drawTriangle(PxSprite* sprite, double x, double y, double height,
                                int32_t fillColor = int32_t(0xFFFFFFFF), Style lineStyle = nullptr,
                                Style drawStyle = nullptr);
  static PxSprite* drawPolygon(PxSprite* sprite, rt::Ref<rt::Array> vertices, int32_t fillColor = int32_t(0xFFFFFFFF),
                               Style lineStyle = nullptr, Style drawStyle = nullptr);
  static PxSprite* fill(PxSprite* sprite, int32_t fillColor);

  static void init();
};

}  // namespace pixie
