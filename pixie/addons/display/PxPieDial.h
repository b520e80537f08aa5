// PxPieDial: a radial progress indicator. A sprite that shows the part of a
// circle or square swept clockwise (or counter-clockwise) from 12 o'clock
// through `amount` × 360 degrees. Every fill state is drawn once, when the
// dial is made, into a sheet of `pieFrames` frames shared through the
// graphic cache by look (radius, colour, frames, shape, direction, inner
// radius); showing an amount only picks a frame. Frame 0 is the full dial.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"
#include "prism/display/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"

namespace pixie {

class PX_PIXIE_API PxPieDial : public PxSprite {
  RT_CLASS(PxPieDial, PxSprite)

 public:
  PxPieDial(double x, double y, int32_t radius, int32_t color = int32_t(0xFFFFFFFF), int32_t frames = 36,
            rt::Ref<rt::EnumValue> shape = nullptr, bool clockwise = true, int32_t innerRadius = 0);

  double amount = 1;
  int32_t pieFrames = 36;

  double set_amount(double f);
  void draw() override;

  // The cache key of a look.
  static std::string graphicKey(int32_t radius, int32_t color, int32_t frames, int32_t shape, bool clockwise,
                                int32_t innerRadius);
  void makePieDialGraphic(int32_t radius, int32_t color, int32_t frames, rt::Ref<rt::EnumValue> shape,
                          bool clockwise, int32_t innerRadius);
  rt::Ref<prism::BitmapData> makePieDialGraphicSub(int32_t radius, int32_t color, int32_t frames,
                                                   rt::Ref<rt::EnumValue> shape, bool clockwise, int32_t innerRadius);
  rt::Ref<PxSprite> makeFullFrame(int32_t radius, int32_t color, int32_t frames, rt::Ref<rt::EnumValue> shape,
                                  bool clockwise, int32_t innerRadius);
  // The most frames a script's dial has: ten a degree.
  static constexpr int32_t kMaxFrames = 3600;
  // A radius and a frame count of at least one each; while a script's code
  // runs, the frames held to kMaxFrames and the radius so that the sheet of
  // those frames is a bitmap a script may make, told when cut.
  static void holdLook(int32_t& radius, int32_t& frames);
  // The sheet's rows and columns for a frame count.
  static void sheetCells(int32_t frames, int32_t& rows, int32_t& columns);
  // Paints into the sprite's pixels the part of the square swept clockwise
  // from 12 o'clock through `sweep` degrees, in `fore` over `back`; `dir`
  // points along the sweep's end, `poly` holds five points to reuse.
  void drawSweep(double sweep, PxBasePoint* dir, PxSprite* sprite, rt::Ref<rt::Array> poly, int32_t width,
                 int32_t height, int32_t back, int32_t fore);
};

}  // namespace pixie
