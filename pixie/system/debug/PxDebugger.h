// PxDebugger: the debugger overlay's root sprite. Made empty; `build` gives it
// its pieces: a bar along the top of the stage with a toggle button for each
// window (each with its tooltip), the console, watch, bitmap log and tools windows,
// and a layer for the tooltip boxes over everything. The windows are kept
// inside the stage below the bar. `addWindow` adds another window with its bar button,
// `addButton` a plain bar button. The program that owns the overlay calls
// `update` each frame it is shown, and hands it the stage's keys and typed
// text while the console's command line has the focus (`keyDown`, `typed`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/system/debug/Window.h"
#include "pixie/system/debug/console/ConsoleWindow.h"
#include "pixie/system/debug/log/BitmapLogWindow.h"
#include "pixie/system/debug/watch/WatchWindow.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "prism/display/Bitmap.h"
#include "prism/display/Sprite.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/geom/Rectangle.h"

namespace pixie {

class BitmapLogFrontEnd;
class LogFrontEnd;
class WatchFrontEnd;

class PX_PIXIE_API PxDebugger : public prism::Sprite {
  RT_CLASS(PxDebugger, prism::Sprite)

 public:
  static constexpr int32_t BAR_HEIGHT = 20;
  static constexpr uint32_t BAR_COLOR = 0xBB000000;
  // Distance between the bar's buttons, and from the bar's left end.
  static constexpr int32_t BUTTON_GAP = 6;

  PxDebugger() = default;
  ~PxDebugger() override;

  // What the windows show: the engine log, the watch entries, the bitmaps logged.
  struct Sources {
    rt::Ref<LogFrontEnd> log;
    rt::Ref<WatchFrontEnd> watch;
    rt::Ref<BitmapLogFrontEnd> bitmapLog;
    int32_t precision = 3;
  };

  rt::Ref<prism::Sprite> _windows;   // the windows, under the bar
  rt::Ref<prism::Sprite> _bar;       // the bar and its buttons
  rt::Ref<prism::Bitmap> _barBackground;
  rt::Ref<prism::Bitmap> _logo;
  rt::Ref<prism::Sprite> _tooltips;  // the tooltip boxes, over everything
  std::vector<rt::Ref<PxSystemButton>> buttons;
  std::vector<rt::Ref<Window>> windows;
  rt::Ref<ConsoleWindow> console;
  rt::Ref<WatchWindow> watch;
  rt::Ref<BitmapLogWindow> bitmapLog;
  // The "Tools" window with the pointer, mover, eraser and transform tools.
  rt::Ref<Window> tools;
  // The stage below the bar: where the windows stay.
  rt::Ref<prism::Rectangle> _stageBounds;
  bool built = false;

  // What makes the "Tools" window. Its tools act on the running state's
  // objects, a layer above the debugger, which installs the maker at
  // start-up; with none the overlay has no Tools window.
  using ToolsMaker = rt::Ref<Window> (*)(rt::Ref<prism::Sprite> container);
  static void setToolsMaker(ToolsMaker maker);

  // Makes the bar and the windows for a stage of that size (once).
  void build(double stageWidth, double stageHeight, const Sources& sources);
  // A button at the right end of the bar: its icon, what a click does and
  // the help text shown as the pointer is over it.
  rt::Ref<PxSystemButton> addButton(rt::Ref<prism::BitmapData> icon, rt::Ref<rt::Function> upHandler,
                                    const std::string& tooltip, bool toggleMode = false);
  // The window joins the overlay, kept inside the stage, with a bar button
  // that shows and hides it.
  rt::Ref<PxSystemButton> addWindow(rt::Ref<Window> window, rt::Ref<prism::BitmapData> icon,
                                    const std::string& tooltip);
  // The stage has a new size: the bar spans it and the windows stay inside.
  void resizeStage(double stageWidth, double stageHeight);
  // Each window's per-frame work.
  void update();

  // The console's command line has the focus (it takes the keys).
  bool consoleFocused() const;
  void setConsoleFocus(bool value);
  // A press on the stage: the command line has the focus while the press is
  // in the console window.
  void pointerDown(double stageX, double stageY);
  void keyDown(const prism::KeyboardEvent& event);
  void typed(const std::string& text);

 private:
  double nextButtonX() const;
};

}  // namespace pixie
