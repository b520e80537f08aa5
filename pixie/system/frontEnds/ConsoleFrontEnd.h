// ConsoleFrontEnd: the debug console's front end. The console is not part of
// this game: it holds its two settings and accepts every call by name.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class ConsoleFrontEnd : public rt::Object {
  RT_CLASS(ConsoleFrontEnd, rt::Object)

 public:
  bool autoPause = true;
  bool stepAfterCommand = true;
};

}  // namespace pixie
