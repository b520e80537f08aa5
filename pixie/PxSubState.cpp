/*
 * Paints a background colour under a substate's own objects and lets the substate ask its parent
 * to close it. With blitting, draw fills the cameras from _bgColor; with tiles the colour also has
 * to be written into the background sprite's pixel.
 */
#include "pixie/PxSubState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/system/PxBGSprite.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxSubState::PxSubState(int32_t bgColor) {
  if (PxG::renderTile) _bgSprite = rt::make<PxBGSprite>();
  // The sprite has to be made before this call, or the colour would reach only the field.
  set_bgColor(bgColor);
}

PxSubState::~PxSubState() = default;

void PxSubState::draw() {
  if (PxG::renderBlit) {
    rt::Ref<rt::Array> cams = get_cameras();
    for (size_t i = 0; cams && i < cams->items.size(); ++i)
      if (PxCamera* cam = cams->items[i].objectAs<PxCamera>()) cam->fill(_bgColor);
  } else if (_bgSprite) {
    _bgSprite->draw();
  }
  PxState::draw();
}

void PxSubState::destroy() {
  PxState::destroy();
  closeCallback = nullptr;
  openCallback = nullptr;
  _parentState = nullptr;
  if (_bgSprite) _bgSprite->destroy();
  _bgSprite = nullptr;
}

int32_t PxSubState::get_bgColor() { return _bgColor; }

int32_t PxSubState::set_bgColor(int32_t value) {
  if (PxG::renderTile && _bgSprite)
    if (rt::Ref<prism::BitmapData> pixel = _bgSprite->get_pixels()) pixel->setPixel32(0, 0, uint32_t(value));
  _bgColor = value;
  return value;
}

void PxSubState::close() {
  // This only files a request, which the parent applies in tryUpdate. A substate that is no longer
  // the current one does nothing, so its late call cannot close its successor.
  if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

}  // namespace pixie

using pixie::PxSubState;

RT_REFLECT(PxSubState, "pixie.PxSubState") {
  c.field("openCallback", &PxSubState::openCallback)
      .field("closeCallback", &PxSubState::closeCallback)
      .field("_bgSprite", &PxSubState::_bgSprite)
      .field("_parentState", &PxSubState::_parentState)
      .field("_bgColor", &PxSubState::_bgColor)
      .field("_created", &PxSubState::_created)
      .method("close", &PxSubState::close)
      .method("parentUpdatesUnder", &PxSubState::parentUpdatesUnder)
      .constructor<int32_t>({rt::Value(0)});
}
