/*
 * Runs an SDL window that either owns an OpenGL ES 2 context or shows CPU pixels through its
 * window surface. Opening tries GL first unless told otherwise, and falls back to the surface when
 * the window or the context cannot be made. The pair sdl_ and context_ records the outcome: both
 * set means GL, sdl_ alone means pixels, neither means closed. Methods branch on that pair, so
 * calls such as move and swap do nothing on a closed window. Incoming SDL events update the cached
 * size and focus, then go out through the signals.
 */
#include "keel/Window.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/ClassBuilder.h"

// Last: it brings the X11 headers and their macros.
#include <SDL2/SDL_syswm.h>

namespace keel {

RT_REFLECT(Window, "keel.Window") {
  c.property("width", &Window::get_width, &Window::set_width)
      .property("height", &Window::get_height, &Window::set_height)
      .property("x", &Window::get_x, &Window::set_x)
      .property("y", &Window::get_y, &Window::set_y)
      .property("title", &Window::get_title, &Window::set_title)
      .property("fullscreen", &Window::get_fullscreen, &Window::set_fullscreen)
      .property("resizable", &Window::get_resizable, &Window::set_resizable)
      .property("frameRate", &Window::get_frameRate, &Window::set_frameRate)
      .readonly("focused", &Window::get_focused)
      .property("textInput", &Window::get_textInput, &Window::set_textInput)
      .readonly("scale", &Window::get_scale)
      .method("resize", &Window::resize)
      .method("move", &Window::move)
      .method("alert", &Window::alert, {rt::Value("")})
      .method("close", &Window::close);
}

Window::~Window() { close(); }

bool Window::get_textInput() const { return sdl_ && SDL_IsTextInputActive() == SDL_TRUE; }

// The result tells whether text input was turned on, so a request made without a window yields
// false even for `on`.
bool Window::set_textInput(bool on) {
  if (!sdl_) return false;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
  return on;
}

bool Window::softwareAsked() {
  const char* r = std::getenv("PX_RENDERER");
  return r && std::strcmp(r, "blit") == 0;
}

namespace {
// Flags common to both kinds of window, so a fallback from GL to pixels opens with the same
// placement and style.
uint32_t placementFlags(const WindowAttributes& a) {
  uint32_t flags = 0;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  return flags;
}
}  // namespace

// Last step of both ways to open; sdl_ must already be a live window.
void Window::takeAttributes(const WindowAttributes& a) {
  // SDL starts with text input on; it stays off until a text field wants it.
  SDL_StopTextInput();
  id_ = SDL_GetWindowID(sdl_);
  // The size is read back because the window system may not grant what was asked, for example when
  // opening fullscreen.
  SDL_GetWindowSize(sdl_, &width_, &height_);
  title_ = a.title;
  fullscreen_ = a.fullscreen;
  resizable_ = a.resizable;
  // Zero or a negative rate becomes 60, the same rule as in set_frameRate, so frameRate_ stays
  // positive.
  frameRate_ = a.frameRate > 0 ? a.frameRate : 60;
  focused_ = (SDL_GetWindowFlags(sdl_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::openSoftware(const WindowAttributes& a) {
  // Each axis is centred on its own: x = -1 with y = 40 centres horizontally and keeps 40 as the
  // top.
  int x = a.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : a.x, y = a.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : a.y;
  sdl_ = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, placementFlags(a));
  if (!sdl_) return false;
  // Asking for the surface here proves that pixels can be shown. On failure the window is
  // destroyed and sdl_ reset, so isClosed() stays true and the caller sees a clean false.
  if (!SDL_GetWindowSurface(sdl_)) {
    SDL_DestroyWindow(sdl_);
    sdl_ = nullptr;
    return false;
  }
  takeAttributes(a);
  return true;
}

void Window::present(const uint32_t* argb, int32_t width, int32_t height) {
  // A GL window is refused here, since SDL does not allow the window surface to be mixed with GL
  // on the same window.
  if (!isSoftware() || !argb || width <= 0 || height <= 0) return;
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_);  // made again by SDL after a resize
  if (!surface || !surface->pixels) return;
  // Copies the overlap from the top left corner. A 1280x720 frame on an 800x600 surface copies
  // 800x600, while the source pitch stays 1280 * 4 = 5120 bytes so that each row starts at the
  // right pixel.
  const int w = std::min(width, surface->w), h = std::min(height, surface->h);
  if (w <= 0 || h <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  // Converting instead of copying lets the surface have another pixel format than ARGB8888.
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, argb, width * 4, surface->format->format, surface->pixels,
                    surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool Window::open(const WindowAttributes& a) {
  // Either the attribute or the environment variable is enough to skip GL.
  if (a.software || softwareAsked()) {
    std::fprintf(stderr, "Drawing without GL, as asked (--blit or PX_RENDERER=blit)\n");
    return openSoftware(a);
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Alpha bits are requested for a colour depth of 32 or more; depth 24, for example, asks for
  // none.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.colorDepth >= 32 ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBuffer ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.antialiasing > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.antialiasing > 0 ? a.antialiasing : 0);
  const uint32_t flags = SDL_WINDOW_OPENGL | placementFlags(a);
  int x = a.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : a.x, y = a.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : a.y;
  sdl_ = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
  if (!sdl_ && a.antialiasing > 0) {  // no multisampled visual: try without
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // The same flags and position are used again; only multisampling is given up, so the remaining
    // attributes still hold for this second try.
    sdl_ = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
  }
  if (!sdl_) {  // no GL visual or library
    std::fprintf(stderr, "No OpenGL window (%s). Drawing without GL.\n", SDL_GetError());
    return openSoftware(a);
  }
  context_ = SDL_GL_CreateContext(sdl_);
  if (!context_) {
    // No GL context here: the game still shows its frames, drawn on the CPU.
    std::fprintf(stderr, "No OpenGL context (%s). Drawing without GL.\n", SDL_GetError());
    // This window was created for OpenGL, so it is destroyed and openSoftware makes a new one
    // without that flag.
    SDL_DestroyWindow(sdl_);
    sdl_ = nullptr;
    return openSoftware(a);
  }
  // The context must be current before the gl calls below, which would otherwise have nothing to
  // query.
  SDL_GL_MakeCurrent(sdl_, context_);
  SDL_GL_SetSwapInterval(a.vsync ? 1 : 0);
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  maxTextureSize_ = maxTex;
  // glGetString returns null on an error, and a std::string must not be assigned from null;
  // extensions_ then stays empty and hasExtension finds nothing.
  if (const GLubyte* ext = glGetString(GL_EXTENSIONS)) extensions_ = reinterpret_cast<const char*>(ext);
  takeAttributes(a);
  return true;
}

int32_t Window::get_x() const {
  int x = 0;
  if (sdl_) SDL_GetWindowPosition(sdl_, &x, nullptr);
  return x;
}

int32_t Window::get_y() const {
  int y = 0;
  if (sdl_) SDL_GetWindowPosition(sdl_, nullptr, &y);
  return y;
}

// Sizes of zero or less are ignored, as is a call without a window. Listeners of onResize run
// before this returns.
void Window::resize(int32_t w, int32_t h) {
  if (!sdl_ || w <= 0 || h <= 0) return;
  SDL_SetWindowSize(sdl_, w, h);
  int nw = w, nh = h;
  // Works with the size SDL reports instead of the one requested. Storing it before the dispatch
  // also lets handleEvent recognise a later size event with the same numbers and not report it
  // twice.
  SDL_GetWindowSize(sdl_, &nw, &nh);
  if (nw != width_ || nh != height_) {
    width_ = nw;
    height_ = nh;
    onResize.dispatch(width_, height_);
  }
}

void Window::move(int32_t x, int32_t y) {
  if (sdl_) SDL_SetWindowPosition(sdl_, x, y);
}

std::string Window::set_title(const std::string& t) {
  // The title is stored even without a window, so get_title returns it either way.
  title_ = t;
  if (sdl_) SDL_SetWindowTitle(sdl_, t.c_str());
  return t;
}

bool Window::set_fullscreen(bool f) {
  // SDL is called just on a real change. Desktop fullscreen takes the desktop's size and leaves
  // the display mode alone; flag 0 returns to a normal window.
  if (sdl_ && f != fullscreen_) SDL_SetWindowFullscreen(sdl_, f ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return fullscreen_ = f;
}

bool Window::set_resizable(bool r) {
  if (sdl_) SDL_SetWindowResizable(sdl_, r ? SDL_TRUE : SDL_FALSE);
  return resizable_ = r;
}

double Window::get_dpi() const {
  float d = 0;
  // SDL can fail or give no usable density; then 96 is returned, which makes get_scale exactly 1.
  // A display with 144 DPI gives a scale of 1.5.
  if (sdl_ && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdl_), &d, nullptr, nullptr) == 0 && d > 0) return d;
  return 96;
}

double Window::get_scale() const { return get_dpi() / 96.0; }

Rect32 Window::displayBounds() const {
  Rect32 r;
  SDL_Rect b;
  // When the bounds cannot be read, the rectangle keeps its zeros, so a width of 0 means unknown.
  if (sdl_ && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl_), &b) == 0) r = {b.x, b.y, b.w, b.h};
  return r;
}

int32_t Window::displayRefreshRate() const {
  SDL_DisplayMode m;
  if (sdl_ && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(sdl_), &m) == 0) return m.refresh_rate;
  return 0;
}

void Window::alert(const std::string& message, const std::string& title) { messageBox(message, title, this); }

void Window::messageBox(const std::string& message, const std::string& title, const Window* over) {
  // Written before anything else, so the text is kept whether or not a box appears.
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  // A modal box would block a headless run forever; only a real desktop gets one.
  const char* headless = std::getenv("PX_HEADLESS");
  // Unset, empty and "0" all count as not headless; any other value, such as "1", suppresses the
  // box.
  if (headless && *headless && std::strcmp(headless, "0") != 0) return;
  // Without a display the box cannot open either; the line above is the message then.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), over ? over->sdl_ : nullptr);
}

void Window::close() {
  // The context goes before the window it was made for. Both pointers are nulled, so a second
  // call, such as the destructor's after an explicit close, does nothing.
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (sdl_) SDL_DestroyWindow(sdl_);
  sdl_ = nullptr;
}

uint64_t Window::nativeHandle() const {
  if (!sdl_) return 0;
  SDL_SysWMinfo info;
  // SDL checks this version to know the layout of the struct, so it must be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return uint64_t(info.info.x11.window);
#endif
  return 0;
}

void Window::makeCurrent() {
  if (sdl_ && context_) SDL_GL_MakeCurrent(sdl_, context_);
}

void Window::swap() {
  // A GL window swaps its buffers; a pixel window pushes the surface that present filled.
  if (sdl_ && context_) SDL_GL_SwapWindow(sdl_);
  else if (sdl_) SDL_UpdateWindowSurface(sdl_);
}

bool Window::hasExtension(const char* name) const {
  size_t n = std::strlen(name);
  // Matches whole names in the space-separated list. A name that is just the start of a longer one
  // is passed over, and the search resumes one character later, so the exact name is still found
  // further on.
  for (size_t p = extensions_.find(name); p != std::string::npos; p = extensions_.find(name, p + 1))
    if ((p == 0 || extensions_[p - 1] == ' ') && (p + n == extensions_.size() || extensions_[p + n] == ' ')) return true;
  return false;
}

int32_t Window::drawableWidth() const {
  // Without a context the cached window size is the answer, which covers pixel windows and closed
  // ones.
  int w = width_;
  if (context_) SDL_GL_GetDrawableSize(sdl_, &w, nullptr);
  return w;
}

int32_t Window::drawableHeight() const {
  int h = height_;
  if (context_) SDL_GL_GetDrawableSize(sdl_, nullptr, &h);
  return h;
}

void Window::handleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  rt::Borrow keep(*this);  // a listener may close the window
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Skips sizes that are already known, such as those resize has stored and reported.
          if (e.window.data1 != width_ || e.window.data2 != height_) {
            width_ = e.window.data1;
            height_ = e.window.data2;
            onResize.dispatch(width_, height_);
          }
          break;
        case SDL_WINDOWEVENT_MOVED: onMove.dispatch(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The flag changes before the signals run, so a listener that reads get_focused sees the
          // new state.
          focused_ = true;
          onFocusIn.dispatch();
          onActivate.dispatch();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          onFocusOut.dispatch();
          onDeactivate.dispatch();
          break;
        case SDL_WINDOWEVENT_ENTER: onEnter.dispatch(); break;
        case SDL_WINDOWEVENT_LEAVE: onLeave.dispatch(); break;
        case SDL_WINDOWEVENT_MINIMIZED: onMinimize.dispatch(); break;
        case SDL_WINDOWEVENT_RESTORED: onRestore.dispatch(); break;
        case SDL_WINDOWEVENT_CLOSE: onClose.dispatch(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyInfo k{e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod, e.key.repeat != 0};
      (e.type == SDL_KEYDOWN ? onKeyDown : onKeyUp).dispatch(k);
      break;
    }
    case SDL_TEXTINPUT: onTextInput.dispatch(std::string(e.text.text)); break;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches. They are dropped here and for the buttons
      // below, because the finger events already report the same touch.
      if (e.motion.which != SDL_TOUCH_MOUSEID) onMouseMove.dispatch(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL counts left, middle and right as 1, 2 and 3; listeners get 0, 1 and 2. Extra buttons
      // become -1 and are not reported.
      int32_t b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_MIDDLE ? 1
                : e.button.button == SDL_BUTTON_RIGHT ? 2 : -1;
      if (b < 0) break;
      (e.type == SDL_MOUSEBUTTONDOWN ? onMouseDown : onMouseUp).dispatch(e.button.x, e.button.y, b);
      break;
    }
    case SDL_MOUSEWHEEL: {
      double dx = e.wheel.x, dy = e.wheel.y;
      // With a flipped ("natural") wheel SDL reports the opposite signs; negating them gives
      // listeners one direction on each setup.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) { dx = -dx; dy = -dy; }
      onMouseWheel.dispatch(dx, dy);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so they are scaled by its size: x =
      // 0.5 in a window 1280 wide becomes 640. The deltas scale alike, while pressure is passed on
      // as it is.
      TouchInfo t{e.tfinger.fingerId, e.tfinger.x * width_, e.tfinger.y * height_, e.tfinger.dx * width_,
                  e.tfinger.dy * height_, e.tfinger.pressure};
      (e.type == SDL_FINGERDOWN ? onTouchStart : e.type == SDL_FINGERUP ? onTouchEnd : onTouchMove).dispatch(t);
      break;
    }
    default: break;
  }
}

}  // namespace keel
