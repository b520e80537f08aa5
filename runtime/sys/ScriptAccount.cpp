/*
 * Bounds what a running script has the program build: bitmaps are scaled down with a warning,
 * while text too large for the mod's budget is refused by an exception. The account that Scope
 * sets decides whether capBitmap acts and who is warned; admitBuilt asks ModBudget::running()
 * instead.
 */
#include "runtime/sys/ScriptAccount.h"

#include <algorithm>
#include <cmath>

#include "runtime/Exception.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ModBudget.h"

namespace rt {

ScriptAccount* ScriptAccount::running_ = nullptr;

bool ScriptAccount::holdToCap(int32_t& width, int32_t& height) {
  // Negative sides count as 0, and 64 bits keep the product of two int32_t sides from overflowing.
  const int64_t w = std::max(width, 0), h = std::max(height, 0);
  if (w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels) return false;
  // One scale for both sides, so the bitmap keeps its shape.
  double scale = std::min({1.0, double(kMaxBitmapSide) / double(std::max<int64_t>(w, 1)),
                           double(kMaxBitmapSide) / double(std::max<int64_t>(h, 1))});
  // The root shrinks the scale further only if the area is still too big: 8192 x 8192 passes the
  // side limit at 1.0, gets a root of 0.5 and becomes 4096 x 4096. A zero side makes the root
  // infinite, so min keeps the side scale.
  scale = std::min(scale, std::sqrt(double(kMaxBitmapPixels) / (double(w) * scale * double(h) * scale)) * scale);
  width = std::max<int32_t>(1, int32_t(std::floor(double(w) * scale)));
  height = std::max<int32_t>(1, int32_t(std::floor(double(h) * scale)));
  return true;
}

bool ScriptAccount::capBitmap(int32_t& width, int32_t& height, std::string_view what) {
  if (!running_) return false;
  const int32_t askedW = std::max(width, 0), askedH = std::max(height, 0);
  if (!holdToCap(width, height)) return false;
  running_->warn(std::string(what) + ": a bitmap of " + std::to_string(askedW) + " x " + std::to_string(askedH) +
                 " pixels is larger than a script may make (at most " + std::to_string(kMaxBitmapSide) +
                 " pixels a side and " + std::to_string(kMaxBitmapPixels) + " pixels in all): made " +
                 std::to_string(width) + " x " + std::to_string(height));
  return true;
}

void ScriptAccount::admitBuilt(size_t bytes, std::string_view what) {
  ModBudget* budget = ModBudget::running();
  std::string why;
  if (budget && !budget->admit(bytes, std::string(what), &why)) throw Exception(why);
}

void ScriptAccount::tell(const std::string& message) {
  if (running_) running_->warn(message);
  else RT_TRACE(message);
}

}  // namespace rt
