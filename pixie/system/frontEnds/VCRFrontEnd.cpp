#include "pixie/system/frontEnds/VCRFrontEnd.h"

#include "runtime/ClassBuilder.h"

using pixie::VCRFrontEnd;

RT_REFLECT(VCRFrontEnd, "pixie.system.frontEnds.VCRFrontEnd") {
  c.field("paused", &VCRFrontEnd::paused)
      .field("stepRequested", &VCRFrontEnd::stepRequested)
      .method("pause", &VCRFrontEnd::pause)
      .method("resume", &VCRFrontEnd::resume);
}
