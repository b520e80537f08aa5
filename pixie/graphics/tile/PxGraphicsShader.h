// PxGraphicsShader: the engine's shader, through which every batch of the
// tile renderer draws unless the drawing object brings its own.
//
// On top of the display layer's inputs it takes three per-vertex lists from
// the batches (`alpha`, `colorMultiplier`, `colorOffset`) and two switches
// (`hasTransform`, `hasColorTransform`). Fragment code samples through
// `pixie_texture2D`, which applies the batch's alpha and colour transform;
// the game's own shaders call it too, so its name and behaviour are fixed.
// A subclass passes its own sources to the constructor; an empty source
// takes the engine's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/shaders/GraphicsShader.h"

namespace pixie {

class PX_PIXIE_API PxGraphicsShader : public prism::GraphicsShader {
  RT_CLASS(PxGraphicsShader, prism::GraphicsShader)

 public:
  explicit PxGraphicsShader(const std::string& fragment = {}, const std::string& vertex = {});

  rt::Ref<prism::ShaderParameterFloat> alpha, colorMultiplier, colorOffset;
  rt::Ref<prism::ShaderParameterBool> hasColorTransform, hasTransform;

  // The engine's vertex and fragment programs.
  static const std::string& engineVertexSource();
  static const std::string& engineFragmentSource();
  // The fragment declarations and `pixie_texture2D`, without `main`: the
  // part a game shader puts in front of its own fragment code.
  static const std::string& engineFragmentHeader();

  // What the program does to a sprite's colours, done on straight ARGB
  // pixels for the renderer without GL, which runs no program (its frame
  // pixels get it). Nothing by default.
  virtual void applyToPixels(std::vector<uint32_t>& pixels) const {}
};

}  // namespace pixie
