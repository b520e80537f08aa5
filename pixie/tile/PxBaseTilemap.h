// PxBaseTilemap: the base of tile maps. The collision code hands a pair with a
// tile map to the map's own routines; concrete maps implement them.
#pragma once

#include <functional>

#include "pixie/PxObject.h"

namespace pixie {

class PxBaseTilemap : public PxObject {
  RT_CLASS(PxBaseTilemap, PxObject)

 public:
  using Callback = std::function<bool(PxObject*, PxObject*)>;

  PxBaseTilemap();

  // Runs the callback on the object and every tile it overlaps; with the
  // flip flag the object comes second.
  virtual bool overlapsWithCallback(PxObject* object, const Callback& callback, bool flipCallbackParams = false,
                                    PxBasePoint* position = nullptr);
};

}  // namespace pixie
