/*
 * Snaps the splash's texture coordinates to a grid of blocks, then recolours the sample with the
 * palette function borrowed from RGBPaletteShader. The assembled source goes to the base
 * constructor; once this class's own fields exist, the constructor marks it for another scan and
 * initialises again, so that the fields receive their parameters.
 */
#include "source/objects/PixelSplashShader.h"

#include "runtime/ClassBuilder.h"
#include "source/shaders/RGBPaletteShader.h"

namespace game {

const std::string& PixelSplashShader::fragmentSource() {
  // Built once, on first use. With a texture 120 texels wide and a block of 6 there are 20 blocks,
  // so coordinate 0.52 becomes floor(10.4) / 20 = 0.5. The max() keeps a block size of zero from
  // dividing by zero.
  static const std::string s = engineFragmentHeader() + RGBPaletteShader::paletteFunction() +
                               "uniform vec2 uBlocksize;\n"
                               "void main(void) {\n"
                               "  vec2 blocks = prism_TextureSize / max(uBlocksize, vec2(1.0e-4));\n"
                               "  vec4 color = pixie_texture2D(bitmap, floor(prism_TextureCoordv * blocks) / blocks);\n"
                               "  if (!hasTransform) {\n"
                               "    gl_FragColor = color;\n"
                               "  } else if (color.a == 0.0 || mult == 0.0) {\n"
                               "    gl_FragColor = color * prism_Alphav;\n"
                               "  } else {\n"
                               "    gl_FragColor = palette_apply(color);\n"
                               "  }\n"
                               "}\n";
  return s;
}

PixelSplashShader::PixelSplashShader() : PxGraphicsShader(fragmentSource()) {
  // Scanned again now that this class's fields can take the parameters.
  __glSourceDirty = true;
  __init();
}

}  // namespace game

using game::PixelSplashShader;

RT_REFLECT(PixelSplashShader, "objects.PixelSplashShader") {
  c.field("r", &PixelSplashShader::r)
      .field("g", &PixelSplashShader::g)
      .field("b", &PixelSplashShader::b)
      .field("mult", &PixelSplashShader::mult)
      .field("uBlocksize", &PixelSplashShader::uBlocksize)
      .constructor<>();
}
