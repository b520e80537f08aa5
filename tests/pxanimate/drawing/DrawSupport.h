// Shared by the drawing tests: a sheet of solid pieces, exports loaded from
// it, frames drawn through one camera of the test window, and reference
// frames drawn from plain sprites to compare with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pixie/sprite/SpriteTestSupport.h"
#include "pxanimate/ExportKit.h"
#include "pxanimate/PxAnimate.h"

namespace pxatest {

// Piece colours of the shared sheet.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                   kWhite = 0xFFFFFFFF, kGrey = 0xFF808080;

class DrawTest : public pxtest::SpriteWindowTest {
 protected:
  rt::Ref<prism::BitmapData> sheet;
  std::vector<rt::Ref<pixie::PxSprite>> made;

  void SetUp() override {
    pxtest::SpriteWindowTest::SetUp();
    if (!stage) return;
    clearLog();
    stage->addChild(camera->flashSprite);
    // red, green, white, grey: 10 × 10 at x = 0, 10, 20, 30; "turned": 20 × 10
    // (left half blue, right half yellow) stored turned a quarter at (40, 0).
    sheet = rt::make<prism::BitmapData>(64, 32, true, 0);
    auto fill = [&](int x, int y, int w, int h, uint32_t c) {
      auto r = rt::make<prism::Rectangle>(x, y, w, h);
      sheet->fillRect(r.get(), c);
    };
    fill(0, 0, 10, 10, kRed);
    fill(10, 0, 10, 10, kGreen);
    fill(20, 0, 10, 10, kWhite);
    fill(30, 0, 10, 10, kGrey);
    fill(40, 0, 10, 10, kBlue);
    fill(40, 10, 10, 10, kYellow);
  }
  void TearDown() override {
    for (auto& s : made) s->destroy();
    made.clear();
    if (stage && camera && camera->flashSprite) stage->removeChild(camera->flashSprite);
    pxtest::SpriteWindowTest::TearDown();
  }

  static std::vector<std::string> pieces() {
    return {sprite("red", 0, 0, 10, 10), sprite("green", 10, 0, 10, 10), sprite("white", 20, 0, 10, 10),
            sprite("grey", 30, 0, 10, 10), sprite("turned", 40, 0, 10, 20, true)};
  }
  rt::Ref<pxanimate::PxAnimate> load(const std::string& animationJson, double x = 0, double y = 0) {
    auto s = rt::make<pxanimate::PxAnimate>(x, y);
    s->loadAtlasEx(rt::Value(sheet), rt::Value(spriteMap("sheet.png", pieces())), rt::Value(animationJson));
    made.push_back(s);
    return s;
  }
  // A plain sprite of a part of the sheet (in the piece's own orientation).
  rt::Ref<pixie::PxSprite> plain(double x, double y, int sx, int sy, int w, int h) {
    auto bmp = rt::make<prism::BitmapData>(w, h, true, 0);
    auto from = rt::make<prism::Rectangle>(sx, sy, w, h);
    auto to = rt::make<prism::Point>(0, 0);
    bmp->copyPixels(sheet.get(), from.get(), to.get());
    auto s = rt::make<pixie::PxSprite>(x, y);
    s->loadGraphic(rt::Value(bmp));
    made.push_back(s);
    return s;
  }
  // The turned piece the way it shows: 20 × 10, blue on the left, yellow on the right.
  rt::Ref<pixie::PxSprite> plainTurned(double x, double y) {
    auto bmp = rt::make<prism::BitmapData>(20, 10, true, 0);
    auto left = rt::make<prism::Rectangle>(0, 0, 10, 10), right = rt::make<prism::Rectangle>(10, 0, 10, 10);
    bmp->fillRect(left.get(), kBlue);
    bmp->fillRect(right.get(), kYellow);
    auto s = rt::make<pixie::PxSprite>(x, y);
    s->loadGraphic(rt::Value(bmp));
    made.push_back(s);
    return s;
  }
  rt::Ref<keel::Image> shot(const std::function<void()>& draw) {
    drawFrame({camera.get()}, draw);
    return capture();
  }
  rt::Ref<keel::Image> capture() {
    prism::Lib::application()->runFrames(1);
    return stage->capture();
  }
  // Pixels of two frames that differ by more than the tolerance.
  static int differences(const rt::Ref<keel::Image>& a, const rt::Ref<keel::Image>& b, int tol = 4) {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (!pxtest::near(pxtest::pixelAt(a, x, y), pxtest::pixelAt(b, x, y), tol)) ++n;
    return n;
  }
  // Saves a frame for a look (PX_SHOTS=dir).
  static void keep(const rt::Ref<keel::Image>& img, const char* name) {
    if (const char* dir = std::getenv("PX_SHOTS")) img->savePNG(std::string(dir) + "/" + name + ".png");
  }
};

}  // namespace pxatest
