// BevelFilter: a bevelled edge: a highlight colour on one side of the shape
// and a shadow colour on the other, taken from a blurred copy of the shape's
// alpha shifted along an angle, laid inside ("inner"), outside ("outer") or
// on both sides ("full") of the picture.
//
// It follows the platform's filter protocol: blur passes through the glow
// filter's shared alpha blur (radii halving in pairs), then one combine pass
// that also reads the unfiltered picture. A setter that changes its value
// marks the filter dirty; distance, angle, blur and type also recompute the
// extensions and pass counts (quality does not, until one of those changes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "prism/filters/BitmapFilter.h"

namespace pxanimate {

class BevelShader;

class PX_PXANIMATE_API BevelFilter : public prism::BitmapFilter {
  RT_CLASS(BevelFilter, prism::BitmapFilter)

 public:
  BevelFilter(double distance = 4, double angle = 45, std::optional<int32_t> highlightColor = std::nullopt,
              double highlightAlpha = 1, std::optional<int32_t> shadowColor = std::nullopt, double shadowAlpha = 1,
              double blurX = 4, double blurY = 4, double strength = 1, int32_t quality = 1,
              std::optional<std::string> type = std::nullopt, bool knockout = false);

  double __distance, __angle, __highlightAlpha, __shadowAlpha, __blurX, __blurY, __strength;
  int32_t __highlightColor, __shadowColor, __quality;
  std::string __type;
  bool __knockout;
  double __offsetX = 0, __offsetY = 0;
  int32_t __horizontalPasses = 0, __verticalPasses = 0;

  // The shared combine programs, made on first use.
  static BevelShader* __innerCombineShader();
  static BevelShader* __combineShader();
  static BevelShader* __fullCombineShader();

  double set_distance(double v) { if (changed(__distance, v)) { __distance = v; dirtySized(); } return v; }
  double set_angle(double v) { if (changed(__angle, v)) { __angle = v; dirtySized(); } return v; }
  int32_t set_highlightColor(int32_t v) { if (v != __highlightColor) { __renderDirty = true; __highlightColor = v; } return v; }
  double set_highlightAlpha(double v) { if (changed(__highlightAlpha, v)) { __renderDirty = true; __highlightAlpha = v; } return v; }
  int32_t set_shadowColor(int32_t v) { if (v != __shadowColor) { __renderDirty = true; __shadowColor = v; } return v; }
  double set_shadowAlpha(double v) { if (changed(__shadowAlpha, v)) { __renderDirty = true; __shadowAlpha = v; } return v; }
  double set_blurX(double v) { if (changed(__blurX, v)) { __blurX = v; dirtySized(); } return v; }
  double set_blurY(double v) { if (changed(__blurY, v)) { __blurY = v; dirtySized(); } return v; }
  double set_strength(double v) { if (changed(__strength, v)) { __renderDirty = true; __strength = v; } return v; }
  int32_t set_quality(int32_t v) { if (v != __quality) { __renderDirty = true; __quality = v; } return v; }
  std::string set_type(const std::string& v) { if (v != __type) { __type = v; dirtySized(); } return v; }
  bool set_knockout(bool v) { if (v != __knockout) { __renderDirty = true; __knockout = v; } return v; }

  rt::Ref<prism::BitmapFilter> clone() override;
  rt::Ref<prism::Shader> __initShader(prism::OpenGLRenderer* renderer, int32_t pass,
                                      prism::BitmapData* sourceBitmapData) override;
  void __updateSize();
  void __calculateNumShaderPasses();

 private:
  static bool changed(double a, double b) { return !(a == b); }
  void dirtySized() {
    __renderDirty = true;
    __updateSize();
  }
};

}  // namespace pxanimate
