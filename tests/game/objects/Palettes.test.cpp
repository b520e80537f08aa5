// Lane palettes and their references (copy on write), and the values the
// colour-swap and title-outline shaders hand their programs.
#include <cmath>

#include "SpriteFixture.h"
#include "pixie/PxSprite.h"
#include "prism/display/Vector.h"
#include "source/shaders/ColorSwap.h"
#include "source/shaders/RGBPalette.h"
#include "source/shaders/RGBShaderReference.h"
#include "source/shaders/TitleOutline.h"

using namespace game;

namespace {

std::vector<double> values(const rt::Ref<prism::ShaderParameterFloat>& p) {
  return p && p->value ? p->value->data : std::vector<double>{};
}

class Palettes : public objtest::SpriteTest {};

}  // namespace

TEST_F(Palettes, SettersWriteTheProgramsParameters) {
  auto p = rt::make<RGBPalette>();
  EXPECT_EQ(values(p->shader->r), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(values(p->shader->b), (std::vector<double>{0, 0, 1}));
  p->set_g(int32_t(0x80336699));  // alpha is not used
  const std::vector<double> g = values(p->shader->g);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_DOUBLE_EQ(g[0], 0x33 / 255.0);
  EXPECT_DOUBLE_EQ(g[1], 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(g[2], 0x99 / 255.0);
  struct {
    double in, stored;
  } mults[] = {{1.5, 1}, {-0.2, 0}, {0.25, 0.25}, {NAN, 0}};
  for (auto m : mults) {
    EXPECT_DOUBLE_EQ(p->set_mult(m.in), m.stored) << m.in;
    EXPECT_EQ(values(p->shader->mult), std::vector<double>{m.stored});
  }
}

TEST_F(Palettes, ReferencesCopyOnTheFirstDifferingChangeOnly) {
  auto shared = rt::make<RGBPalette>();
  auto a = rt::make<pixie::PxSprite>(), b = rt::make<pixie::PxSprite>();
  auto refA = rt::make<RGBShaderReference>(a.get(), shared);
  auto refB = rt::make<RGBShaderReference>(b.get(), shared);
  EXPECT_EQ(a->shader.get(), shared->shader.get());

  refA->set_r(shared->r);  // the value it already has
  EXPECT_EQ(refA->parent, shared);
  EXPECT_TRUE(refA->allowNew);

  refA->set_r(int32_t(0xFF123456));
  ASSERT_NE(refA->parent, shared);
  EXPECT_FALSE(refA->allowNew);
  EXPECT_EQ(a->shader.get(), refA->parent->shader.get());
  EXPECT_EQ(shared->r, int32_t(0xFFFF0000));  // the lane keeps its colour
  EXPECT_EQ(b->shader.get(), shared->shader.get());

  // The shared palette changes later: only the sprite still on it follows.
  refB->set_g(int32_t(0xFF00AA00));
  EXPECT_NE(refB->parent, shared);  // its own change copies too
  shared->set_b(int32_t(0xFF000011));
  EXPECT_EQ(refA->parent->b, int32_t(0xFF0000FF));

  // A mult that is not a number counts as a difference.
  auto c = rt::make<pixie::PxSprite>();
  auto refC = rt::make<RGBShaderReference>(c.get(), shared);
  refC->set_mult(NAN);
  EXPECT_NE(refC->parent, shared);
  EXPECT_DOUBLE_EQ(refC->mult, 0);
}

TEST_F(Palettes, EnablingAttachesTheCurrentPalettesShader) {
  auto shared = rt::make<RGBPalette>();
  auto s = rt::make<pixie::PxSprite>();
  auto ref = rt::make<RGBShaderReference>(s.get(), shared);
  ref->set_enabled(false);
  EXPECT_FALSE(s->shader);
  // A copy made while disabled still goes onto the sprite.
  ref->set_mult(0.5);
  ASSERT_NE(ref->parent, shared);
  EXPECT_EQ(s->shader.get(), ref->parent->shader.get());
  EXPECT_FALSE(ref->enabled);
  ref->set_enabled(false);
  ref->set_enabled(true);
  EXPECT_EQ(s->shader.get(), ref->parent->shader.get());
  // A reference outliving its sprite changes only itself.
  s = nullptr;
  ref->detach();
  ref->set_enabled(false);
  ref->set_r(int32_t(0xFF000000));
  EXPECT_EQ(ref->r, int32_t(0xFF000000));
}

TEST_F(Palettes, ColorSwapAndTitleOutlineWriteTheirUniforms) {
  auto swap = rt::make<ColorSwap>();
  EXPECT_EQ(values(swap->shader->uTime), (std::vector<double>{0, 0, 0}));
  swap->set_hue(0.5);
  swap->set_saturation(-1);
  swap->set_brightness(0.25);
  EXPECT_EQ(values(swap->shader->uTime), (std::vector<double>{0.5, -1, 0.25}));
  ASSERT_TRUE(swap->shader->awesomeOutline);
  EXPECT_FALSE(swap->shader->awesomeOutline->value->get(0));

  auto outline = rt::make<TitleOutline>();
  outline->set_funnyX(outline->funnyX + 1);
  outline->set_funnyX(outline->funnyX + 1);
  outline->set_funnyY(-3);
  EXPECT_DOUBLE_EQ(outline->funnyX, 2);
  EXPECT_EQ(values(outline->xPos), std::vector<double>{2});
  EXPECT_EQ(values(outline->yPos), std::vector<double>{-3});
  ASSERT_TRUE(outline->numoutlines);
  EXPECT_EQ(outline->numoutlines->value->get(0), 1);
}
