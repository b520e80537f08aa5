// GraphicsShader: the shader of display drawing. Its sources declare the
// platform's inputs (prism_Position, prism_TextureCoord, prism_Alpha,
// prism_ColorMultiplier, prism_ColorOffset, prism_Matrix,
// prism_HasColorTransform, prism_TextureSize) and sample `bitmap`; the
// renderer fills the prism_ inputs from the display object being drawn.
#pragma once

#include "prism/shaders/Shader.h"

namespace prism {

class PX_PRISM_API GraphicsShader : public Shader {
  RT_CLASS(GraphicsShader, Shader)

 public:
  // Empty sources take the default display program.
  explicit GraphicsShader(const std::string& fragment = {}, const std::string& vertex = {});

  // "#pragma header" and "#pragma body" in a source stand for the standard
  // declarations and body of its stage.
  std::string set_glFragmentSource(const std::string& s) override;
  std::string set_glVertexSource(const std::string& s) override;

  rt::Ref<ShaderInput> bitmap;
  rt::Ref<ShaderParameterFloat> prism_Alpha, prism_ColorMultiplier, prism_ColorOffset, prism_Matrix, prism_Position,
      prism_TextureCoord, prism_TextureSize;
  rt::Ref<ShaderParameterBool> prism_HasColorTransform;

  // The standard declarations and bodies that sources build on.
  static const char* const vertexHeader;
  static const char* const vertexBody;
  static const char* const fragmentHeader;
  static const char* const fragmentBody;
  static const std::string& defaultVertexSource();
  static const std::string& defaultFragmentSource();
  // The shared default program (copies a bitmap with alpha and colour transform).
  static GraphicsShader* defaultShader();
};

}  // namespace prism
