/*
 * Recolours artwork by a palette in two ways that must agree: as GLSL for the graphics card and as
 * a loop over pixels in memory. Both read the same four parameters, and a strength of 0 leaves the
 * picture alone in both. A change to the sums in one has to be made in the other.
 */
#include "source/shaders/RGBPaletteShader.h"

#include <algorithm>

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
  // The palette text goes before `main`, which uses both its `mult` uniform and its function.
  // Samples with no transform, no alpha or no strength skip the sums and are drawn as they were
  // read.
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

// Makes the value list at first use and afterwards refills the same list, so the parameter keeps
// its list object. The list takes the length of `values`.
void RGBPaletteShader::setValues(prism::ShaderParameterFloat* p, std::initializer_list<double> values) {
  if (!p) return;
  if (!p->value) p->value = rt::make<prism::FloatVector>();
  p->value->data.assign(values.begin(), values.end());
}

void RGBPaletteShader::applyToPixels(std::vector<uint32_t>& pixels) const {
  auto values = [](const rt::Ref<prism::ShaderParameterFloat>& p, size_t n, double* out) {
    // A missing parameter, a missing list or a short list reads as 0 for the absent components.
    for (size_t i = 0; i < n; ++i) out[i] = p && p->value && i < p->value->data.size() ? p->value->data[i] : 0.0;
  };
  double m = 0, R[3], G[3], B[3];
  values(mult, 1, &m);
  if (m == 0) return;
  values(r, 3, R);
  values(g, 3, G);
  values(b, 3, B);
  // Sprites repeat their colours: the last results, by colour, are kept
  // (an unseen colour is never 0, whose alpha is passed over).
  uint32_t seen[64] = {}, made[64];
  for (uint32_t& px : pixels) {
    const uint32_t a8 = px >> 24;
    if (a8 == 0) continue;
    // The product wraps at 32 bits and its top six bits give a slot from 0 to 63. Two colours may
    // share a slot; the later one then replaces the earlier, which costs a new calculation but
    // gives no wrong colour, as the whole pixel is compared.
    const uint32_t slot = (px * 0x9E3779B1u) >> 26;
    if (seen[slot] == px) {
      px = made[slot];
      continue;
    }
    // Stored before `px` is overwritten, since the slot is keyed by the source colour.
    seen[slot] = px;
    // The program's sums on the premultiplied sample, then straight again.
    const double a = a8 / 255.0;
    const double c[3] = {((px >> 16) & 0xFF) / 255.0 * a, ((px >> 8) & 0xFF) / 255.0 * a, (px & 0xFF) / 255.0 * a};
    uint32_t out = a8 << 24;
    for (int k = 0; k < 3; ++k) {
      const double mapped = std::min(1.0, c[0] * R[k] + c[1] * G[k] + c[2] * B[k]);
      // With opaque pure red, a palette red of (0, 1, 0) and a strength of 0.5, red goes from 1 to
      // 0.5 and green from 0 to 0.5, so 0xFFFF0000 becomes 0xFF808000.
      const double mixed = c[k] + (mapped - c[k]) * m;
      // Dividing by alpha can pass 255, because the sum is limited to 1 and not to the alpha; the
      // clamp keeps a channel from spilling into its neighbour. The added 0.5 rounds to the
      // nearest step.
      out |= uint32_t(std::clamp(mixed / a * 255.0 + 0.5, 0.0, 255.0)) << (16 - 8 * k);
    }
    made[slot] = out;
    px = out;
  }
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
