// DebugSurface: a sprite of the debugger overlay that never catches the
// pointer, nor do its children: the surface outlines and markers are drawn
// on, and the holder of the tool cursors. A press on a drawn line, a marker
// or a cursor image reaches the game (and the tools) as if it were not there.
#pragma once

#include "prism/display/Sprite.h"

namespace pixie {

class PX_PIXIE_API DebugSurface : public prism::Sprite {
  RT_CLASS(DebugSurface, prism::Sprite)

 public:
  DebugSurface() { mouseEnabled = false; }
  prism::DisplayObject* hitTarget(double, double, const prism::Matrix&, bool&) override { return nullptr; }
};

}  // namespace pixie
