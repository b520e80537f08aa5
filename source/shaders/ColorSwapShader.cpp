/*
 * Builds the program that shifts colours by way of HSV, and starts it with no shift and no
 * outline. The parameters are reached through this class's fields, so the constructor scans the
 * source again before it writes their first values.
 */
#include "source/shaders/ColorSwapShader.h"

#include "runtime/ClassBuilder.h"
#include "source/shaders/RGBPaletteShader.h"

namespace game {

const std::string& ColorSwapShader::fragmentSource() {
  // The usual branch-free conversions between RGB and HSV; 1e-10 keeps the
  // divisions defined for black and grey.
  static const std::string s = engineFragmentHeader() +
                               "uniform vec3 uTime;\n"
                               "uniform bool awesomeOutline;\n"
                               "vec3 rgb2hsv(vec3 c) {\n"
                               "  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);\n"
                               "  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));\n"
                               "  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));\n"
                               "  float d = q.x - min(q.w, q.y);\n"
                               "  float e = 1.0e-10;\n"
                               "  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);\n"
                               "}\n"
                               "vec3 hsv2rgb(vec3 c) {\n"
                               "  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);\n"
                               "  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);\n"
                               "  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);\n"
                               "}\n"
                               "void main(void) {\n"
                               "  vec2 uv = prism_TextureCoordv;\n"
                               "  vec4 color = pixie_texture2D(bitmap, uv);\n"
                               "  vec3 hsv = rgb2hsv(color.rgb);\n"
                               "  hsv.x = hsv.x + uTime.x;\n"
                               "  hsv.y = clamp(hsv.y + uTime.y, 0.0, 1.0);\n"
                               "  hsv.z = hsv.z * (1.0 + uTime.z);\n"
                               "  color = vec4(hsv2rgb(hsv), color.a);\n"
                               "  if (awesomeOutline && color.a <= 0.5) {\n"
                               "    vec2 size = max(prism_TextureSize, vec2(1.0));\n"
                               "    float w = 3.0 / size.x;\n"
                               "    float t = 3.0 / size.y;\n"
                               "    if (pixie_texture2D(bitmap, vec2(uv.x + w, uv.y)).a != 0.0 ||\n"
                               "        pixie_texture2D(bitmap, vec2(uv.x - w, uv.y)).a != 0.0 ||\n"
                               "        pixie_texture2D(bitmap, vec2(uv.x, uv.y + t)).a != 0.0 ||\n"
                               "        pixie_texture2D(bitmap, vec2(uv.x, uv.y - t)).a != 0.0) {\n"
                               "      color = vec4(1.0, 1.0, 1.0, 1.0);\n"
                               "    }\n"
                               "  }\n"
                               "  gl_FragColor = color;\n"
                               "}\n";
  return s;
}

ColorSwapShader::ColorSwapShader() : PxGraphicsShader(fragmentSource()) {
  // Scanned again now that this class's fields can take the parameters.
  __glSourceDirty = true;
  // Must come before the writes below: setValues does nothing for a null parameter, so the
  // starting values would be lost.
  __init();
  // Zero is the neutral value of all three shifts, the brightness being used as 1 + 0.
  RGBPaletteShader::setValues(uTime.get(), {0.0, 0.0, 0.0});
  if (awesomeOutline) awesomeOutline->setFirst(false);
}

}  // namespace game

using game::ColorSwapShader;

RT_REFLECT(ColorSwapShader, "shaders.ColorSwapShader") {
  c.field("uTime", &ColorSwapShader::uTime).field("awesomeOutline", &ColorSwapShader::awesomeOutline).constructor<>();
}
