// ShaderInput: a sampler of a shader program and the bitmap it samples.
#pragma once

#include <cstdint>
#include <string>

#include "prism/display/BitmapData.h"

namespace prism {

enum class ShaderFilter : uint8_t { DEFAULT, NEAREST, LINEAR, MIPMAP };
enum class ShaderWrap : uint8_t { DEFAULT, CLAMP, REPEAT };

class PX_PRISM_API ShaderInput : public rt::Object {
  RT_CLASS(ShaderInput, rt::Object)

 public:
  ShaderInput(std::string name = {}, bool isUniform = true) : name(std::move(name)), __isUniform(isUniform) {}
  std::string name;
  int32_t index = -1;  // GL location once linked
  rt::Ref<BitmapData> input;
  ShaderFilter filter = ShaderFilter::NEAREST;
  ShaderWrap wrap = ShaderWrap::CLAMP;
  bool __isUniform = true;
  int32_t channels = 4;
  int32_t get_width() const { return input ? input->get_width() : 0; }
  int32_t get_height() const { return input ? input->get_height() : 0; }
};

}  // namespace prism
