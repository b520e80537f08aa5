// ShaderPassFilter: a filter of one pass that draws the picture through a
// shader the caller gives (a script's runtime shader on a camera, say);
// scripts know it as "prism.filters.ShaderFilter". Without a shader it has
// no pass and leaves the picture as it is.
#pragma once

#include "prism/filters/BitmapFilter.h"
#include "prism/shaders/Shader.h"

namespace prism {

class PX_PRISM_API ShaderPassFilter final : public BitmapFilter {
  RT_CLASS(ShaderPassFilter, BitmapFilter)

 public:
  explicit ShaderPassFilter(rt::Ref<Shader> shader = nullptr) { set_shader(std::move(shader)); }

  rt::Ref<Shader> get_shader() const { return shader_; }
  rt::Ref<Shader> set_shader(rt::Ref<Shader> shader);

  rt::Ref<BitmapFilter> clone() override;
  rt::Ref<Shader> __initShader(OpenGLRenderer* renderer, int32_t pass, BitmapData* sourceBitmapData) override;

 private:
  rt::Ref<Shader> shader_;
};

}  // namespace prism
