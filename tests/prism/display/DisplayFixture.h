// A real window under the test display (Xvfb in CI), shared by the tests of
// this program; tests skip themselves when no display can be opened.
#pragma once

#include <gtest/gtest.h>

#include "prism/Lib.h"

namespace pxtest {

class DisplayTest : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;
  void SetUp() override {
    keel::WindowAttributes a;
    a.title = "prism test";
    a.width = W;
    a.height = H;
    a.resizable = false;
    a.x = 0;
    a.y = 0;
    stage = prism::Lib::init(a);
    if (!prism::Lib::hasDisplay()) GTEST_SKIP() << "no display: " << prism::Lib::application()->lastError();
    stage->color = 0xFF000000;  // black, so that drawn colours read back unchanged
    prism::Lib::current()->removeChildren();
    prism::Lib::current()->graphics().clear();
  }
  void TearDown() override {
    if (prism::Lib::stage()) prism::Lib::current()->removeChildren();
  }
  // Runs frames and reads what the window shows.
  rt::Ref<keel::Image> frame(int frames = 1) {
    prism::Lib::application()->runFrames(frames);
    return stage->capture();
  }
  static uint32_t at(const rt::Ref<keel::Image>& img, int x, int y) {
    return img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF;
  }
  prism::Stage* stage = nullptr;
};

// Colours compare channel by channel within a tolerance.
inline ::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 3) {
  for (int sh = 0; sh <= 16; sh += 8) {
    int g = int((got >> sh) & 0xFF), w = int((want >> sh) & 0xFF);
    if (std::abs(g - w) > tol) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "got %06X, want %06X", got & 0xFFFFFF, want & 0xFFFFFF);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pxtest
