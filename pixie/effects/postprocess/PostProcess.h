// PostProcess: the post-processing hook of older renderers. It is inert here:
// constructing one logs an error pointing at shader filters, and the other
// operations do nothing.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PostProcess : public rt::Object {
  RT_CLASS(PostProcess, rt::Object)

 public:
  explicit PostProcess(const std::string& fragmentShader = "");

  void enable(rt::Ref<PostProcess> to = nullptr) {}
  void capture() {}
  void rebuild() {}
  void update(double elapsed) {}
  void render(rt::Ref<rt::Object> rect) {}
  void setUniform(const std::string& uniform, double value) {}
  rt::Ref<PostProcess> set_to(rt::Ref<PostProcess> value) { return value; }
};

}  // namespace pixie
