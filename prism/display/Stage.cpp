/*
 * Drives the root of the display list: turns window signals into events on display objects and
 * runs the frame cycle. The constructor ties the stage to one beat, the window's render signal or
 * the application's update signal, and both lead to frame(), which broadcasts, draws and
 * broadcasts again. Mouse and touch input is hit-tested to find its target, while keys and text go
 * to the focused object, or to the stage when that object is unset or no longer on it. The
 * handlers share the last pointer position, the modifier bits and the hovered, pressed and focused
 * objects.
 */
#include "prism/display/Stage.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "prism/events/FocusEvent.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "prism/events/TextEvent.h"
#include "prism/events/TouchEvent.h"
#include "runtime/ClassBuilder.h"

namespace prism {

// The strings are the reflected names, kept apart from the C++ ones, so renaming a member does not
// rename what is registered here. context3D is a public field in C++ but is registered as
// read-only.
RT_REFLECT(Stage, "prism.display.Stage") {
  c.field("color", &Stage::color)
      .field("align", &Stage::align)
      .field("scaleMode", &Stage::scaleMode)
      .field("quality", &Stage::quality)
      .field("showDefaultContextMenu", &Stage::showDefaultContextMenu)
      .readonlyField("context3D", &Stage::context3D)
      .readonly("stageWidth", &Stage::get_stageWidth)
      .readonly("stageHeight", &Stage::get_stageHeight)
      .property("frameRate", &Stage::get_frameRate, &Stage::set_frameRate)
      .property("displayState", &Stage::get_displayState, &Stage::set_displayState)
      .property("focus", &Stage::get_focus, &Stage::set_focus)
      .readonly("contentsScaleFactor", &Stage::get_contentsScaleFactor);
}

namespace {

// Takes the stage off the window's signals it joined, in the order it joins
// them (`ids` holds as many as it joined).
void leaveWindowSignals(keel::Window& w, const std::vector<uint32_t>& ids) {
  size_t i = 0;
  // The counter advances even past the end of the ids, which pairs the n-th signal with the n-th
  // id. With three ids only onRender, onResize and onFocusIn are left, and the other twelve calls
  // do nothing.
  auto leave = [&](auto& signal) {
    if (i < ids.size()) signal.remove(ids[i]);
    ++i;
  };
  // This order must match the joins in the constructor line for line, or an id would be removed
  // from a signal that did not issue it.
  leave(w.onRender);
  leave(w.onResize);
  leave(w.onFocusIn);
  leave(w.onFocusOut);
  leave(w.onKeyDown);
  leave(w.onKeyUp);
  leave(w.onMouseMove);
  leave(w.onMouseDown);
  leave(w.onMouseUp);
  leave(w.onMouseWheel);
  leave(w.onLeave);
  leave(w.onTouchStart);
  leave(w.onTouchMove);
  leave(w.onTouchEnd);
  leave(w.onTextInput);
}

}  // namespace

// With a window, its own size replaces the width and height arguments; they count only when there
// is none.
Stage::Stage(keel::Window* window, int32_t width, int32_t height)
    : windowRef_(window), window_(window), width_(width), height_(height) {
  stage_ = this;
  if (window_) {
    width_ = window_->get_width();
    height_ = window_->get_height();
    // GL calls act on the current context, so the window's context is made current before
    // Context3D is built on it.
    if (window_->hasContext()) {
      window_->makeCurrent();
      context3D = rt::make<Context3D>(window_);
    }
  }
  // Whether frame_ is set decides later, in render() and capture(), between drawing on the CPU and
  // drawing through GL.
  if (window_ && window_->isSoftware()) frame_ = rt::make<BitmapData>(width_, height_, false, 0xFF000000u);
  renderer_ = rt::make<OpenGLRenderer>(context3D, frame_);
  renderer_->__stage = this;

  // The window's signals (or the application's beat) call this stage: joined
  // last, and left again when a join fails, so that none of them calls a
  // stage that was never made.
  if (window_) {
    // Room for all fifteen ids is taken up front, so push_back cannot fail on an allocation after
    // a signal has already accepted the callback, which would lose the id needed to leave it.
    signalIds_.reserve(15);
    try {
      auto join = [&](auto& signal, auto fn) { signalIds_.push_back(signal.add(std::move(fn))); };
      // The callbacks capture a plain pointer to the stage, so none may outlive it; the destructor
      // leaves the same signals.
      join(window_->onRender, [this](double dt) { frame(dt); });
      join(window_->onResize, [this](int32_t w, int32_t h) { handleResize(w, h); });
      join(window_->onFocusIn, [this] { handleFocus(true); });
      join(window_->onFocusOut, [this] { handleFocus(false); });
      join(window_->onKeyDown, [this](const keel::KeyInfo& k) { handleKey(true, k); });
      join(window_->onKeyUp, [this](const keel::KeyInfo& k) { handleKey(false, k); });
      join(window_->onMouseMove, [this](double x, double y) { handleMouseMove(x, y); });
      join(window_->onMouseDown, [this](double x, double y, int32_t b) { handleMouseButton(true, x, y, b); });
      join(window_->onMouseUp, [this](double x, double y, int32_t b) { handleMouseButton(false, x, y, b); });
      join(window_->onMouseWheel, [this](double dx, double dy) { handleMouseWheel(dx, dy); });
      join(window_->onLeave, [this] { handleMouseLeave(); });
      // The phase numbers 0, 1 and 2 index the begin, move and end event types in handleTouch.
      join(window_->onTouchStart, [this](const keel::TouchInfo& t) { handleTouch(0, t); });
      join(window_->onTouchMove, [this](const keel::TouchInfo& t) { handleTouch(1, t); });
      join(window_->onTouchEnd, [this](const keel::TouchInfo& t) { handleTouch(2, t); });
      join(window_->onTextInput, [this](const std::string& t) { handleText(t); });
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the signals joined
      // so far have to be left here.
      leaveWindowSignals(*window_, signalIds_);
      throw;
    }
  } else if ((app_ = keel::Application::current())) {
    // No window: the application's update beat still runs the frames.
    updateId_ = app_->onUpdate.add([this](double dt) { frame(dt); });
  }
}

// Leaves the signals first, so no callback reaches a half-destroyed stage. The window's context is
// then made current for the release of the renderer and, after it, the Context3D it was given; a
// closed window is not asked for its context.
Stage::~Stage() {
  if (window_) {
    leaveWindowSignals(*window_, signalIds_);
    if (!window_->isClosed()) window_->makeCurrent();
  } else if (app_ && keel::Application::current() == app_) {
    // Reached only while the application joined in the constructor is still the current one, so
    // the stored plain pointer is not followed after another has taken its place.
    app_->onUpdate.remove(updateId_);
  }
  renderer_ = nullptr;
  context3D = nullptr;
}

// Without a window the rate reads as 60, whatever was set.
double Stage::get_frameRate() const { return window_ ? window_->get_frameRate() : 60; }
double Stage::set_frameRate(double f) {
  if (window_) window_->set_frameRate(f);
  return f;
}

// Both full-screen names switch the window to full screen, but reading back gives
// "fullScreenInteractive" for either. Setting a string other than those two leaves full screen.
std::string Stage::get_displayState() const { return window_ && window_->get_fullscreen() ? "fullScreenInteractive" : "normal"; }
std::string Stage::set_displayState(const std::string& s) {
  if (window_) window_->set_fullscreen(s == "fullScreen" || s == "fullScreenInteractive");
  return s;
}

// focus_ changes before either event goes out, so listeners of both already read the new focus.
// Each event carries the object on the other side of the change, which may be null. Setting the
// current focus again sends nothing.
rt::Ref<DisplayObject> Stage::set_focus(rt::Ref<DisplayObject> f) {
  if (f == focus_) return f;
  rt::Ref<DisplayObject> old = focus_;
  focus_ = f;
  if (old) {
    FocusEvent e(FocusEvent::FOCUS_OUT, true, false, f);
    old->dispatchEvent(e);
  }
  if (f) {
    FocusEvent e(FocusEvent::FOCUS_IN, true, false, old);
    f->dispatchEvent(e);
  }
  return f;
}

// Drawable pixels per window unit: a window 800 wide with a drawable 1600 wide gives 2. A width of
// zero gives 1 instead of a division by zero.
double Stage::get_contentsScaleFactor() const {
  if (!window_ || window_->get_width() == 0) return 1;
  return double(window_->drawableWidth()) / window_->get_width();
}

void Stage::broadcast(const std::string& type) {
  // Frame events go straight to every listening object on stage, no bubbling.
  // The lists keep their storage from frame to frame; a listener that starts
  // another broadcast gets fresh ones.
  std::vector<rt::Ref<DisplayObject>> targets;
  targets.swap(frameScratch_);
  std::vector<DisplayObject*> walk;
  walk.swap(walk_);
  targets.clear();
  walk.assign(1, this);
  while (!walk.empty()) {
    DisplayObject* o = walk.back();
    walk.pop_back();
    // Listeners are collected before the first one runs and are held by reference, so a listener
    // may remove objects from the tree without upsetting this walk or freeing a later target.
    if (o->hasEventListener(type)) targets.emplace_back(o);
    // The stack pops from the back, so children are pushed last to first. With children A and B, B
    // is pushed, then A; A and its whole subtree are visited before B.
    if (DisplayObjectContainer* c = o->asContainer())
      for (size_t i = c->children().size(); i-- > 0;) walk.push_back(c->children()[i].get());
  }
  // The emptied stack is handed back before any listener runs, so a nested broadcast can reuse its
  // storage.
  walk.swap(walk_);
  for (size_t i = 0; i < targets.size(); ++i) {
    // Each target gets a fresh event, so one listener stopping its event does not affect the next
    // target. The qualified call below bypasses overrides of dispatchEvent.
    Event e(type);
    targets[i]->EventDispatcher::dispatchEvent(e);
  }
  // Clearing drops the references, so the kept storage holds no display object alive between
  // frames. A nested broadcast may have left its own list in frameScratch_, and the larger of the
  // two is kept.
  targets.clear();
  if (frameScratch_.capacity() < targets.capacity()) targets.swap(frameScratch_);
}

// The elapsed time is not used; each beat is one frame.
void Stage::frame(double) {
  rt::Borrow keep(*this);
  {
    // The guard's destructor resets the flag even when a listener throws. Its scope closes before
    // drawing, so the flag is already false during render() and exitFrame.
    struct Entering {
      bool& flag;
      explicit Entering(bool& f) : flag(f) { flag = true; }
      ~Entering() { flag = false; }
    } entering(enteringFrame_);
    broadcast(Event::ENTER_FRAME);
  }
  render();
  broadcast(Event::EXIT_FRAME);
}

void Stage::render() {
  if (!renderer_) return;
  if (frame_) {
    // The bitmap follows a resize only at the next draw. The renderer must be pointed at the new
    // one, since it was given the old one as its target.
    if (frame_->get_width() != width_ || frame_->get_height() != height_) {
      frame_ = rt::make<BitmapData>(width_, height_, false, 0xFF000000u);
      renderer_->__setRenderTarget(frame_);
    }
    RenderState base;
    renderer_->renderDisplayList(*this, base, true, color);
    if (window_) window_->present(frame_->pixels().data(), frame_->get_width(), frame_->get_height());
    return;
  }
  if (!renderer_->active()) return;
  RenderState base;
  renderer_->renderDisplayList(*this, base, true, color);
  if (context3D) context3D->endFrame();
}

// Draws a fresh frame and returns its image, without sending frame events. The result is null when
// there is no renderer or when the GL renderer is not active.
rt::Ref<keel::Image> Stage::capture() {
  if (!renderer_) return nullptr;
  if (frame_) {
    render();
    return frame_->get_image();
  }
  if (!renderer_->active()) return nullptr;
  // A capture can be asked for outside the window's render beat, when another context may be
  // current.
  if (window_) window_->makeCurrent();
  render();
  return renderer_->readPixels(0, 0, renderer_->targetWidth(), renderer_->targetHeight());
}

// A signal that repeats the present size sends no event. The new size is stored first, so resize
// listeners read it from the stage.
void Stage::handleResize(int32_t w, int32_t h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  rt::Borrow keep(*this);
  Event e(Event::RESIZE);
  dispatchEvent(e);
}

// Sends a non-bubbling focus event on the stage itself, then activate or deactivate. The focused
// display object stays as it is.
void Stage::handleFocus(bool in) {
  rt::Borrow keep(*this);
  {
    FocusEvent e(in ? FocusEvent::FOCUS_IN : FocusEvent::FOCUS_OUT, false);
    dispatchEvent(e);
  }
  Event e(in ? Event::ACTIVATE : Event::DEACTIVATE);
  dispatchEvent(e);
}

// --- keys -------------------------------------------------------------------

int32_t Stage::keyCodeFor(int32_t sym, int32_t sc) {
  switch (sc) {  // the keypad by position, whatever Num Lock says
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_1: return 97;
    case SDL_SCANCODE_KP_2: return 98;
    case SDL_SCANCODE_KP_3: return 99;
    case SDL_SCANCODE_KP_4: return 100;
    case SDL_SCANCODE_KP_5: return 101;
    case SDL_SCANCODE_KP_6: return 102;
    case SDL_SCANCODE_KP_7: return 103;
    case SDL_SCANCODE_KP_8: return 104;
    case SDL_SCANCODE_KP_9: return 105;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: break;
  }
  // Letters are reported by the code of their capital: 'a' is 97 and gives 65. Shift plays no part
  // here; charCodeFor deals with case.
  if (sym >= 'a' && sym <= 'z') return sym - 32;
  if (sym >= '0' && sym <= '9') return sym;
  // F5 gives 112 + 4 = 116. F13 to F24 need their own line because SDL does not number them
  // directly after F12.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return 124 + (sym - SDLK_F13);
  switch (sym) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_RETURN: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_SPACE: return 32;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_LGUI: case SDLK_RGUI: return 15;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_PAUSE: return 19;
    case SDLK_PRINTSCREEN: return 301;
    case SDLK_APPLICATION: case SDLK_MENU: return 302;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_HOME: return 36;
    case SDLK_END: return 35;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_MINUS: return 189;
    case SDLK_EQUALS: case SDLK_PLUS: return 187;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_BACKSLASH: return 220;
    case SDLK_SEMICOLON: return 186;
    case SDLK_QUOTE: return 222;
    case SDLK_COMMA: return 188;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    default: return keyCodeAt(sc);
  }
}

// A key whose symbol the table above does not know (a layout's own letter or
// sign: the umlauts of a German keyboard, the ")" or ":" of a French one) is
// named by where it sits on a US keyboard, so that every key of the main
// block stays usable and bindable.
int32_t Stage::keyCodeAt(int32_t sc) {
  // Relies on SDL numbering the letter scancodes in alphabetical order: Q is 16 places after A and
  // gives 81.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 65 + (sc - SDL_SCANCODE_A);
  // SDL places 0 after 9, not before 1, so the zero key is found in the table of signs instead.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 49 + (sc - SDL_SCANCODE_1);
  // The signs of the US keys, named through the table above.
  static constexpr std::pair<int32_t, char> kSigns[] = {
      {SDL_SCANCODE_0, '0'},           {SDL_SCANCODE_MINUS, '-'},        {SDL_SCANCODE_EQUALS, '='},
      {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_BACKSLASH, '\\'},
      {SDL_SCANCODE_NONUSHASH, '\\'},  {SDL_SCANCODE_SEMICOLON, ';'},    {SDL_SCANCODE_APOSTROPHE, '\''},
      {SDL_SCANCODE_GRAVE, '`'},       {SDL_SCANCODE_COMMA, ','},        {SDL_SCANCODE_PERIOD, '.'},
      {SDL_SCANCODE_SLASH, '/'}};
  // Passing the unknown scancode ends the mutual recursion, as it matches no entry here. The key
  // at the semicolon's place, "ö" on a German keyboard, becomes ';' and so 186.
  for (const auto& [place, sign] : kSigns)
    if (place == sc) return keyCodeFor(sign, SDL_SCANCODE_UNKNOWN);
  return 0;
}

// Works out the character from the symbol and modifiers, with shifted signs as on a US keyboard. A
// result of 0 means the key gives no character.
int32_t Stage::charCodeFor(int32_t sym, uint16_t mods) {
  bool shift = (mods & KMOD_SHIFT) != 0;
  bool caps = (mods & KMOD_CAPS) != 0;
  bool num = (mods & KMOD_NUM) != 0;
  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_TAB: return 9;
    case SDLK_BACKSPACE: return 8;
    case SDLK_ESCAPE: return 27;
    case SDLK_DELETE: return 127;
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_DIVIDE: return '/';
    default: break;
  }
  // Keypad digits count as characters only with Num Lock on: keypad 5 gives '1' + 4, which is '5'.
  // SDL numbers keypad 0 after 9, hence its separate test.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return num ? '1' + (sym - SDLK_KP_1) : 0;
  if (sym == SDLK_KP_0) return num ? '0' : 0;
  if (sym == SDLK_KP_PERIOD) return num ? '.' : 0;
  if (sym < 32 || sym > 126) return 0;
  // Shift and Caps Lock cancel each other: either one alone turns 'a' into 'A', both together
  // leave it small.
  if (sym >= 'a' && sym <= 'z') return (shift != caps) ? sym - 32 : sym;
  if (!shift) return sym;
  static const char* from = "1234567890-=[]\\;',./`";
  static const char* to = "!@#$%^&*()_+{}|:\"<>?~";
  // The two strings pair up by position and must stay equally long: '2' sits at index 1, where the
  // other string has '@'. A zero symbol, which would match the terminator, was already returned
  // above.
  if (const char* p = std::strchr(from, sym)) return to[p - from];
  return sym;
}

// Returns 1 for a left-hand modifier, 2 for a right-hand one, 3 for the keypad and 0 for other
// keys.
int32_t Stage::keyLocationFor(int32_t sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_LCTRL: case SDLK_LALT: case SDLK_LGUI: return 1;
    case SDLK_RSHIFT: case SDLK_RCTRL: case SDLK_RALT: case SDLK_RGUI: return 2;
    default: break;
  }
  if ((sym >= SDLK_KP_DIVIDE && sym <= SDLK_KP_PERIOD) || sym == SDLK_KP_EQUALS) return 3;
  return 0;
}

// The modifier bits are also stored, because mouse move and wheel signals bring none and
// dispatchMouse reads the stored ones.
void Stage::handleKey(bool down, const keel::KeyInfo& k) {
  rt::Borrow keep(*this);
  mods_ = k.mods;
  KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, true, false, charCodeFor(k.sym, k.mods),
                  keyCodeFor(k.sym, k.scancode), keyLocationFor(k.sym), (k.mods & KMOD_CTRL) != 0,
                  (k.mods & KMOD_ALT) != 0, (k.mods & KMOD_SHIFT) != 0);
  e.commandKey = (k.mods & KMOD_GUI) != 0;
  DisplayObject* target = focus_ && focus_->stage() == this ? focus_.get() : this;
  target->dispatchEvent(e);
}

void Stage::handleText(const std::string& text) {
  if (text.empty()) return;
  rt::Borrow keep(*this);
  TextEvent e(TextEvent::TEXT_INPUT, true, false, text);
  DisplayObject* target = focus_ && focus_->stage() == this ? focus_.get() : this;
  target->dispatchEvent(e);
}

// --- pointer ----------------------------------------------------------------

DisplayObject* Stage::objectUnder(double x, double y) {
  // A miss falls back to the stage, so callers never get null. The flag is required by hitTarget
  // and is not read here.
  bool any = false;
  DisplayObject* t = hitTarget(x, y, Matrix(), any);
  return t ? t : this;
}

// Sends a bubbling event with the position both in stage coordinates and in the target's own. The
// target is held because a listener may drop the last other reference to it.
void Stage::dispatchMouse(DisplayObject* target, const char* type, double x, double y, int32_t delta) {
  rt::Ref<DisplayObject> keep(target);
  MouseEvent e(type, true, false, 0, 0, delta, buttonDown_);
  e.stageX = x;
  e.stageY = y;
  Point sp(x, y);
  auto local = target->globalToLocal(&sp);
  e.localX = local->x;
  e.localY = local->y;
  e.ctrlKey = (mods_ & KMOD_CTRL) != 0;
  e.altKey = (mods_ & KMOD_ALT) != 0;
  e.shiftKey = (mods_ & KMOD_SHIFT) != 0;
  target->dispatchEvent(e);
}

// The frame list is cleared too, as it is another place that can hold display objects.
void Stage::releaseTargets() {
  focus_ = nullptr;
  over_ = nullptr;
  for (auto& p : pressed_) p = nullptr;
  frameScratch_.clear();
}

// Takes null when the pointer has left the window. over_ is updated before the events go out, so a
// listener that causes another update compares against the new object. The old object is told only
// if it is still on this stage.
void Stage::updateOver(DisplayObject* now, double x, double y) {
  if (now == over_.get()) return;
  rt::Ref<DisplayObject> old = over_;
  over_ = rt::Ref<DisplayObject>(now);
  if (old && old->stage() == this) {
    MouseEvent e(MouseEvent::MOUSE_OUT, true);
    e.stageX = x;
    e.stageY = y;
    e.relatedObject = rt::Ref<rt::Object>(now);
    old->dispatchEvent(e);
  }
  if (now) {
    MouseEvent e(MouseEvent::MOUSE_OVER, true);
    e.stageX = x;
    e.stageY = y;
    e.relatedObject = rt::Ref<rt::Object>(old.get());
    now->dispatchEvent(e);
  }
}

void Stage::handleMouseMove(double x, double y) {
  rt::Borrow keep(*this);
  mouseX_ = x;
  mouseY_ = y;
  DisplayObject* t = objectUnder(x, y);
  // Holds the target past dispatchMouse, whose own reference ends on return, because updateOver
  // still needs it after the move listeners have run.
  rt::Ref<DisplayObject> hold(t);
  dispatchMouse(t, MouseEvent::MOUSE_MOVE, x, y);
  updateOver(t, x, y);
}

void Stage::handleMouseButton(bool down, double x, double y, int32_t button) {
  // The button number indexes pressed_ and the three type tables, so other buttons are dropped
  // here.
  if (button < 0 || button > 2) return;
  rt::Borrow keep(*this);
  mouseX_ = x;
  mouseY_ = y;
  // Asks SDL for the modifiers of this moment if its video part is running; otherwise the last
  // stored bits stand.
  mods_ = SDL_WasInit(SDL_INIT_VIDEO) ? uint16_t(SDL_GetModState()) : mods_;
  static const char* downs[] = {MouseEvent::MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_DOWN};
  static const char* ups[] = {MouseEvent::MOUSE_UP, MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::RIGHT_MOUSE_UP};
  static const char* clicks[] = {MouseEvent::CLICK, MouseEvent::MIDDLE_CLICK, MouseEvent::RIGHT_CLICK};
  rt::Ref<DisplayObject> t(objectUnder(x, y));
  // Only button 0 counts for the buttonDown flag, which is set first so that the press or release
  // event already carries the new state.
  if (button == 0) buttonDown_ = down;
  if (down) {
    pressed_[button] = t;
    dispatchMouse(t.get(), downs[button], x, y);
  } else {
    dispatchMouse(t.get(), ups[button], x, y);
    // The press is forgotten before the click is sent. A click needs press and release on the same
    // object: pressing on A and releasing on B sends B the release event and no click.
    rt::Ref<DisplayObject> p = pressed_[button];
    pressed_[button] = nullptr;
    if (p && p == t) dispatchMouse(t.get(), clicks[button], x, y);
  }
}

// The signal brings no position, so the last known one is used. Only vertical movement is passed
// on, with its fraction cut off: 1.75 arrives as 1.
void Stage::handleMouseWheel(double, double dy) {
  rt::Borrow keep(*this);
  rt::Ref<DisplayObject> t(objectUnder(mouseX_, mouseY_));
  dispatchMouse(t.get(), MouseEvent::MOUSE_WHEEL, mouseX_, mouseY_, int32_t(dy));
}

// Empties the hovered object, so the next move inside the window sends mouse-over again, even for
// the same object.
void Stage::handleMouseLeave() {
  rt::Borrow keep(*this);
  updateOver(nullptr, mouseX_, mouseY_);
  Event e(Event::MOUSE_LEAVE);
  dispatchEvent(e);
}

// A touch's id is its finger's place in touches_. If A and B hold ids 0 and 1 and A lifts, B keeps
// 1 and the next finger gets 2; the list shrinks only from the back. Moves and ends of unknown
// fingers are ignored.
void Stage::handleTouch(int phase, const keel::TouchInfo& t) {
  rt::Borrow keep(*this);
  auto it = std::find(touches_.begin(), touches_.end(), t.finger);
  if (phase == 0 && it == touches_.end()) {
    // Only a finger that lands when the list is empty becomes primary. When it lifts, no other
    // finger takes over until all are gone.
    if (touches_.empty()) primaryTouch_ = t.finger;
    touches_.push_back(t.finger);
    it = touches_.end() - 1;
  }
  if (it == touches_.end()) return;
  int32_t id = int32_t(it - touches_.begin());
  static const char* types[] = {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END};
  rt::Ref<DisplayObject> target(objectUnder(t.x, t.y));
  TouchEvent e(types[phase], true, false, id, t.finger == primaryTouch_);
  e.stageX = t.x;
  e.stageY = t.y;
  Point sp(t.x, t.y);
  auto local = target->globalToLocal(&sp);
  e.localX = local->x;
  e.localY = local->y;
  e.pressure = t.pressure;
  target->dispatchEvent(e);
  if (phase == 2) {
    // Searched again because a listener may have led to another handleTouch, which can change the
    // vector and invalidate the first iterator.
    auto again = std::find(touches_.begin(), touches_.end(), t.finger);
    if (again != touches_.end()) *again = -1;  // keeps the ids of the other touches
    while (!touches_.empty() && touches_.back() == -1) touches_.pop_back();
    if (touches_.empty()) primaryTouch_ = -1;
  }
}

}  // namespace prism
