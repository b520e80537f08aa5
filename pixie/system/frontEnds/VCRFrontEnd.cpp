/*
 * Switches the paused flag and, when the engine draws its own pointer, shows the system pointer
 * for the length of the pause.
 */
#include "pixie/system/frontEnds/VCRFrontEnd.h"

#include "pixie/input/mouse/PxMouse.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

static bool drawsOwnPointer() {
  PxMouse* mouse = engineState::mouse();
  return mouse && !mouse->useSystemCursor;
}

void VCRFrontEnd::pause() {
  // A repeated call returns early, so it does not show the pointer again.
  if (paused) return;
  if (drawsOwnPointer()) PxMouse::showSystemPointer();
  paused = true;
}

void VCRFrontEnd::resume() {
  if (!paused) return;
  if (drawsOwnPointer()) PxMouse::hideSystemPointer();
  paused = false;
}

}  // namespace pixie

using pixie::VCRFrontEnd;

RT_REFLECT(VCRFrontEnd, "pixie.system.frontEnds.VCRFrontEnd") {
  // Writing paused directly skips the pointer change that pause() and resume() make.
  c.field("paused", &VCRFrontEnd::paused)
      .field("stepRequested", &VCRFrontEnd::stepRequested)
      .method("pause", &VCRFrontEnd::pause)
      .method("resume", &VCRFrontEnd::resume)
      .constructor<>();
}
