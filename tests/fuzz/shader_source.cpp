// Shader sources from mods: the declaration scan that builds the parameters,
// over a fragment source, a vertex source, and the same text again (a rescan).
#include "FuzzSupport.h"
#include "prism/shaders/GraphicsShader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  auto shader = rt::make<prism::GraphicsShader>(text);
  (void)shader->get_data();
  shader->set_glVertexSource(text);
  (void)shader->get_data();
  if (text.find("#pragma") == std::string::npos)
    fuzz::require(shader->get_glVertexSource() == text, "the scan changed the source");
  return 0;
}
