// PxBackdrop: a sprite whose image repeats without end along X, Y or both
// (`repeatAxes`), with `spacing` image pixels between copies. However it is
// moved, scrolled, scaled or turned, every camera that sees it is covered
// along the repeated axes; along an axis that does not repeat it behaves
// like an ordinary sprite.
//
// Under the GL tile renderer each copy is one quad in the camera's current
// batch (all copies share one batch). With `drawBlit` the copies are first
// drawn into one pre-rendered block (`_blitGraphic`, sized by `blitMode`),
// rebuilt only when the graphic, scale, spacing, axes, angle or the tile
// counts change, which is then drawn as often as the view needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"

namespace pixie {

class PX_PIXIE_API PxBackdrop : public PxSprite {
  RT_CLASS(PxBackdrop, PxSprite)

 public:
  explicit PxBackdrop(const rt::Value& graphic = {}, int32_t repeatAxes = 0x11, double spacingX = 0,
                      double spacingY = 0);

  // What the pre-rendered block was last built from.
  struct DrawParams {
    std::optional<std::string> graphicKey;
    int32_t tilesX = -1, tilesY = -1;
    double scaleX = 0, scaleY = 0, spacingX = 0, spacingY = 0;
    int32_t repeatAxes = 0x11;
    double angle = 0;
  };

  int32_t repeatAxes = 0x11;
  PxPoint spacing;
  bool drawBlit = false;
  rt::Ref<rt::EnumValue> blitMode;
  PxPoint _blitOffset;
  rt::Ref<PxGraphic> _blitGraphic;
  DrawParams _prevDrawParams;

  void destroy() override;
  void draw() override;
  bool isOnScreen(PxCamera* camera = nullptr) override;
  void drawSimple(PxCamera* camera) override;
  void drawComplex(PxCamera* camera) override;
  bool isSimpleRenderBlit(PxCamera* camera = nullptr) override;

  void drawToLargestCamera();
  rt::Ref<PxRect> getFrameScreenBounds(PxCamera* camera);
  bool matchPrevDrawParams(int32_t tilesX, int32_t tilesY);
  void setDrawParams(int32_t tilesX, int32_t tilesY);
  static double modMin(double value, double step, double min);
  static double modMax(double value, double step, double max);
  void regenGraphic(PxCamera* camera);
  // `_prevDrawParams` as a record of its nine named values.
  rt::Ref<rt::Record> prevDrawParamsRecord() const;

 public:
  // The most copies one draw makes on a camera, both axes together: a step
  // a script shrank (a scale or a gap near zero, or one that cancels the
  // frame) asked a billion copies of every frame.
  static constexpr int64_t kMaxTiles = int64_t(1) << 20;
  // The copies a span of `span` pixels holds at a step of `tile`, rounded,
  // 0 for none (a step of 0 or less, or no number) and at most kMaxTiles.
  static int32_t tilesIn(double span, double tile);
  // Holds the two counts to kMaxTiles together, the second giving way; a
  // cut is told once for the backdrop.
  void holdTiles(int32_t tilesX, int32_t& tilesY);

 private:
  // The number of copies across a repeated axis and where the first goes:
  // `bounds` are the sprite's screen bounds on that axis, `period` one copy
  // with its gap, `tile` the step between drawn copies.
  static int32_t coverAxis(double boundsStart, double boundsSize, double period, double tile, double viewStart,
                           double viewEnd, double& first);
  bool toldTiles_ = false;
  // Made for a script's code: its blit block, made at a draw after the
  // script's call, is held to the size of bitmap a script may make.
  bool scriptMade_ = false;
};

}  // namespace pixie
