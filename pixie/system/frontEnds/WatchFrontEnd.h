// WatchFrontEnd: the debug watch list's front end. There is no watch window in
// this game: every call is accepted by name and changes nothing.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class WatchFrontEnd : public rt::Object {
  RT_CLASS(WatchFrontEnd, rt::Object)
};

}  // namespace pixie
