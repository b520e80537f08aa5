// PxCamera: a rectangular view onto the game world, shown at a position on
// the game area.
//
// Each camera owns three display layers: `flashSprite` (at the camera's
// centre on the game area; carries rotation, filters and the shake offset),
// `_scrollRect` (clips to the camera's box) and `canvas`, whose graphics
// receive this frame's drawing, scaled about the view's centre by the zoom.
// During a frame, objects hand the camera quads and triangles, which it
// collects into batches (its draw stack); `render` issues one draw call per
// batch in start order, and `drawFX` paints the flash and fade overlays on
// top. Batches are recycled through class-level free lists, so a steady
// scene allocates none after its first frames.
//
// The camera also follows a target within dead zones and scroll bounds and
// runs three timed effects (flash, fade, shake); `update` runs the follow,
// scroll bounds and effects in a fixed order, and a subclass that replaces
// `update` calls those steps itself.
#pragma once

#include <array>

#include <cstdint>
#include <functional>
#include <optional>

#include "pixie/PxBasic.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BlendMode.h"
#include "prism/display/Sprite.h"
#include "prism/display/Vector.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"

namespace prism {
class Graphics;
class BitmapData;
class Bitmap;
class ColorTransform;
}  // namespace prism

namespace pixie {

class PxObject;
class PxSprite;
class PxFrame;
class PxGraphic;
class PxGraphicsShader;
class PxDrawBaseItem;
class PxDrawQuadsItem;
class PxDrawTrianglesItem;

// How a camera follows its target (values are runtime enum values).
struct PX_PIXIE_API PxCameraFollowStyle {
  static constexpr int32_t LOCKON_INDEX = 0;
  static constexpr int32_t PLATFORMER_INDEX = 1;
  static constexpr int32_t TOPDOWN_INDEX = 2;
  static constexpr int32_t TOPDOWN_TIGHT_INDEX = 3;
  static constexpr int32_t SCREEN_BY_SCREEN_INDEX = 4;
  static constexpr int32_t NO_DEAD_ZONE_INDEX = 5;
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
  static const rt::Ref<rt::EnumValue>& LOCKON() { return byIndex(LOCKON_INDEX); }
  static const rt::Ref<rt::EnumValue>& PLATFORMER() { return byIndex(PLATFORMER_INDEX); }
  static const rt::Ref<rt::EnumValue>& TOPDOWN() { return byIndex(TOPDOWN_INDEX); }
  static const rt::Ref<rt::EnumValue>& TOPDOWN_TIGHT() { return byIndex(TOPDOWN_TIGHT_INDEX); }
  static const rt::Ref<rt::EnumValue>& SCREEN_BY_SCREEN() { return byIndex(SCREEN_BY_SCREEN_INDEX); }
  static const rt::Ref<rt::EnumValue>& NO_DEAD_ZONE() { return byIndex(NO_DEAD_ZONE_INDEX); }
};

class PX_PIXIE_API PxCamera : public PxBasic {
  RT_CLASS(PxCamera, PxBasic)

 public:
  using Callback = std::function<void()>;

  PxCamera(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
  ~PxCamera() override;
  // The two matrices held by value are handed out by name.
  void visitEmbedded(rt::EmbedVisitor& v) override;

  // Class-level values.
  static double defaultZoom;
  // Handed out as it is (never copied); the camera front end keeps it.
  static rt::Ref<rt::Array> _defaultCameras;
  static rt::Ref<rt::Array> get_defaultCameras() { return _defaultCameras; }
  static rt::Ref<rt::Array> set_defaultCameras(rt::Ref<rt::Array> value) { return _defaultCameras = value; }
  // Shared by the draw stacks of all cameras.
  static rt::Ref<PxDrawBaseItem> _storageTilesHead;
  static rt::Ref<PxDrawBaseItem> _storageTrianglesHead;
  // Makes quad batches (their colour lists too) until the storage holds
  // `count`: a scene that knows it will draw many batches has them before
  // its first frames, instead of growing the storage while it plays.
  static void reserveQuadBatches(int32_t count);
  static rt::Ref<prism::FloatVector> drawVertices;
  static rt::Ref<prism::Sprite> trianglesSprite;
  static PxPoint renderPoint;
  static rt::Ref<PxRect> renderRect;

  double x = 0;
  double y = 0;
  double scaleX = 0;
  double scaleY = 0;
  double totalScaleX = 0;
  double totalScaleY = 0;
  rt::Ref<rt::EnumValue> style;
  rt::Ref<PxObject> target;
  PxPoint targetOffset;
  double followLerp = 1;
  rt::Ref<PxRect> deadzone;
  std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;
  PxPoint scroll;
  rt::Ref<prism::BitmapData> buffer;
  int32_t bgColor = int32_t(0xFF000000);
  rt::Ref<PxSprite> screen;
  bool useBgAlphaBlending = false;
  rt::Ref<prism::Sprite> flashSprite;
  bool pixelPerfectRender = false;
  std::optional<bool> pixelPerfectShake;
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 1;
  double viewMarginX = 0;
  double viewMarginY = 0;
  PxMatrix _blitMatrix;
  bool _useBlitMatrix = false;
  double alpha = 1;
  double angle = 0;
  int32_t color = int32_t(0xFFFFFFFF);
  bool antialiasing = false;
  PxPoint followLead;
  bool filtersEnabled = true;
  rt::Ref<prism::Rectangle> _flashRect;
  rt::Ref<prism::Point> _flashPoint;
  PxPoint _flashOffset;
  int32_t _fxFlashColor = 0;
  double _fxFlashDuration = 0;
  Callback _fxFlashComplete;
  double _fxFlashAlpha = 0;
  int32_t _fxFadeColor = 0;
  PxPoint _lastTargetPosition;
  PxPoint _scrollTarget;
  double _fxFadeDuration = 0;
  bool _fxFadeIn = false;
  Callback _fxFadeComplete;
  double _fxFadeAlpha = 0;
  double _fxShakeIntensity = 0;
  double _fxShakeDuration = 0;
  Callback _fxShakeComplete;
  int32_t _fxShakeAxes = 0x11;
  PxPoint _point;
  rt::Ref<rt::Array> filters;
  double initialZoom = 1;
  rt::Ref<prism::BitmapData> _fill;
  rt::Ref<prism::Bitmap> _flashBitmap;
  rt::Ref<prism::Sprite> _scrollRect;
  rt::Ref<PxRect> _bounds;
  rt::Ref<prism::Sprite> canvas;
  PxMatrix _helperMatrix;
  rt::Ref<prism::Point> _helperPoint;
  rt::Ref<PxDrawBaseItem> _currentDrawItem;
  rt::Ref<PxDrawBaseItem> _headOfDrawStack;
  rt::Ref<PxDrawQuadsItem> _headTiles;
  rt::Ref<PxDrawTrianglesItem> _headTriangles;

  // Size, zoom and position.
  void setSize(int32_t width, int32_t height);
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  double set_zoom(double value);
  void setScale(double x, double y);
  void setPosition(double x = 0, double y = 0);
  double set_x(double value);
  double set_y(double value);
  void onResize();
  void checkResize();
  void updateScrollRect();
  void updateFlashOffset();
  void updateFlashSpritePosition();
  void updateInternalSpritePositions();
  void calcMarginX();
  void calcMarginY();
  void calcOffsetX() { calcMarginX(); }
  void calcOffsetY() { calcMarginY(); }

  // View.
  double get_viewMarginLeft() const { return viewMarginX; }
  double get_viewMarginTop() const { return viewMarginY; }
  double get_viewMarginRight() const { return width - viewMarginX; }
  double get_viewMarginBottom() const { return height - viewMarginY; }
  double get_viewWidth() const { return width - viewMarginX * 2; }
  double get_viewHeight() const { return height - viewMarginY * 2; }
  // A destroyed camera has no scroll point: its view is read from the origin.
  double get_viewX() const { return (scroll ? scroll->x : 0) + viewMarginX; }
  double get_viewY() const { return (scroll ? scroll->y : 0) + viewMarginY; }
  double get_viewRight() const { return (scroll ? scroll->x : 0) + width - viewMarginX; }
  double get_viewBottom() const { return (scroll ? scroll->y : 0) + height - viewMarginY; }
  double get_viewOffsetX() const { return viewMarginX; }
  double set_viewOffsetX(double v) { return viewMarginX = v; }
  double get_viewOffsetY() const { return viewMarginY; }
  double set_viewOffsetY(double v) { return viewMarginY = v; }
  double get_viewOffsetWidth() const { return width - viewMarginX; }
  double get_viewOffsetHeight() const { return height - viewMarginY; }
  rt::Ref<rt::Array> get__filters() const { return filters; }
  rt::Ref<rt::Array> set__filters(rt::Ref<rt::Array> value) { return filters = value; }
  rt::Ref<PxRect> getViewMarginRect(PxRect* rect = nullptr);
  rt::Ref<PxRect> getViewRect(PxRect* rect = nullptr) { return getViewMarginRect(rect); }
  bool containsPoint(PxBasePoint* point, double width = 0, double height = 0);
  // Inline: every drawn sprite's cull asks it.
  bool containsRect(PxRect* rect) {
    pxNeed(rect);
    const bool in = rect->x + rect->width > viewMarginX && rect->x < width - viewMarginX &&
                    rect->y + rect->height > viewMarginY && rect->y < height - viewMarginY;
    rect->putWeak();
    return in;
  }
  PxRect* transformRect(PxRect* rect);
  PxBasePoint* transformPoint(PxBasePoint* point);
  PxBasePoint* transformVector(PxBasePoint* vector);
  rt::Ref<prism::DisplayObject> transformObject(rt::Ref<prism::DisplayObject> object);
  PxCamera* copyFrom(PxCamera* camera);

  // Display properties.
  bool set_antialiasing(bool value);
  bool set_visible(bool value) override;
  // A destroyed camera has no scroll point, display layers or draw stack
  // left: brought back by a script (revive, exists = true) it would be
  // stepped and drawn into without them, so it stays gone.
  bool set_exists(bool value) override;
  int32_t set_color(int32_t value);
  double set_alpha(double value);
  double set_angle(double value);
  void setFilters(rt::Ref<rt::Array> value) { filters = value; }

  // Cameras draw, they are not drawn through cameras.
  rt::Ref<PxCamera> get_camera() override;
  rt::Ref<PxCamera> set_camera(rt::Ref<PxCamera> value) override;
  rt::Ref<rt::Array> get_cameras() override;
  rt::Ref<rt::Array> set_cameras(rt::Ref<rt::Array> value) override;

  // Follow and scroll bounds.
  void follow(rt::Ref<PxObject> target, rt::Ref<rt::EnumValue> style = nullptr,
              std::optional<double> lerp = std::nullopt);
  virtual double set_followLerp(double value);
  void updateFollow();
  // The first half of the follow: where the scroll should go (dead zone,
  // screen-by-screen steps, lead), without moving the scroll.
  void updateScrollTarget();
  void snapToTarget();
  void focusOn(PxBasePoint* point);
  void updateScroll();
  PxBasePoint* bindScrollPos(PxBasePoint* position);
  void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                       std::optional<double> maxY);
  void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                           bool updateWorld = false);

  // Effects and the per-update step.
  void flash(int32_t color = int32_t(0xFFFFFFFF), double duration = 1, Callback onComplete = nullptr,
             bool force = false);
  void fade(int32_t color = int32_t(0xFF000000), double duration = 1, bool fadeIn = false,
            Callback onComplete = nullptr, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
             std::optional<int32_t> axes = std::nullopt);
  void stopFX();
  void update(double elapsed) override;
  // The steps of `update` after the follow: scroll bounds, flash, fade,
  // filters, position and shake. A camera that follows its own way runs
  // its follow, then this.
  void updateAfterFollow(double elapsed);
  void updateFlash(double elapsed);
  void updateFade(double elapsed);
  void completeFade();
  void updateShake(double elapsed);

  // Draw stack.
  PxDrawQuadsItem* startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets = false,
                                  std::optional<prism::BlendMode> blend = std::nullopt, bool smooth = false,
                                  PxGraphicsShader* shader = nullptr);
  PxDrawTrianglesItem* startTrianglesBatch(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                           std::optional<prism::BlendMode> blend = std::nullopt,
                                           std::optional<bool> hasColorOffsets = std::nullopt,
                                           PxGraphicsShader* shader = nullptr);
  PxDrawTrianglesItem* getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                               std::optional<prism::BlendMode> blend = std::nullopt,
                                               std::optional<bool> hasColorOffsets = std::nullopt,
                                               PxGraphicsShader* shader = nullptr);
  void clearDrawStack();
  void render();
  void drawPixels(PxFrame* frame, prism::BitmapData* pixels, PxMatrix* matrix,
                  prism::ColorTransform* transform = nullptr, std::optional<prism::BlendMode> blend = std::nullopt,
                  bool smoothing = false, PxGraphicsShader* shader = nullptr);
  // The tile renderer's quad of drawPixels from its values: a rectangle of
  // `graphic` (x, y, width, height) under the matrix (a, b, c, d, tx, ty).
  // `colors`: a colour transform's values (multipliers, then offsets, red to alpha).
  void drawQuadValues(PxGraphic* graphic, const std::array<double, 4>& rect, const std::array<double, 6>& matrix,
                      const std::array<double, 8>& colors, std::optional<prism::BlendMode> blend, bool smoothing,
                      PxGraphicsShader* shader);
  void copyPixels(PxFrame* frame, prism::BitmapData* pixels, prism::Rectangle* sourceRect, prism::Point* destPoint,
                  prism::ColorTransform* transform = nullptr, std::optional<prism::BlendMode> blend = std::nullopt,
                  bool smoothing = false, PxGraphicsShader* shader = nullptr);
  void drawTriangles(PxGraphic* graphic, prism::FloatVector* vertices, prism::IntVector* indices,
                     prism::FloatVector* uvtData, prism::IntVector* colors = nullptr, PxBasePoint* position = nullptr,
                     std::optional<prism::BlendMode> blend = std::nullopt, bool repeat = false,
                     bool smoothing = false, prism::ColorTransform* transform = nullptr,
                     PxGraphicsShader* shader = nullptr);
  // Fills the whole view (plus one pixel on every side under the tile
  // renderer); `fxAlpha` is the fill's opacity under the tile renderer.
  void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0, prism::Graphics* graphics = nullptr);
  // Fills a rectangle given in world units, seen through this camera.
  void fillWorldRect(double x, double y, double width, double height, int32_t color, double alpha = 1.0);
  void drawFX();
  void updateBlitMatrix();

  void destroy() override;

 private:
  void linkItem(PxDrawBaseItem* item, bool tiles);
  double scaleModeX() const;
  double scaleModeY() const;
  void dispatchResized();
  void showBufferOnScreen();
};

}  // namespace pixie
