// WatchWindow: the watch window the overlay shows: the watch front end's
// entries as "name: value" lines, read anew every frame it is shown.
#pragma once

#include "pixie/system/debug/watch/Watch.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "prism/text/TextField.h"

namespace pixie {

class PX_PIXIE_API WatchWindow : public Watch {
  RT_CLASS(WatchWindow, Watch)

 public:
  WatchWindow(double width = 300, double height = 150, rt::Ref<prism::Rectangle> bounds = nullptr);

  rt::Ref<WatchFrontEnd> source;
  // Decimals of the numbers shown.
  int32_t precision = 3;
  rt::Ref<prism::TextField> _list;

  void update() override;
};

}  // namespace pixie
