// GlowFilter: a blurred, tinted copy of the picture's alpha under (or inside)
// the picture.
#pragma once

#include "prism/filters/BitmapFilter.h"

namespace prism {

class PX_PRISM_API GlowFilter : public BitmapFilter {
  RT_CLASS(GlowFilter, BitmapFilter)

 public:
  GlowFilter(int32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6, double strength = 2,
             int32_t quality = 1, bool inner = false, bool knockout = false);
  int32_t color;
  double alpha, blurX, blurY, strength;
  int32_t quality;
  bool inner, knockout;

  rt::Ref<BitmapFilter> clone() override;
  rt::Ref<Shader> __initShader(OpenGLRenderer* r, int32_t pass, BitmapData* src) override;
  // Recomputes extensions and pass counts after a change of blur or quality.
  void __updateSize();
  // The shared alpha blur: uRadius (vec2, pixels), uColor (vec4), uStrength (float).
  static BitmapFilterShader* __blurAlphaShader();
  // The combine pass: sourceBitmap (the picture), uInner, uKnockout (floats 0/1).
  static BitmapFilterShader* __combineShader();

 private:
  int32_t horizontalPasses_ = 1, verticalPasses_ = 1;
};

}  // namespace prism
