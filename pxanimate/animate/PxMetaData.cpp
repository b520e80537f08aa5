/*
 * Registers the name, frame rate, destroy method and constructor with the runtime's reflection,
 * defaulting to null and 0.
 */
#include "pxanimate/animate/PxMetaData.h"

#include "runtime/ClassBuilder.h"

namespace pxanimate {

RT_REFLECT(PxMetaData, "pxanimate.animate.PxMetaData") {
  c.field("name", &PxMetaData::name)
      .field("frameRate", &PxMetaData::frameRate)
      .method("destroy", &PxMetaData::destroy)
      .constructor<std::optional<std::string>, double>({rt::Value(), rt::Value(0.0)});
}

}  // namespace pxanimate
