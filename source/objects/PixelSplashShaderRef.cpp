/*
 * Gives a splash its own shader, which starts with black colours and `mult` 1, and overwrites
 * those values from a palette on request. The block size is settled in the constructor and
 * copyValues leaves it alone, so a later change of stage look does not reach a holder that already
 * exists.
 */
#include "source/objects/PixelSplashShaderRef.h"

#include "runtime/ClassBuilder.h"
#include "source/objects/PlayStateLink.h"
#include "source/shaders/RGBPalette.h"

namespace game {

PixelSplashShaderRef::PixelSplashShaderRef() : shader(rt::make<PixelSplashShader>()) {
  RGBPaletteShader::setValues(shader->r.get(), {0, 0, 0});
  RGBPaletteShader::setValues(shader->g.get(), {0, 0, 0});
  RGBPaletteShader::setValues(shader->b.get(), {0, 0, 0});
  RGBPaletteShader::setValues(shader->mult.get(), {1});
  const double block = PlayStateLink::isPixelStage() ? PlayStateLink::daPixelZoom : 1;
  RGBPaletteShader::setValues(shader->uBlocksize.get(), {block, block});
}

void PixelSplashShaderRef::copyValues(RGBPalette* tempShader) {
  if (!tempShader) {
    RGBPaletteShader::setValues(shader->mult.get(), {0});
    return;
  }
  const RGBPaletteShader& from = *tempShader->shader;
  const std::pair<prism::ShaderParameterFloat*, prism::ShaderParameterFloat*> pairs[] = {
      {shader->r.get(), from.r.get()}, {shader->g.get(), from.g.get()}, {shader->b.get(), from.b.get()}};
  for (auto [to, src] : pairs) {
    if (!to || !src || !src->value) continue;
    if (!to->value) to->value = rt::make<prism::FloatVector>();
    // Fills this shader's own vector instead of pointing it at the palette's vector object.
    to->value->data = src->value->data;
  }
  // The strength comes from the palette object itself, not from its shader's parameter as the
  // colours do.
  RGBPaletteShader::setValues(shader->mult.get(), {tempShader->mult});
}

}  // namespace game

using game::PixelSplashShaderRef;

RT_REFLECT(PixelSplashShaderRef, "objects.PixelSplashShaderRef") {
  c.readonlyField("shader", &PixelSplashShaderRef::shader)
      .method("copyValues", &PixelSplashShaderRef::copyValues)
      .constructor<>();
}
