// Stage: the root of the display list, tied to the window.
//
// Each frame (the window's render beat, or the application's update beat
// when there is no window) the stage dispatches "enterFrame" to itself and
// every display object that listens for it, draws the list, then
// "exitFrame". Window events arrive as stage events: "resize", "activate" /
// "deactivate" and "focusIn" / "focusOut", "keyDown" / "keyUp", the mouse
// events on the object under the pointer, "mouseLeave", and touch events.
// A window without GL gets the list drawn on the CPU into a frame bitmap of
// the stage's size, which the window presents.
#pragma once

#include <string>
#include <vector>

#include "keel/Application.h"
#include "keel/Window.h"
#include "prism/display/Context3D.h"
#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/OpenGLRenderer.h"

namespace prism {

class PX_PRISM_API Stage : public DisplayObjectContainer {
  RT_CLASS(Stage, DisplayObjectContainer)

 public:
  // With no window the stage has the given size and draws nothing.
  explicit Stage(keel::Window* window = nullptr, int32_t width = 0, int32_t height = 0);
  ~Stage() override;

  uint32_t color = 0xFFFFFFFF;
  std::string align;
  std::string scaleMode = "noScale";
  std::string quality = "high";
  bool showDefaultContextMenu = true;
  rt::Ref<Context3D> context3D;

  int32_t get_stageWidth() const { return width_; }
  int32_t get_stageHeight() const { return height_; }
  double get_frameRate() const;
  double set_frameRate(double f);
  std::string get_displayState() const;
  std::string set_displayState(const std::string& s);
  rt::Ref<DisplayObject> get_focus() const { return focus_; }
  rt::Ref<DisplayObject> set_focus(rt::Ref<DisplayObject> f);
  double get_contentsScaleFactor() const;
  double get_mouseXStage() const { return mouseX_; }
  double get_mouseYStage() const { return mouseY_; }
  keel::Window* window() const { return window_; }
  OpenGLRenderer& renderer() { return *renderer_; }
  // The frame drawn on the CPU (a window without GL), else null.
  BitmapData* cpuFrame() const { return frame_.get(); }

  // One frame: enterFrame, drawing, exitFrame. The application calls it.
  void frame(double elapsedMs);
  // Draws the display list into the window's back buffer.
  void render();
  // Draws the list and reads the back buffer (before the swap): what the frame shows.
  rt::Ref<keel::Image> capture();
  // Broadcast of frame events to every listening display object.
  void broadcast(const std::string& type);
  // True while this frame's "enterFrame" is being sent: a listener added
  // meanwhile first hears the next frame's.
  bool enteringFrame() const { return enteringFrame_; }

  // Input entry points (the window's signals lead here; tests may call them).
  void handleKey(bool down, const keel::KeyInfo& k);
  void handleText(const std::string& text);
  void handleMouseMove(double x, double y);
  void handleMouseButton(bool down, double x, double y, int32_t button);
  void handleMouseWheel(double dx, double dy);
  void handleMouseLeave();
  void handleTouch(int phase, const keel::TouchInfo& t);
  void handleResize(int32_t w, int32_t h);
  void handleFocus(bool in);
  // Forgets the focused, hovered and pressed objects. The stage itself can be one of them, and
  // that reference to itself would keep a shut-down stage and its window alive.
  void releaseTargets();

  // The key table: SDL key symbol and scancode to key code, and the character.
  static int32_t keyCodeFor(int32_t sym, int32_t scancode);
  // The key code of the key at a scancode's place on a US keyboard; 0 for none.
  static int32_t keyCodeAt(int32_t scancode);
  static int32_t charCodeFor(int32_t sym, uint16_t mods);
  static int32_t keyLocationFor(int32_t sym);

 private:
  DisplayObject* objectUnder(double x, double y);
  void dispatchMouse(DisplayObject* target, const char* type, double x, double y, int32_t delta = 0);
  void updateOver(DisplayObject* now, double x, double y);

  rt::Ref<keel::Window> windowRef_;
  keel::Window* window_;
  keel::Application* app_ = nullptr;
  uint32_t updateId_ = 0;
  int32_t width_, height_;
  rt::Ref<OpenGLRenderer> renderer_;
  rt::Ref<BitmapData> frame_;
  rt::Ref<DisplayObject> focus_;
  rt::Ref<DisplayObject> over_;
  rt::Ref<DisplayObject> pressed_[3];
  double mouseX_ = 0, mouseY_ = 0;
  bool buttonDown_ = false;
  uint16_t mods_ = 0;
  std::vector<uint32_t> signalIds_;
  std::vector<rt::Ref<DisplayObject>> frameScratch_;
  std::vector<DisplayObject*> walk_;
  std::vector<int64_t> touches_;
  int64_t primaryTouch_ = -1;
  bool enteringFrame_ = false;
};

}  // namespace prism
