// PxRuntimeShader: a shader whose GLSL text arrives at run time, as mod
// shaders do. On top of the engine's graphics shader it offers:
//
// - two directives: "#pragma header" in a source becomes the engine's
//   standard declarations of that stage (for fragments including
//   `pixie_texture2D`), "#pragma body" its standard statements; nothing else
//   in the text is changed;
// - a plain scan of the text ("uniform TYPE NAME", "attribute TYPE NAME")
//   that makes every declared uniform and attribute a named parameter, the
//   first declaration met winning;
// - typed get and set operations on those parameters by name, which log a
//   warning and change nothing when the name is unknown or of another kind;
//   a list given to a list setter is kept itself, so the script's later
//   edits to it reach the uniform and the list getter gives it back.
//
// A source that does not compile is reported once by the display layer and
// draws nothing; it never stops the game.
#pragma once

#include <optional>
#include <string>

#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Vector.h"

namespace pixie {

class PX_PIXIE_API PxRuntimeShader : public PxGraphicsShader {
  RT_CLASS(PxRuntimeShader, PxGraphicsShader)

 public:
  explicit PxRuntimeShader(std::optional<std::string> fragmentSource = std::nullopt,
                           std::optional<std::string> vertexSource = std::nullopt);

  static std::string BASE_VERTEX_HEADER;
  static std::string BASE_VERTEX_BODY;
  static std::string BASE_VERTEX_SOURCE;
  static std::string BASE_FRAGMENT_HEADER;
  static std::string BASE_FRAGMENT_BODY;
  static std::string BASE_FRAGMENT_SOURCE;

  void __processGLData(const std::string& source, const std::string& storageType) override;
  std::string set_glFragmentSource(const std::string& source) override;
  std::string set_glVertexSource(const std::string& source) override;

  void setFloat(const std::string& name, double value);
  std::optional<double> getFloat(const std::string& name);
  void setFloatArray(const std::string& name, const rt::Value& values);
  rt::Value getFloatArray(const std::string& name);
  void setInt(const std::string& name, int32_t value);
  std::optional<int32_t> getInt(const std::string& name);
  void setIntArray(const std::string& name, const rt::Value& values);
  rt::Value getIntArray(const std::string& name);
  void setBool(const std::string& name, bool value);
  std::optional<bool> getBool(const std::string& name);
  void setBoolArray(const std::string& name, const rt::Value& values);
  rt::Value getBoolArray(const std::string& name);
  void setSampler2D(const std::string& name, rt::Ref<prism::BitmapData> bitmap);
  rt::Ref<prism::BitmapData> getSampler2D(const std::string& name);

 private:
  // The parameter of that kind under the name, or null after the warning
  // "Shader <kind> property "<name>" not found.".
  template <class P>
  P* find(const std::string& name, const char* kind);
};

}  // namespace pixie
