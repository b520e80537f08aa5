// Tracker: the tracker window of the debugger overlay: a plain Watch.
#pragma once

#include "pixie/system/debug/watch/Watch.h"

namespace pixie {

class PX_PIXIE_API Tracker : public Watch {
  RT_CLASS(Tracker, Watch)

 public:
  using Watch::Watch;
};

}  // namespace pixie
