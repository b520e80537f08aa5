// PxColor: one signed 32-bit integer 0xAARRGGBB, the engine's colour value.
//
// It converts implicitly to and from int32_t, so integers and colours pass for
// each other; it crosses the reflection layer as an Int. Channel and model
// reads are computed from the integer each time: nothing else is stored.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Traits.h"

namespace rt {
class EReg;
}  // namespace rt

namespace pixie {

// Results of the harmony operations.
struct HarmonyColors;
struct TriadicColors;

struct PX_PIXIE_API PxColor {
  RT_STATIC_CLASS(PxColor)

  int32_t value = 0;

  constexpr PxColor() noexcept = default;
  constexpr PxColor(int32_t v) noexcept : value(v) {}
  constexpr operator int32_t() const noexcept { return value; }

  static const PxColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN, PINK,
      MAGENTA, CYAN;
  // The fifteen names above, upper case, in table order.
  static const std::array<std::pair<std::string_view, PxColor>, 15>& colorLookup();

  // Construction.
  static PxColor fromInt(int32_t v) noexcept { return PxColor(v); }
  static PxColor fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
  static PxColor fromRGBFloat(double red, double green, double blue, double alpha = 1.0);
  static PxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1.0);
  static PxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1.0);
  static PxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1.0);
  // Colour text: "0x" or "#" with six or eight hex digits, or a colour name
  // in any case, blanks around it allowed. No colour for anything else.
  // Parsed by hand; it accepts exactly what COLOR_REGEX matches.
  static std::optional<PxColor> fromString(std::string_view text);
  static const rt::Ref<rt::EReg>& COLOR_REGEX();

  // Channel-wise arithmetic (alpha forced to 255) and blending.
  static PxColor add(PxColor lhs, PxColor rhs);
  static PxColor subtract(PxColor lhs, PxColor rhs);
  static PxColor multiply(PxColor lhs, PxColor rhs);
  static PxColor interpolate(PxColor color1, PxColor color2, double factor = 0.5);
  static std::vector<PxColor> gradient(PxColor color1, PxColor color2, int32_t steps,
                                       const std::function<double(double)>& ease = nullptr);
  static std::vector<PxColor> getHSBColorWheel(int32_t alpha = 255);
  static int32_t boundChannel(int32_t v) noexcept { return v > 255 ? 255 : v < 0 ? 0 : v; }

  // Channels.
  int32_t get_red() const noexcept { return (value >> 16) & 0xFF; }
  int32_t get_green() const noexcept { return (value >> 8) & 0xFF; }
  int32_t get_blue() const noexcept { return value & 0xFF; }
  int32_t get_alpha() const noexcept { return (value >> 24) & 0xFF; }
  int32_t set_red(int32_t v) noexcept { value = int32_t((uint32_t(value) & 0xFF00FFFFu) | uint32_t(boundChannel(v)) << 16); return v; }
  int32_t set_green(int32_t v) noexcept { value = int32_t((uint32_t(value) & 0xFFFF00FFu) | uint32_t(boundChannel(v)) << 8); return v; }
  int32_t set_blue(int32_t v) noexcept { value = int32_t((uint32_t(value) & 0xFFFFFF00u) | uint32_t(boundChannel(v))); return v; }
  int32_t set_alpha(int32_t v) noexcept { value = int32_t((uint32_t(value) & 0x00FFFFFFu) | uint32_t(boundChannel(v)) << 24); return v; }
  double get_redFloat() const noexcept { return get_red() / 255.0; }
  double get_greenFloat() const noexcept { return get_green() / 255.0; }
  double get_blueFloat() const noexcept { return get_blue() / 255.0; }
  double get_alphaFloat() const noexcept { return get_alpha() / 255.0; }
  double set_redFloat(double v) noexcept { set_red(floatChannel(v)); return v; }
  double set_greenFloat(double v) noexcept { set_green(floatChannel(v)); return v; }
  double set_blueFloat(double v) noexcept { set_blue(floatChannel(v)); return v; }
  double set_alphaFloat(double v) noexcept { set_alpha(floatChannel(v)); return v; }
  int32_t get_rgb() const noexcept { return value & 0xFFFFFF; }
  // Replaces the low 24 bits and keeps the stored alpha.
  int32_t set_rgb(int32_t v) noexcept { value = int32_t((uint32_t(value) & 0xFF000000u) | (uint32_t(v) & 0xFFFFFFu)); return v; }

  // Models (computed from the channels on every read).
  double maxColor() const noexcept;
  double minColor() const noexcept;
  double get_hue() const noexcept;
  double get_saturation() const noexcept;
  double get_brightness() const noexcept { return maxColor(); }
  double get_lightness() const noexcept { return (maxColor() + minColor()) / 2; }
  double get_black() const noexcept { return 1 - get_brightness(); }
  double get_cyan() const noexcept;
  double get_magenta() const noexcept;
  double get_yellow() const noexcept;
  double set_hue(double v);
  double set_saturation(double v);
  double set_brightness(double v);
  double set_lightness(double v);
  double set_cyan(double v);
  double set_magenta(double v);
  double set_yellow(double v);
  double set_black(double v);

  // Setters that change this colour and return it.
  PxColor setRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
  PxColor setRGBFloat(double red, double green, double blue, double alpha = 1.0);
  PxColor setHSB(double hue, double saturation, double brightness, double alpha);
  PxColor setHSL(double hue, double saturation, double lightness, double alpha);
  PxColor setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1.0);
  PxColor setHueChromaMatch(double hue, double chroma, double match, double alpha);

  // New colours and text.
  PxColor to24Bit() const noexcept { return PxColor(value & 0xFFFFFF); }
  PxColor getDarkened(double factor = 0.2) const;
  PxColor getLightened(double factor = 0.2) const;
  PxColor getInverted() const;
  PxColor getComplementHarmony() const;
  HarmonyColors getAnalogousHarmony(int32_t threshold = 30) const;
  HarmonyColors getSplitComplementHarmony(int32_t threshold = 30) const;
  TriadicColors getTriadicHarmony() const;
  std::string toHexString(bool alpha = true, bool prefix = true) const;
  std::string toWebString() const;
  std::string getColorInfo() const;
  int32_t getThis() const noexcept { return value; }
  void validate() const noexcept {}

 private:
  // floor(v * 255 + 0.5), kept inside a range the channel clamp handles.
  static int32_t floatChannel(double v) noexcept;
};

static_assert(sizeof(PxColor) == sizeof(int32_t));

struct PX_PIXIE_API HarmonyColors {
  PxColor original, warmer, colder;
};
struct PX_PIXIE_API TriadicColors {
  PxColor color1, color2, color3;
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::PxColor> {
  static pixie::PxColor from(const Value& v) { return pixie::PxColor(ValueTraits<int32_t>::from(v)); }
  static Value to(pixie::PxColor c) { return Value(c.value); }
  static const char* name() { return "Int"; }
};

// Harmonies reach scripts as records with the entry names.
template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::HarmonyColors> {
  static pixie::HarmonyColors from(const Value& v) {
    return {ValueTraits<pixie::PxColor>::from(v.get("original")), ValueTraits<pixie::PxColor>::from(v.get("warmer")),
            ValueTraits<pixie::PxColor>::from(v.get("colder"))};
  }
  static Value to(const pixie::HarmonyColors& h) {
    return record({{"original", Value(h.original.value)}, {"warmer", Value(h.warmer.value)}, {"colder", Value(h.colder.value)}});
  }
  static const char* name() { return "HarmonyColors"; }
};
template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::TriadicColors> {
  static pixie::TriadicColors from(const Value& v) {
    return {ValueTraits<pixie::PxColor>::from(v.get("color1")), ValueTraits<pixie::PxColor>::from(v.get("color2")),
            ValueTraits<pixie::PxColor>::from(v.get("color3"))};
  }
  static Value to(const pixie::TriadicColors& t) {
    return record({{"color1", Value(t.color1.value)}, {"color2", Value(t.color2.value)}, {"color3", Value(t.color3.value)}});
  }
  static const char* name() { return "TriadicColors"; }
};
