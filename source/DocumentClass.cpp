#include "source/DocumentClass.h"

#include "prism/events/Event.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace game {

DocumentClass::DocumentClass(prism::DisplayObjectContainer* container) {
  // Main's constructor ran first (C++ builds the base before this body);
  // joining the container afterwards still brings the added-to-stage call.
  rt::Constructing keep(*this);
  if (container) container->addChild(rt::Ref<prism::DisplayObject>(this));
  try {
    prism::Event added(prism::Event::ADDED_TO_STAGE, false, false);
    dispatchEvent(added);
  } catch (...) {
    // Not made: the container must not keep it.
    if (container) container->removeChild(rt::Ref<prism::DisplayObject>(this));
    throw;
  }
}

}  // namespace game

using game::DocumentClass;

RT_REFLECT(DocumentClass, "DocumentClass") { c.constructor<prism::DisplayObjectContainer*>(); }
