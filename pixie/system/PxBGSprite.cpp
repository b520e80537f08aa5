#include "pixie/system/PxBGSprite.h"

#include "pixie/PxCamera.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxBGSprite::PxBGSprite() : PxObject(0, 0, 1, 1) { scrollFactor->set(0, 0); }

void PxBGSprite::draw() {
  rt::Ref<rt::Array> cams = get_cameras();
  for (size_t i = 0; cams && i < cams->items.size(); ++i) {
    PxCamera* cam = cams->items[i].objectAs<PxCamera>();
    if (!cam || !cam->visible || !cam->exists) continue;
    // The pixel scaled to the camera's view: a fill of the visible area.
    cam->fill(color & 0xFFFFFF, true, double((uint32_t(color) >> 24) & 0xFF) / 255.0);
  }
}

}  // namespace pixie

using pixie::PxBGSprite;

RT_REFLECT(PxBGSprite, "pixie.system.PxBGSprite") { c.field("color", &PxBGSprite::color).constructor<>(); }
