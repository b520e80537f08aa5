/*
 * Assembles the bevel programs from one vertex program and a fragment program whose last statement
 * the subclass supplies. The vertex stage works out the two shifted coordinates, and the fragment
 * stage samples the blurred alpha there to build the bevel. The constructor gives the parameters
 * neutral values, which the filter replaces before its combine pass.
 */
#include "runtime/ClassBuilder.h"
#include "pxanimate/filters/BevelShader.h"

#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderParameter.h"

namespace pxanimate {

RT_REFLECT(BevelShader, "pxanimate.filters.BevelShader") {
  c.method("setInt", &BevelShader::setInt).constructor<>();
}

namespace {
// Turns the pixel offset into texture units: 2 pixels on a 100-pixel side give 0.02. The max with
// 1.0 prevents a division by zero when the size is not set.
const char* kVertex =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "varying vec2 vShadowCoord;\n"
    "varying vec2 vHighlightCoord;\n"
    "uniform mat4 prism_Matrix;\n"
    "uniform vec2 prism_TextureSize;\n"
    "uniform vec2 offset;\n"
    "void main(void) {\n"
    "  prism_TextureCoordv = prism_TextureCoord;\n"
    "  vec2 d = offset / max(prism_TextureSize, vec2(1.0));\n"
    "  vShadowCoord = prism_TextureCoord - d;\n"
    "  vHighlightCoord = prism_TextureCoord + d;\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "}\n";

// Each mask is scaled by one minus the other: highlight 0.8 and shadow 0.5 become 0.4 and 0.1, and
// two full masks cancel to nothing. The highlight's alpha is saved first because the next line
// overwrites it, and the shadow must fade by the original value. `output` is pasted in last, so it
// can use color, bevel and src.
std::string fragment(const char* output) {
  // Textures hold premultiplied colours, so the tint colours are
  // premultiplied by their alpha before they weigh the masks.
  return std::string(prism::GraphicsShader::fragmentHeader) +
         "varying vec2 vShadowCoord;\n"
         "varying vec2 vHighlightCoord;\n"
         "uniform sampler2D sourceBitmap;\n"
         "uniform vec4 uColorH;\n"
         "uniform vec4 uColorS;\n"
         "uniform int knockout;\n"
         "void main(void) {\n"
         "  vec4 color = texture2D(bitmap, prism_TextureCoordv);\n"
         "  vec4 highlight = vec4(texture2D(bitmap, vHighlightCoord).a);\n"
         "  vec4 shadow = vec4(texture2D(bitmap, vShadowCoord).a);\n"
         "  float highlightAlpha = highlight.a;\n"
         "  highlight = mix(highlight, vec4(0.0), shadow.a);\n"
         "  shadow = mix(shadow, vec4(0.0), highlightAlpha);\n"
         "  vec4 bevel = vec4(uColorS.rgb * uColorS.a, uColorS.a) * shadow +\n"
         "               vec4(uColorH.rgb * uColorH.a, uColorH.a) * highlight;\n"
         "  vec4 src = texture2D(sourceBitmap, prism_TextureCoordv);\n"
         "  " + output + "\n"
         "}\n";
}
}  // namespace

BevelShader::BevelShader(const char* output) : prism::BitmapFilterShader(fragment(output), kVertex) {
  setFloats("offset", {0, 0});
  setFloats("uColorH", {0, 0, 0, 0});
  setFloats("uColorS", {0, 0, 0, 0});
  setInt("knockout", 0);
}

void BevelShader::setInt(const std::string& name, int32_t value) {
  // Runs before `data` is read, so the parameter can be looked up even on a shader not yet used.
  __init();
  if (auto* p = data->get(name).objectAs<prism::ShaderParameterInt>()) p->value = rt::make<prism::IntVector>(std::vector<int32_t>{value});
}

}  // namespace pxanimate
