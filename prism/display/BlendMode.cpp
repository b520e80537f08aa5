/*
 * Converts blend modes to and from names and outside numbers, and works out one blended pixel on
 * the CPU. The name functions share one table indexed by the enum's value, while the two number
 * functions shift around NORMAL's place at 10 and undo each other. The pixel function keeps no
 * state: it premultiplies both colours, blends channel by channel, then divides the alpha out
 * again.
 */
#include "prism/display/BlendMode.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace prism {

namespace {
// A position here is cast straight to a BlendMode, so the entries must stay in the enum's order.
constexpr const char* kNames[] = {"normal", "add", "alpha", "darken", "difference", "erase", "hardlight", "invert",
                                  "layer", "lighten", "multiply", "overlay", "screen", "shader", "subtract"};
}

std::optional<BlendMode> blendModeFromString(std::string_view s) {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    std::string_view n = kNames[i];
    if (n.size() != s.size()) continue;
    bool same = true;
    // The table is lower case, so folding the input alone is enough: "Add" matches "add".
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
  // For example, 0 gives ADD (value 1), 9 gives MULTIPLY (value 10) and 11 gives OVERLAY, whose
  // value is 11 in both orders.
  return BlendMode(n < kNormal ? n + 1 : n);
}

uint32_t blendPixel(BlendMode m, uint32_t src, uint32_t dst) {
  // Premultiplied 0..1 channels: red, green, blue, alpha.
  double S[4], D[4], O[4];
  for (int i = 0, sh = 16; i < 3; ++i, sh -= 8) {
    S[i] = ((src >> sh) & 0xFF) / 255.0 * ((src >> 24) / 255.0);
    D[i] = ((dst >> sh) & 0xFF) / 255.0 * ((dst >> 24) / 255.0);
  }
  const double as = (src >> 24) / 255.0, ad = (dst >> 24) / 255.0;
  S[3] = as;
  D[3] = ad;
  const double overAlpha = as + ad * (1 - as);
  // The second argument picks the branch, so OVERLAY is HARDLIGHT with the arguments swapped. At
  // 0.5 both branches give b.
  auto hard = [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); };
  for (int i = 0; i < 3; ++i) {
    const double s = S[i], d = D[i];
    const double bs = as > 0 ? s / as : 0, bd = ad > 0 ? d / ad : 0;  // straight
    // The comparing modes: S(1 - Da) + D(1 - Sa) + Sa Da f(b, s).
    auto separable = [&](double f) { return s * (1 - ad) + d * (1 - as) + as * ad * f; };
    switch (m) {
      case BlendMode::ADD: O[i] = std::min(1.0, s + d); break;
      case BlendMode::SUBTRACT: O[i] = std::max(0.0, d - s); break;
      case BlendMode::MULTIPLY: O[i] = s * d + d * (1 - as); break;
      case BlendMode::SCREEN: O[i] = s + d * (1 - s); break;
      case BlendMode::ERASE: O[i] = d * (1 - as); break;
      case BlendMode::ALPHA: O[i] = d * as; break;
      case BlendMode::DIFFERENCE: O[i] = separable(std::abs(bd - bs)); break;
      case BlendMode::HARDLIGHT: O[i] = separable(hard(bd, bs)); break;
      case BlendMode::OVERLAY: O[i] = separable(hard(bs, bd)); break;
      case BlendMode::INVERT: O[i] = separable(1 - bd); break;
      case BlendMode::LIGHTEN: O[i] = separable(std::max(bd, bs)); break;
      case BlendMode::DARKEN: O[i] = separable(std::min(bd, bs)); break;
      default: O[i] = s + d * (1 - as); break;
    }
  }
  // MULTIPLY keeps the destination's alpha, so nothing appears where the destination is
  // transparent.
  switch (m) {
    case BlendMode::ADD: O[3] = std::min(1.0, as + ad); break;
    case BlendMode::MULTIPLY: O[3] = ad; break;
    case BlendMode::ERASE: O[3] = ad * (1 - as); break;
    case BlendMode::ALPHA: O[3] = ad * as; break;
    default: O[3] = overAlpha; break;
  }
  // This also keeps a zero alpha out of the division below.
  if (O[3] <= 0) return 0;
  auto byte = [](double v) { return uint32_t(std::clamp(v * 255 + 0.5, 0.0, 255.0)); };
  uint32_t out = byte(O[3]) << 24;
  // ADD of 0xFF800000 on 0xFF900000 sums red to 272/255, held to 1, and gives 0xFFFF0000.
  for (int i = 0, sh = 16; i < 3; ++i, sh -= 8) out |= byte(O[i] / O[3]) << sh;
  return out;
}

int32_t blendModeNumber(BlendMode m) {
  int32_t i = int32_t(m);
  if (m == BlendMode::NORMAL) return 10;
  return i <= 10 ? i - 1 : i;
}

}  // namespace prism
