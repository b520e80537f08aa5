/*
 * Runs a clickable sprite. In each visible update, updateButton has the mouse and touch checks
 * test pointers through checkInput; a hit goes on to updateStatus, and the handlers then set
 * `status`, press or release the button's own `input` and fire the event. `status` is the shared
 * index into the animation names, label alphas and label offsets, so one change of it alters the
 * picture and the label together. `currentInput` remembers which pointer made the press until its
 * release. Mouse releases also come in outside the update, through a stage listener that must be
 * taken off before the button goes away.
 */
#include "pixie/ui/PxTypedButton.h"

#include <cmath>
#include <limits>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/atlas/PxNode.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/input/PxPointer.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/PxAssets.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/MouseEvent.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const PxTypedButton::DEFAULT_GRAPHIC = "pixie/images/ui/button.png";

PxTypedButton::PxTypedButton(double X, double Y, rt::Ref<rt::Function> onClick) : PxSprite(X, Y) {
  // No status equals -1, so the first visible update always plays the animation of the starting
  // status.
  lastStatus = -1;
  // Infinity switches off the travel check in checkInput.
  maxInputMovement = std::numeric_limits<double>::infinity();
  mouseButtons = rt::list({PxMouseButton::LEFT}).asArray();
  allowSwiping = true;
  statusAnimations = rt::list({"normal", "highlight", "pressed"}).asArray();
  labelAlphas = rt::list({0.8, 1.0, 0.5}).asArray();
  // Only the pressed entry moves the label: on a button at y = 20 it sits at 20, and at 21 while
  // pressed.
  labelOffsets = rt::list({rt::Value(PxBasePoint::get().ref()), rt::Value(PxBasePoint::get().ref()),
                          rt::Value(PxBasePoint::get(0, 1).ref())})
                     .asArray();
  loadDefaultGraphic();
  onUp = rt::make<PxButtonEvent>(std::move(onClick));
  onDown = rt::make<PxButtonEvent>();
  onOver = rt::make<PxButtonEvent>();
  onOut = rt::make<PxButtonEvent>();
  set_status(NORMAL);
  // A button stays in place on screen while the camera scrolls.
  scrollFactor->set(0, 0);
  input = rt::make<PxInput>(0);
  // Last: the stage's listener points at this button, which must be made by then.
  if (prism::Stage* stage = PxG::get_stage()) {
    _listenStage = stage;
    _upListener = stage->on(prism::MouseEvent::MOUSE_UP, [this](prism::Event&) { onUpEventListener(); });
  }
}

PxTypedButton::~PxTypedButton() { removeUpListener(); }

// Called by both destroy and the destructor; the second call finds null and does nothing. The
// stage is held as a plain pointer, so it is compared with the current stage before it is used.
void PxTypedButton::removeUpListener() {
  if (_listenStage && _upListener && prism::Lib::stage() == _listenStage)
    _listenStage->removeEventListener(prism::MouseEvent::MOUSE_UP, _upListener);
  _listenStage = nullptr;
  _upListener = nullptr;
}

void PxTypedButton::loadDefaultGraphic() {
  PxAssets::registerEmbedded();
  loadGraphic(rt::Value(DEFAULT_GRAPHIC), true, 80, 20);
}

// The names given here are the ones the default `statusAnimations` list holds, through which
// updateStatusAnimation finds them.
void PxTypedButton::graphicLoaded() {
  PxSprite::graphicLoaded();
  setupAnimation("normal", NORMAL);
  setupAnimation("highlight", HIGHLIGHT);
  setupAnimation("pressed", PRESSED);
}

// Adds an animation of a single frame. With two frames, PRESSED (2) becomes min(2, 1) = 1; when no
// frames are reported, the inner max gives 0 instead of -1.
void PxTypedButton::setupAnimation(const std::string& animationName, int32_t frameIndex) {
  // A graphic with fewer frames shows its last one for the statuses it lacks.
  frameIndex = std::min(frameIndex, std::max(0, get_numFrames() - 1));
  if (!animation) return;
  animation->add(animationName, rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(frameIndex)}));
}

// ---- per frame ----

void PxTypedButton::update(double elapsed) {
  PxSprite::update(elapsed);
  // The label follows the status's offset each frame, also when the button
  // rests (its motion step, and so its position setters, are then skipped).
  updateLabelPosition();
  if (visible) {
    PxUIInput::track(this, this);
    updateButton();
    // Comparing with the last status played keeps the animation from restarting every frame, and
    // also catches a status set by a script between updates.
    if (lastStatus != status) {
      updateStatusAnimation();
      lastStatus = status;
    }
  }
  // Runs for an invisible button too, and after updateButton, so a press or release made in this
  // step is already in place when the input's state moves on.
  if (input) input->update();
}

// A negative status is turned away before the cast to size_t, which would make a huge index of it.
PxBasePoint* PxTypedButton::labelOffsetAt(int32_t s) const {
  return labelOffsets && s >= 0 ? labelOffsets->get(size_t(s)).objectAs<PxBasePoint>() : nullptr;
}

// Having no entry is different from an alpha of 0: with nothing returned, updateLabelAlpha leaves
// the label's alpha as it is.
std::optional<double> PxTypedButton::labelAlphaAt(int32_t s) const {
  if (!labelAlphas || s < 0 || size_t(s) >= labelAlphas->size()) return std::nullopt;
  const rt::Value a = labelAlphas->get(size_t(s));
  return a.isNumber() ? std::optional<double>(a.toFloat()) : std::nullopt;
}

// Scripts can edit the list, so its length and the entry's type are checked on each use. A missing
// or non-string entry leaves the current animation running.
void PxTypedButton::updateStatusAnimation() {
  if (!animation || !statusAnimations || status < 0 || size_t(status) >= statusAnimations->size()) return;
  const rt::Value name = statusAnimations->get(size_t(status));
  if (name.isString()) animation->play(name.asString());
}

void PxTypedButton::updateButton() {
  bool overlapFound = checkMouseOverlap();
  // Touches are looked at only when no mouse button gave a hit.
  if (!overlapFound) overlapFound = checkTouchOverlap();
  // The checks above can already have run onDown or onOver callbacks, and one of those may have
  // destroyed the button.
  if (destroyed()) return;
  // A mouse click that the stage listener has already completed left `currentInput` null, so it is
  // not counted again here.
  if (currentInput && currentInput->get_justReleased() && overlapFound) onUpHandler();
  // A pointer that has left the button ends its highlight or press here, without onUp.
  if (status != NORMAL && (!overlapFound || (currentInput && currentInput->get_justReleased()))) onOutHandler();
}

bool PxTypedButton::checkMouseOverlap() {
  bool overlap = false;
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams || !PxG::mouse) return false;
  for (const rt::Value& v : cams->items) {
    PxCamera* camera = v.objectAs<PxCamera>();
    if (!camera) continue;
    // There is no early exit after a hit: a second listed button pressed in the same frame must
    // still reach updateStatus. An id without a button is skipped.
    for (size_t i = 0; mouseButtons && i < mouseButtons->size(); ++i) {
      PxMouseButton* button = PxMouseButton::getByID(mouseButtons->items[i].toInt());
      if (button && checkInput(PxG::mouse.get(), button, button->justPressedPosition, camera)) overlap = true;
    }
  }
  return overlap;
}

// Walks the cameras as the mouse check does, with each touch's own input and press position in
// place of a listed button's.
bool PxTypedButton::checkTouchOverlap() {
  bool overlap = false;
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams || !PxG::touches) return false;
  for (const rt::Value& v : cams->items) {
    PxCamera* camera = v.objectAs<PxCamera>();
    if (!camera) continue;
    for (const rt::Ref<PxTouch>& touch : PxG::touches->list)
      if (touch && checkInput(touch.get(), touch->input.get(), touch->justPressedPosition, camera)) overlap = true;
  }
  return overlap;
}

bool PxTypedButton::checkInput(PxPointer* pointer, PxInput* in, PxBasePoint* justPressedPosition, PxCamera* camera) {
  // An event's callback may have destroyed the button on an earlier camera or pointer of this frame.
  if (!pointer || !in || destroyed()) return false;
  // Only the pointer that made the press is measured, in screen coordinates, from where it went
  // down. With a limit of 10, a press at (50, 50) now at (58, 56) has moved exactly 10 and is
  // kept; at (59, 62) it has moved 15 and is dropped. Reporting no overlap then lets updateButton
  // call onOutHandler, unless another pointer is over the button.
  if (!std::isinf(maxInputMovement) && justPressedPosition && in == currentInput.get()) {
    PxPoint screen = pointer->getScreenPosition(PxG::camera.get());
    const double moved = justPressedPosition->distanceTo(screen);
    screen->put();
    if (moved > maxInputMovement) {
      currentInput = nullptr;
      return false;
    }
  }
  // Under a widget that lies over it (an open drop-down list) it takes no pointer.
  if (pointer == PxG::mouse.get() && PxUIInput::shielded(this)) return false;
  PxPoint world = pointer->getWorldPosition(camera, _point);
  if (overlapsPoint(world, true, camera)) {
    updateStatus(in);
    return true;
  }
  return false;
}

// A fresh press counts from any status and becomes `currentInput`. Otherwise only a NORMAL button
// reacts, so onOver fires on entry and not on each frame the pointer rests there. A press by
// swiping does not set `currentInput`, which the travel check and updateButton's release test look
// at.
void PxTypedButton::updateStatus(PxInput* in) {
  if (!in) return;  // by name, a script may give none
  if (in->get_justPressed()) {
    currentInput = rt::Ref<PxInput>(in);
    onDownHandler();
  } else if (status == NORMAL) {
    if (allowSwiping && in->get_pressed()) onDownHandler();
    else onOverHandler();
  }
}

// ---- handlers ----

namespace {

// The event is held while it fires: a callback that destroys the button drops it.
void fireHeld(rt::Ref<PxButtonEvent> event) {
  if (event) event->fire();
}

}  // namespace

// Status and input change before the event fires, so a callback already reads the button as
// pressed.
void PxTypedButton::onDownHandler() {
  set_status(PRESSED);
  if (input) input->press();
  fireHeld(onDown);
}

void PxTypedButton::onUpHandler() {
  // The pointer is still over the button after a click, so it goes back to HIGHLIGHT; updateButton
  // makes it NORMAL once the pointer is gone.
  set_status(HIGHLIGHT);
  if (input) input->release();
  currentInput = nullptr;
  fireHeld(onUp);
  PxUIState::sendEvent(CLICK_EVENT, rt::Ref<rt::Object>(this));
}

void PxTypedButton::onOverHandler() {
  // With the mouse disabled, onOver does not fire and the status stays NORMAL, so the next update
  // with a hit asks again.
  if (PxG::mouse && !PxG::mouse->enabled) {
    set_status(NORMAL);
    return;
  }
  set_status(HIGHLIGHT);
  fireHeld(onOver);
}

void PxTypedButton::onOutHandler() {
  set_status(NORMAL);
  if (input) input->release();
  fireHeld(onOut);
}

// The stage reports a mouse release wherever it happens; the PRESSED test tells whether it
// concerns this button. Once an update has seen the pointer leave, the status is NORMAL and the
// release is no click.
void PxTypedButton::onUpEventListener() {
  if (visible && exists && active && status == PRESSED) onUpHandler();
}

// ---- label ----

rt::Ref<PxSprite> PxTypedButton::set_label(rt::Ref<PxSprite> value) {
  if (value) {
    // Button and label share one scroll-factor point, so that they always scroll alike.
    if (value->scrollFactor) value->scrollFactor->put();
    value->scrollFactor = scrollFactor;
  }
  // Both fields take the same sprite; placing, fading and drawing read `_spriteLabel`. Null clears
  // both.
  label = value;
  _spriteLabel = value;
  updateLabelPosition();
  return value;
}

// Changes the label's alpha at once, while the label's offset and the button's animation follow in
// the next update.
int32_t PxTypedButton::set_status(int32_t value) {
  status = value;
  updateLabelAlpha();
  return value;
}

// The button's position is rounded down before the offset is added: with pixelPerfectPosition, y =
// 20.4 and an offset of 1 give 21, not 21.4. Without an offset entry the label stays where it is.
void PxTypedButton::updateLabelPosition() {
  const PxBasePoint* o = labelOffsetAt(status);
  if (!_spriteLabel || !o) return;
  _spriteLabel->set_x((pixelPerfectPosition ? std::floor(x) : x) + o->x);
  _spriteLabel->set_y((pixelPerfectPosition ? std::floor(y) : y) + o->y);
}

// The status's alpha scales the button's own: a button at 0.5 gives its label 0.5 when highlighted
// (1.0) and 0.25 when pressed (0.5).
void PxTypedButton::updateLabelAlpha() {
  if (std::optional<double> a = labelAlphaAt(status); _spriteLabel && a) _spriteLabel->set_alpha(alpha * *a);
}

double PxTypedButton::set_x(double value) {
  PxSprite::set_x(value);
  updateLabelPosition();
  return x;
}

double PxTypedButton::set_y(double value) {
  PxSprite::set_y(value);
  updateLabelPosition();
  return y;
}

// The base setter runs first because the label's alpha is worked out from the stored `alpha`, not
// from `value`.
double PxTypedButton::set_alpha(double value) {
  PxSprite::set_alpha(value);
  updateLabelAlpha();
  return alpha;
}

// ---- drawing, atlas, release ----

void PxTypedButton::draw() {
  PxSprite::draw();
  if (_spriteLabel && _spriteLabel->visible) {
    // The label belongs to no group here, so it is handed the button's cameras at each draw; a
    // change of cameras thus reaches it too.
    _spriteLabel->set_cameras(get_cameras());
    _spriteLabel->draw();
  }
}

// Puts the button's bitmap on the atlas, then the label's, and switches each to the frames of its
// node. If the button gets no node, the label is not tried. If only the label fails, the result is
// false although the button already uses the atlas.
bool PxTypedButton::stampOnAtlas(PxAtlas* atlas) {
  if (!atlas || !graphic) return false;
  rt::Ref<PxNode> buttonNode = atlas->addNode(rt::Value(graphic->bitmap), graphic->key);
  bool result = bool(buttonNode);
  if (buttonNode) {
    auto* tiles = frames ? frames->as<PxTileFrames>() : nullptr;
    // Tiles keep the size the present frames were cut with; other kinds of frames fall back to the
    // current frame size.
    PxPoint tileSize = tiles && tiles->tileSize ? PxPoint::get(tiles->tileSize->x, tiles->tileSize->y)
                                                : PxPoint::get(frameWidth, frameHeight);
    set_frames(buttonNode->getTileFrames(tileSize));
    if (_spriteLabel && _spriteLabel->graphic) {
      rt::Ref<PxNode> labelNode = atlas->addNode(rt::Value(_spriteLabel->graphic->bitmap), _spriteLabel->graphic->key);
      result = bool(labelNode);
      if (labelNode) _spriteLabel->set_frames(labelNode->getImageFrame());
    }
  }
  return result;
}

void PxTypedButton::destroy() {
  if (label) label->destroy();
  set_label(nullptr);
  _spriteLabel = nullptr;
  for (rt::Ref<PxButtonEvent>* e : {&onUp, &onDown, &onOver, &onOut}) {
    if (*e) (*e)->destroy();
    *e = nullptr;
  }
  // The default offsets came from the point pool through get, so the list's points are given back
  // before it is dropped.
  if (labelOffsets)
    for (const rt::Value& v : labelOffsets->items)
      if (auto* p = v.objectAs<PxBasePoint>()) p->put();
  labelOffsets = nullptr;
  labelAlphas = nullptr;
  currentInput = nullptr;
  input = nullptr;
  // The listener holds a bare `this`, so it comes off here and does not wait for the last
  // reference to go.
  removeUpListener();
  PxSprite::destroy();
}

}  // namespace pixie

using pixie::PxTypedButton;

RT_REFLECT(PxTypedButton, "pixie.ui.PxTypedButton") {
  // `label` and `status` are written through their setters, so a script's change also places or
  // fades the label.
  c.property("label", &PxTypedButton::label, nullptr, &PxTypedButton::set_label)
      .field("labelOffsets", &PxTypedButton::labelOffsets)
      .field("labelAlphas", &PxTypedButton::labelAlphas)
      .field("statusAnimations", &PxTypedButton::statusAnimations)
      .field("allowSwiping", &PxTypedButton::allowSwiping)
      .field("mouseButtons", &PxTypedButton::mouseButtons)
      .field("maxInputMovement", &PxTypedButton::maxInputMovement)
      .property("status", &PxTypedButton::status, nullptr, &PxTypedButton::set_status)
      .field("onUp", &PxTypedButton::onUp)
      .field("onDown", &PxTypedButton::onDown)
      .field("onOver", &PxTypedButton::onOver)
      .field("onOut", &PxTypedButton::onOut)
      .readonly("justReleased", &PxTypedButton::get_justReleased)
      .readonly("released", &PxTypedButton::get_released)
      .readonly("pressed", &PxTypedButton::get_pressed)
      .readonly("justPressed", &PxTypedButton::get_justPressed)
      .field("_spriteLabel", &PxTypedButton::_spriteLabel)
      .field("input", &PxTypedButton::input)
      .field("currentInput", &PxTypedButton::currentInput)
      .field("lastStatus", &PxTypedButton::lastStatus)
      .method("loadDefaultGraphic", &PxTypedButton::loadDefaultGraphic)
      .method("updateStatusAnimation", &PxTypedButton::updateStatusAnimation)
      .method("updateButton", &PxTypedButton::updateButton)
      .method("onUpHandler", &PxTypedButton::onUpHandler)
      .method("onDownHandler", &PxTypedButton::onDownHandler)
      .method("onOverHandler", &PxTypedButton::onOverHandler)
      .method("onOutHandler", &PxTypedButton::onOutHandler)
      .method("stampOnAtlas", &PxTypedButton::stampOnAtlas)
      .method("setupAnimation", &PxTypedButton::setupAnimation)
      .method("checkMouseOverlap", &PxTypedButton::checkMouseOverlap)
      .method("checkTouchOverlap", &PxTypedButton::checkTouchOverlap)
      .method("checkInput", &PxTypedButton::checkInput)
      .method("updateStatus", &PxTypedButton::updateStatus)
      .method("updateLabelPosition", &PxTypedButton::updateLabelPosition)
      .method("updateLabelAlpha", &PxTypedButton::updateLabelAlpha)
      .method("onUpEventListener", &PxTypedButton::onUpEventListener)
      .constructor<double, double, rt::Ref<rt::Function>>({rt::Value(0.0), rt::Value(0.0), rt::Value()});
}
