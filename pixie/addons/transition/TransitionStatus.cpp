/*
 * Publishes the transition status codes to the runtime's reflection.
 */
#include "pixie/addons/transition/TransitionStatus.h"

#include "runtime/ClassBuilder.h"

using pixie::TransitionStatus;

RT_STATIC_REFLECT(TransitionStatus, "pixie.addons.transition.TransitionStatus") {
  // The fields are handed over by address, so they are statics that outlive this function.
  static const int32_t in = TransitionStatus::IN, out = TransitionStatus::OUT, empty = TransitionStatus::EMPTY,
                       full = TransitionStatus::FULL, unset = TransitionStatus::UNSET;
  c.staticField("IN", &in)
      .staticField("OUT", &out)
      .staticField("EMPTY", &empty)
      .staticField("FULL", &full)
      .staticField("UNSET", &unset);
}
