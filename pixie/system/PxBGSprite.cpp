/*
 * Makes a one-pixel white graphic and, on draw, stretches it over the view of each camera that is
 * visible and exists. The scroll factor is zero, so the background does not follow scrolling.
 */
#include "pixie/system/PxBGSprite.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxBGSprite::PxBGSprite() {
  BitmapFrontEnd* bitmap = engineState::bitmap();
  // Each sprite needs its own graphic key, because writing the pixel of a shared graphic would
  // recolour the other sprites using it.
  std::string key = bitmap ? bitmap->getUniqueKey("bg_graphic_") : "bg_graphic_";
  makeGraphic(1, 1, int32_t(0xFFFFFFFF), true, key);
  scrollFactor->set(0, 0);
}

void PxBGSprite::draw() {
  if (!_frame) return;
  rt::Ref<rt::Array> cams = get_cameras();
  for (size_t i = 0; cams && i < cams->items.size(); ++i) {
    PxCamera* cam = cams->items[i].objectAs<PxCamera>();
    if (!cam || !cam->visible || !cam->exists) continue;
    // The one pixel stretched over the camera's visible area.
    _matrix->identity();
    // The matrix starts from identity for each camera, so scales do not multiply; a 640x480 view
    // turns the 1x1 frame into 640x480.
    _matrix->scale(cam->get_viewWidth(), cam->get_viewHeight());
    cam->drawPixels(_frame.get(), nullptr, _matrix.get(), colorTransform.get());
  }
}

}  // namespace pixie

using pixie::PxBGSprite;

RT_REFLECT(PxBGSprite, "pixie.system.PxBGSprite") { c.constructor<>(); }
