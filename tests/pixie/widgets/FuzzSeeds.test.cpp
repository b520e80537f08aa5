// The shader-source fuzz harness run over a few hand-made inputs in the
// normal build, so that it keeps compiling and its seeds keep passing.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/RuntimeShaderSource.cpp"  // NOLINT: the harness itself, without libFuzzer's main

TEST(ShaderFuzzSeeds, OddSourcesAreScannedWithoutFailing) {
  const std::string seeds[] = {
      "",
      "x\nuniform highp float x; uniform float v[4]; // uniform vec3 c\n",
      "gl_Name\nuniform float gl_Name uniform sampler2D uniform int",
      "bitmap\n#pragma header#pragma body#pragma header\nattribute vec4 bitmap;",
      std::string(3000, 'u') + "\nuniform " + std::string(5000, 'a') + " " + std::string(5000, 'b'),
      std::string("n\nuniform float n;\0uniform int m;", 30),
  };
  for (const std::string& s : seeds)
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0);
}
