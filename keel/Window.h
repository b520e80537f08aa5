// Window: the one game window with its OpenGL ES 2 context (SDL2).
//
// Without GL (`WindowAttributes::software`, the environment variable
// PX_RENDERER=blit, or a GL context that cannot be made) the window has no
// context and shows the pixels handed to `present` through SDL's window
// surface instead; the display layer then draws on the CPU.
//
// The display layer listens to the signals below; the application's run loop
// pumps SDL events into them and calls `onRender` once per frame before the
// buffers are swapped.
#pragma once

#include <cstdint>
#include <string>

#include "keel/Signal.h"
#include "runtime/Object.h"

struct SDL_Window;

namespace keel {

class Application;

struct PX_KEEL_API WindowAttributes {
  std::string title = "Window";
  int32_t width = 1280, height = 720;
  int32_t x = -1, y = -1;  // -1: centred
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;
  bool borderless = false;
  bool allowHighDPI = false;
  bool depthBuffer = true;
  bool stencilBuffer = true;
  bool vsync = false;
  int32_t antialiasing = 0;
  int32_t colorDepth = 32;
  double frameRate = 60;
  bool software = false;  // no GL context: frames come as pixels (`Window::present`)
};

// What a key event carries from SDL: the layout's key symbol, the physical
// scancode, the modifier bits (SDL's KMOD_ values) and whether it repeats.
struct PX_KEEL_API KeyInfo {
  int32_t sym = 0;
  int32_t scancode = 0;
  uint16_t mods = 0;
  bool repeat = false;
};

struct PX_KEEL_API TouchInfo {
  int64_t finger = 0;
  double x = 0, y = 0;  // window pixels
  double dx = 0, dy = 0;
  double pressure = 0;
};

struct PX_KEEL_API Rect32 {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

class PX_KEEL_API Window : public rt::Object {
  RT_CLASS(Window, rt::Object)

 public:
  ~Window() override;

  // Signals of the window system.
  Signal<int32_t, int32_t> onResize;
  Signal<int32_t, int32_t> onMove;
  Signal<> onFocusIn, onFocusOut, onActivate, onDeactivate, onEnter, onLeave, onClose, onMinimize, onRestore;
  Signal<const KeyInfo&> onKeyDown, onKeyUp;
  Signal<const std::string&> onTextInput;
  Signal<double, double> onMouseMove;
  Signal<double, double, int32_t> onMouseDown, onMouseUp;  // button 0 left, 1 middle, 2 right
  Signal<double, double> onMouseWheel;                      // steps; positive y is away from the user
  Signal<const TouchInfo&> onTouchStart, onTouchMove, onTouchEnd;
  // Once per frame; the argument is the time since the last frame in ms.
  Signal<double> onRender;
  // Once per frame, after the frame's swap: what was rendered is on its way to the screen.
  Signal<> onSwapped;

  int32_t get_width() const { return width_; }
  int32_t get_height() const { return height_; }
  int32_t get_x() const;
  int32_t get_y() const;
  void resize(int32_t w, int32_t h);
  void move(int32_t x, int32_t y);
  int32_t set_width(int32_t w) { resize(w, height_); return w; }
  int32_t set_height(int32_t h) { resize(width_, h); return h; }
  int32_t set_x(int32_t x) { move(x, get_y()); return x; }
  int32_t set_y(int32_t y) { move(get_x(), y); return y; }
  std::string get_title() const { return title_; }
  std::string set_title(const std::string& t);
  bool get_fullscreen() const { return fullscreen_; }
  bool set_fullscreen(bool f);
  bool get_resizable() const { return resizable_; }
  bool set_resizable(bool r);
  bool get_focused() const { return focused_; }
  // SDL's text input (the "textInput" characters of the keyboard layout and
  // input method). Off until a text field asks for it, so that typing in a
  // song raises no input-method popups; on only while a field has the focus.
  bool get_textInput() const;
  bool set_textInput(bool on);
  double get_frameRate() const { return frameRate_; }
  double set_frameRate(double f) { return frameRate_ = f > 0 ? f : 60; }
  // Pixel density of the window's display relative to 96 DPI (1 when unknown).
  double get_scale() const;
  double get_dpi() const;
  // The bounds of the display the window is on, and its mode's refresh rate (0 when unknown).
  Rect32 displayBounds() const;
  int32_t displayRefreshRate() const;
  // A message box; without a desktop (headless runs) the text goes to stderr.
  void alert(const std::string& message, const std::string& title);
  // The same box over `over`, or alone when there is no window (yet).
  static void messageBox(const std::string& message, const std::string& title, const Window* over = nullptr);
  void close();
  bool isClosed() const { return sdl_ == nullptr; }

  // GL context: made current by the window; parameters read once at creation.
  bool hasContext() const { return context_ != nullptr; }
  // A window without GL context that shows pixels.
  bool isSoftware() const { return sdl_ && !context_; }
  // Copies a frame of straight ARGB pixels (rows top-down, `width` × `height`)
  // into the window surface; `swap` shows it. The part outside the window is
  // left out.
  void present(const uint32_t* argb, int32_t width, int32_t height);
  // True when the environment asks for the window without GL (PX_RENDERER=blit).
  static bool softwareAsked();
  void makeCurrent();
  void swap();
  int32_t maxTextureSize() const { return maxTextureSize_; }
  bool hasExtension(const char* name) const;
  // Size of the drawable in pixels (differs from the window size only with high DPI).
  int32_t drawableWidth() const;
  int32_t drawableHeight() const;
  SDL_Window* sdlWindow() const { return sdl_; }
  // The window system's id of the window (the X11 window), 0 when unknown.
  uint64_t nativeHandle() const;
  uint32_t id() const { return id_; }

  // Runs the window-system event that SDL delivered (the application calls it).
  void handleEvent(const void* sdlEvent);

 private:
  friend class Application;
  Window() = default;
  bool open(const WindowAttributes& a);
  bool openSoftware(const WindowAttributes& a);
  void takeAttributes(const WindowAttributes& a);

  SDL_Window* sdl_ = nullptr;
  void* context_ = nullptr;
  uint32_t id_ = 0;
  int32_t width_ = 0, height_ = 0;
  std::string title_;
  bool fullscreen_ = false, resizable_ = true, focused_ = false;
  double frameRate_ = 60;
  int32_t maxTextureSize_ = 0;
  std::string extensions_;
};

}  // namespace keel
