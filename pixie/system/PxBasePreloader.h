// PxBasePreloader: the frame of every engine preloader: a minimum display
// time, the progress handed to `update` each display frame, and the hand-over
// once loading is done. It counts itself loaded from construction.
#pragma once

#include <cstdint>
#include <functional>

#include "pixie/system/DefaultPreloader.h"

namespace prism {
class Bitmap;
class BitmapData;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxBasePreloader : public DefaultPreloader {
  RT_CLASS(PxBasePreloader, DefaultPreloader)

 public:
  explicit PxBasePreloader(double minDisplayTime = 0);

  double minDisplayTime = 0;
  double _percent = 0;
  int32_t _width = 0;
  int32_t _height = 0;
  bool _loaded = false;
  bool _destroyed = false;
  double _startTime = 0;
  // The wall clock in milliseconds; replaceable, e.g. by tests.
  std::function<double()> now;

  void onInit() override;
  void onLoaded() override;
  void onEnterFrame(prism::Event* event);

  virtual void create() {}
  virtual void destroy() {}
  virtual void update(double percent) {}

  // Bitmaps of the embedded bitmap classes; onLoad sees the result first.
  rt::Ref<prism::Bitmap> createBitmap(const rt::ClassInfo* bitmapType, const std::function<void(prism::Bitmap&)>& onLoad);
  rt::Ref<prism::BitmapData> loadBitmapData(const rt::ClassInfo* bitmapType,
                                            const std::function<void(prism::BitmapData*)>& onLoad);

 private:
  rt::Ref<rt::Function> frameListener_;
};

}  // namespace pixie
