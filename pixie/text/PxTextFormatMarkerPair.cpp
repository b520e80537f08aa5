/*
 * Registers the markup rule for scripts, with a constructor that takes the format first and the
 * marker second.
 */
#include "pixie/text/PxTextFormatMarkerPair.h"

#include "runtime/ClassBuilder.h"

using pixie::PxTextFormatMarkerPair;

RT_REFLECT(PxTextFormatMarkerPair, "pixie.text.PxTextFormatMarkerPair") {
  c.field("format", &PxTextFormatMarkerPair::format)
      .field("marker", &PxTextFormatMarkerPair::marker)
      .constructor<rt::Ref<pixie::PxTextFormat>, std::optional<std::string>>();
}
