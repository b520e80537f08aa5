/*
 * Scales and rotates one selected sprite by dragging markers at the corners of its outline.
 * activate picks the target; each update then converts the pointer to view coordinates, recomputes
 * the target area and the markers, checks the markers for hover or a press, and runs the action in
 * progress. startAction records the pointer, scale and angle that the action measures from, and
 * stopAction ends it on release. The area, markers and pointer share view coordinates, so they can
 * be compared directly. init must run before update, since it creates the markers.
 */
#include "pixie/system/debug/interaction/tools/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformTool.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {
constexpr double kPi = 3.141592653589793;
PxPoint newPoint() { return PxPoint(rt::make<PxBasePoint>(0, 0)); }
}  // namespace

// The points and the area are created once and afterwards only written into, so the methods use
// them without null checks.
Transform::Transform()
    : _actionTargetStartScale(newPoint()),
      _actionStartPoint(newPoint()),
      _actionScaleDirection(newPoint()),
      _targetArea(rt::make<PxRect>(0, 0, 0, 0)),
      _mouseCursor(newPoint()) {}

Transform::~Transform() {
  // Covers a tool that dies without destroy; after destroy the listener is null and this does
  // nothing. The signals object may already be gone, hence the second test.
  if (stateSwitchListener_ && PxG::signals) PxG::signals->preStateSwitch.remove(stateSwitchListener_);
}

Tool* Transform::init(Interaction* brain) {
  Tool::init(brain);
  _name = "Transform";
  setButton<GraphicTransformTool>();
  setCursor(rt::make<GraphicTransformCursorDefault>(0, 0));
  // These names are the ones getCursorNameByMarker returns, so each must be registered here for a
  // marker's cursor to be found.
  if (brain) {
    brain->registerCustomCursor(CURSOR_ROTATE, rt::make<GraphicTransformCursorRotate>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_X, rt::make<GraphicTransformCursorScaleX>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_Y, rt::make<GraphicTransformCursorScaleY>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_XY, rt::make<GraphicTransformCursorScaleXY>(0, 0));
  }
  // The tooltip, the markers and the listener are made only if missing, so a second init does not
  // add another set. Without a container the tooltip is created on its own.
  if (!_tooltip)
    _tooltip = Tooltip::_container ? Tooltip::add(nullptr, "") : rt::make<TooltipOverlay>(nullptr, "");
  if (_tooltip->textField) _tooltip->textField->set_wordWrap(false);
  if (_markers.empty())
    for (int i = 0; i < 4; ++i) _markers.push_back(newPoint());
  // Puts the action state at rest and also hides the new tooltip.
  stopAction();
  if (!stateSwitchListener_ && PxG::signals) {
    // The listener refers to the tool by plain pointer; the tool takes it
    // off the signal when it is destroyed or dies.
    stateSwitchListener_ = PxSignal::listener([this] { _target = nullptr; });
    PxG::signals->preStateSwitch.add(stateSwitchListener_);
  }
  return this;
}

void Transform::destroy() {
  if (stateSwitchListener_ && PxG::signals) PxG::signals->preStateSwitch.remove(stateSwitchListener_);
  // Cleared so that the destructor does not remove it again and a later init can attach a new one.
  stateSwitchListener_ = nullptr;
  _target = nullptr;
  if (_tooltip) {
    auto& boxes = Tooltip::_tooltips;
    // The shared list holds its own reference to the tooltip, so it has to be taken out there as
    // well as from its display parent.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), _tooltip), boxes.end());
    _tooltip->destroy();
    if (prism::DisplayObjectContainer* p = _tooltip->parent()) p->removeChild(_tooltip);
    _tooltip = nullptr;
  }
  Tool::destroy();
}

// The target is chosen once, at activation: the search ends at the first object that is on screen
// and has a scroll factor, so one object at most is transformed however many are selected. With an
// empty selection there is no target and the brain's own selection drawing is left as it was.
void Transform::activate() {
  _target = nullptr;
  if (!_brain || !_brain->selectedItems || _brain->selectedItems->length == 0) return;
  for (const PxTypedGroup::Member& m : _brain->selectedItems->members) {
    auto* o = m ? m->as<PxObject>() : nullptr;
    if (!o || !o->scrollFactor || !o->isOnScreen()) continue;
    _target = rt::Ref<PxSprite>(o->as<PxSprite>());
    break;
  }
  // The tool draws its own outline, so the brain's is turned off until deactivate.
  _brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() {
  if (_brain) _brain->shouldDrawItemsSelection = true;
}

// Subtracts the camera scroll, or nothing when there is no camera: world (500, 300) with scroll
// (450, 280) becomes (50, 20).
void Transform::cameraRelative(const PxBasePoint& world, PxBasePoint& out) {
  double sx = PxG::camera ? PxG::camera->scroll->x : 0, sy = PxG::camera ? PxG::camera->scroll->y : 0;
  out.set(world.x - sx, world.y - sy);
}

// The angle in degrees, from -180 to 180, of a point in view coordinates as seen from the target's
// origin. With y growing downwards, a point straight above gives -90 and one straight below gives
// 90. Needs a target, which it does not check.
double Transform::angleFromOrigin(const PxBasePoint& p) const {
  double x, y;
  Interaction::viewPosition(*_target, x, y);
  return std::atan2(p.y - (y + _target->origin->y), p.x - (x + _target->origin->x)) * 180 / kPi;
}

void Transform::update() {
  if (!isActive() || !_target || !_brain->pixiePointer) return;
  // The order matters: the markers are placed from the area, and the hover test compares the
  // markers with the cursor point set here.
  cameraRelative(*_brain->pixiePointer, *_mouseCursor);
  updateTargetArea();
  updateMarkersPosition();
  handleInteractionsWithMarkersUI();
  if (_actionHappening) {
    // Also runs in the frame of the release, so the last pointer movement is applied before the
    // action ends.
    updateAction();
    if (_brain->pointerJustReleased) stopAction();
  }
}

void Transform::updateTargetArea() {
  if (!_target) {
    _targetArea->set(0, 0, 0, 0);
    return;
  }
  double x, y;
  Interaction::viewPosition(*_target, x, y);
  _targetArea->set(x, y, _target->get_width(), _target->get_height());
}

// Places the markers clockwise from the top left, outside the area by the padding. With a padding
// of 5, an area at (100, 50) of 40 by 20 gives (95, 45), (145, 45), (145, 75) and (95, 75).
void Transform::updateMarkersPosition() {
  const double x = _targetArea->x, y = _targetArea->y, w = _targetArea->width, h = _targetArea->height;
  const double p = OUTLINE_PADDING;
  _markers[0]->set(x - p, y - p);
  _markers[1]->set(x + w + p, y - p);
  _markers[2]->set(x + w + p, y + h + p);
  _markers[3]->set(x - p, y + h + p);
  // The size passed on includes the padding on both sides, so the turn is about the centre of the
  // padded outline.
  if (_target && _target->angle != 0) updateMarkersRotation(w + 2 * p, h + 2 * p);
}

// Expects markers that were just placed unrotated; a second call without updateMarkersPosition
// would turn them further.
void Transform::updateMarkersRotation(double width, double height) {
  const double r = _target->angle * kPi / 180;
  // The centre is worked out before the loop, which moves marker 0.
  const double cx = _markers[0]->x + width * 0.5, cy = _markers[0]->y + height * 0.5;
  // The added constant is half of pi, as sin(r + pi/2) equals cos(r).
  const double cosR = PxMath::fastSin(r + 1.570796327), sinR = PxMath::fastSin(r);
  for (PxPoint& m : _markers) {
    // At 90 degrees the cosine is about 0 and the sine about 1, so an offset of (-10, -5) from the
    // centre becomes about (5, -10).
    double dx = m->x - cx, dy = m->y - cy;
    m->set(cx + cosR * dx - sinR * dy, cy + sinR * dx + cosR * dy);
  }
}

void Transform::handleInteractionsWithMarkersUI() {
  // While an action runs, the cursor stays as it was and no other marker can take over, even if
  // the pointer passes over one.
  if (_actionHappening) return;
  std::string name;
  for (int32_t i = 0; i < int32_t(_markers.size()); ++i) {
    // A distance exactly equal to the limit still counts as a hit.
    if (_mouseCursor->distanceTo(_markers[size_t(i)]) > MARKER_INTERACTION_DISTANCE) continue;
    name = getCursorNameByMarker(i);
    if (_brain->pointerJustPressed) {
      startAction(i);
      // On a press the lowest-numbered marker within reach takes the action.
      break;
    }
  }
  if (name.empty()) useDefaultCursor();
  else setCursorInUse(name);
}

// An unknown marker gives an empty name, which the caller treats as no marker and answers with the
// default cursor.
std::string Transform::getCursorNameByMarker(int32_t marker) {
  switch (marker) {
    case MARKER_ROTATE: return CURSOR_ROTATE;
    case MARKER_SCALE_X: return CURSOR_SCALE_X;
    case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
    case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
    default: return "";
  }
}

// Records the starting values once; updates compute from them and not from the previous frame. A
// call during a running action is ignored, so the starting values cannot be overwritten midway.
void Transform::startAction(int32_t marker) {
  if (_actionHappening || !_target) return;
  _actionHappening = true;
  _actionMarker = marker;
  cameraRelative(*_brain->pixiePointer, *_actionStartPoint);
  _actionTargetStartAngle = angleFromOrigin(*_markers[0]);
  _actionTargetStartScale->set(_target->scale->x, _target->scale->y);
}

void Transform::stopAction() {
  _actionHappening = false;
  _actionMarker = -1;
  if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
  if (!_actionHappening || _actionMarker < 0 || !_target) return;
  if (_actionMarker == MARKER_ROTATE) updateRotateAction();
  else updateScaleAction();
}

// A direction is 1 or -1, never 0. No movement counts as 1, which does no harm because it is
// multiplied by a distance of 0.
void Transform::updateScaleActionDirection() {
  _actionScaleDirection->set(_mouseCursor->x - _actionStartPoint->x >= 0 ? 1 : -1,
                             _mouseCursor->y - _actionStartPoint->y >= 0 ? 1 : -1);
}

void Transform::updateScaleAction() {
  updateScaleActionDirection();
  const double dx = _mouseCursor->x - _actionStartPoint->x, dy = _mouseCursor->y - _actionStartPoint->y;
  // The absolute distance times the direction is the signed distance again: 30 pixels to the left
  // gives -30 / RESIZE_STEP, which reduces the scale.
  const double sx = std::abs(dx) * _actionScaleDirection->x / RESIZE_STEP;
  const double sy = std::abs(dy) * _actionScaleDirection->y / RESIZE_STEP;
  // The change is added to the scale at the start of the action, so moving the pointer back to its
  // starting point restores that scale.
  if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
    _target->scale->set_x(_actionTargetStartScale->x + sx);
  if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
    _target->scale->set_y(_actionTargetStartScale->y + sy);
  // Follows the scale change so that the hitbox matches it before the tooltip reads the width and
  // height.
  _target->updateHitbox();
  // The origin is in frame pixels, not scaled ones: a 32 by 16 frame gets (16, 8) at any scale.
  _target->origin->set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
  showTooltip("w: " + formatFloat(_target->get_width()) + "\nh: " + formatFloat(_target->get_height()));
}

void Transform::updateRotateAction() {
  _target->set_angle(angleFromOrigin(*_mouseCursor) - _actionTargetStartAngle);
  showTooltip("deg: " + formatFloat(_target->angle) + "\nrad: " + formatFloat(_target->angle * kPi / 180));
}

// Places the box at the target's view position on every call, so it follows the target during an
// action; stopAction hides it.
void Transform::showTooltip(const std::string& text) {
  if (!_tooltip || !_target) return;
  if (!_tooltip->visible) _tooltip->setVisible(true);
  double x, y;
  Interaction::viewPosition(*_target, x, y);
  _tooltip->reposition(x, y);
  _tooltip->setText(text);
}

// Rounds to the debugger's precision, or to 3 decimals without a debugger. The %.15g format leaves
// off trailing zeros: 0.12345 at precision 3 gives "0.123", and 2.0 gives "2".
std::string Transform::formatFloat(double value) {
  const int32_t precision = PxG::debugger ? PxG::debugger->precision : 3;
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", PxMath::roundDecimal(value, precision));
  return text;
}

void Transform::setLineStyle(prism::Graphics& g) const {
  // The mask keeps the low 24 bits, the colour without its top byte; the opacity is passed
  // separately as 1.
  g.lineStyle(0.9, int32_t(COLOR & 0xFFFFFF), 1, false, prism::LineScaleMode::NORMAL, prism::CapsStyle::SQUARE);
}

void Transform::drawTargetAreaOutline(prism::Graphics& g) {
  if (_markers.empty()) return;  // a destroyed tool has none
  setLineStyle(g);
  g.moveTo(_markers[0]->x, _markers[0]->y);
  for (const PxPoint& m : _markers) g.lineTo(m->x, m->y);
  // The loop ends at the last marker, so this line closes the outline.
  g.lineTo(_markers[0]->x, _markers[0]->y);
}

void Transform::drawMarkers(prism::Graphics& g) {
  if (_markers.empty()) return;
  setLineStyle(g);
  g.beginFill(int32_t(COLOR & 0xFFFFFF), 1);
  // Marker 0, at the top left of an unrotated target, is a circle; the others are squares, shifted
  // by half their size to sit centred on their points.
  g.drawCircle(_markers[0]->x, _markers[0]->y, MARKER_SIZE * 0.9);
  for (size_t i = 1; i < _markers.size(); ++i)
    g.drawRect(_markers[i]->x - MARKER_SIZE / 2, _markers[i]->y - MARKER_SIZE / 2, MARKER_SIZE, MARKER_SIZE);
  g.endFill();
}

void Transform::draw() {
  if (!_brain) return;
  prism::Graphics* g = _brain->getDebugGraphics();
  if (!g || !_target || !isActive()) return;
  drawTargetAreaOutline(*g);
  drawMarkers(*g);
  // Comes last, after the outline and markers have been put into the brain's graphics.
  Interaction::drawScratchIntoCamera();
}

}  // namespace pixie

using pixie::Transform;
using C = pixie::Transform;

// The constants are registered with no setter and _markers is read-only. The two drawing methods
// take a reference in C++, so they are wrapped to accept a pointer and do nothing when it is null.
RT_REFLECT(Transform, "pixie.system.debug.interaction.tools.Transform") {
  c.staticProperty("OUTLINE_PADDING", [] { return Transform::OUTLINE_PADDING; }, nullptr)
      .staticProperty("MARKER_SIZE", [] { return Transform::MARKER_SIZE; }, nullptr)
      .staticProperty("MARKER_INTERACTION_DISTANCE", [] { return Transform::MARKER_INTERACTION_DISTANCE; }, nullptr)
      .staticProperty("RESIZE_STEP", [] { return Transform::RESIZE_STEP; }, nullptr)
      .staticProperty("CURSOR_ROTATE", [] { return std::string(Transform::CURSOR_ROTATE); }, nullptr)
      .staticProperty("CURSOR_SCALE_X", [] { return std::string(Transform::CURSOR_SCALE_X); }, nullptr)
      .staticProperty("CURSOR_SCALE_Y", [] { return std::string(Transform::CURSOR_SCALE_Y); }, nullptr)
      .staticProperty("CURSOR_SCALE_XY", [] { return std::string(Transform::CURSOR_SCALE_XY); }, nullptr)
      .staticProperty("MARKER_ROTATE", [] { return Transform::MARKER_ROTATE; }, nullptr)
      .staticProperty("MARKER_SCALE_X", [] { return Transform::MARKER_SCALE_X; }, nullptr)
      .staticProperty("MARKER_SCALE_XY", [] { return Transform::MARKER_SCALE_XY; }, nullptr)
      .staticProperty("MARKER_SCALE_Y", [] { return Transform::MARKER_SCALE_Y; }, nullptr)
      .field("_actionTargetStartScale", &C::_actionTargetStartScale)
      .field("_actionTargetStartAngle", &C::_actionTargetStartAngle)
      .field("_actionStartPoint", &C::_actionStartPoint)
      .field("_actionHappening", &C::_actionHappening)
      .field("_actionMarker", &C::_actionMarker)
      .field("_actionScaleDirection", &C::_actionScaleDirection)
      .field("_tooltip", &C::_tooltip)
      .readonly("_markers", [](C& t) { return t._markers; })
      .field("_target", &C::_target)
      .field("_targetArea", &C::_targetArea)
      .field("_mouseCursor", &C::_mouseCursor)
      .method("init", &C::init)
      .method("update", &C::update)
      .method("draw", &C::draw)
      .method("activate", &C::activate)
      .method("deactivate", &C::deactivate)
      .method("destroy", &C::destroy)
      .method("updateTargetArea", &C::updateTargetArea)
      .method("drawTargetAreaOutline", [](C& t, prism::Graphics* g) { if (g) t.drawTargetAreaOutline(*g); })
      .method("drawMarkers", [](C& t, prism::Graphics* g) { if (g) t.drawMarkers(*g); })
      .method("updateMarkersPosition", &C::updateMarkersPosition)
      .method("updateMarkersRotation", &C::updateMarkersRotation)
      .method("handleInteractionsWithMarkersUI", &C::handleInteractionsWithMarkersUI)
      .staticMethod("getCursorNameByMarker", &Transform::getCursorNameByMarker)
      .method("startAction", &C::startAction)
      .method("stopAction", &C::stopAction)
      .method("updateAction", &C::updateAction)
      .method("updateScaleAction", &C::updateScaleAction)
      .method("updateScaleActionDirection", &C::updateScaleActionDirection)
      .method("updateRotateAction", &C::updateRotateAction)
      .method("showTooltip", &C::showTooltip)
      .staticMethod("formatFloat", &Transform::formatFloat)
      .constructor<>();
}
