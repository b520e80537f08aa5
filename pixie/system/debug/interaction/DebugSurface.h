// DebugSurface: a sprite the debugger overlay draws outlines and markers on.
// It never catches the pointer, so a press on a drawn line or marker reaches
// the game (and the tools) as if the surface were not there.
#pragma once

#include "prism/display/Sprite.h"

namespace pixie {

class DebugSurface : public prism::Sprite {
  RT_CLASS(DebugSurface, prism::Sprite)

 public:
  DebugSurface() { mouseEnabled = false; }
  prism::DisplayObject* hitTarget(double, double, const prism::Matrix&, bool&) override { return nullptr; }
};

}  // namespace pixie
