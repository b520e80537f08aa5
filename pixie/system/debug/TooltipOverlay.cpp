/*
 * Builds a text box over a stretched background and shadow, and shows it while the pointer is over
 * the owner sprite. The owner's mouse events reach `handleMouseEvents`, which places the box and
 * calls `setVisible`; that raises it and pulls it back onto the stage. A change of text or size
 * goes through `updateSize`, which derives the box from the text or from the fixed size in
 * `maxSize`. `destroy` drops the pieces and the listeners.
 */
#include "pixie/system/debug/TooltipOverlay.h"

#include <cmath>

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/util/PxDestroyUtil.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

TooltipOverlay::TooltipOverlay(rt::Ref<prism::Sprite> ownerSprite, const std::string& text, double width,
                               double height) {
  rt::Constructing keep(*this);
  owner = std::move(ownerSprite);
  maxSize = rt::make<prism::Point>(width, height);
  // Two pixels high: `updateSize` stretches it sideways and puts it at y = `_height`, so it shows
  // as a line under the background.
  _shadow = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 2, true, 0xFF000000));
  _background = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 1, true, BG_COLOR));
  textField = DebuggerUtil::createTextField(2, 1);
  textField->alpha = TEXT_ALPHA;
  textField->set_text(text);
  textField->set_wordWrap(true);
  addChild(_shadow);
  addChild(_background);
  addChild(textField);
  updateSize();
  setVisible(false);
  if (owner) {
    // One function serves both events, and `handleMouseEvents` tells them apart by type. Arguments
    // that are not a MouseEvent are ignored.
    listener_ = rt::make<rt::NativeFunction>([this](rt::Args a) {
      if (!a.empty())
        if (auto* event = dynamic_cast<const prism::MouseEvent*>(a[0].asObject())) handleMouseEvents(*event);
      return rt::Value();
    });
    owner->addEventListener(prism::MouseEvent::MOUSE_OVER, listener_);
    owner->addEventListener(prism::MouseEvent::MOUSE_OUT, listener_);
  }
}

TooltipOverlay::~TooltipOverlay() { detachFromOwner(); }

void TooltipOverlay::updateSize() {
  if (!textField || !maxSize || !_background || !_shadow) return;  // destroyed
  // A positive fixed size wins, otherwise the text decides. The fraction is cut before 8 is added:
  // text 57.6 wide gives 65, a fixed width of 100 gives 108.
  auto side = [](double fixed, double text) { return int32_t(fixed > 0 ? std::abs(fixed) : text) + 8; };
  // A box that follows its text measures it unwrapped: wrapped at the old
  // width it could only ever shrink.
  double textWidth = textField->get_textWidth();
  if (maxSize->x <= 0 && textField->get_wordWrap()) {
    textField->set_wordWrap(false);
    textWidth = textField->get_textWidth();
    textField->set_wordWrap(true);
  }
  _width = side(maxSize->x, textWidth);
  _height = side(maxSize->y, textField->get_textHeight());
  _background->scaleX = _width;
  _background->scaleY = _height;
  _shadow->scaleX = _width;
  _shadow->y = _height;
  textField->set_width(_width);
}

void TooltipOverlay::ensureOnScreen() {
  prism::Stage* st = prism::Lib::stage();
  if (!st) return;
  // Left and top are corrected first and the far edges last. On a stage 800 wide, a box 100 wide
  // at x = 750 gets dx = 800 - 850 = -50 and ends at 700.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  double w = get_width(), h = get_height();
  double dx = x + w >= st->get_stageWidth() ? st->get_stageWidth() - (x + w) : 0;
  double dy = y + h >= st->get_stageHeight() ? st->get_stageHeight() - (y + h) : 0;
  x += dx;
  y += dy;
}

void TooltipOverlay::setText(const std::string& text) {
  textField->set_text(text);
  // The size must be current before the position is checked, as a longer text can push the box
  // over the stage edge.
  updateSize();
  ensureOnScreen();
}

void TooltipOverlay::setVisible(bool value) {
  visible = value;
  // Hiding stops here; order and position only matter once the box is shown.
  if (!visible) return;
  putOnTop();
  ensureOnScreen();
}

void TooltipOverlay::toggleVisible() { setVisible(!visible); }

void TooltipOverlay::reposition(double nx, double ny) {
  x = nx;
  y = ny;
  ensureOnScreen();
}

void TooltipOverlay::resize(double width, double height) {
  // Signs and fractions are dropped, and 0 lets that side follow the text: `resize(-120.7, 0)`
  // fixes the width at 120 + 8 = 128 and measures the height. The constructor stores its sizes
  // unchanged, so a negative one there also means "follow the text".
  maxSize = rt::make<prism::Point>(std::trunc(std::abs(width)), std::trunc(std::abs(height)));
  updateSize();
}

void TooltipOverlay::putOnTop() {
  // Relies on `addChild` moving a child that the parent already has to the front.
  if (prism::DisplayObjectContainer* p = parent()) p->addChild(rt::Ref<prism::DisplayObject>(this));
}

void TooltipOverlay::handleMouseEvents(const prism::MouseEvent& event) {
  if (event.type == prism::MouseEvent::MOUSE_OVER) {
    // A repeated over event while the box is shown does not move it.
    if (visible) return;
    x = event.stageX + MARGIN_X;
    y = event.stageY + MARGIN_Y;
    // Comes after x and y are set, because it corrects the new position against the stage. A
    // pointer at (300, 200) asks for (310, 210).
    setVisible(true);
  } else if (event.type == prism::MouseEvent::MOUSE_OUT) {
    setVisible(false);
  }
}

// Can run twice, from `destroy` and again from the destructor: clearing both references makes the
// second call do nothing.
void TooltipOverlay::detachFromOwner() {
  if (owner && listener_) {
    owner->removeEventListener(prism::MouseEvent::MOUSE_OVER, listener_);
    owner->removeEventListener(prism::MouseEvent::MOUSE_OUT, listener_);
  }
  owner = nullptr;
  listener_ = nullptr;
}

void TooltipOverlay::destroy() {
  // Holds a reference to the box until the end of the method, and is the parent handed to the
  // helper. The pieces end up as the helper's result, and a null piece is what makes a later
  // `updateSize` return at once.
  rt::Ref<TooltipOverlay> self(this);
  _shadow = PxDestroyUtil::removeChild(self, _shadow);
  _background = PxDestroyUtil::removeChild(self, _background);
  textField = PxDestroyUtil::removeChild(self, textField);
  maxSize = nullptr;
  detachFromOwner();
}

}  // namespace pixie

using pixie::TooltipOverlay;
using C = pixie::TooltipOverlay;

// `owner` is exposed read-only because the listeners are attached in the constructor; a sprite
// assigned later would not have them.
RT_REFLECT(TooltipOverlay, "pixie.system.debug.TooltipOverlay") {
  c.staticProperty("BG_COLOR", [] { return int32_t(TooltipOverlay::BG_COLOR); }, nullptr)
      .staticProperty("TEXT_ALPHA", [] { return TooltipOverlay::TEXT_ALPHA; }, nullptr)
      .staticProperty("MARGIN_X", [] { return TooltipOverlay::MARGIN_X; }, nullptr)
      .staticProperty("MARGIN_Y", [] { return TooltipOverlay::MARGIN_Y; }, nullptr)
      .field("_width", &C::_width)
      .field("_height", &C::_height)
      .field("_background", &C::_background)
      .field("_shadow", &C::_shadow)
      .field("textField", &C::textField)
      .readonly("owner", &C::get_owner)
      .field("maxSize", &C::maxSize)
      .method("setText", &C::setText)
      .method("setVisible", &C::setVisible)
      .method("toggleVisible", &C::toggleVisible)
      .method("reposition", &C::reposition)
      .method("resize", &C::resize)
      .method("putOnTop", &C::putOnTop)
      .method("update", &C::update)
      .method("destroy", &C::destroy)
      .method("updateSize", &C::updateSize)
      .method("ensureOnScreen", &C::ensureOnScreen)
      .method("handleMouseEvents", [](C& t, rt::Ref<prism::MouseEvent> e) { if (e) t.handleMouseEvents(*e); })
      .constructor<rt::Ref<prism::Sprite>, std::string, double, double>(
          {rt::Value(0.0), rt::Value(0.0)});
}
