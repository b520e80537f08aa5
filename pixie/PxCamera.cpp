#include "pixie/PxCamera.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<rt::Array> PxCamera::_defaultCameras = rt::make<rt::Array>();

PxCamera::PxCamera(double x, double y, int32_t width, int32_t height, double zoom)
    : x(x), y(y), width(width), height(height), zoom(zoom == 0 ? 1 : zoom) {}

}  // namespace pixie

using pixie::PxCamera;

RT_REFLECT(PxCamera, "pixie.PxCamera") {
  c.field("x", &PxCamera::x)
      .field("y", &PxCamera::y)
      .field("width", &PxCamera::width)
      .field("height", &PxCamera::height)
      .field("zoom", &PxCamera::zoom)
      .field("bgColor", &PxCamera::bgColor)
      .field("useBgAlphaBlending", &PxCamera::useBgAlphaBlending)
      .field("pixelPerfectRender", &PxCamera::pixelPerfectRender)
      .staticField("_defaultCameras", &PxCamera::_defaultCameras)
      .staticField("defaultCameras", &PxCamera::_defaultCameras)
      .constructor<double, double, int32_t, int32_t, double>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(0), rt::Value(0), rt::Value(0.0)});
}
