// The own duration of a frame of a sprite's collection, read by every
// animation step: inline, so that the step takes no call for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixie/PxSprite.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"

namespace pixie {

// 0 for no sprite, no collection, an index outside it or an empty slot.
inline double pxFrameDurationAt(const PxSprite* sprite, int32_t index) {
  if (!sprite || !sprite->frames || index < 0 || size_t(index) >= sprite->frames->frames.size()) return 0;
  const PxFrame* f = sprite->frames->frames[size_t(index)].get();
  return f ? f->duration : 0;
}

}  // namespace pixie
