// ColorTransform: per-channel multiplier and offset (offsets in 0..255 units).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API ColorTransform : public rt::Object {
  RT_CLASS(ColorTransform, rt::Object)

 public:
  ColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                 double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0, double blueOffset = 0,
                 double alphaOffset = 0)
      : redMultiplier(redMultiplier), greenMultiplier(greenMultiplier), blueMultiplier(blueMultiplier),
        alphaMultiplier(alphaMultiplier), redOffset(redOffset), greenOffset(greenOffset), blueOffset(blueOffset),
        alphaOffset(alphaOffset) {}
  double redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier;
  double redOffset, greenOffset, blueOffset, alphaOffset;

  // The RGB offsets as one colour; setting it zeroes the RGB multipliers.
  int32_t get_color() const;
  int32_t set_color(int32_t v);
  // Appends second: second acts first, then this one.
  void concat(const ColorTransform* second);
  rt::Ref<ColorTransform> clone() const;
  void setTo(const ColorTransform& o) { *this = o; }
  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  bool hasRgbChange() const {
    return redMultiplier != 1 || greenMultiplier != 1 || blueMultiplier != 1 || redOffset != 0 || greenOffset != 0 ||
           blueOffset != 0 || alphaOffset != 0;
  }
  // Transforms one unpremultiplied ARGB colour.
  uint32_t apply(uint32_t argb) const;
  std::string toString() const override;
};

}  // namespace prism
