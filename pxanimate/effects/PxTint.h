// PxTint: blends a symbol's colours towards one colour by an amount. The
// amount (0..1, rounded to 0..255) sits in the top byte of `tint`, the colour
// in its low 24 bits; each channel c becomes c × (1 − a) + a × tint channel.
#pragma once

#include <cstdint>

#include "pxanimate/effects/PxColorEffect.h"

namespace pxanimate {

class PX_PXANIMATE_API PxTint : public PxColorEffect {
  RT_CLASS(PxTint, PxColorEffect)

 public:
  PxTint(int32_t color = 0, double amount = 0);

  int32_t tint = 0;

  int32_t set_tint(int32_t value);
  void process() override;
  // The packed value of a colour and an amount.
  static int32_t pack(int32_t color, double amount);
};

}  // namespace pxanimate
