/*
 * Draws an offset outline behind dark artwork, with the offset held in `funnyX` and `funnyY` and
 * copied to the program by their setters. The constructor scans the source again first, so that
 * the parameters exist when the setters write to them.
 */
#include "source/shaders/TitleOutline.h"

#include "prism/display/Vector.h"
#include "runtime/ClassBuilder.h"
#include "source/shaders/RGBPaletteShader.h"

namespace game {

// Only pixels with zero alpha are tested. Each looks back up and left by the offset, turned from
// texels into texture coordinates: an `xPos` of 10 on a texture 200 wide is 0.05. The sample found
// there counts as dark when its brightest channel is at most 0.1 and its alpha is not zero.
const std::string& TitleOutline::fragmentSource() {
  static const std::string s = engineFragmentHeader() +
                               "uniform float alphaShit;\n"
                               "uniform float xPos;\n"
                               "uniform float yPos;\n"
                               "uniform int numoutlines;\n"
                               "void main(void) {\n"
                               "  vec2 uv = prism_TextureCoordv;\n"
                               "  vec4 color = pixie_texture2D(bitmap, uv);\n"
                               "  if (color.a == 0.0) {\n"
                               "    vec2 size = max(prism_TextureSize, vec2(1.0));\n"
                               "    float w = xPos / size.x;\n"
                               "    float t = yPos / size.y;\n"
                               "    vec4 other = pixie_texture2D(bitmap, vec2(uv.x - w, uv.y - t));\n"
                               "    if (max(other.r, max(other.g, other.b)) <= 0.1 && other.a != 0.0) {\n"
                               "      color = vec4(0.0, 1.0, 0.8, color.a);\n"
                               "    }\n"
                               "  }\n"
                               "  gl_FragColor = color;\n"
                               "}\n";
  return s;
}

TitleOutline::TitleOutline() : PxGraphicsShader(fragmentSource()) {
  // Scanned again now that this class's fields can take the parameters.
  __glSourceDirty = true;
  __init();
  RGBPaletteShader::setValues(alphaShit.get(), {0.0});
  // The setters are called even for 0, because they also put the first value lists into `xPos` and
  // `yPos`.
  set_funnyX(0);
  set_funnyY(0);
  // An integer parameter cannot go through setValues, which takes float parameters, so its list is
  // made here and the null check is repeated.
  if (numoutlines) numoutlines->value = rt::make<prism::IntVector>(std::vector<int32_t>{1});
}

// The offset is kept in texels and divided by the texture size in the program, so one value shifts
// by the same number of texels on any texture. A negative value looks to the right instead.
double TitleOutline::set_funnyX(double value) {
  funnyX = value;
  RGBPaletteShader::setValues(xPos.get(), {value});
  return value;
}

double TitleOutline::set_funnyY(double value) {
  funnyY = value;
  RGBPaletteShader::setValues(yPos.get(), {value});
  return value;
}

}  // namespace game

using game::TitleOutline;

RT_REFLECT(TitleOutline, "shaders.TitleOutline") {
  c.property("funnyX", &TitleOutline::funnyX, nullptr, &TitleOutline::set_funnyX)
      .property("funnyY", &TitleOutline::funnyY, nullptr, &TitleOutline::set_funnyY)
      .field("alphaShit", &TitleOutline::alphaShit)
      .field("xPos", &TitleOutline::xPos)
      .field("yPos", &TitleOutline::yPos)
      .field("numoutlines", &TitleOutline::numoutlines)
      .constructor<>();
}
