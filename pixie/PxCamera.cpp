#include "pixie/PxCamera.h"

#include "pixie/PxG.h"
#include "prism/display/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<rt::Array> PxCamera::_defaultCameras = rt::make<rt::Array>();
double PxCamera::defaultZoom = 1.0;

PxCamera::PxCamera(double x, double y, int32_t width, int32_t height, double zoom)
    : x(x),
      y(y),
      width(width < 1 ? PxG::width : width),
      height(height < 1 ? PxG::height : height),
      scroll(PxPoint::get()),
      pixelPerfectRender(PxG::renderBlit),
      flashSprite(rt::make<prism::Sprite>()),
      canvas(rt::make<prism::Sprite>()) {
  flashSprite->addChild(canvas);
  set_zoom(zoom == 0 ? defaultZoom : zoom);
}

PxCamera::~PxCamera() = default;

double PxCamera::set_zoom(double value) {
  zoom = value == 0 ? defaultZoom : value;
  updateView();
  return value;
}

void PxCamera::updateView() {
  viewMarginX = 0.5 * width * (zoom - 1) / zoom;
  viewMarginY = 0.5 * height * (zoom - 1) / zoom;
  flashSprite->x = x;
  flashSprite->y = y;
  canvas->scaleX = zoom;
  canvas->scaleY = zoom;
  canvas->x = -viewMarginX * zoom;
  canvas->y = -viewMarginY * zoom;
}

void PxCamera::update(double) { updateView(); }

void PxCamera::destroy() {
  PxBasic::destroy();
  if (flashSprite && flashSprite->parent()) flashSprite->parent()->removeChild(flashSprite);
  if (scroll) scroll->put();
  scroll = nullptr;
}

void PxCamera::checkResize() {}

void PxCamera::clearDrawStack() {}

void PxCamera::fill(int32_t color, bool blendAlpha, double fillAlpha, prism::Graphics* graphics) {
  prism::Graphics& g = graphics ? *graphics : canvas->graphics();
  double alpha = PxG::renderTile ? fillAlpha : double((uint32_t(color) >> 24) & 0xFF) / 255.0;
  g.beginFill(color & 0xFFFFFF, alpha);
  g.drawRect(viewMarginX, viewMarginY, get_viewWidth(), get_viewHeight());
  g.endFill();
}

void PxCamera::fillWorldRect(double wx, double wy, double w, double h, int32_t color, double alpha) {
  prism::Graphics& g = canvas->graphics();
  g.beginFill(color & 0xFFFFFF, alpha);
  g.drawRect(wx - scroll->x, wy - scroll->y, w, h);
  g.endFill();
}

void PxCamera::render() {}

void PxCamera::drawFX() {}

void PxCamera::onResize() { updateView(); }

PxRect* PxCamera::transformRect(PxRect* rect) { return rect; }

}  // namespace pixie

using pixie::PxCamera;

RT_REFLECT(PxCamera, "pixie.PxCamera") {
  c.field("x", &PxCamera::x)
      .field("y", &PxCamera::y)
      .field("width", &PxCamera::width)
      .field("height", &PxCamera::height)
      .property("zoom", &PxCamera::zoom, nullptr, &PxCamera::set_zoom)
      .field("scroll", &PxCamera::scroll)
      .field("bgColor", &PxCamera::bgColor)
      .field("useBgAlphaBlending", &PxCamera::useBgAlphaBlending)
      .field("pixelPerfectRender", &PxCamera::pixelPerfectRender)
      .field("viewMarginX", &PxCamera::viewMarginX)
      .field("viewMarginY", &PxCamera::viewMarginY)
      .readonly("viewMarginLeft", &PxCamera::get_viewMarginLeft)
      .readonly("viewMarginTop", &PxCamera::get_viewMarginTop)
      .readonly("viewMarginRight", &PxCamera::get_viewMarginRight)
      .readonly("viewMarginBottom", &PxCamera::get_viewMarginBottom)
      .readonly("viewWidth", &PxCamera::get_viewWidth)
      .readonly("viewHeight", &PxCamera::get_viewHeight)
      .field("flashSprite", &PxCamera::flashSprite)
      .field("canvas", &PxCamera::canvas)
      .method("fill", &PxCamera::fill, {rt::Value(true), rt::Value(1.0), rt::Value()})
      .staticField("_defaultCameras", &PxCamera::_defaultCameras)
      .staticField("defaultCameras", &PxCamera::_defaultCameras)
      .staticField("defaultZoom", &PxCamera::defaultZoom)
      .constructor<double, double, int32_t, int32_t, double>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0), rt::Value(0), rt::Value(0.0)});
}
