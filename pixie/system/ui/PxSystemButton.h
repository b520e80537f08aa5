// PxSystemButton: a small icon button of the debugger overlay. Hovering dims
// it by 0.2, a click (a press on it, then a release over it) flips `toggled`
// and calls `upHandler`; in toggle mode the toggled state shows faded.
// A disabled button ignores hovering and clicks but still notes a press.
#pragma once

#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxSystemButton : public prism::Sprite {
  RT_CLASS(PxSystemButton, prism::Sprite)

 public:
  explicit PxSystemButton(rt::Ref<prism::BitmapData> icon = nullptr, rt::Ref<rt::Function> upHandler = nullptr,
                          bool toggleMode = false);
  ~PxSystemButton() override;

  rt::Ref<rt::Function> upHandler;
  bool enabled = true;
  bool toggleMode = false;
  bool get_toggled() const { return toggled_; }
  bool set_toggled(bool value);
  rt::Ref<prism::Bitmap> _icon;
  bool _mouseDown = false;

  void changeIcon(rt::Ref<prism::BitmapData> icon);
  void destroy();
  void onMouseDown();
  void onMouseUp();
  void onMouseOver();
  void onMouseOut();

 private:
  bool toggled_ = false;
  // The four listeners in the order they are registered: up, down, out, over.
  rt::Ref<rt::Function> listeners_[4];
};

}  // namespace pixie
