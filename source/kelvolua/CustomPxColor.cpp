/*
 * Builds packed 32-bit colours from the number forms and text that scripts pass in. The integer,
 * float, CMYK and HSL forms end in one shared packing step here, CMYK by way of the float form,
 * while HSB and text are left to the engine's colour type. A missing colour part counts as 0 and a
 * missing alpha as fully opaque. The only state is the set of named colours, which the reflection
 * table at the end binds by address.
 */
#include "source/kelvolua/CustomPxColor.h"

#include <algorithm>
#include <cmath>

#include "pixie/util/PxColor.h"
#include "runtime/ClassBuilder.h"

namespace game {

// Opaque values lie above the largest positive int32_t, hence the casts; as signed numbers they
// are negative. GREEN is the half-strength 0x008000, and the full green channel is LIME.
int32_t CustomPxColor::TRANSPARENT = 0x00000000;
int32_t CustomPxColor::BLACK = int32_t(0xFF000000);
int32_t CustomPxColor::WHITE = int32_t(0xFFFFFFFF);
int32_t CustomPxColor::GRAY = int32_t(0xFF808080);
int32_t CustomPxColor::GREEN = int32_t(0xFF008000);
int32_t CustomPxColor::LIME = int32_t(0xFF00FF00);
int32_t CustomPxColor::YELLOW = int32_t(0xFFFFFF00);
int32_t CustomPxColor::ORANGE = int32_t(0xFFFFA500);
int32_t CustomPxColor::RED = int32_t(0xFFFF0000);
int32_t CustomPxColor::PURPLE = int32_t(0xFF800080);
int32_t CustomPxColor::BLUE = int32_t(0xFF0000FF);
int32_t CustomPxColor::BROWN = int32_t(0xFF8B4513);
int32_t CustomPxColor::PINK = int32_t(0xFFFFC0CB);
int32_t CustomPxColor::MAGENTA = int32_t(0xFFFF00FF);
int32_t CustomPxColor::CYAN = int32_t(0xFF00FFFF);

namespace {

// The bounds are tested on the double before it is converted, so a huge value ends at 255 instead
// of overflowing the integer. Between the bounds the fraction is dropped.
int64_t clampChannel(double v) { return v < 0 ? 0 : v > 255 ? 255 : int64_t(v); }
// Rounds to the nearest step: 0.5 gives 127.5, plus 0.5 is 128.
int64_t channel(double unit) { return clampChannel(std::floor(unit * 255 + 0.5)); }
// Each part must already be within 0 to 255, or it would carry into the channel above. The sum is
// made in 64 bits because alpha 255 alone gives 0xFF000000, too large for int32_t.
int32_t pack(int64_t a, int64_t r, int64_t g, int64_t b) {
  return int32_t(uint32_t(a * 0x1000000 + r * 0x10000 + g * 0x100 + b));
}

}  // namespace

int32_t CustomPxColor::fromInt(std::optional<int32_t> value) { return value.value_or(0); }

int32_t CustomPxColor::fromRGB(std::optional<int32_t> r, std::optional<int32_t> g, std::optional<int32_t> b,
                               std::optional<int32_t> a) {
  // Out-of-range parts are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
  return pack(clampChannel(a.value_or(255)), clampChannel(r.value_or(0)), clampChannel(g.value_or(0)),
              clampChannel(b.value_or(0)));
}

int32_t CustomPxColor::fromRGBFloat(std::optional<double> r, std::optional<double> g, std::optional<double> b,
                                    std::optional<double> a) {
  return pack(channel(a.value_or(1.0)), channel(r.value_or(0)), channel(g.value_or(0)), channel(b.value_or(0)));
}

int32_t CustomPxColor::fromCMYK(std::optional<double> c, std::optional<double> m, std::optional<double> y,
                                std::optional<double> k, std::optional<double> a) {
  double black = k.value_or(0);
  // Black scales down what each ink leaves: cyan 0, magenta 0.5, yellow 1 and black 0.2 give 0.8,
  // 0.4 and 0, which pack as 204, 102 and 0.
  return fromRGBFloat((1 - c.value_or(0)) * (1 - black), (1 - m.value_or(0)) * (1 - black),
                      (1 - y.value_or(0)) * (1 - black), a.value_or(1.0));
}

int32_t CustomPxColor::fromHSB(std::optional<double> h, std::optional<double> s, std::optional<double> v,
                               std::optional<double> a) {
  return int32_t(pixie::PxColor::fromHSB(h.value_or(0), s.value_or(0), v.value_or(0), a.value_or(1.0)).value);
}

int32_t CustomPxColor::fromHSL(std::optional<double> hue, std::optional<double> saturation,
                               std::optional<double> lightness, std::optional<double> alpha) {
  double l = lightness.value_or(0);
  // Chroma is the spread between the strongest and weakest channel, widest at lightness 0.5 and
  // zero at 0 and 1. Adding match to all three channels then brings them to the wanted lightness.
  double chroma = (1 - std::fabs(2 * l - 1)) * saturation.value_or(0);
  double match = l - chroma / 2;
  double h = std::fmod(hue.value_or(0), 360.0) / 60;
  // A negative hue counts back from the top of the circle (-60 reads as
  // 300) instead of falling outside every sector.
  if (h < 0) h += 6;
  // The middle channel, rising and falling across each pair of sectors. Hue 210 at full saturation
  // and lightness 0.5 has h 3.5, chroma 1, match 0 and x 0.5, so sector 3 gives 0, 128, 255.
  double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    // Sector 5, and also h of exactly 6, which a tiny negative hue can round to; x is 0 there, so
    // it is still red.
    default: r = chroma, b = x; break;
  }
  return pack(channel(alpha.value_or(1.0)), channel(r + match), channel(g + match), channel(b + match));
}

int32_t CustomPxColor::fromString(const std::optional<std::string>& text) {
  // Null and text that yields no colour both give 0, which a caller cannot tell from TRANSPARENT.
  if (!text) return 0;
  std::optional<pixie::PxColor> c = pixie::PxColor::fromString(*text);
  return c ? int32_t(c->value) : 0;
}

RT_STATIC_REFLECT(CustomPxColor, "kelvolua.CustomPxColor") {
  using C = CustomPxColor;
  c.staticField("TRANSPARENT", &C::TRANSPARENT)
      .staticField("BLACK", &C::BLACK)
      .staticField("WHITE", &C::WHITE)
      .staticField("GRAY", &C::GRAY)
      .staticField("GREEN", &C::GREEN)
      .staticField("LIME", &C::LIME)
      .staticField("YELLOW", &C::YELLOW)
      .staticField("ORANGE", &C::ORANGE)
      .staticField("RED", &C::RED)
      .staticField("PURPLE", &C::PURPLE)
      .staticField("BLUE", &C::BLUE)
      .staticField("BROWN", &C::BROWN)
      .staticField("PINK", &C::PINK)
      .staticField("MAGENTA", &C::MAGENTA)
      .staticField("CYAN", &C::CYAN)
      .staticMethod("fromInt", &C::fromInt)
      .staticMethod("fromRGB", &C::fromRGB)
      .staticMethod("fromRGBFloat", &C::fromRGBFloat)
      .staticMethod("fromCMYK", &C::fromCMYK)
      .staticMethod("fromHSB", &C::fromHSB)
      .staticMethod("fromHSL", &C::fromHSL)
      .staticMethod("fromString", &C::fromString);
}

}  // namespace game
