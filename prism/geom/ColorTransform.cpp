/*
 * Maps colours channel by channel as value * multiplier + offset, and folds two such maps into
 * one. The eight numbers are plain doubles without limits; the range 0 .. 255 is enforced only
 * when a packed integer colour is made from them.
 */
#include "prism/geom/ColorTransform.h"

#include <algorithm>
#include <cmath>

#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace prism {

RT_REFLECT(ColorTransform, "prism.geom.ColorTransform") {
  c.field("redMultiplier", &ColorTransform::redMultiplier)
      .field("greenMultiplier", &ColorTransform::greenMultiplier)
      .field("blueMultiplier", &ColorTransform::blueMultiplier)
      .field("alphaMultiplier", &ColorTransform::alphaMultiplier)
      .field("redOffset", &ColorTransform::redOffset)
      .field("greenOffset", &ColorTransform::greenOffset)
      .field("blueOffset", &ColorTransform::blueOffset)
      .field("alphaOffset", &ColorTransform::alphaOffset)
      .property("color", &ColorTransform::get_color, &ColorTransform::set_color)
      .method("concat", &ColorTransform::concat)
      .method("clone", &ColorTransform::clone)
      .constructor<double, double, double, double, double, double, double, double>(
          {rt::Value(1.0), rt::Value(1.0), rt::Value(1.0), rt::Value(1.0), rt::Value(0.0), rt::Value(0.0),
           rt::Value(0.0), rt::Value(0.0)});
}

int32_t ColorTransform::get_color() const {
  // Fractions are cut off and the range is limited, so an offset of 300 reads as 255 and -20 as 0,
  // and no channel spills into its neighbour's bits.
  auto ch = [](double v) { return uint32_t(std::clamp(int32_t(v), 0, 255)); };
  return int32_t((ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset));
}

int32_t ColorTransform::set_color(int32_t v) {
  // With zero multipliers the input's RGB no longer counts: 0xFF8000 gives offsets 255, 128 and 0
  // whatever the pixel. Alpha keeps its own multiplier and offset, and the top byte of v is
  // ignored.
  redMultiplier = greenMultiplier = blueMultiplier = 0;
  redOffset = (v >> 16) & 0xFF;
  greenOffset = (v >> 8) & 0xFF;
  blueOffset = v & 0xFF;
  return v;
}

void ColorTransform::concat(const ColorTransform* s) {
  if (!s) return;
  // Offsets go first because they need the old multipliers. With multiplier 0.5 and offset 10
  // here, 2 and 20 in s, the offset becomes 10 + 20 * 0.5 = 20 and the multiplier 1; an input of
  // 100 gives 120, just as the two steps would.
  redOffset += s->redOffset * redMultiplier;
  greenOffset += s->greenOffset * greenMultiplier;
  blueOffset += s->blueOffset * blueMultiplier;
  alphaOffset += s->alphaOffset * alphaMultiplier;
  redMultiplier *= s->redMultiplier;
  greenMultiplier *= s->greenMultiplier;
  blueMultiplier *= s->blueMultiplier;
  alphaMultiplier *= s->alphaMultiplier;
}

rt::Ref<ColorTransform> ColorTransform::clone() const { return rt::make<ColorTransform>(*this); }

uint32_t ColorTransform::apply(uint32_t argb) const {
  // floor, then 0 .. 255: below 0 truncation gives 0 as well.
  auto ch = [](double v) { return v >= 255.0 ? 255u : v > 0.0 ? uint32_t(v) : 0u; };
  uint32_t a = ch(((argb >> 24) & 0xFF) * alphaMultiplier + alphaOffset);
  // Red 128 with multiplier 0.5 and offset 10 gives 74.
  uint32_t r = ch(((argb >> 16) & 0xFF) * redMultiplier + redOffset);
  uint32_t g = ch(((argb >> 8) & 0xFF) * greenMultiplier + greenOffset);
  uint32_t b = ch((argb & 0xFF) * blueMultiplier + blueOffset);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::string ColorTransform::toString() const {
  return "(redMultiplier=" + rt::floatToString(redMultiplier) + ", greenMultiplier=" + rt::floatToString(greenMultiplier) +
         ", blueMultiplier=" + rt::floatToString(blueMultiplier) + ", alphaMultiplier=" + rt::floatToString(alphaMultiplier) +
         ", redOffset=" + rt::floatToString(redOffset) + ", greenOffset=" + rt::floatToString(greenOffset) +
         ", blueOffset=" + rt::floatToString(blueOffset) + ", alphaOffset=" + rt::floatToString(alphaOffset) + ")";
}

}  // namespace prism
