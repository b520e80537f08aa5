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
std::optional<BlendMode> blendModeFromString(std::string_view s);
const char* blendModeToString(BlendMode m);

}  // namespace prism

// Scripts pass blend modes as their names (or as their number).
template <>
struct rt::ValueTraits<prism::BlendMode, void> {
  static prism::BlendMode from(const rt::Value& v) {
    if (v.isString()) return prism::blendModeFromString(v.asString()).value_or(prism::BlendMode::NORMAL);
    if (v.isNumber()) {
      int32_t i = v.toInt();
      return i >= 0 && i <= int32_t(prism::BlendMode::SUBTRACT) ? prism::BlendMode(i) : prism::BlendMode::NORMAL;
    }
    return prism::BlendMode::NORMAL;
  }
  static rt::Value to(prism::BlendMode m) { return rt::Value(prism::blendModeToString(m)); }
  static const char* name() { return "BlendMode"; }
};
