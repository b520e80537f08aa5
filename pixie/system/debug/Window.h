// Window: a floating panel of the debugger overlay: a dark header strip with a
// title and an optional icon, an optional close button and resize handle. It
// is dragged by its header, resized by its handle (never below 50 x 30), kept
// inside its bounds, and a fixed (non-closable) window remembers whether it is
// shown in the engine save under `windowSettings`, one boolean per window.
// The body, header and shadow are one-pixel bitmaps only scaled on resize.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/system/ui/PxSystemButton.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "prism/text/TextField.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API Window : public prism::Sprite {
  RT_CLASS(Window, prism::Sprite)

 public:
  static constexpr uint32_t BG_COLOR = 0xDD5F5F5F;
  static constexpr uint32_t HEADER_COLOR = 0xBB000000;
  static constexpr double HEADER_ALPHA = 0.8;
  static constexpr int32_t HEADER_HEIGHT = 15;
  static int32_t windowAmount;

  explicit Window(const std::string& title, rt::Ref<prism::BitmapData> icon = nullptr, double width = 0,
                  double height = 0, bool resizable = true, rt::Ref<prism::Rectangle> bounds = nullptr,
                  bool closable = false, bool alwaysOnTop = true);
  ~Window() override;

  rt::Ref<prism::Point> minSize;
  rt::Ref<prism::Point> maxSize;
  rt::Ref<PxSystemButton> toggleButton;
  int32_t _width = 0, _height = 0;
  rt::Ref<prism::Rectangle> _bounds;
  rt::Ref<prism::Bitmap> _background, _header, _shadow;
  rt::Ref<prism::TextField> _title;
  rt::Ref<prism::Bitmap> _handle, _icon;
  rt::Ref<PxSystemButton> _closeButton;
  bool _overHeader = false, _overHandle = false;
  rt::Ref<prism::Point> _drag;
  bool _dragging = false, _resizing = false;
  bool _resizable = false, _closable = false, _alwaysOnTop = false;
  int32_t _id = 0;

  void resize(double width, double height);
  void reposition(double x, double y);
  void updateBounds(rt::Ref<prism::Rectangle> bounds);
  void setVisible(bool value);
  virtual void toggleVisible();
  void putOnTop();
  virtual void update();
  void close();
  virtual void destroy();

  static void initWindowsSave();

  // The listeners; public so tests and the overlay can drive them directly.
  void init();
  void onMouseDown();
  void onMouseDown(double localX, double localY);
  // The pointer in the window's and the parent's coordinates.
  void onMouseMove(double localX, double localY, double parentX, double parentY);
  void onMouseMove();
  void onMouseUp();

 private:
  void loadSaveData();
  void saveWindowVisibility();
  void bound();
  void updateSize();
  void removeStageListeners();

  rt::Ref<rt::Function> initListener_, moveListener_, downListener_, upListener_;
  bool listening_ = false;
};

}  // namespace pixie
