// Loops in shader sources count one budget a run: the rewrite of their
// conditions, the sources refused because a loop could hide from it, and real
// draws with loops that would never end, or end after a billion turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DisplayFixture.h"
#include "prism/display/Context3D.h"
#include "prism/display/Shape.h"
#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderLoopGuard.h"

using prism::ShaderLoopGuard;
using pxtest::DisplayTest;
using pxtest::near;

namespace {

const std::string kCount = "(++gloomtale_loopTurns < 32767)";
const std::string kDeclare = "int gloomtale_loopTurns = 0; ";

}  // namespace

TEST(ShaderLoopGuard, EachLoopsConditionCountsTheOneBudget) {
  struct Case {
    const char* name;
    std::string source, want;
  };
  const Case cases[] = {
      {"no loop: the text as it is", "void main(void) { gl_FragColor = vec4(1.0); } // for, while, do\n",
       "void main(void) { gl_FragColor = vec4(1.0); } // for, while, do\n"},
      {"words that only hold a loop word", "float forward, do_it, whiley; void main() { forward = 1.0; }",
       "float forward, do_it, whiley; void main() { forward = 1.0; }"},
      {"a for loop", "void main() { for (int i = 0; i < 3; i++) {} }",
       kDeclare + "void main() { for (int i = 0;( i < 3) && " + kCount + "; i++) {} }"},
      {"an empty condition", "void main() { for (;;) {} }",
       kDeclare + "void main() { for (;++gloomtale_loopTurns < 32767;) {} }"},
      {"while, and do with its while", "void main() { while (a > 0.0) {} do { } while (b); }",
       kDeclare + "void main() { while ((a > 0.0) && " + kCount + ") {} do { } while ((b) && " + kCount + "); }"},
      {"comments and brackets in a header", "void f() { for (int i = 0; /* ; */ g(i, 1) < 3; i += (1)) {} }",
       kDeclare + "void f() { for (int i = 0;( /* ; */ g(i, 1) < 3) && " + kCount + "; i += (1)) {} }"},
      {"declared after the precision chosen in a conditional part",
       "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
       "varying float a;\nvoid main() { for (;;) {} }",
       "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n" +
           kDeclare + "varying float a;\nvoid main() { for (;++gloomtale_loopTurns < 32767;) {} }"},
      {"after the version and the extensions", "#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid main() { while (true) {} }",
       "#version 100\n#extension GL_OES_standard_derivatives : enable\n" + kDeclare +
           "void main() { while ((true) && " + kCount + ") {} }"},
      {"after a function of a conditional part",
       "#ifdef A\nfloat f() { return 1.0; }\n#endif\nvoid main() { for (;;) {} }",
       "#ifdef A\nfloat f() { return 1.0; }\n#endif\n" + kDeclare + "void main() { for (;++gloomtale_loopTurns < 32767;) {} }"},
      {"not among a structure's declarators",
       "#ifdef X\nstruct S {\n#endif\n  float a; } s; void main() { for (;;) {} }",
       "#ifdef X\nstruct S {\n#endif\n  float a; } s; " + kDeclare + "void main() { for (;++gloomtale_loopTurns < 32767;) {} }"},
      {"a number glued to a word is one number", "void main() { float x = 1e-5 + 2.0; for (;;) {} }",
       kDeclare + "void main() { float x = 1e-5 + 2.0; for (;++gloomtale_loopTurns < 32767;) {} }"},
      // The compiler joins continued lines first: the loop word cut in two is
      // a loop, and the joined line's end comes after the next one.
      {"a loop word cut by a continued line", "void main() { whi\\\nle (true) {}\n}\n",
       kDeclare + "void main() { while ((true) && " + kCount + ") {}\n\n}\n"},
      {"continued with a carriage return, in a header", "void main() { fo\\\r\nr (;; ) {} }",
       kDeclare + "void main() { for (;++gloomtale_loopTurns < 32767; ) {} }\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const auto got = ShaderLoopGuard::bound(c.source, &why);
    ASSERT_TRUE(got) << why;
    EXPECT_EQ(*got, c.want);
    // The source keeps its line numbers for the compiler's messages.
    EXPECT_EQ(std::count(got->begin(), got->end(), '\n'), std::count(c.source.begin(), c.source.end(), '\n'));
  }
}

TEST(ShaderLoopGuard, ASourceThatCouldHideALoopIsRefused) {
  struct Case {
    const char* source;
    const char* why;
  };
  const Case cases[] = {
      {"#define LOOP for\nvoid main() { LOOP (;;) {} }", "loop word \"for\""},
      {"#define SPIN(c) while (c)\nvoid main() { SPIN(true) {} }", "loop word \"while\""},
      {"#define if while\nvoid main() { if (true) {} }", "loop word \"while\""},
      {"#define do 1\nvoid main() {}", "loop word \"do\""},
      {"#define W \\\n  while\nvoid main() {}", "loop word \"while\""},
      {"#define L f\\\nor\nvoid main() { L (;;) {} }", "loop word \"for\""},
      {"#define L w\\\r\nhile\nvoid main() { L (true) {} }", "loop word \"while\""},
      {"#define JOIN(a, b) a ## b\nvoid main() { JOIN(fo, r) (;;) {} }", "pastes tokens"},
      {"#define H (;;)\nvoid main() { for H {} }", "not written out"},
      // A macro that closes the count's bracket and swallows the count into
      // the arguments of another that drops them.
      {"#define M(x)\n#define A true) ; i++) {} M((\nvoid main() { for (int i = 0; A; i++) {} }",
       "brackets do not balance"},
      {"#define B )\nvoid main() { while (true B) {} }", "brackets do not balance"},
      {"void main() { for", "no header"},
      {"void main() { for (;; {} }", "not closed"},
      {"#define SEMI ;\nvoid main() { for (int i = 0 SEMI i < 3 SEMI i++) {} }", "three parts"},
      {"void main() { while (a; b) {} }", "holds a ';'"},
      {"void main() { for (int i = 0; i < 2 + for (;;) {}; i++) {} }", "loop stands in a loop's header"},
      {"void main() { while () {} }", "no condition"},
      {"void main() { for (;;\n#define X 1\n) {} }", "directive stands in a loop's header"},
      {"int gloomtale_loopTurns; void main() {}", "names the program's loop count"},
      {"#define gloomtale_loopTurns x\nvoid main() {}", "names the program's loop count"},
      {"void main() { } /* open", "not closed"},
      {"void main() { # }", "stands inside a line"},
      {"#ifdef X\nvoid main() { for (;;) {} }\n#endif\n", "no place to be declared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string why;
    EXPECT_FALSE(ShaderLoopGuard::bound(c.source, &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

namespace {

// A fill of a small square drawn by a shader whose loops are `loops`: red
// where they turned about as often as the budget `turns` lets them in all
// (a loop's own turns less those of the loops around it), green where
// exactly 8 times.
const char* kVertex =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "uniform mat4 prism_Matrix;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "void main(void) { prism_TextureCoordv = prism_TextureCoord; gl_Position = prism_Matrix * prism_Position; }\n";

std::string fragmentWith(const std::string& loops, int32_t turns = ShaderLoopGuard::budget) {
  return "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
         "varying vec2 prism_TextureCoordv;\nuniform sampler2D bitmap;\nuniform float uTurns;\n"
         "void main(void) {\n  float n = 0.0;\n  " + loops + "\n"
         "  gl_FragColor = vec4(n > " + std::to_string(turns - 8) + ".0 && n <= " + std::to_string(turns) +
         ".0 ? 1.0 : 0.0, n == 8.0 ? 1.0 : 0.0, 0.0, 1.0);\n}\n";
}

}  // namespace

TEST_F(DisplayTest, LoopsThatWouldNotEndStopAtTheBudgetAndTheFrameIsDrawn) {
  struct Case {
    const char* name;
    std::string loops;
    double turns;
    uint32_t want;
  };
  const Case cases[] = {
      {"within the budget: as written", "for (int i = 0; float(i) < uTurns; i++) n += 1.0;", 8, 0x00FF00},
      {"a billion turns", "for (int i = 0; float(i) < uTurns; i++) n += 1.0;", 1e9, 0xFF0000},
      {"no condition", "for (;;) n += 1.0;", 0, 0xFF0000},
      {"while true", "while (true) { n += 1.0; }", 0, 0xFF0000},
      {"do while", "do { n += 1.0; } while (n > -1.0);", 0, 0xFF0000},
      {"a loop word cut by a continued line", "whi\\\nle (true) { n += 1.0; }", 0, 0xFF0000},
      {"nested, and a second loop after the budget is spent",
       "for (int i = 0; float(i) < uTurns; i++) for (int j = 0; float(j) < uTurns; j++) n += 1.0;\n  while (true) n += 100000.0;",
       1e9, 0xFF0000},
  };
  auto tex = rt::make<prism::BitmapData>(8, 8, true, 0xFFFFFFFF);
  auto s = rt::make<prism::Shape>();
  prism::Lib::current()->addChild(s);
  // The square from (10, 10) to (34, 34), filled by `sh`, in a frame read back.
  auto drawSquare = [&](const rt::Ref<prism::GraphicsShader>& sh) {
    sh->bitmap->input = tex;
    s->graphics().clear();
    s->graphics().beginShaderFill(sh);
    s->graphics().drawQuads(rt::make<prism::FloatVector>(std::vector<double>{0, 0, 24, 24}).get(),
                            nullptr, rt::make<prism::FloatVector>(std::vector<double>{10, 10}).get());
    return frame();
  };
  // A software rasteriser runs every pixel on the CPU, where a window of
  // pixels at the whole budget would take most of a minute a frame.
  prism::Context3D* ctx = prism::Context3D::current();
  ASSERT_TRUE(ctx);
  const int32_t turns = ctx->loopBudget();
  EXPECT_EQ(turns, ctx->software() ? ShaderLoopGuard::softwareBudget : ShaderLoopGuard::budget);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sh = rt::make<prism::GraphicsShader>(fragmentWith(c.loops, turns), std::string(kVertex));
    sh->setFloats("uTurns", {c.turns});
    auto img = drawSquare(sh);
    ASSERT_TRUE(img);
    EXPECT_NE(sh->program(), 0u);
    EXPECT_TRUE(near(at(img, 12, 12), c.want));
    EXPECT_TRUE(near(at(img, 31, 31), c.want));
    EXPECT_TRUE(near(at(img, 40, 40), 0x000000));
  }
  // A vertex stage whose loop would never end draws too.
  auto sh = rt::make<prism::GraphicsShader>(
      fragmentWith("n = 8.0;"),
      std::string(kVertex).replace(std::string(kVertex).find("void main(void) { "), 18,
                                   "void main(void) { float k = 0.0; while (true) k += 1.0; "));
  auto img = drawSquare(sh);
  ASSERT_TRUE(img);
  EXPECT_TRUE(near(at(img, 20, 20), 0x00FF00));
}
