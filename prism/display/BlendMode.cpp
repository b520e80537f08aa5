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

std::optional<BlendMode> blendModeFromNumber(int32_t n) {
  constexpr int32_t kNormal = 10;
  if (n < 0 || n > int32_t(BlendMode::SUBTRACT)) return std::nullopt;
  if (n == kNormal) return BlendMode::NORMAL;
  return BlendMode(n < kNormal ? n + 1 : n);
}

int32_t blendModeNumber(BlendMode m) {
  int32_t i = int32_t(m);
  if (m == BlendMode::NORMAL) return 10;
  return i <= 10 ? i - 1 : i;
}

}  // namespace prism
