/*
 * Builds a check box from a box, a mark and a text label in one group, and flips it when a click
 * lands on the box or the label. `checked_` holds the state and the mark's visibility follows it.
 * The update reports both parts to PxUIInput and calls toggle on a click, which changes the state
 * first, then runs the callback, then sends the event.
 */
#include "pixie/ui/PxUICheckBox.h"

#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxUICheckBox::PxUICheckBox(double X, double Y, const rt::Value& boxGraphic, const rt::Value& checkGraphic,
                           const std::string& label, int32_t labelW, rt::Ref<rt::Array> params_,
                           rt::Ref<rt::Function> callback_)
    : PxSpriteGroup(X, Y), callback(std::move(callback_)), params(std::move(params_)) {
  box = rt::make<PxSprite>();
  if (boxGraphic.isNull()) PxUIInput::drawBox(box.get(), BOX_SIZE, BOX_SIZE, int32_t(0xFFFFFFFF), int32_t(0xFF000000));
  else box->loadGraphic(boxGraphic);
  add(box);
  mark = rt::make<PxSprite>();
  if (checkGraphic.isNull()) {
    // An inset of 3 on each side centres the mark: 3 + (BOX_SIZE - 6) + 3 = BOX_SIZE.
    mark->set_x(3);
    mark->set_y(3);
    mark->makeGraphic(BOX_SIZE - 6, BOX_SIZE - 6, int32_t(0xFF202020));
  } else {
    mark->loadGraphic(checkGraphic);
  }
  mark->set_visible(false);
  add(mark);
  // The label starts 3 past the box's real width, so a wider box graphic pushes it along. A width
  // of zero or less becomes 1.
  textLabel = PxUIInput::makeLabel(box->get_width() + 3, 1, std::max(labelW, 1), label);
  add(textLabel);
}

void PxUICheckBox::destroy() {
  callback = nullptr;
  PxSpriteGroup::destroy();
}

bool PxUICheckBox::set_checked(bool value) {
  checked_ = value;
  if (mark) mark->set_visible(value && visible);
  return value;
}

std::string PxUICheckBox::set_text(const std::string& value) {
  if (textLabel) textLabel->set_text(value);
  return value;
}

void PxUICheckBox::toggle() {
  // The callback may drop the last outside reference to this box, which is still needed for the
  // event.
  rt::Ref<PxUICheckBox> keep(this);
  set_checked(!checked_);
  // The local reference keeps the function alive if it clears or replaces `callback` while
  // running.
  if (rt::Ref<rt::Function> held = callback) (*held)();
  PxUIState::sendEvent(CLICK_EVENT, rt::Ref<rt::Object>(this), rt::Value(checked_), params);
}

void PxUICheckBox::update(double elapsed) {
  PxSpriteGroup::update(elapsed);
  if (!visible || !exists) return;
  // Set again each update, so a mark shown or hidden by other means falls back in line with
  // `checked_`.
  if (mark) mark->set_visible(checked_);
  PxUIInput::track(this, box.get(), 0);
  PxUIInput::track(this, textLabel.get(), 1);
  if (PxUIInput::clickedPart(this, pressed_) >= 0) toggle();
}

}  // namespace pixie

using pixie::PxUICheckBox;

RT_REFLECT(PxUICheckBox, "pixie.ui.PxUICheckBox") {
  // Static because its address is handed on; a plain local would be gone after this block.
  static const std::string click = PxUICheckBox::CLICK_EVENT;
  const rt::Value n;
  c.staticField("CLICK_EVENT", &click)
      .field("callback", &PxUICheckBox::callback)
      .field("params", &PxUICheckBox::params)
      .field("name", &PxUICheckBox::name)
      .readonlyField("box", &PxUICheckBox::box)
      .readonlyField("mark", &PxUICheckBox::mark)
      .readonlyField("textLabel", &PxUICheckBox::textLabel)
      .method("getLabel", [](PxUICheckBox& b) { return rt::Ref<pixie::PxText>(b.getLabel()); })
      .property("checked", &PxUICheckBox::get_checked, &PxUICheckBox::set_checked)
      .property("text", &PxUICheckBox::get_text, &PxUICheckBox::set_text)
      .constructor<double, double, rt::Value, rt::Value, std::string, int32_t, rt::Ref<rt::Array>,
                   rt::Ref<rt::Function>>({rt::Value(0.0), rt::Value(0.0), n, n, rt::Value(""), rt::Value(100), n, n});
}
