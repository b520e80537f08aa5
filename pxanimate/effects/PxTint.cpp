/*
 * Packs a colour and an amount into one integer, then unpacks it into multipliers and offsets when
 * the transform is rebuilt.
 */
#include "pxanimate/effects/PxTint.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxTint, "pxanimate.effects.PxTint") {
  c.property("tint", &PxTint::tint, nullptr, &PxTint::set_tint)
      .staticMethod("pack", &PxTint::pack)
      .constructor<int32_t, double>({rt::Value(0), rt::Value(0.0)});
}

PxTint::PxTint(int32_t color, double amount) { set_tint(pack(color, amount)); }

int32_t PxTint::pack(int32_t color, double amount) {
  // Rounds to the nearest step: 0.5 gives 128, so red 0xFF0000 packs to 0x80FF0000. The negated
  // test below also sends NaN to 0.
  double a = std::floor(amount * 255 + 0.5);
  int32_t byte = !(a > 0) ? 0 : a > 255 ? 255 : int32_t(a);
  return int32_t((uint32_t(color) & 0xFFFFFFu) | (uint32_t(byte) << 24));
}

int32_t PxTint::set_tint(int32_t value) {
  if (value != tint) renderDirty = true;
  tint = value;
  return value;
}

void PxTint::process() {
  // Unsigned, so shifting the top byte down brings in no sign bits. For 0x80FF0000 the multipliers
  // are about 0.498 and the red offset is 128.
  const uint32_t t = uint32_t(tint);
  const double a = double(t >> 24) / 255.0;
  prism::ColorTransform& ct = *c_Transform;
  ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - a;
  ct.redOffset = std::floor(a * double((t >> 16) & 0xFF) + 0.5);
  ct.greenOffset = std::floor(a * double((t >> 8) & 0xFF) + 0.5);
  ct.blueOffset = std::floor(a * double(t & 0xFF) + 0.5);
}

}  // namespace pxanimate
