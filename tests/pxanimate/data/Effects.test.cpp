// Colour effects, adjust-colour matrices and the bevel filter's sizes and passes.
#include <gtest/gtest.h>

#include <cmath>

#include "prism/filters/GlowFilter.h"
#include "prism/shaders/ShaderParameter.h"
#include "pxanimate/effects/PxAdvanced.h"
#include "pxanimate/effects/PxAlpha.h"
#include "pxanimate/effects/PxBrightness.h"
#include "pxanimate/effects/PxTint.h"
#include "pxanimate/filters/BevelFilter.h"
#include "pxanimate/filters/BevelShader.h"
#include "pxanimate/motion/AdjustColor.h"
#include "runtime/Reflect.h"

using namespace pxanimate;

namespace {
// Pins the numbers that colour effects, adjust-colour matrices and the bevel filter produce,
// including odd input that a script could give. Effects are read through the transform they build,
// matrices through their flat array or cells, and the bevel through its computed fields and the
// shader set up for each pass. Shader values are fetched by parameter name; a parameter that is
// not a float or holds no value gives an empty list, so the comparison fails instead of crashing.
std::vector<double> floats(prism::Shader& s, const char* name) {
  auto* p = s.get_data()->get(name).objectAs<prism::ShaderParameterFloat>();
  return p && p->value ? p->value->data : std::vector<double>{};
}
}  // namespace

// The multiplier is 1 minus the size of the brightness, and brightening adds 255 times the value:
// 0.5 gives 0.5 and 127.5.
TEST(ColourEffects, BrightnessBothWaysAndLazyRebuild) {
  auto up = rt::make<PxBrightness>(0.5);
  prism::ColorTransform* ct = up->__create();
  EXPECT_EQ(ct->redMultiplier, 0.5);
  EXPECT_EQ(ct->blueOffset, 127.5);
  EXPECT_EQ(ct->alphaMultiplier, 1);
  up->set_brightness(-0.5);
  // The same object is refilled, so `ct` stays valid for the checks that follow.
  EXPECT_EQ(up->__create(), ct);
  EXPECT_EQ(ct->greenMultiplier, 0.5);
  EXPECT_EQ(ct->greenOffset, 127.5);  // a darkening leaves the offsets it had
  EXPECT_EQ(rt::make<PxBrightness>(-0.5)->__create()->redOffset, 0);
  // The stored value again changes nothing.
  ct->redMultiplier = 9;
  // The 9 written by hand serves as a marker: a rebuild would put 0.5 back.
  up->set_brightness(-0.5);
  EXPECT_EQ(up->__create()->redMultiplier, 9);
}

// A script may call `process` by name before any transform was made: it
// writes into one made for it (it wrote through none and took the game down).
TEST(ColourEffects, ProcessCalledByNameMakesItsTransform) {
  const rt::Ref<PxColorEffect> effects[] = {rt::make<PxTint>(0xFF0000, 1.0), rt::make<PxBrightness>(0.5),
                                            rt::make<PxAlpha>(0.25), rt::make<PxAdvanced>(nullptr)};
  for (const auto& e : effects) {
    // Calls `process` directly, without the `__create` call that the other tests use. The advanced
    // effect is given no transform at all, yet must end up with one.
    rt::reflect::callMethod(rt::Value(e), "process", {});
    EXPECT_NE(e->c_Transform, nullptr);
  }
  EXPECT_EQ(effects[0]->c_Transform->redOffset, 255);
  EXPECT_EQ(effects[2]->c_Transform->alphaMultiplier, 0.25);
}

TEST(ColourEffects, TintPacksTheAmountAndBlendsTowardsTheColour) {
  // The amount is clamped to 0..1 and becomes the top byte: 0.5 * 255 rounds to 128, or 0x80.
  // Offsets are scaled by that byte, so 0x33 gives 51 * 128 / 255, about 25.6, and rounds to 26.
  // The third case shows that a top byte already in the colour is ignored.
  struct Case { int32_t color; double amount; uint32_t tint; double mult, r, g, b; } cases[] = {
      {0xFF0000, 0.5, 0x80FF0000u, 1 - 128.0 / 255, 128, 0, 0},
      {0x3366CC, 0.5, 0x803366CCu, 1 - 128.0 / 255, 26, 51, 102},
      {int32_t(0xFF3366CC), 0.5, 0x803366CCu, 1 - 128.0 / 255, 26, 51, 102},
      {0x3366CC, 2, 0xFF3366CCu, 0, 0x33, 0x66, 0xCC},
      {0x3366CC, -1, 0x003366CCu, 1, 0, 0, 0}};
  for (const auto& c : cases) {
    auto t = rt::make<PxTint>(c.color, c.amount);
    EXPECT_EQ(uint32_t(t->tint), c.tint);
    prism::ColorTransform* ct = t->__create();
    EXPECT_NEAR(ct->redMultiplier, c.mult, 1e-12);
    EXPECT_EQ(ct->redOffset, c.r);
    EXPECT_EQ(ct->greenOffset, c.g);
    EXPECT_EQ(ct->blueOffset, c.b);
    EXPECT_EQ(ct->alphaMultiplier, 1);
  }
}

TEST(ColourEffects, AlphaAndAdvanced) {
  EXPECT_EQ(rt::make<PxAlpha>(1.5)->__create()->alphaMultiplier, 1.5);
  auto given = rt::make<prism::ColorTransform>(0.5, 1, 1, 1, 10);
  auto adv = rt::make<PxAdvanced>(given);
  // The effect hands out the very transform it was given, so the later change to `given` shows
  // without a setter call.
  EXPECT_EQ(adv->__create(), given.get());
  given->redOffset = 20;
  EXPECT_EQ(adv->__create()->redOffset, 20);
}

TEST(AdjustColour, FlatMatrices) {
  using V = std::vector<double>;
  // Four rows of five, where the fifth number of a row is its offset; brightness therefore lands
  // at 4, 9 and 14.
  const V identity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  auto make = [](double b, double c, double s, double h) {
    auto a = rt::make<AdjustColor>();
    a->set_hue(h);
    a->set_brightness(b);
    a->set_contrast(c);
    a->set_saturation(s);
    // The result is an optional that is filled only after all four setters have run, so the lambda
    // sets each one, even to 0.
    return *a->calculateFinalFlatArray();
  };
  EXPECT_EQ(make(0, 0, 0, 0), identity);
  V bright = identity;
  bright[4] = bright[9] = bright[14] = 50;
  EXPECT_EQ(make(50, 0, 0, 0), bright);
  // The offset is 63.5 * (1 - scale), so a scale of 2 gives -63.5 and a scale of 0 gives 63.5. A
  // value of 0.5 or 150 leaves the colours unchanged.
  struct Contrast { double value, scale, offset; } contrasts[] = {{50.9, 2, -63.5}, {0.5, 1, 0}, {150, 1, 0}, {-100, 0, 63.5}};
  for (const auto& c : contrasts) {
    V m = make(0, c.value, 0, 0);
    EXPECT_NEAR(m[0], c.scale, 1e-9) << c.value;
    EXPECT_NEAR(m[4], c.offset, 1e-9) << c.value;
    EXPECT_NEAR(m[12], c.scale, 1e-9) << c.value;
  }
  // With no saturation all three rows hold the same weights. They add up to 1, so a grey pixel
  // keeps its level.
  V grey = make(0, 0, -100, 0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(grey[r * 5 + 0], 0.3086, 1e-9);
    EXPECT_NEAR(grey[r * 5 + 1], 0.6094, 1e-9);
    EXPECT_NEAR(grey[r * 5 + 2], 0.082, 1e-9);
  }
  // At 180 degrees the cosine is -1 and the sine 0, which leaves only the terms written out here.
  V half = make(0, 0, 0, 180);
  EXPECT_NEAR(half[0], 0.213 - 0.787, 1e-9);
  EXPECT_NEAR(half[1], 0.715 + 0.715, 1e-9);
  EXPECT_EQ((V{half[15], half[16], half[17], half[18], half[19]}), (V{0, 0, 0, 1, 0}));
  auto partial = rt::make<AdjustColor>();
  partial->set_brightness(1);
  partial->set_contrast(1);
  partial->set_saturation(1);
  EXPECT_FALSE(partial->calculateFinalFlatArray().has_value());
}

TEST(AdjustColour, DynamicMatrixBoundsAndShapes) {
  // Three wide and two high, with cells addressed as row, then column: (0, 3) is one column too
  // far and is ignored, while (1, 2) is the last cell.
  DynamicMatrix m(3, 2);
  m.setValue(0, 3, 5);
  EXPECT_EQ(m.getValue(0, 3), 0);
  m.setValue(1, 2, 7);
  EXPECT_EQ(m.getValue(1, 2), 7);
  DynamicMatrix other(3, 3);  // its width must equal this height
  EXPECT_FALSE(m.multiply(&other));
  EXPECT_EQ(m.getValue(1, 2), 7);
  EXPECT_FALSE(DynamicMatrix(0, 4).multiplyNumber(2));
}

// The sizes are fields a script writes by name: larger than the storage,
// they let every read and write of a cell, the identity and a sum reach far
// past it (a script's setValue(0, 100000000, 1) wrote into the game's memory).
TEST(AdjustColour, DynamicMatrixSizesWrittenByNameStayInsideItsStorage) {
  DynamicMatrix m(2, 2);
  m.setValue(1, 1, 4);
  m.m_width = m.m_height = 200000000;
  m.setValue(0, 100000000, 1);
  m.setValue(100000000, 0, 1);
  EXPECT_EQ(m.getValue(0, 100000000), 0);
  EXPECT_EQ(m.getValue(100000000, 0), 0);
  // Still found, so cells are located by the real storage and not by the enlarged width.
  EXPECT_EQ(m.getValue(1, 1), 4);
  DynamicMatrix same(2, 2);
  same.m_width = same.m_height = 200000000;
  EXPECT_TRUE(m.add(&same));
  m.loadIdentity();
  EXPECT_EQ(m.getValue(1, 1), 1);
  EXPECT_EQ(m.getValue(0, 1), 0);
  m.m_width = m.m_height = -3;
  DynamicMatrix wide(2, 2);
  // Both sizes are -3, so the shapes agree and the refusal has to come from the negative size
  // itself.
  wide.m_width = -3;
  EXPECT_FALSE(m.multiply(&wide));
}

TEST(BevelFilter, SizesAndPassCounts) {
  auto inner = rt::make<BevelFilter>();
  // A distance of 4 at 45 degrees is about 2.83 on each axis, cut to 2.
  EXPECT_EQ(inner->__offsetX, 2);
  EXPECT_EQ(inner->__offsetY, 2);
  EXPECT_EQ(inner->__leftExtension + inner->__topExtension + inner->__rightExtension + inner->__bottomExtension, 0);
  // Two horizontal blur passes, two vertical ones and the combine pass.
  EXPECT_EQ(inner->__numShaderPasses, 5);
  auto outer = rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 4, 4, 1, 1, std::string("outer"));
  // The blur of 4 plus the offset of 2. The full bevel below reaches 8 because its offset of -4
  // counts by size.
  EXPECT_EQ(outer->__leftExtension, 6);
  EXPECT_EQ(outer->__bottomExtension, 6);
  EXPECT_EQ(rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 0, 0)->__numShaderPasses, 1);
  EXPECT_EQ(rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 4, 4, 1, 3)->__horizontalPasses, 4);
  auto full = rt::make<BevelFilter>(4, 180, std::nullopt, 1, std::nullopt, 1, 4, 4, 1, 1, std::string("full"));
  EXPECT_EQ(full->__offsetX, -4);
  EXPECT_EQ(full->__offsetY, 0);
  EXPECT_EQ(full->__leftExtension, 8);
  // Quality alone does not recount the passes; a clone does.
  inner->set_quality(3);
  EXPECT_EQ(inner->__horizontalPasses, 2);
  EXPECT_EQ(inner->clone()->as<BevelFilter>()->__horizontalPasses, 4);
  // Type spelled another way: sizes computed, and the combine pass has no program.
  auto odd = rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 4, 4, 1, 1, std::string("Inner"));
  EXPECT_EQ(odd->__leftExtension, 6);
  EXPECT_EQ(odd->__initShader(nullptr, odd->__numShaderPasses - 1, nullptr), nullptr);
  // The largest an export gives keeps its count; a script's quality of a
  // million is held at the blur's bound a direction, the combine pass after.
  EXPECT_EQ(rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 255, 255, 1, 15)->__horizontalPasses, 957);
  auto huge = rt::make<BevelFilter>(4, 45, std::nullopt, 1, std::nullopt, 1, 255, 255, 1, 1000000);
  EXPECT_EQ(huge->__horizontalPasses, prism::BitmapFilter::kMaxBlurPasses);
  EXPECT_EQ(huge->__numShaderPasses, 2 * prism::BitmapFilter::kMaxBlurPasses + 1);
}

TEST(BevelFilter, PassesConfigureTheSharedPrograms) {
  auto f = rt::make<BevelFilter>(4, 45, 0x336699, 0.5, std::nullopt, 1, 4, 4, 3, 1, std::string("outer"), true);
  rt::Ref<prism::Shader> first = f->__initShader(nullptr, 0, nullptr);
  EXPECT_EQ(first.get(), prism::GlowFilter::__blurAlphaShader());
  // The blur of 4 is shared between two passes, hence 2. Passes 0 and 1 run horizontally, 2 and 3
  // vertically, and 4 combines. The shader is a shared object, so its values are read straight
  // after each call.
  EXPECT_EQ(floats(*first, "uRadius"), (std::vector<double>{2, 0}));
  EXPECT_EQ(floats(*first, "uStrength"), (std::vector<double>{1}));
  rt::Ref<prism::Shader> vertical = f->__initShader(nullptr, 3, nullptr);
  EXPECT_EQ(floats(*vertical, "uRadius"), (std::vector<double>{0, 2}));
  EXPECT_EQ(floats(*vertical, "uStrength"), (std::vector<double>{3}));  // strength on the last blur pass
  rt::Ref<prism::Shader> combine = f->__initShader(nullptr, 4, nullptr);
  EXPECT_EQ(combine.get(), BevelFilter::__combineShader());
  auto h = floats(*combine, "uColorH");
  ASSERT_EQ(h.size(), 4u);
  EXPECT_NEAR(h[0], 0x33 / 255.0, 1e-12);
  EXPECT_EQ(h[3], 0.5);
  EXPECT_EQ(floats(*combine, "offset"), (std::vector<double>{2, 2}));
  // Knockout is an integer parameter, for which `floats` would return an empty list.
  auto* knockout = combine->get_data()->get("knockout").objectAs<prism::ShaderParameterInt>();
  ASSERT_TRUE(knockout && knockout->value);
  EXPECT_EQ(knockout->value->data, (std::vector<int32_t>{1}));
}
