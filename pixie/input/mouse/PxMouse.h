// PxMouse: the engine's mouse (PxG.mouse). Tracks the platform pointer in
// the three spaces of PxPointer, the three buttons, the wheel and the cursor
// (the engine's image in a container that follows the pointer, or the
// system's), and records and plays back its per-frame state.
#pragma once

#include <memory>

#include <optional>

#include "pixie/input/IPxInputManager.h"
#include "pixie/input/PxPointer.h"
#include "pixie/input/mouse/MouseRecord.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace prism {
class Stage;
class Event;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxMouse : public PxPointer, public IPxInputManager {
  RT_CLASS(PxMouse, PxPointer)

 public:
  explicit PxMouse(rt::Ref<prism::Sprite> cursorContainer);
  ~PxMouse() override;

  bool enabled = true;
  int32_t wheel = 0;
  rt::Ref<prism::Sprite> cursorContainer;
  rt::Ref<prism::Bitmap> cursor;
  bool visible = true;
  bool useSystemCursor = false;
  rt::Ref<PxMouseButton> _leftButton;
  rt::Ref<PxMouseButton> _middleButton;
  rt::Ref<PxMouseButton> _rightButton;
  rt::Ref<prism::BitmapData> _cursorBitmapData;
  bool _wheelUsed = false;
  bool _visibleWhenFocusLost = true;
  int32_t _lastX = 0, _lastY = 0, _lastWheel = 0, _lastLeftButtonState = 0;
  int32_t _prevX = 0, _prevY = 0, _prevScreenX = 0, _prevScreenY = 0;
  rt::Ref<prism::Stage> _stage;

  // Whether the operating system's cursor is shown (the one process-wide cursor).
  static bool systemCursorVisible;
  static void showSystemPointer();
  static void hideSystemPointer();

  bool get_justMoved() const { return x != _prevX || y != _prevY; }
  int32_t get_deltaX() const { return x - _prevX; }
  int32_t get_deltaY() const { return y - _prevY; }
  int32_t get_deltaScreenX() const { return screenX - _prevScreenX; }
  int32_t get_deltaScreenY() const { return screenY - _prevScreenY; }

  void update() override;
  void reset() override;
  void onFocus() override;
  void onFocusLost() override;
  void destroy() override;

  // graphic: a class (instantiated with no arguments), bitmap data, an asset ID, or nothing.
  void load(const rt::Value& graphic = rt::Value(), double scale = 1, int32_t xOffset = 0, int32_t yOffset = 0);
  void unload();
  void showCursor();
  void hideCursor();
  void showSystemCursor();
  void hideSystemCursor();
  bool set_visible(bool value);
  bool set_useSystemCursor(bool value);
  rt::Ref<prism::Bitmap> get__cursor() const { return cursor; }
  rt::Ref<prism::Bitmap> set__cursor(rt::Ref<prism::Bitmap> value) { return cursor = std::move(value); }

  void onMouseWheel(prism::Event* event);
  void onMouseLeave(prism::Event* event = nullptr);
  void onGameStart();

  rt::Ref<MouseRecord> record();
  void playback(const rt::Ref<MouseRecord>& record);

 private:
  struct Listener {
    const char* type;
    rt::Ref<rt::Function> fn;
  };
  std::vector<Listener> listeners_;
  rt::Ref<rt::Function> gameStartListener_;
  // Cleared when the mouse goes, so a signal that outlives it skips its handler.
  std::shared_ptr<PxMouse*> self_ = std::make_shared<PxMouse*>(this);
  void removeListeners();
  void removeCursorImage();
};

}  // namespace pixie
