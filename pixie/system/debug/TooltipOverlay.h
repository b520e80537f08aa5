// TooltipOverlay: one help box of the debugger overlay: a dark box with a
// shadow line and a text. It shows just below right of the pointer when the
// pointer enters its owner, hides when it leaves, and always stays inside the
// stage (the right and bottom edges win on a box larger than the stage).
#pragma once

#include <cstdint>
#include <string>

#include "prism/display/Bitmap.h"
#include "prism/display/Sprite.h"
#include "prism/events/MouseEvent.h"
#include "prism/geom/Point.h"
#include "prism/text/TextField.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API TooltipOverlay : public prism::Sprite {
  RT_CLASS(TooltipOverlay, prism::Sprite)

 public:
  static constexpr uint32_t BG_COLOR = 0xFF3A3A3A;
  static constexpr double TEXT_ALPHA = 0.8;
  static constexpr int32_t MARGIN_X = 10;
  static constexpr double MARGIN_Y = 10.0;

  TooltipOverlay(rt::Ref<prism::Sprite> owner, const std::string& text, double width = 0, double height = 0);
  ~TooltipOverlay() override;

  int32_t _width = 0, _height = 0;
  rt::Ref<prism::Bitmap> _background, _shadow;
  rt::Ref<prism::TextField> textField;
  // The box keeps its owner alive (its listeners sit on it); the owner's
  // listener refers back to the box by plain pointer and is taken off when
  // the box is destroyed or dies.
  rt::Ref<prism::Sprite> owner;
  rt::Ref<prism::Sprite> get_owner() const { return owner; }
  rt::Ref<prism::Point> maxSize;

  void setText(const std::string& text);
  void setVisible(bool value);
  void toggleVisible();
  void reposition(double x, double y);
  void resize(double width, double height);
  void putOnTop();
  void update() {}
  void destroy();
  void handleMouseEvents(const prism::MouseEvent& event);

 private:
  void updateSize();
  void ensureOnScreen();
  void detachFromOwner();

  rt::Ref<rt::Function> listener_;
};

}  // namespace pixie
