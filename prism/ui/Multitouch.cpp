#include "prism/ui/Multitouch.h"

#include <SDL2/SDL.h>

#include "runtime/ClassBuilder.h"

namespace prism {

RT_STATIC_REFLECT(Multitouch, "prism.ui.Multitouch") {
  c.staticField("inputMode", &Multitouch::inputMode)
      .staticProperty("maxTouchPoints", &Multitouch::get_maxTouchPoints, nullptr)
      .staticProperty("supportsTouchEvents", &Multitouch::get_supportsTouchEvents, nullptr);
}

std::string Multitouch::inputMode = Multitouch::TOUCH_POINT;

int32_t Multitouch::get_maxTouchPoints() {
  // SDL does not report a maximum; each touch device counts for two fingers at least.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  return SDL_GetNumTouchDevices() > 0 ? 2 : 0;
}

bool Multitouch::get_supportsTouchEvents() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0; }

}  // namespace prism
