// PxSpriteUtil: drawing lines, curves and shapes into a sprite's bitmap, and
// short effects and placement rules for sprites.
//
// Every shape is described on one shared off-screen vector shape, then
// rasterised into the sprite's pixels in one draw call. Line and draw styles
// are loose records (fields looked up by name); the defaults an operation
// uses are written back into the record the caller passed.
//
// The timed effects (fades, flash tints) run as one-shot number tweens on the
// global tween manager, flickers on the flicker effect; the class itself keeps
// no state for them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "prism/display/Graphics.h"
#include "prism/display/Sprite.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace pixie {

class PxSprite;
class PxObject;
class PxCamera;
class PxFlicker;

class PX_PIXIE_API PxSpriteUtil {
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

  // Effects.
  using FlickerCallback = std::function<void(PxFlicker*)>;
  static rt::Ref<PxFlicker> flicker(const rt::Value& object, double duration = 1, double interval = 0.04,
                                    bool endVisibility = true, bool forceRestart = true,
                                    FlickerCallback completionCallback = nullptr,
                                    FlickerCallback progressCallback = nullptr);
  static bool isFlickering(const rt::Value& object);
  static void stopFlickering(const rt::Value& object);
  // Completion callbacks receive the finished tween.
  static PxSprite* fadeIn(PxSprite* sprite, double duration = 1, std::optional<bool> resetAlpha = std::nullopt,
                          rt::Ref<rt::Function> onComplete = nullptr);
  static PxSprite* fadeOut(PxSprite* sprite, double duration = 1, rt::Ref<rt::Function> onComplete = nullptr);
  static void alphaTween(PxSprite* sprite, double value);
  // The intensity function maps progress 0..1 to the flash's strength; by
  // default full at the start and none at the end.
  static PxSprite* flashTint(PxSprite* sprite, int32_t color = int32_t(0xFFFFFFFF), double duration = 0.5,
                             std::function<double(double)> intensityFunction = nullptr,
                             std::function<void()> onComplete = nullptr);
  static void setBrightness(PxSprite* sprite, double brightness);
  static void setTint(PxSprite* sprite, int32_t tint);
  // Sources are anything a graphic can be made of (asset key, bitmap data);
  // nothing is returned, and the output is left alone, when one cannot be found.
  static rt::Ref<PxSprite> alphaMask(rt::Ref<PxSprite> output, const rt::Value& source, const rt::Value& mask);
  static PxSprite* alphaMaskPxSprite(PxSprite* sprite, PxSprite* mask, PxSprite* output);

  // Placement.
  static PxSprite* screenWrap(PxSprite* sprite, bool left = true, bool right = true, bool top = true,
                              bool bottom = true);
  static PxSprite* bound(PxSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
  static PxSprite* cameraBound(PxSprite* sprite, PxCamera* camera = nullptr, int32_t edges = 0x1111);
  static PxSprite* cameraWrap(PxSprite* sprite, PxCamera* camera = nullptr, int32_t edges = 0x1111);
  using SpaceCallback = std::function<void(rt::Ref<PxObject>, double, double)>;
  static void space(rt::Ref<rt::Array> objects, double startX, double startY,
                    std::optional<double> horizontalSpacing = std::nullopt,
                    std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                    SpaceCallback callback = nullptr);

  static void init();
};

}  // namespace pixie
