#include "pixie/system/ui/PxSoundTray.h"

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxSoundTray::PxSoundTray() { visible = false; }

void PxSoundTray::screenCenter() { x = (PxG::width - get_width()) * 0.5; }

}  // namespace pixie

using pixie::PxSoundTray;

RT_REFLECT(PxSoundTray, "pixie.system.ui.PxSoundTray") {
  c.field("active", &PxSoundTray::active)
      .method("update", &PxSoundTray::update)
      .method("screenCenter", &PxSoundTray::screenCenter)
      .constructor<>();
}
