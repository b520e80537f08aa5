// Shared set-up of the sprite, animation and camera tests: the tile
// renderer on, a 320 × 240 game, a clean graphic cache and log, and a main
// camera; window tests use the shared test window and skip without a display.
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
#include "prism/display/BitmapData.h"
#include "support/DisplayFixture.h"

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

// The test window, for the tests that read pixels back.
class SpriteWindowTest : public SpriteTest {
 protected:
  static constexpr int W = kWindowW, H = kWindowH;
  void SetUp() override {
    stage = openTestWindow("sprite test");
    if (!stage) GTEST_SKIP() << "no display";
    SpriteTest::SetUp();
  }
  void TearDown() override {
    if (!prism::Lib::hasDisplay()) return;
    prism::Lib::current()->removeChildren();
    SpriteTest::TearDown();
  }
  static uint32_t at(const rt::Ref<keel::Image>& img, int x, int y) { return pixelAt(img, x, y); }
  prism::Stage* stage = nullptr;
};

}  // namespace pxtest
