// SignalFrontEnd: the engine-wide signals the frame loop dispatches at fixed
// points of its cycle.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class SignalFrontEnd : public rt::Object {
  RT_CLASS(SignalFrontEnd, rt::Object)

 public:
  SignalFrontEnd();
};

}  // namespace pixie
