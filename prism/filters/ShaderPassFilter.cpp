/*
 * Keeps one shader reference and returns it from __initShader whatever the pass number, and offers
 * it to scripts as a property.
 */
#include "prism/filters/ShaderPassFilter.h"

#include "runtime/ClassBuilder.h"

namespace prism {

rt::Ref<Shader> ShaderPassFilter::set_shader(rt::Ref<Shader> shader) {
  shader_ = std::move(shader);
  // Count and shader must change together: null gives 0 passes, a shader gives 1.
  __numShaderPasses = shader_ ? 1 : 0;
  __renderDirty = true;
  return shader_;
}

rt::Ref<BitmapFilter> ShaderPassFilter::clone() {
  auto copy = rt::make<ShaderPassFilter>(*this);
  return copy;
}

rt::Ref<Shader> ShaderPassFilter::__initShader(OpenGLRenderer*, int32_t, BitmapData*) { return shader_; }

RT_REFLECT(ShaderPassFilter, "prism.filters.ShaderFilter") {
  c.property("shader", &ShaderPassFilter::get_shader, &ShaderPassFilter::set_shader)
      .constructor<rt::Ref<Shader>>({rt::Value()});
}

}  // namespace prism
