// BevelShader: the base of the bevel filter's combine programs. From the
// blurred picture (`bitmap`) it takes a highlight mask at +offset and a
// shadow mask at −offset (white carrying only coverage), lets each fade
// where the other is, tints them with uColorH and uColorS into the bevel,
// and reads the unfiltered picture (`sourceBitmap`) at the pixel; the
// subclasses differ only in how they lay the bevel over it. The base itself
// outputs the blurred picture unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "prism/filters/BitmapFilter.h"

namespace pxanimate {

class PX_PXANIMATE_API BevelShader : public prism::BitmapFilterShader {
  RT_CLASS(BevelShader, prism::BitmapFilterShader)

 public:
  BevelShader() : BevelShader(kKeepPicture) {}

  // Sets the integer parameter `name` (a name that is not one does nothing).
  void setInt(const std::string& name, int32_t value);

 protected:
  // The fragment program's last line, given `color` (the blurred picture at
  // the pixel), `bevel` and `src` (premultiplied colours).
  explicit BevelShader(const char* output);
  static constexpr const char* kKeepPicture = "gl_FragColor = color;";
};

}  // namespace pxanimate
