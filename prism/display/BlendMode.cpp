#include "prism/display/BlendMode.h"

#include <cctype>

namespace prism {

namespace {
constexpr const char* kNames[] = {"normal", "add", "alpha", "darken", "difference", "erase", "hardlight", "invert",
                                  "layer", "lighten", "multiply", "overlay", "screen", "shader", "subtract"};
}

std::optional<BlendMode> blendModeFromString(std::string_view s) {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    std::string_view n = kNames[i];
    if (n.size() != s.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k) same = std::tolower(static_cast<unsigned char>(s[k])) == n[k];
    if (same) return BlendMode(i);
  }
  return std::nullopt;
}

const char* blendModeToString(BlendMode m) {
  size_t i = size_t(m);
  return i < std::size(kNames) ? kNames[i] : "normal";
}

}  // namespace prism
