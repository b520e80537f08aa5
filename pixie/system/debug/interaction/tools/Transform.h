// Transform: scales and rotates a sprite of the running game by hand. When
// switched on it takes the first on-screen object of the selection as its
// target (a sprite, else none), draws a magenta outline round the target's
// box with a marker at each corner, and lets a marker be dragged: the top
// left one turns the sprite, the others scale it along x, both axes or y.
// While a marker is dragged a box at the sprite's corner shows the new size
// or angle. Every state switch drops the target.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "pixie/system/debug/interaction/tools/Tool.h"
#include "prism/display/Graphics.h"

namespace pixie {

class PX_PIXIE_API Transform : public Tool {
  RT_CLASS(Transform, Tool)

 public:
  static constexpr double OUTLINE_PADDING = 5;
  static constexpr double MARKER_SIZE = 3;
  static constexpr double MARKER_INTERACTION_DISTANCE = 5;
  static constexpr double RESIZE_STEP = 10;
  static constexpr const char* CURSOR_ROTATE = "transformRotate";
  static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
  static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
  static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
  static constexpr int32_t MARKER_ROTATE = 0;
  static constexpr int32_t MARKER_SCALE_X = 1;
  static constexpr int32_t MARKER_SCALE_XY = 2;
  static constexpr int32_t MARKER_SCALE_Y = 3;
  static constexpr uint32_t COLOR = 0xFFFF00FF;

  Transform();
  ~Transform() override;

  PxPoint _actionTargetStartScale;
  double _actionTargetStartAngle = 0;
  PxPoint _actionStartPoint;
  bool _actionHappening = false;
  int32_t _actionMarker = -1;
  PxPoint _actionScaleDirection;
  rt::Ref<TooltipOverlay> _tooltip;
  std::vector<PxPoint> _markers;
  rt::Ref<PxSprite> _target;
  rt::Ref<PxRect> _targetArea;
  PxPoint _mouseCursor;

  Tool* init(Interaction* brain) override;
  void update() override;
  void draw() override;
  void activate() override;
  void deactivate() override;
  // Also takes the state-switch listener and the value box away.
  void destroy() override;

  void updateTargetArea();
  void updateMarkersPosition();
  void updateMarkersRotation(double width, double height);
  void handleInteractionsWithMarkersUI();
  static std::string getCursorNameByMarker(int32_t marker);
  void startAction(int32_t marker);
  void stopAction();
  void updateAction();
  void updateScaleAction();
  void updateScaleActionDirection();
  void updateRotateAction();
  void showTooltip(const std::string& text);
  static std::string formatFloat(double value);
  void drawTargetAreaOutline(prism::Graphics& g);
  void drawMarkers(prism::Graphics& g);

 private:
  // A world position less the main camera's scroll, into `out`.
  static void cameraRelative(const PxBasePoint& world, PxBasePoint& out);
  void setLineStyle(prism::Graphics& g) const;
  // Degrees from the target's origin point, where it shows, to a point of
  // the view: the pointer and the markers are both taken there.
  double angleFromOrigin(const PxBasePoint& p) const;
  rt::Ref<rt::Function> stateSwitchListener_;
};

}  // namespace pixie
