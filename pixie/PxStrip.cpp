/*
 * Draws the sprite's whole graphic as a list of triangles on each camera that exists and is
 * visible. The constructor makes the four vectors for the caller to fill, and draw passes them on
 * as they are.
 */
#include "pixie/PxStrip.h"

#include "pixie/PxCamera.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxStrip::PxStrip(double X, double Y, const rt::Value& SimpleGraphic)
    : PxSprite(X, Y, SimpleGraphic),
      vertices(rt::make<prism::FloatVector>()),
      indices(rt::make<prism::IntVector>()),
      uvtData(rt::make<prism::FloatVector>()),
      colors(rt::make<prism::IntVector>()) {}

void PxStrip::destroy() {
  vertices = nullptr;
  indices = nullptr;
  uvtData = nullptr;
  colors = nullptr;
  PxSprite::destroy();
}

void PxStrip::draw() {
  // destroy leaves vertices null, so a draw after it ends here.
  if (alpha == 0 || !graphic || !vertices) return;
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return;
  for (size_t i = 0; i < cams->items.size(); ++i) {
    PxCamera* camera = cams->items[i].objectAs<PxCamera>();
    if (!camera || !camera->visible || !camera->exists) continue;
    // Worked out again for each camera, since the screen position depends on it; the result is
    // left in _point for the next call.
    getScreenPosition(_point, camera)->subtractPoint(offset);
    camera->drawTriangles(graphic.get(), vertices.get(), indices.get(), uvtData.get(), colors.get(), _point, blend,
                          repeat, antialiasing, colorTransform.get(), shader.get());
  }
}

}  // namespace pixie

using pixie::PxStrip;

RT_REFLECT(PxStrip, "pixie.PxStrip") {
  c.field("vertices", &PxStrip::vertices)
      .field("indices", &PxStrip::indices)
      .field("uvtData", &PxStrip::uvtData)
      .field("colors", &PxStrip::colors)
      .field("repeat", &PxStrip::repeat)
      .constructor<double, double, rt::Value>({rt::Value(0.0), rt::Value(0.0), rt::Value()});
}
