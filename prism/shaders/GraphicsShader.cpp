#include "prism/shaders/GraphicsShader.h"

#include <cstring>

#include "runtime/ClassBuilder.h"

namespace prism {

// Shader::storeField finds these fields by property name, so a parameter reaches its field because
// it is listed here.
RT_REFLECT(GraphicsShader, "prism.display.GraphicsShader") {
  c.field("bitmap", &GraphicsShader::bitmap)
      .field("prism_Alpha", &GraphicsShader::prism_Alpha)
      .field("prism_ColorMultiplier", &GraphicsShader::prism_ColorMultiplier)
      .field("prism_ColorOffset", &GraphicsShader::prism_ColorOffset)
      .field("prism_HasColorTransform", &GraphicsShader::prism_HasColorTransform)
      .field("prism_Matrix", &GraphicsShader::prism_Matrix)
      .field("prism_Position", &GraphicsShader::prism_Position)
      .field("prism_TextureCoord", &GraphicsShader::prism_TextureCoord)
      .field("prism_TextureSize", &GraphicsShader::prism_TextureSize)
      .constructor<std::string, std::string>({rt::Value(""), rt::Value("")});
}

const char* const GraphicsShader::vertexHeader =
    "attribute float prism_Alpha;\n"
    "attribute vec4 prism_ColorMultiplier;\n"
    "attribute vec4 prism_ColorOffset;\n"
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "varying float prism_Alphav;\n"
    "varying vec4 prism_ColorMultiplierv;\n"
    "varying vec4 prism_ColorOffsetv;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "uniform mat4 prism_Matrix;\n"
    "uniform bool prism_HasColorTransform;\n"
    "uniform vec2 prism_TextureSize;\n";

// Offsets come in on a 0 to 255 scale and 255 becomes 1.0. The two colour varyings are written
// only with the transform on, and the fragment body reads them under the same condition.
const char* const GraphicsShader::vertexBody =
    "prism_Alphav = prism_Alpha;\n"
    "prism_TextureCoordv = prism_TextureCoord;\n"
    "if (prism_HasColorTransform) {\n"
    "  prism_ColorMultiplierv = prism_ColorMultiplier;\n"
    "  prism_ColorOffsetv = prism_ColorOffset / 255.0;\n"
    "}\n"
    "gl_Position = prism_Matrix * prism_Position;\n";

const char* const GraphicsShader::fragmentHeader =
    "varying float prism_Alphav;\n"
    "varying vec4 prism_ColorMultiplierv;\n"
    "varying vec4 prism_ColorOffsetv;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "uniform bool prism_HasColorTransform;\n"
    "uniform vec2 prism_TextureSize;\n"
    "uniform sampler2D bitmap;\n";

// The transform works on colour not multiplied by alpha, so (0.5, 0, 0, 0.5) is first divided to
// red 1.0 and multiplied again at the end. Zero alpha is handled first to keep it out of that
// division. The matrix has 1.0 in its last place, so the multiplier's alpha has no effect here.
const char* const GraphicsShader::fragmentBody =
    "vec4 color = texture2D(bitmap, prism_TextureCoordv);\n"
    "if (color.a == 0.0) {\n"
    "  gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n"
    "} else if (prism_HasColorTransform) {\n"
    "  color = vec4(color.rgb / color.a, color.a);\n"
    "  mat4 colorMultiplier = mat4(0);\n"
    "  colorMultiplier[0][0] = prism_ColorMultiplierv.x;\n"
    "  colorMultiplier[1][1] = prism_ColorMultiplierv.y;\n"
    "  colorMultiplier[2][2] = prism_ColorMultiplierv.z;\n"
    "  colorMultiplier[3][3] = 1.0;\n"
    "  color = clamp(prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
    "  if (color.a > 0.0) {\n"
    "    gl_FragColor = vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
    "  } else {\n"
    "    gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n"
    "  }\n"
    "} else {\n"
    "  gl_FragColor = color * prism_Alphav;\n"
    "}\n";

const std::string& GraphicsShader::defaultVertexSource() {
  static const std::string s = std::string(vertexHeader) + "void main(void) {\n" + vertexBody + "}\n";
  return s;
}

const std::string& GraphicsShader::defaultFragmentSource() {
  static const std::string s = std::string(fragmentHeader) + "void main(void) {\n" + fragmentBody + "}\n";
  return s;
}

namespace {
std::string expand(std::string s, const char* header, const char* body) {
  auto replaceAll = [&](const std::string& from, const char* to) {
    // The search goes on after the inserted text, so a marker inside that text could not cause an
    // endless loop.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + std::strlen(to))) s.replace(p, from.size(), to);
  };
  replaceAll("#pragma header", header);
  replaceAll("#pragma body", body);
  return s;
}
}  // namespace

// Expanded before the base class compares and stores it, so the stored source holds the full text
// and no markers.
std::string GraphicsShader::set_glFragmentSource(const std::string& s) {
  return Shader::set_glFragmentSource(expand(s, fragmentHeader, fragmentBody));
}

std::string GraphicsShader::set_glVertexSource(const std::string& s) {
  return Shader::set_glVertexSource(expand(s, vertexHeader, vertexBody));
}

GraphicsShader::GraphicsShader(const std::string& fragment, const std::string& vertex) {
  set_glFragmentSource(fragment.empty() ? defaultFragmentSource() : fragment);
  set_glVertexSource(vertex.empty() ? defaultVertexSource() : vertex);
  // Must be set before __init, because registration fills the fields of this class only when the
  // flag is on.
  __isGenerated = true;
  __init();
}

// Built on the first call and shared by all callers, so a parameter value set on it is seen by
// each of them.
GraphicsShader* GraphicsShader::defaultShader() {
  static GraphicsShader* s = [] {
    auto* g = new GraphicsShader();
    g->pin();
    return g;
  }();
  return s;
}

}  // namespace prism
