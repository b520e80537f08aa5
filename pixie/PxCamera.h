// PxCamera: a rectangular view onto the game world, shown at a position on
// the game area.
//
// What is here is what the engine core drives each frame: the flags of the
// basic object, the view rectangle and margins, the scroll, the background
// fill, and the display layers (`flashSprite` holding the `canvas` whose
// graphics take this frame's drawing). Following, effects and the batched
// draw stack belong to the full camera.
#pragma once

#include <cstdint>

#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"
#include "prism/display/Sprite.h"

namespace prism {
class Graphics;
class BitmapData;
}  // namespace prism

namespace pixie {

class PxRect;

class PxCamera : public PxBasic {
  RT_CLASS(PxCamera, PxBasic)

 public:
  PxCamera(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
  ~PxCamera() override;

  // Handed out as it is (never copied); kept by the camera front end.
  static rt::Ref<rt::Array> _defaultCameras;
  static double defaultZoom;

  double x = 0;
  double y = 0;
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 1;
  PxPoint scroll;
  int32_t bgColor = 0xFF000000;
  bool useBgAlphaBlending = false;
  bool pixelPerfectRender = false;
  // Visible part of the world in the camera's own pixels at the current zoom.
  double viewMarginX = 0;
  double viewMarginY = 0;
  rt::Ref<prism::Sprite> flashSprite;
  rt::Ref<prism::Sprite> canvas;
  rt::Ref<prism::BitmapData> buffer;
  rt::Ref<prism::Sprite> screen;

  double get_viewMarginLeft() const { return viewMarginX; }
  double get_viewMarginTop() const { return viewMarginY; }
  double get_viewMarginRight() const { return width - viewMarginX; }
  double get_viewMarginBottom() const { return height - viewMarginY; }
  double get_viewWidth() const { return width - viewMarginX * 2; }
  double get_viewHeight() const { return height - viewMarginY * 2; }
  double set_zoom(double value);

  void update(double elapsed) override;
  void destroy() override;
  void checkResize();
  void clearDrawStack();
  // Fills the camera view; `fillAlpha` is the alpha of the fill under the
  // tile renderer (the colour's own alpha under the blit renderer).
  void fill(int32_t color, bool blendAlpha = true, double fillAlpha = 1.0, prism::Graphics* graphics = nullptr);
  // Fills a rectangle given in world units, seen through this camera.
  void fillWorldRect(double x, double y, double width, double height, int32_t color, double alpha = 1.0);
  void render();
  void drawFX();
  void onResize();
  PxRect* transformRect(PxRect* rect);

 private:
  void updateView();
};

}  // namespace pixie
