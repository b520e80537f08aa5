/*
 * Gives scripts a label object whose callbacks run in list order and which prints its frame and
 * callbacks.
 */
#include "pxanimate/animate/PxLabel.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace pxanimate {

RT_REFLECT(PxLabel, "pxanimate.animate.PxLabel") {
  c.field("frame", &PxLabel::frame)
      .field("name", &PxLabel::name)
      .field("callbacks", &PxLabel::callbacks)
      .method("fireCallbacks", &PxLabel::fireCallbacks)
      .method("removeCallbacks", &PxLabel::removeCallbacks)
      .method("toString", &PxLabel::toString)
      .constructor<std::string, int32_t>({rt::Value(""), rt::Value(0)});
}

void PxLabel::fireCallbacks() {
  // Keeps the list alive if a callback calls removeCallbacks, which only swaps the field; the run
  // then finishes on the old list.
  rt::Ref<rt::Array> list = callbacks;
  for (size_t i = 0; list && i < list->items.size(); ++i) {
    rt::Value cb = list->items[i];
    // Entries that are not functions are passed over.
    if (cb.isFunction()) cb.asFunction()->call({});
  }
}

std::string PxLabel::toString() const {
  return "(frame: " + std::to_string(frame) + " || callbacks: " + (callbacks ? callbacks->toString() : "null") + ")";
}

}  // namespace pxanimate
