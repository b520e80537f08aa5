// Shared set-up of the sprite, animation and camera tests: the tile
// renderer on, a 320 × 240 game, a clean graphic cache and log, and a main
// camera; window tests open a hidden window and skip without a display.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"

namespace pxtest {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pixie::PxG::renderTile = true;
    pixie::PxG::renderBlit = false;
    pixie::PxG::width = 320;
    pixie::PxG::height = 240;
    pixie::PxG::animationTimeScale = 1;
    // The game area shown unscaled on the window.
    if (pixie::PxG::scaleMode) pixie::PxG::scaleMode->scaleX = pixie::PxG::scaleMode->scaleY = 1;
    if (pixie::PxG::get_updateFramerate() != 60) {
      pixie::PxG::set_drawFramerate(60);
      pixie::PxG::set_updateFramerate(60);
    }
    pixie::PxGraphicCache::reset();
    if (pixie::PxG::log) pixie::PxG::log->clear();
    camera = rt::make<pixie::PxCamera>();
    pixie::PxG::camera = camera;
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxCamera::_defaultCameras->push(rt::Value(camera));
  }
  void TearDown() override {
    pixie::PxCamera::_defaultCameras->items.clear();
    pixie::PxG::camera = nullptr;
    camera->destroy();
    pixie::PxGraphicCache::reset();
  }
  static bool logged(const std::string& text) { return pixie::PxG::log && pixie::PxG::log->contains(text); }
  // A sprite of one colour.
  static rt::Ref<pixie::PxSprite> solid(double x, double y, int32_t w, int32_t h, uint32_t argb) {
    auto s = rt::make<pixie::PxSprite>(x, y);
    s->makeGraphic(w, h, int32_t(argb));
    return s;
  }
  // One frame of the game's draw step for the given cameras.
  template <class Draw>
  static void drawFrame(std::initializer_list<pixie::PxCamera*> cams, Draw&& draw) {
    pixie::PxDrawBaseItem::drawCalls = 0;
    for (auto* c : cams) {
      c->clearDrawStack();
      c->canvas->graphics().clear();
      c->fill(c->bgColor & 0xFFFFFF, c->useBgAlphaBlending, double((uint32_t(c->bgColor) >> 24) & 0xFF) / 255.0);
    }
    draw();
    for (auto* c : cams) c->render();
    for (auto* c : cams) c->drawFX();
  }
  rt::Ref<pixie::PxCamera> camera;
};

// A hidden window for the tests that read pixels back.
class SpriteWindowTest : public SpriteTest {
 protected:
  static constexpr int W = 320, H = 240;
  void SetUp() override {
    keel::WindowAttributes a;
    a.title = "sprite test";
    a.width = W;
    a.height = H;
    a.resizable = false;
    stage = prism::Lib::init(a);
    if (!prism::Lib::hasDisplay()) GTEST_SKIP() << "no display";
    stage->color = 0xFF000000;
    prism::Lib::current()->removeChildren();
    SpriteTest::SetUp();
  }
  void TearDown() override {
    if (!prism::Lib::hasDisplay()) return;
    prism::Lib::current()->removeChildren();
    SpriteTest::TearDown();
  }
  static uint32_t at(const rt::Ref<keel::Image>& img, int x, int y) {
    return img->pixels[size_t(y) * size_t(img->width) + size_t(x)] & 0xFFFFFF;
  }
  prism::Stage* stage = nullptr;
};

inline ::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 4) {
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
