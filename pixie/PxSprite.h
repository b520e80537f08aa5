// PxSprite: the drawable object of the engine: a positioned object that
// shows one frame of a cached graphic, with an animation controller, an
// origin, an offset, a scale, a colour tint, an opacity, a blend mode, a
// shader, mirror flips and an optional clipping rectangle.
//
// Drawing hands each of the sprite's cameras one quad (tile renderer) with
// the frame's cached matrix followed by the sprite's own mirroring, origin,
// scale, rotation and screen position; the camera batches it. A sprite that
// has no image, or whose graphic was destroyed, draws the engine's
// placeholder image instead. The sprite holds one use count on its graphic.
//
// C++ note: the base constructor runs its own initVars only; a sprite's
// constructor completes its working objects itself right after.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "pixie/PxObject.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BlendMode.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "runtime/Value.h"

namespace prism {
class BitmapData;
}  // namespace prism

namespace pixie {

class PxCamera;
class PxFrame;
class PxFramesCollection;
class PxGraphic;
class PxGraphicsShader;

class PX_PIXIE_API PxSprite : public PxObject {
  RT_CLASS(PxSprite, PxObject)

 public:
  // The image shown when a sprite has none, or its graphic was destroyed.
  static const char* const PLACEHOLDER_KEY;
  static bool defaultAntialiasing;

  // Image sources: a PxGraphic, a BitmapData, or text naming an asset.
  explicit PxSprite(double X = 0, double Y = 0, const rt::Value& SimpleGraphic = rt::Value());
  ~PxSprite() override;

  struct FacingFlip {
    bool x = false;
    bool y = false;
  };

  // What update and draw read comes first and together, so that a frame
  // of many sprites touches as few cache lines of each as it can: the
  // points, matrix and colour transform the draw reads, the animation
  // controller the update reads, then the handles and values both read.
  // What neither reads every frame comes last. The sprite's own points,
  // matrix, colour transform and animation controller are held inside it
  // (before the handles that start on them, which go first when it ends).
  PxBasePoint _originStore, _offsetStore, _scaleStore, _scaledOriginStore;
  PxMatrix _matrixStore;
  prism::ColorTransform _colorTransformStore;
  PxAnimationController _animationStore;
  rt::Ref<PxAnimationController> animation;
  rt::Ref<PxFrame> _frame;
  rt::Ref<PxFramesCollection> frames;
  rt::Ref<PxGraphic> graphic;
  rt::Ref<prism::BitmapData> framePixels;
  rt::Ref<PxFrame> frame;
  rt::Ref<PxRect> clipRect;
  rt::Ref<PxGraphic> _frameGraphic;
  PxPoint origin;
  PxPoint offset;
  PxPoint scale;
  PxPoint _scaledOrigin;
  rt::Ref<PxMatrix> _matrix;
  rt::Ref<prism::ColorTransform> colorTransform;
  rt::Ref<PxGraphicsShader> shader;
  double alpha = 1.0;
  double bakedRotationAngle = 0;
  double _sinAngle = 0;
  double _cosAngle = 1;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::optional<prism::BlendMode> blend;
  bool useFramePixels = true;
  bool antialiasing = false;
  bool dirty = true;
  bool flipX = false;
  bool flipY = false;
  bool _angleChanged = true;

  // A new frame sets the half size; the draw and the frame step need none of what follows.
  PxBasePoint _halfSizeStore;
  prism::Point _flashPointStore, _flashPointZeroStore;
  prism::Rectangle _flashRectStore, _flashRect2Store;
  std::array<rt::Object*, 12> spriteStores() noexcept {
    return {&_originStore,        &_offsetStore,         &_scaleStore,          &_scaledOriginStore,
            &_halfSizeStore,      &_matrixStore,         &_colorTransformStore, &_animationStore,
            &_flashPointStore,    &_flashPointZeroStore, &_flashRectStore,      &_flashRect2Store};
  }
  int32_t facing = 0x0010;
  int32_t color = 0xFFFFFF;
  bool useColorTransform = false;
  int32_t _facingHorizontalMult = 1;
  int32_t _facingVerticalMult = 1;
  rt::Ref<prism::Point> _flashPoint;
  rt::Ref<prism::Rectangle> _flashRect;
  rt::Ref<prism::Rectangle> _flashRect2;
  rt::Ref<prism::Point> _flashPointZero;
  PxPoint _halfSize;
  std::map<int32_t, FacingFlip> _facingFlip;

  void visitEmbedded(rt::EmbedVisitor& v) override;
  void prefetchSelf(Pass pass) const noexcept override {
    prefetchObjectLines(pass);
    if (pass == Pass::Update) {
      prefetchSpan(&_animationStore, &_flashPointStore);
    } else {
      prefetchSpan(&_originStore, &_animationStore);
      __builtin_prefetch(&_animationStore._curAnim);
      prefetchSpan(&animation, &_halfSizeStore);
    }
  }
  void prefetchParts(Pass pass, int depth) const noexcept override;

  // Life cycle.
  void initVars() override;
  void destroy() override;
  // A destroyed sprite has given back its points and frames: brought back
  // by a script (revive, exists = true) it would be stepped and drawn
  // without them, so it stays gone.
  bool set_exists(bool value) override;
  virtual rt::Ref<PxSprite> clone();
  void update(double elapsed) override;
  virtual void updateAnimation(double elapsed);
  virtual void graphicLoaded() {}

  // Loading.
  virtual PxSprite* loadGraphicFromSprite(PxSprite* Sprite);
  virtual PxSprite* loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                                int32_t frameHeight = 0, bool unique = false,
                                std::optional<std::string> key = std::nullopt);
  virtual PxSprite* loadRotatedGraphic(const rt::Value& Graphic, int32_t Rotations = 16, int32_t Frame = -1,
                                       bool AntiAliasing = false, bool AutoBuffer = false,
                                       std::optional<std::string> Key = std::nullopt);
  PxSprite* loadRotatedFrame(PxFrame* Frame, int32_t Rotations = 16, bool AntiAliasing = false,
                             bool AutoBuffer = false);
  virtual PxSprite* makeGraphic(int32_t width, int32_t height, int32_t color = int32_t(0xFFFFFFFF),
                                bool unique = false, std::optional<std::string> key = std::nullopt);
  PxSprite* setFrames(rt::Ref<PxFramesCollection> Frames, bool saveAnimations = true);
  virtual rt::Ref<PxFramesCollection> set_frames(rt::Ref<PxFramesCollection> Frames);
  virtual rt::Ref<PxGraphic> set_graphic(rt::Ref<PxGraphic> Value);
  virtual rt::Ref<PxFrame> set_frame(rt::Ref<PxFrame> Value);
  int32_t get_numFrames() const;

  // Sizes.
  virtual void resetHelpers();
  void resetFrameSize();
  void resetSize();
  void resetSizeFromFrame();
  void resetFrame();
  virtual void updateHitbox();
  void centerOffsets(bool AdjustPosition = false);
  void centerOrigin();
  void setGraphicSize(double width = 0, double height = 0);
  PxPoint getGraphicMidpoint(PxBasePoint* point = nullptr);

  // Rotation, colour, flips and clipping.
  double set_angle(double Value) override;
  void updateTrig();
  virtual double set_alpha(double Alpha);
  virtual int32_t set_color(int32_t Color);
  virtual void updateColorTransform();
  void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0, double blueMultiplier = 1.0,
                         double alphaMultiplier = 1.0, double redOffset = 0.0, double greenOffset = 0.0,
                         double blueOffset = 0.0, double alphaOffset = 0.0);
  virtual std::optional<prism::BlendMode> set_blend(std::optional<prism::BlendMode> Value);
  virtual bool set_antialiasing(bool Value);
  void setFacingFlip(int32_t Direction, bool FlipX, bool FlipY);
  virtual int32_t set_facing(int32_t Direction);
  virtual bool set_flipX(bool Value);
  virtual bool set_flipY(bool Value);
  bool checkFlipX();
  bool checkFlipY();
  virtual rt::Ref<PxRect> set_clipRect(rt::Ref<PxRect> rect);

  // Drawing.
  void draw() override;
  virtual void drawComplex(PxCamera* camera);
  // drawComplex in two steps: the frame's matrix less the origin, scaled and
  // turned (what no camera changes), then that matrix drawn at the sprite's
  // place on a camera. A sprite whose looks stand can keep the first.
  void quadMatrix(std::array<double, 6>& out);
  void drawQuad(PxCamera* camera, const std::array<double, 6>& local);
  virtual void drawSimple(PxCamera* camera);
  bool isSimpleRender(PxCamera* camera = nullptr);
  virtual bool isSimpleRenderBlit(PxCamera* camera = nullptr);
  void checkEmptyFrame();
  bool isOnScreen(PxCamera* camera = nullptr) override;
  virtual rt::Ref<PxRect> getScreenBounds(PxRect* newRect = nullptr, PxCamera* camera = nullptr);
  rt::Ref<PxRect> getRotatedBounds(PxRect* newRect = nullptr) override;

  // Frame pixels, stamping and pixel reads.
  bool set_useFramePixels(bool value);
  rt::Ref<prism::BitmapData> updateFramePixels();
  virtual void calcFrame(bool RunOnCpp = false);
  virtual void drawFrame(bool Force = false);
  virtual rt::Ref<prism::BitmapData> get_pixels();
  virtual rt::Ref<prism::BitmapData> set_pixels(rt::Ref<prism::BitmapData> Pixels);
  virtual void stamp(PxSprite* Brush, int32_t X = 0, int32_t Y = 0);
  virtual rt::Ref<rt::Array> replaceColor(int32_t Color, int32_t NewColor, bool FetchPositions = false);
  std::optional<int32_t> getPixelAt(PxBasePoint* worldPoint, PxCamera* camera = nullptr);
  std::optional<int32_t> getPixelAtScreen(PxBasePoint* screenPoint, PxCamera* camera = nullptr);
  virtual bool pixelsOverlapPoint(PxBasePoint* worldPoint, int32_t Mask = 0xFF, PxCamera* camera = nullptr);
  PxPoint transformScreenToPixels(PxBasePoint* screenPoint, PxCamera* camera = nullptr, PxBasePoint* result = nullptr);
  PxPoint transformWorldToPixels(PxBasePoint* worldPoint, PxCamera* camera = nullptr, PxBasePoint* result = nullptr);
  PxPoint transformWorldToPixelsSimple(PxBasePoint* worldPoint, PxBasePoint* result = nullptr);

  std::string toString() const override;

 private:
  void initSpriteVars();
  std::optional<int32_t> readFramePixel(PxBasePoint* pixel);
  // From a position relative to the sprite's position to frame pixels.
  void toFramePixels(PxBasePoint* point);
};

}  // namespace pixie
