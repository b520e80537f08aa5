#include "source/shaders/RGBPaletteShader.h"

#include "prism/display/Vector.h"
#include "runtime/ClassBuilder.h"

namespace game {

const std::string& RGBPaletteShader::paletteFunction() {
  static const std::string s =
      "uniform vec3 r;\n"
      "uniform vec3 g;\n"
      "uniform vec3 b;\n"
      "uniform float mult;\n"
      "vec4 palette_apply(vec4 color) {\n"
      "  vec4 mapped = vec4(min(color.r * r + color.g * g + color.b * b, vec3(1.0)), color.a);\n"
      "  vec4 result = mix(color, mapped, mult);\n"
      "  if (result.a > 0.0) {\n"
      "    return result;\n"
      "  }\n"
      "  return vec4(0.0, 0.0, 0.0, 0.0);\n"
      "}\n";
  return s;
}

const std::string& RGBPaletteShader::fragmentSource() {
  static const std::string s = engineFragmentHeader() + paletteFunction() +
                               "void main(void) {\n"
                               "  vec4 color = pixie_texture2D(bitmap, prism_TextureCoordv);\n"
                               "  if (!hasTransform || color.a == 0.0 || mult == 0.0) {\n"
                               "    gl_FragColor = color;\n"
                               "  } else {\n"
                               "    gl_FragColor = palette_apply(color);\n"
                               "  }\n"
                               "}\n";
  return s;
}

void RGBPaletteShader::setValues(prism::ShaderParameterFloat* p, std::initializer_list<double> values) {
  if (!p) return;
  if (!p->value) p->value = rt::make<prism::FloatVector>();
  p->value->data.assign(values.begin(), values.end());
}

RGBPaletteShader::RGBPaletteShader() : PxGraphicsShader(fragmentSource()) {
  // The bases scanned the sources before this class's fields existed for
  // them; scan again so that the parameters land in `r`, `g`, `b`, `mult`.
  __glSourceDirty = true;
  __init();
}

}  // namespace game

using game::RGBPaletteShader;

RT_REFLECT(RGBPaletteShader, "shaders.RGBPaletteShader") {
  c.field("r", &RGBPaletteShader::r)
      .field("g", &RGBPaletteShader::g)
      .field("b", &RGBPaletteShader::b)
      .field("mult", &RGBPaletteShader::mult)
      .constructor<>();
}
