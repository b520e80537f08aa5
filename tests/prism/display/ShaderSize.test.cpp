// What a shader source makes the compiler do is bounded before it gets the
// source: macros that grow without measure and expressions too long for its
// stack are refused with the reason, and the frame is drawn without them.
#include <gtest/gtest.h>

#include <string>

#include "DisplayFixture.h"
#include "prism/display/Shape.h"
#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderSizeGuard.h"

using prism::ShaderSizeGuard;
using pxtest::DisplayTest;
using pxtest::near;

namespace {

// `n` copies of `part`, each followed by `join`, but for the last.
std::string repeated(const std::string& part, int n, const std::string& join = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? join : "") + part;
  return s;
}

// Macros A0 .. A<n>, each using the one before twice.
std::string doubling(int n) {
  std::string s = "#define A0 x\n";
  for (int i = 1; i <= n; ++i) s += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + "\n";
  return s;
}

const std::string kMain = "void main(void) { float x = 1.0; gl_FragColor = vec4(";

}  // namespace

TEST(ShaderSizeGuard, WhatAPictureEffectWritesIsLetThrough) {
  const std::string cases[] = {
      prism::GraphicsShader::defaultFragmentSource(),
      prism::GraphicsShader::defaultVertexSource(),
      // Nine samples through one macro, and a macro using another.
      "uniform sampler2D bitmap; varying vec2 uv;\n#define W 0.111\n#define S(dx, dy) texture2D(bitmap, uv + vec2(dx, dy)) * W\n"
      "void main(void) { gl_FragColor = " + repeated("S(0.01, -0.01)", 9, " + ") + "; }\n",
      // A long shader of short statements.
      kMain + "0.0);\n" + repeated("x = x * 1.01 + 0.5;\n", 4000) + "}\n",
      // A macro that names itself stays one word.
      "#define x (x + 1.0)\n" + kMain + "x); }\n",
  };
  for (const std::string& source : cases) {
    std::string why;
    EXPECT_TRUE(ShaderSizeGuard::check(source, &why)) << why << "\n" << source.substr(0, 300);
  }
}

TEST(ShaderSizeGuard, ASourceThatWouldOutgrowTheCompilerIsRefused) {
  struct Case {
    const char* name;
    std::string source;
    const char* why;
  };
  const Case cases[] = {
      {"macros doubling forty times", doubling(40) + kMain + "A40); }\n", "once its macros are expanded"},
      {"a condition of such macros", doubling(40) + "#if A40 > 0\n#endif\n" + kMain + "x); }\n",
       "once its macros are expanded"},
      {"a call nested in its own argument", "#define D(a) a+a\n" + kMain + repeated("D(", 40) + "x" + repeated(")", 40) + "); }\n",
       "once its macros are expanded"},
      {"macros using each other in a ring",
       "#define R0 R1 R1\n#define R1 R2 R2\n#define R2 R3 R3\n" + [] {
         std::string s;
         for (int i = 3; i < 40; ++i) s += "#define R" + std::to_string(i) + " R" + std::to_string(i + 1) + " R" + std::to_string(i + 1) + "\n";
         return s + "#define R40 R0\n";
       }() + kMain + "R0); }\n",
       "once its macros are expanded"},
      {"a source of 180,000 tokens", kMain + "0.0);\n" + repeated("x = x * 1.01 + 0.5;\n", 20000) + "}\n",
       "more than 131072 tokens"},
      {"one expression of twenty thousand terms", kMain + repeated("x", 20000, "+") + "); }\n",
       "a statement comes to more than"},
      {"a long expression from a macro", "#define T x+x+x+x+x+x+x+x+x+x\n" + kMain + repeated("T", 1000, "+") + "); }\n",
       "a statement comes to more than"},
      {"a chain of a hundred macros", [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "#define C" + std::to_string(i) + " C" + std::to_string(i + 1) + "\n";
         return s;
       }() + kMain + "C0); }\n",
       "nest deeper than"},
      // The call's arguments would come from after the expansion, where the
      // count does not look: G would be called ten times, one in another.
      {"a macro's name left to be called after the expansion",
       "#define G(a) a a\n#define H(f) f(f(f(f(f(f(f(f(f(f(1))))))))))\n" + kMain + "H(G)); }\n",
       "takes its arguments from outside"},
      {"a directive among a call's arguments", "#define F(a) a\n" + kMain + "F(\n#define Y 1\nx)); }\n",
       "a directive stands in the arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(ShaderSizeGuard::check(c.source, &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST_F(DisplayTest, ASourceTheCompilerCouldNotHoldDrawsNothingAndTheFrameIsDrawn) {
  const char* vertex =
      "attribute vec4 prism_Position;\n"
      "uniform mat4 prism_Matrix;\n"
      "void main(void) { gl_Position = prism_Matrix * prism_Position; }\n";
  // Red when drawn; the compiler's recursion over the long sum runs out of
  // stack and ends the program when it is given the source.
  auto sh = rt::make<prism::GraphicsShader>(
      "void main(void) { float x = 0.0; gl_FragColor = vec4(" + repeated("x", 20000, "+") + " + 1.0, 0.0, 0.0, 1.0); }\n",
      std::string(vertex));
  auto s = rt::make<prism::Shape>();
  prism::Lib::current()->addChild(s);
  s->graphics().beginShaderFill(sh);
  s->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 24, 24}).get(), nullptr,
                          rt::make<prism::FloatVector>(std::vector<double>{10, 10}).get());
  auto img = frame();
  ASSERT_TRUE(img);
  EXPECT_EQ(sh->program(), 0u);
  EXPECT_NE(sh->lastError().find("fragment source is refused: a statement comes to more than"), std::string::npos)
      << sh->lastError();
  EXPECT_TRUE(near(at(img, 20, 20), 0x000000));
}
