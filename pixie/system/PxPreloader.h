// PxPreloader: the engine's default preloader look: a dark blue screen at half
// resolution with the vector logo and its glow, a corner frame, scan lines
// and a progress bar.
#pragma once

#include "pixie/system/PxBasePreloader.h"

namespace prism {
class Sprite;
class Bitmap;
class TextField;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxPreloader : public PxBasePreloader {
  RT_CLASS(PxPreloader, PxBasePreloader)

 public:
  explicit PxPreloader(double minDisplayTime = 0);
  ~PxPreloader() override;

  rt::Ref<prism::Sprite> _buffer;
  rt::Ref<prism::Bitmap> _bmpBar;
  rt::Ref<prism::TextField> _text;
  rt::Ref<prism::Sprite> _logo;
  rt::Ref<prism::Sprite> _logoGlow;
  // The version-and-percentage line as last written.
  std::string textLine;

  void create() override;
  void destroy() override;
  void update(double percent) override;
};

}  // namespace pixie
