// Blend modes of display objects and of drawing calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Traits.h"

namespace prism {

enum class BlendMode : uint8_t {
  NORMAL, ADD, ALPHA, DARKEN, DIFFERENCE, ERASE, HARDLIGHT, INVERT, LAYER, LIGHTEN, MULTIPLY, OVERLAY, SCREEN,
  SHADER, SUBTRACT
};

// "normal", "add", ... (lower case, as scripts write them); unknown text gives nullopt.
PX_PRISM_API std::optional<BlendMode> blendModeFromString(std::string_view s);
PX_PRISM_API const char* blendModeToString(BlendMode m);

// The number a script or a data file writes for a mode: the names in
// alphabetical order from ADD 0 to SUBTRACT 14, with NORMAL at 10. The enum's
// own order (NORMAL first, so that a zeroed state means normal blending) is
// not what outside input means. A number outside 0..14 gives nullopt.
PX_PRISM_API std::optional<BlendMode> blendModeFromNumber(int32_t n);
PX_PRISM_API int32_t blendModeNumber(BlendMode m);

// Modes whose result compares the colour drawn with the colour underneath,
// beyond what the fixed blend equations can express (on premultiplied colour
// a plain minimum would also blacken what a transparent pixel covers): drawn
// through a copy of the destination and a blend program.
constexpr bool blendReadsDestination(BlendMode m) {
  return m == BlendMode::DIFFERENCE || m == BlendMode::HARDLIGHT || m == BlendMode::OVERLAY ||
         m == BlendMode::INVERT || m == BlendMode::LIGHTEN || m == BlendMode::DARKEN;
}

// One straight-alpha ARGB pixel drawn over another in a mode, as the GL
// renderer draws it, for the drawing that happens on the CPU.
PX_PRISM_API uint32_t blendPixel(BlendMode m, uint32_t src, uint32_t dst);

}  // namespace prism

// Scripts pass blend modes as their names or as their number, and read
// them back as the number (ADD 0 ... SUBTRACT 14, NORMAL 10).
template <>
struct PX_PRISM_API rt::ValueTraits<prism::BlendMode, void> {
  static prism::BlendMode from(const rt::Value& v) {
    if (v.isString()) return prism::blendModeFromString(v.asString()).value_or(prism::BlendMode::NORMAL);
    if (v.isNumber()) return prism::blendModeFromNumber(v.toInt()).value_or(prism::BlendMode::NORMAL);
    return prism::BlendMode::NORMAL;
  }
  static rt::Value to(prism::BlendMode m) { return rt::Value(prism::blendModeNumber(m)); }
  static const char* name() { return "BlendMode"; }
};
