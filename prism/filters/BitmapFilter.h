// BitmapFilter: the protocol every filter follows.
//
// A filter tells how far its output reaches past the picture on each side
// (the extensions), how many shader passes it needs, whether its passes need
// the unfiltered picture (`__preserveObject`: the renderer then keeps a copy
// and hands it to `__initShader`), and for each pass it returns the shader to
// draw the previous pass's output through, configured for that pass.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"
#include "prism/display/BlendMode.h"
#include "prism/shaders/GraphicsShader.h"

namespace prism {

class OpenGLRenderer;

class PX_PRISM_API BitmapFilter : public rt::Object {
  RT_CLASS(BitmapFilter, rt::Object)

 public:
  int32_t __bottomExtension = 0, __leftExtension = 0, __rightExtension = 0, __topExtension = 0;
  bool __needSecondBitmapData = false;
  bool __preserveObject = false;
  bool __renderDirty = true;
  bool __smooth = true;
  int32_t __numShaderPasses = 0;
  BlendMode __shaderBlendMode = BlendMode::NORMAL;

  // The blur passes of one direction for a blur of `blur` pixels at
  // `quality`, at most kMaxBlurPasses: each pass halves the radius of the one
  // two before it, so past some sixty the radius is below a millionth of a
  // pixel and more passes draw the same picture (a script's quality of a
  // million asked for a hundred thousand of them).
  static constexpr int32_t kMaxBlurPasses = 1024;
  static int32_t blurPasses(double blur, int32_t quality);
  // The passes the renderer runs of any filter, whatever a script wrote
  // into `__numShaderPasses`.
  static constexpr int32_t kMaxPasses = 4 * kMaxBlurPasses;

  virtual rt::Ref<BitmapFilter> clone();
  // The shader of pass `pass`; sourceBitmapData is the unfiltered picture when
  // the filter preserves it, else null. Null draws nothing for that pass.
  virtual rt::Ref<Shader> __initShader(OpenGLRenderer* renderer, int32_t pass, BitmapData* sourceBitmapData);
};

// BitmapFilterShader: the base of filter pass programs. Sources sample
// `bitmap` (the previous pass) at prism_TextureCoordv; the default vertex
// program places the picture.
class PX_PRISM_API BitmapFilterShader : public GraphicsShader {
  RT_CLASS(BitmapFilterShader, GraphicsShader)

 public:
  explicit BitmapFilterShader(const std::string& fragment = {}, const std::string& vertex = {})
      : GraphicsShader(fragment, vertex) {}
  void setBitmap(const std::string& name, BitmapData* b);
};

}  // namespace prism
