// BlurFilter: a Gaussian-like blur, separable, `quality` rounds of a
// horizontal and a vertical pass.
#pragma once

#include "prism/filters/BitmapFilter.h"

namespace prism {

class PX_PRISM_API BlurFilter : public BitmapFilter {
  RT_CLASS(BlurFilter, BitmapFilter)

 public:
  BlurFilter(double blurX = 4, double blurY = 4, int32_t quality = 1);
  double get_blurX() const { return blurX_; }
  double set_blurX(double v) { if (v != blurX_) { blurX_ = v; update(); } return v; }
  double get_blurY() const { return blurY_; }
  double set_blurY(double v) { if (v != blurY_) { blurY_ = v; update(); } return v; }
  int32_t get_quality() const { return quality_; }
  int32_t set_quality(int32_t v) { if (v != quality_) { quality_ = v; update(); } return v; }

  rt::Ref<BitmapFilter> clone() override;
  rt::Ref<Shader> __initShader(OpenGLRenderer* r, int32_t pass, BitmapData* src) override;
  // The shared blur program: uniform vec2 uRadius (pixels).
  static BitmapFilterShader* blurShader();

 private:
  void update();
  double blurX_, blurY_;
  int32_t quality_;
};

}  // namespace prism
