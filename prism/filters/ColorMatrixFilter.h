// ColorMatrixFilter: a 4 × 5 matrix over straight RGBA (offsets in 0..255).
#pragma once

#include <vector>

#include "prism/filters/BitmapFilter.h"
#include "runtime/Array.h"

namespace prism {

class PX_PRISM_API ColorMatrixFilter : public BitmapFilter {
  RT_CLASS(ColorMatrixFilter, BitmapFilter)

 public:
  explicit ColorMatrixFilter(std::vector<double> matrix = {});
  std::vector<double> get_matrix() const { return matrix_; }
  std::vector<double> set_matrix(std::vector<double> m);

  rt::Ref<BitmapFilter> clone() override;
  rt::Ref<Shader> __initShader(OpenGLRenderer* r, int32_t pass, BitmapData* src) override;
  // The filter on one straight ARGB colour (the CPU form of the pass).
  uint32_t apply(uint32_t argb) const;
  static BitmapFilterShader* colorMatrixShader();

 private:
  std::vector<double> matrix_;
};

}  // namespace prism
