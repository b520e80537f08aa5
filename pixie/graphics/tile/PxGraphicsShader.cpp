#include "pixie/graphics/tile/PxGraphicsShader.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

const std::string& PxGraphicsShader::engineVertexSource() {
  static const std::string s = std::string(prism::GraphicsShader::vertexHeader) +
                               "attribute float alpha;\n"
                               "attribute vec4 colorMultiplier;\n"
                               "attribute vec4 colorOffset;\n"
                               "uniform bool hasColorTransform;\n"
                               "void main(void) {\n" +
                               prism::GraphicsShader::vertexBody +
                               "prism_Alphav = prism_Alpha * alpha;\n"
                               "if (hasColorTransform) {\n"
                               "  prism_ColorOffsetv = colorOffset / 255.0;\n"
                               "  prism_ColorMultiplierv = colorMultiplier;\n"
                               "}\n"
                               "}\n";
  return s;
}

const std::string& PxGraphicsShader::engineFragmentHeader() {
  static const std::string s = std::string(prism::GraphicsShader::fragmentHeader) +
                               "uniform bool hasTransform;\n"
                               "uniform bool hasColorTransform;\n"
                               "vec4 pixie_texture2D(sampler2D bitmap, vec2 coord) {\n"
                               "  vec4 color = texture2D(bitmap, coord);\n"
                               "  if (!hasTransform) {\n"
                               "    return color;\n"
                               "  }\n"
                               "  if (color.a == 0.0) {\n"
                               "    return vec4(0.0, 0.0, 0.0, 0.0);\n"
                               "  }\n"
                               "  if (!hasColorTransform) {\n"
                               "    return color * prism_Alphav;\n"
                               "  }\n"
                               "  color = vec4(color.rgb / color.a, color.a);\n"
                               "  mat4 colorMultiplier = mat4(0);\n"
                               "  colorMultiplier[0][0] = prism_ColorMultiplierv.x;\n"
                               "  colorMultiplier[1][1] = prism_ColorMultiplierv.y;\n"
                               "  colorMultiplier[2][2] = prism_ColorMultiplierv.z;\n"
                               "  colorMultiplier[3][3] = prism_ColorMultiplierv.w;\n"
                               "  color = clamp(prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
                               "  if (color.a > 0.0) {\n"
                               "    return vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
                               "  }\n"
                               "  return vec4(0.0, 0.0, 0.0, 0.0);\n"
                               "}\n";
  return s;
}

const std::string& PxGraphicsShader::engineFragmentSource() {
  static const std::string s = engineFragmentHeader() +
                               "void main(void) {\n"
                               "  gl_FragColor = pixie_texture2D(bitmap, prism_TextureCoordv);\n"
                               "}\n";
  return s;
}

PxGraphicsShader::PxGraphicsShader(const std::string& fragment, const std::string& vertex)
    : prism::GraphicsShader(fragment.empty() ? engineFragmentSource() : fragment,
                            vertex.empty() ? engineVertexSource() : vertex) {
  // The base scanned the sources while this object was still a plain
  // graphics shader; scan again so that the parameters reach this class's
  // fields (the rescan keeps every parameter and its value).
  __glSourceDirty = true;
  __init();
  // The batches set it before every draw, nearly always to "no colour
  // transform": those draws get a program without the colour-transform code.
  // (`hasTransform` stays a uniform: built in too, it lets the driver's
  // compiler round some faded pixels differently.)
  setSwitches({{"hasColorTransform", false}});
  // At alpha 1 that program draws a texel of premultiplied pixels as it is
  // (a clear one is black already): the renderer may draw such a batch with
  // its plain texture program.
  if (fragment.empty() && vertex.empty()) setPlainSources(&engineVertexSource(), &engineFragmentSource());
}

}  // namespace pixie

using pixie::PxGraphicsShader;

RT_REFLECT(PxGraphicsShader, "pixie.graphics.tile.PxGraphicsShader") {
  c.field("alpha", &PxGraphicsShader::alpha)
      .field("colorMultiplier", &PxGraphicsShader::colorMultiplier)
      .field("colorOffset", &PxGraphicsShader::colorOffset)
      .field("hasColorTransform", &PxGraphicsShader::hasColorTransform)
      .field("hasTransform", &PxGraphicsShader::hasTransform)
      .constructor<std::string, std::string>({rt::Value(""), rt::Value("")});
}
