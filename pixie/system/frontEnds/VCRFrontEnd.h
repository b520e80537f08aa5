// VCRFrontEnd: the engine's global pause. While paused the frame loop skips
// whole frames unless a single step is requested (a pending state switch
// always runs). It neither records nor replays input.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API VCRFrontEnd : public rt::Object {
  RT_CLASS(VCRFrontEnd, rt::Object)

 public:
  bool paused = false;
  bool stepRequested = false;

  // While paused, the platform's pointer stands in for the engine's own.
  void pause();
  void resume();
};

}  // namespace pixie
