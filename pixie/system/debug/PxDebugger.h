// PxDebugger: the debugger overlay's root sprite: empty on its own; the
// overlay adds its windows and button bar to it.
#pragma once

#include "prism/display/Sprite.h"

namespace pixie {

class PxDebugger : public prism::Sprite {
  RT_CLASS(PxDebugger, prism::Sprite)
};

}  // namespace pixie
