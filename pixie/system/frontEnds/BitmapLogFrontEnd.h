// BitmapLogFrontEnd: the debug bitmap log's front end. There is no bitmap log
// window in this game: every call is accepted by name and changes nothing.
#pragma once

#include "runtime/Object.h"

namespace pixie {

class BitmapLogFrontEnd : public rt::Object {
  RT_CLASS(BitmapLogFrontEnd, rt::Object)
};

}  // namespace pixie
