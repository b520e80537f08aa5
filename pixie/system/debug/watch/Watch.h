// Watch: the watch window of the debugger overlay: a plain Window. The
// overlay fills it with its "name: value" lines.
#pragma once

#include "pixie/system/debug/Window.h"

namespace pixie {

class PX_PIXIE_API Watch : public Window {
  RT_CLASS(Watch, Window)

 public:
  using Window::Window;
};

}  // namespace pixie
