// Colour models, blending, harmonies and the information text.
#include <gtest/gtest.h>

#include <cmath>

#include "pixie/util/PxColor.h"

using pixie::PxColor;

namespace {
// PxColor keeps its value as a signed 32-bit integer, so a literal with its top bit set has to be
// cast before it can be passed or compared. The cast keeps the bits: 0xFFFFFFFF becomes -1, and a
// colour with alpha 0x80 or more is negative.
constexpr int32_t C(uint32_t v) { return int32_t(v); }
}  // namespace

TEST(ColorModels, Hue) {
  EXPECT_EQ(PxColor(C(0xFFFF0000)).get_hue(), 0);
  EXPECT_EQ(int(PxColor(C(0xFF00FF00)).get_hue()), 120);
  EXPECT_NEAR(PxColor(C(0xFF0000FF)).get_hue(), 240, 1e-9);
  // The cast drops the fraction, and the computed angle for yellow lands just under 60, so 59 is
  // the stable expectation.
  EXPECT_EQ(int(PxColor(C(0xFFFFFF00)).get_hue()), 59);
  EXPECT_EQ(PxColor(C(0xFF808080)).get_hue(), 0);
  // This row pins the formula. The hue is an angle, atan2(sqrt(3) * (G - B), 2R - G - B) =
  // atan2(221.70, 382) = 30.1297 degrees, while the piecewise form would give 60 * 128 / 255 =
  // 30.1176, outside the tolerance.
  EXPECT_NEAR(PxColor(C(0xFFFF8000)).get_hue(), 30.1297, 1e-4);
  PxColor c(C(0xFF336699));
  EXPECT_NEAR(c.get_hue(), 210, 1e-9);
  // With channels 51, 102 and 153, saturation is (153 - 51) / 153 and brightness is 153 / 255.
  // Lightness is the mean of the largest and smallest, 102 / 255, and black is 1 - brightness.
  EXPECT_NEAR(c.get_saturation(), 2.0 / 3, 1e-12);
  EXPECT_NEAR(c.get_brightness(), 0.6, 1e-12);
  EXPECT_NEAR(c.get_lightness(), 0.4, 1e-12);
  EXPECT_NEAR(c.get_black(), 0.4, 1e-12);
  // Black has no saturation or cyan/magenta/yellow: 0, not NaN.
  PxColor black(C(0x80000000));
  EXPECT_EQ(black.get_saturation(), 0);
  EXPECT_EQ(black.get_cyan(), 0);
  // At brightness 0 each hue gives the same black, so the write must leave both the channels and
  // the alpha of 0x80 as they were.
  black.set_hue(120);
  EXPECT_EQ(black.value, C(0x80000000));
}

TEST(ColorModels, FromModels) {
  // Channels are rounded here, not truncated: HSB(210, 0.5, 0.6) has red 0.3 * 255 = 76.5, stored
  // as 77 (0x4D). Negative hues are not brought back into the circle: -30 gives plain red and -90
  // gives 0, without even an alpha.
  struct Case { PxColor got; uint32_t expected; } cases[] = {
      {PxColor::fromHSB(0, 1, 1), 0xFFFF0000},       {PxColor::fromHSB(120, 1, 1), 0xFF00FF00},
      {PxColor::fromHSB(360, 1, 1), 0xFFFF0000},     {PxColor::fromHSB(359, 1, 1), 0xFFFF0004},
      {PxColor::fromHSB(210, 0.5, 0.6), 0xFF4D7399}, {PxColor::fromHSB(-30, 1, 1), 0xFFFF0000},
      {PxColor::fromHSB(-90, 1, 1), 0},              {PxColor::fromHSL(210, 0.5, 0.4), 0xFF336699},
      {PxColor::fromHSL(0, 0, 0.5), 0xFF808080},     {PxColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000},
      {PxColor::fromCMYK(0, 0, 0, 1), 0xFF000000},   {PxColor::fromCMYK(0.5, 0, 0, 0.5), 0xFF408080},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got.value, C(cases[i].expected)) << i;
  // Non-finite inputs still give channels in range.
  PxColor odd = PxColor::fromHSB(NAN, NAN, INFINITY);
  EXPECT_GE(odd.get_red(), 0);
}

TEST(ColorModels, Blending) {
  // Blending truncates where the model constructors round: the default halfway point is 127.5,
  // stored as 127 (0x7F). In the next row red is 63.75, stored as 0x3F, and blue is 191.25, stored
  // as 0xBF.
  EXPECT_EQ(PxColor::interpolate(C(0xFF000000), C(0xFFFFFFFF)).value, C(0xFF7F7F7F));
  EXPECT_EQ(PxColor::interpolate(C(0xFF0000FF), C(0xFFFF0000), 0.25).value, C(0xFF3F00BF));
  EXPECT_EQ(PxColor::interpolate(C(0xFFFFFFFF), C(0xFF000000), 1.5).value, C(0xFF000000));
  // Both ends belong to the gradient, so three colours sit at factors 0, 0.5 and 1.
  auto g = PxColor::gradient(C(0xFF000000), C(0xFFFFFFFF), 3);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].value, C(0xFF000000));
  EXPECT_EQ(g[1].value, C(0xFF7F7F7F));
  EXPECT_EQ(g[2].value, C(0xFFFFFFFF));
  EXPECT_TRUE(PxColor::gradient(0, -1, 0).empty());
  // A single colour leaves no interval to divide by; the result is the starting colour.
  auto one = PxColor::gradient(C(0xFF102030), -1, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].value, C(0xFF102030));
  int calls = 0;
  // The easing function runs once for each colour, the two ends included.
  PxColor::gradient(0, -1, 4, [&](double t) { ++calls; return t * t; });
  EXPECT_EQ(calls, 4);
  auto wheel = PxColor::getHSBColorWheel();
  ASSERT_EQ(wheel.size(), 360u);
  EXPECT_EQ(wheel[0].value, C(0xFFFF0000));
  // The index is the hue in degrees: one degree from red adds 255 / 60 = 4.25 of green, stored as
  // 4.
  EXPECT_EQ(wheel[1].value, C(0xFFFF0400));
  EXPECT_EQ(wheel[120].value, C(0xFF00FF00));
  EXPECT_EQ(wheel[240].value, C(0xFF0000FF));
  for (PxColor c : PxColor::getHSBColorWheel(128)) ASSERT_EQ(c.get_alpha(), 128);
}

TEST(ColorModels, BlendingFarPastEitherColourStaysAtItsEnd) {
  // A factor whose channel values pass 32 bits once wrapped round them: ten
  // thousand million times past white came out black.
  struct Case { uint32_t from, to; double factor; uint32_t want; } cases[] = {
      {0xFF000000u, 0xFFFFFFFFu, 1e10, 0xFFFFFFFFu},
      {0xFF000000u, 0xFFFFFFFFu, -1e10, 0xFF000000u},
      {0xFF0000FFu, 0xFFFF0000u, 1e9, 0xFFFF0000u},
      {0x00000000u, 0xFF808080u, 1e300, 0xFFFFFFFFu},
  };
  for (const Case& k : cases)
    EXPECT_EQ(uint32_t(PxColor::interpolate(C(k.from), C(k.to), k.factor).value), k.want) << k.factor;
  // An easing result is used as the factor without being limited to 0..1. The second of two
  // colours has t = 1, so it is blended with 1e12.
  auto eased = PxColor::gradient(C(0xFF000000), C(0xFFFFFFFF), 2, [](double t) { return t * 1e12; });
  EXPECT_EQ(uint32_t(eased[1].value), 0xFFFFFFFFu);
}

TEST(ColorModels, DarkerLighterInverted) {
  PxColor c(C(0xFF336699));
  // The default factor is 0.2 and acts on lightness: 0.4 * 0.8 = 0.32. The colour is rebuilt from
  // that with the HSB saturation of 2/3, not the HSL one of 0.5, which gives 27.2, 81.6 and 136,
  // or 1B 52 88.
  EXPECT_EQ(c.getDarkened().value, C(0xFF1B5288));
  // Lightening moves a fifth of the way to white: 0.4 + 0.6 * 0.2 = 0.52.
  EXPECT_EQ(c.getLightened().value, C(0xFF3385D6));
  EXPECT_EQ(c.value, C(0xFF336699));  // unchanged
  PxColor red(C(0xFFFF0000));
  EXPECT_EQ(red.getDarkened().value, C(0xFFCC0000));
  EXPECT_EQ(red.getLightened().value, C(0xFFFF3333));
  EXPECT_EQ(red.getDarkened(1).value, C(0xFF000000));
  EXPECT_EQ(red.getLightened(1).value, C(0xFFFFFFFF));
  EXPECT_EQ(red.getDarkened(7).value, C(0xFF000000));  // factor clamped
  EXPECT_EQ(PxColor(C(0x80FF0000)).getDarkened(0.5).value, C(0x80800000));
  EXPECT_EQ(PxColor(C(0x80FF0000)).getInverted().value, C(0x8000FFFF));
}

TEST(ColorModels, Harmonies) {
  PxColor red(C(0xFFFF0000)), c(C(0xFF336699));
  EXPECT_EQ(red.getComplementHarmony().value, C(0xFF00FFFF));
  // Hue sums here come back modulo 351, not 360: 210 + 180 = 390 becomes 39. Green is then 51 +
  // 102 * 39 / 60 = 117.3, stored as 0x75.
  EXPECT_EQ(c.getComplementHarmony().value, C(0xFF997533));
  auto a = red.getAnalogousHarmony();
  EXPECT_EQ(a.original.value, red.value);
  // The default threshold is 30. Going below zero uses the same modulus, so 0 - 30 becomes 321 and
  // blue is 255 * 39 / 60 = 165.75, stored as 0xA6.
  EXPECT_EQ(a.warmer.value, C(0xFFFF00A6));
  EXPECT_EQ(a.colder.value, C(0xFFFF8000));
  auto s = red.getSplitComplementHarmony();
  EXPECT_EQ(s.warmer.value, C(0xFF00FF80));
  EXPECT_EQ(s.colder.value, C(0xFF0080FF));
  auto t = red.getTriadicHarmony();
  EXPECT_EQ(t.color1.value, C(0xFFFF0000));
  EXPECT_EQ(t.color2.value, C(0xFF00FF00));
  EXPECT_EQ(t.color3.value, C(0xFF0000FF));
  auto t2 = c.getTriadicHarmony();
  EXPECT_EQ(t2.color2.value, C(0xFF993366));
  // The triad turns on the full 360 degrees: 210 + 240 = 450 becomes 90, where a modulus of 351
  // would give 99 and another red.
  EXPECT_EQ(t2.color3.value, C(0xFF669933));
}

TEST(ColorModels, AThresholdOfAnyIntegerWrapsTheHueRoundTheCircle) {
  // The hue and a script's threshold are added as 32-bit integers, which
  // wrap: the smallest integer moves red to hue 340 either way.
  PxColor red(C(0xFFFF0000));
  // Negating the smallest 32-bit integer gives itself, so adding and subtracting it meet at the
  // same sum. That sum leaves -11 modulo 351, which is hue 340.
  auto a = red.getAnalogousHarmony(INT32_MIN);
  EXPECT_EQ(uint32_t(a.warmer.value), 0xFFFF0055u);
  EXPECT_EQ(uint32_t(a.colder.value), 0xFFFF0055u);
  auto s = red.getSplitComplementHarmony(INT32_MIN);
  EXPECT_EQ(s.warmer.value, s.colder.value);
  // 2147483647 leaves 10 modulo 351, hence the comparison with hue 10.
  EXPECT_EQ(uint32_t(red.getAnalogousHarmony(INT32_MAX).colder.value), uint32_t(PxColor::fromHSB(10, 1, 1).value));
}

TEST(ColorModels, InformationText) {
  // Fractions are rounded to two places and written without trailing zeros: 2/3 becomes 0.67, but
  // 0.6 stays 0.6.
  EXPECT_EQ(PxColor(C(0xFF336699)).getColorInfo(),
            "0xFF336699\nAlpha: 255 Red: 51 Green: 102 Blue: 153\nHue: 210 Saturation: 0.67 Brightness: 0.6 Lightness: 0.4");
  EXPECT_EQ(PxColor(C(0x80FF8000)).getColorInfo(),
            "0x80FF8000\nAlpha: 128 Red: 255 Green: 128 Blue: 0\nHue: 30.13 Saturation: 1 Brightness: 1 Lightness: 0.5");
  EXPECT_EQ(PxColor(C(0xFF000000)).getColorInfo(),
            "0xFF000000\nAlpha: 255 Red: 0 Green: 0 Blue: 0\nHue: 0 Saturation: 0 Brightness: 0 Lightness: 0");
}

TEST(ColorModels, PropertyWritesKeepAlpha) {
  PxColor c(C(0x80FF0000));
  c.set_hue(120);
  EXPECT_EQ(c.value, C(0x8000FF00));
  c.set_brightness(0.5);
  EXPECT_EQ(c.value, C(0x80008000));
  PxColor k(C(0xFFFF0000));
  k.set_black(0.5);
  EXPECT_EQ(k.value, C(0xFF800000));
  PxColor l(C(0xFF336699));
  l.set_lightness(0.32);
  // The same colour as getDarkened() gives for 0xFF336699, since both rebuild from lightness 0.32
  // and the HSB saturation.
  EXPECT_EQ(l.value, C(0xFF1B5288));
}
