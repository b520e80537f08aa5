// Shared helpers of the graphics tests: a clean graphic cache per test, files
// of the parser corpus and of our own fixtures, and blank bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/display/BitmapData.h"

namespace pxtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string corpus(const std::string& rel) { return std::string(PX_SHARED_DIR) + "/corpus/atlas/" + rel; }
inline std::string fixture(const std::string& rel) {
  return std::string(PX_SOURCE_DIR) + "/tests/pixie/graphics/fixtures/" + rel;
}

inline rt::Ref<prism::BitmapData> blank(int32_t w, int32_t h, uint32_t color = 0) {
  return rt::make<prism::BitmapData>(w, h, true, color);
}

// Every test starts and ends with an empty cache and log.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pixie::PxGraphicCache::reset();
    if (pixie::PxG::log) pixie::PxG::log->clear();
  }
  void TearDown() override { pixie::PxGraphicCache::reset(); }
  static bool logged(const std::string& text) { return pixie::PxG::log && pixie::PxG::log->contains(text); }
};

}  // namespace pxtest
