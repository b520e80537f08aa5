// A real window on the test program's own display (a private Xvfb, or the
// session's display where Xvfb is missing), shared by the tests of a program
// that read pixels back; tests skip themselves when no display can be opened.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "support/PrivateDisplay.h"

namespace pxtest {

// Every such program shows a window of this size.
constexpr int kWindowW = 320, kWindowH = 240;

// Opens the test window (or finds it open) with a black stage and an empty
// display list; null when there is no display.
inline prism::Stage* openTestWindow(const char* title) {
  if (!prism::Lib::stage()) usePrivateDisplay();
  keel::WindowAttributes a;
  a.title = title;
  a.width = kWindowW;
  a.height = kWindowH;
  a.resizable = false;
  a.x = 0;
  a.y = 0;
  prism::Stage* stage = prism::Lib::init(a);
  if (!prism::Lib::hasDisplay()) return nullptr;
  stage->color = 0xFF000000;  // black, so that drawn colours read back unchanged
  prism::Lib::current()->removeChildren();
  prism::Lib::current()->graphics().clear();
  return stage;
}

// The colour (alpha left out) of one pixel of a captured frame.
inline uint32_t pixelAt(const rt::Ref<keel::Image>& img, int x, int y) {
  return img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF;
}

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

class DisplayTest : public ::testing::Test {
 protected:
  static constexpr int W = kWindowW, H = kWindowH;
  void SetUp() override {
    stage = openTestWindow("prism test");
    if (!stage) GTEST_SKIP() << "no display: " << prism::Lib::application()->lastError();
  }
  void TearDown() override {
    if (prism::Lib::stage()) prism::Lib::current()->removeChildren();
  }
  // Runs frames and reads what the window shows.
  rt::Ref<keel::Image> frame(int frames = 1) {
    prism::Lib::application()->runFrames(frames);
    return stage->capture();
  }
  static uint32_t at(const rt::Ref<keel::Image>& img, int x, int y) { return pixelAt(img, x, y); }
  prism::Stage* stage = nullptr;
};

}  // namespace pxtest
