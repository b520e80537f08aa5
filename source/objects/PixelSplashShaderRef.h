// PixelSplashShaderRef: a splash's holder of its own `PixelSplashShader`.
// Each hit copies the chosen palette's colours into it (`copyValues`), so a
// splash shows the colours of the note it belongs to without sharing a
// program with it.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "source/objects/PixelSplashShader.h"

namespace game {

class RGBPalette;

class PX_GAME_API PixelSplashShaderRef : public rt::Object {
  RT_CLASS(PixelSplashShaderRef, rt::Object)

 public:
  PixelSplashShaderRef();

  rt::Ref<PixelSplashShader> shader;

  // Without a palette the splash is not recoloured (`mult` 0) and keeps the
  // colours it had.
  void copyValues(RGBPalette* tempShader);
};

}  // namespace game
