// VCRFrontEnd: the engine's global pause. While paused the frame loop skips
// whole frames unless a single step is requested.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class VCRFrontEnd : public rt::Object {
  RT_CLASS(VCRFrontEnd, rt::Object)

 public:
  bool paused = false;
  bool stepRequested = false;

  void pause() { paused = true; }
  void resume() { paused = false; }
};

}  // namespace pixie
