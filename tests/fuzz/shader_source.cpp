// Shader sources from mods: the declaration scan that builds the parameters,
// over a fragment source, a vertex source, and the same text again (a rescan);
// and the loop count and the size count every source gets before it is compiled.
#include <algorithm>

#include "FuzzSupport.h"
#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderLoopGuard.h"
#include "prism/shaders/ShaderSizeGuard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  const std::string text = fuzz::text(data, size);
  auto shader = rt::make<prism::GraphicsShader>(text);
  (void)shader->get_data();
  shader->set_glVertexSource(text);
  (void)shader->get_data();
  if (text.find("#pragma") == std::string::npos)
    fuzz::require(shader->get_glVertexSource() == text, "the scan changed the source");

  std::string why;
  if (const auto counted = prism::ShaderLoopGuard::bound(text, &why)) {
    fuzz::require(std::count(counted->begin(), counted->end(), '\n') == std::count(text.begin(), text.end(), '\n'),
                  "the count moved the source's lines");
    // Only the backslashes of continued lines go.
    fuzz::require(counted->size() >= prism::ShaderLoopGuard::joinLines(text).size(), "the count dropped text");
    why.clear();
    if (!prism::ShaderSizeGuard::check(*counted, &why)) fuzz::require(!why.empty(), "a refusal without its reason");
  } else {
    fuzz::require(!why.empty(), "a refusal without its reason");
  }
  return 0;
}
