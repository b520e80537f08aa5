// Fuzz harness: mod shader text through the runtime shader's directives and
// declaration scan, then a parameter named by the input set and read back.
// Whatever the text, making the shader and its accessors must not fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/addons/display/PxRuntimeShader.h"
#include "runtime/Runtime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::Runtime::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first line (up to 32 bytes) names a parameter; the rest is the source.
  const size_t cut = text.find('\n');
  const std::string name = text.substr(0, std::min<size_t>(cut == std::string::npos ? 0 : cut, 32));
  const std::string source = cut == std::string::npos ? text : text.substr(cut + 1);
  auto shader = rt::make<pixie::PxRuntimeShader>(source, source);
  shader->get_data();
  shader->setFloat(name, 1.5);
  (void)shader->getFloatArray(name);
  shader->setIntArray(name, rt::Value());
  (void)shader->getBoolArray(name);
  shader->set_glFragmentSource(source + "\n#pragma header\n");
  shader->get_data();
  return 0;
}
