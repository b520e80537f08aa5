#include "source/debug/FPSCounter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "keel/Application.h"
#include "keel/Window.h"
#include "keel/audio/AudioBuffer.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/events/Event.h"
#include "prism/geom/Point.h"
#include "prism/text/TextFormat.h"
#include "runtime/ClassBuilder.h"

namespace game {

namespace {
// Each texture as the memory bench's floor rebuilds it: width x height, then
// "c" when the CPU copy is held beside it and "m" when it has mipmaps.
std::string textureSizes() {
  std::string out;
  char one[40];
  for (const prism::BitmapData::LiveTexture& t : prism::BitmapData::liveTextures()) {
    std::snprintf(one, sizeof one, "%s%dx%d%s%s", out.empty() ? "" : ",", t.width, t.height, t.cpuCopy ? "c" : "",
                  t.bytes > int64_t(t.width) * t.height * 4 ? "m" : "");
    out += one;
  }
  return out;
}

bool journalOn() {
  static const bool on = std::getenv("PX_MEMORY_JOURNAL") != nullptr;
  return on;
}

// With PX_MEMORY_JOURNAL set, the counter writes a line to the journal for
// the benches, a second apart and at each change of state: resident bytes,
// the bytes of the bitmaps' textures and of the sounds' OpenAL buffers, the
// frame rate, the current state (in a song, its stage too) and the textures
// one by one.
void journalMemory(const FPSCounter& counter, int32_t now) {
  if (!journalOn()) return;
  static int32_t last = -1;
  static const void* lastState = nullptr;
  const pixie::PxState* state = pixie::PxG::get_state().get();
  if (state == lastState && last >= 0 && now - last < 1000) return;
  last = now;
  lastState = state;
  std::printf("memory: resident=%.0f textures=%lld audio=%lld fps=%d state=%s stage=%s sizes=%s\n",
              counter.get_memoryMegas(), static_cast<long long>(prism::BitmapData::liveTextureBytes()),
              static_cast<long long>(keel::AudioBuffer::liveOpenALBytes()), counter.currentFPS,
              state ? state->classInfo().name.c_str() : "none", FPSCounter::songStage(state).c_str(),
              textureSizes().c_str());
  std::fflush(stdout);
}
}  // namespace

FPSCounter::FPSCounter(double X, double Y, uint32_t color) {
  deltaTimeout = 0;
  x = X;
  y = Y;
  currentFPS = 0;
  selectable = false;
  mouseEnabled = false;
  auto format = rt::make<prism::TextFormat>();
  format->font = "_sans";
  format->size = 10;
  format->color = color;
  set_defaultTextFormat(format);
  set_autoSize("left");
  set_multiline(true);
  set_text("FPS: ");
  times = rt::make<rt::Array>();
  updateText = [this] { defaultUpdateText(); };
  clock = [] { return double(std::max(0, prism::Lib::getTimer())); };
  // The renderer's frame beat, while the counter is on the stage.
  on(prism::Event::ENTER_FRAME, [this](prism::Event&) {
    const int32_t now = prism::Lib::getTimer();
    const int32_t delta = lastFrame_ < 0 ? 0 : now - lastFrame_;
    lastFrame_ = now;
    __enterFrame(delta);
    journalMemory(*this, now);
  });
  // Last: the counter on screen is never one that was not made.
  onScreen_ = this;
}

// With the journal on, a state is told once more after the swap of the first
// frame that drew it, when it has been shown ("shown: state=..."): the start
// bench stops its clock there. Hooked once, when the window and the
// engine's signals are there.
void FPSCounter::journalShownStates() {
  static bool hooked = false;
  keel::Application* app = keel::Application::current();
  if (hooked || !journalOn() || !app || !app->window() || !pixie::PxG::signals) return;
  hooked = true;
  static const pixie::PxState* drawn = nullptr;
  static const pixie::PxState* told = nullptr;
  static std::string name;
  pixie::PxG::signals->postDraw.add(rt::fn([](rt::Args) {
    const pixie::PxState* state = pixie::PxG::get_state().get();
    if (state != drawn) name = state ? state->classInfo().name : "none";
    drawn = state;
    return rt::Value();
  }));
  app->window()->onSwapped.add([] {
    if (drawn == told) return;
    told = drawn;
    std::printf("shown: state=%s\n", name.c_str());
    std::fflush(stdout);
  });
}

FPSCounter* FPSCounter::onScreen_ = nullptr;
std::string (*FPSCounter::songStage)(const pixie::PxState*) = [](const pixie::PxState*) { return std::string("-"); };

FPSCounter::~FPSCounter() {
  if (onScreen_ == this) onScreen_ = nullptr;
}

FPSCounter* FPSCounter::shown() {
  FPSCounter* c = onScreen_;
  return c && c->visible && c->stage() ? c : nullptr;
}

std::optional<std::pair<double, double>> FPSCounter::farCorner() {
  FPSCounter* c = shown();
  if (!c || !pixie::PxG::game) return std::nullopt;
  c->widest_ = std::max(c->widest_, c->get_width());
  auto local = rt::make<prism::Point>(c->widest_, c->get_height());
  rt::Ref<prism::Point> window = c->localToGlobal(local.get());
  if (!window) return std::nullopt;
  // The window's pixels in the game's: the scale mode moves and scales the game.
  const double sx = pixie::PxG::scaleMode ? pixie::PxG::scaleMode->scale->x : 1;
  const double sy = pixie::PxG::scaleMode ? pixie::PxG::scaleMode->scale->y : 1;
  return std::pair{(window->x - pixie::PxG::game->x) / (sx > 0 ? sx : 1),
                   (window->y - pixie::PxG::game->y) / (sy > 0 ? sy : 1)};
}

double FPSCounter::rightInGame() { return farCorner().value_or(std::pair{0.0, 0.0}).first; }
double FPSCounter::bottomInGame() { return farCorner().value_or(std::pair{0.0, 0.0}).second; }
double FPSCounter::xClearOf(double wanted) { return std::max(wanted, rightInGame() + 12); }

double FPSCounter::get_memoryMegas() const {
  // The process's resident memory, read with one call per frame from a file
  // kept open.
  static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  static const long page = ::sysconf(_SC_PAGESIZE);
  char buf[128];
  const ssize_t n = fd >= 0 ? ::pread(fd, buf, sizeof buf - 1, 0) : -1;
  if (n <= 0) return 0;
  buf[n] = 0;
  unsigned long long size = 0, resident = 0;
  if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) return 0;
  return double(resident) * double(page);
}

void FPSCounter::__enterFrame(int32_t delta) {
  if (deltaTimeout > 1000) {
    deltaTimeout = 0;
    return;
  }
  const double now = clock();
  if (!times) times = rt::make<rt::Array>();
  std::vector<rt::Value>& stamps = times->items;
  stamps.emplace_back(now);
  size_t old = 0;
  while (old + 1 < stamps.size() && stamps[old].toFloat() < now - 1000) ++old;
  stamps.erase(stamps.begin(), stamps.begin() + std::ptrdiff_t(old));
  currentFPS = std::min(int32_t(stamps.size()), pixie::PxG::get_updateFramerate());
  if (updateText) updateText();
  deltaTimeout += delta;
}

void FPSCounter::defaultUpdateText() {
  std::string text = "FPS: " + std::to_string(currentFPS) + " | Memory: " +
                     pixie::PxStringUtil::formatBytes(get_memoryMegas()) + "\nZestra Engine (Alpha)";
  // Only a change of text lays the field out again.
  if (text != shownText_) {
    shownText_ = text;
    set_text(std::move(text));
  }
  uint32_t color = 0xFFFFFF;  // white, red below half the draw rate
  if (currentFPS < pixie::PxG::get_drawFramerate() * 0.5) color = 0xFF0000;
  if (color != get_textColor()) set_textColor(color);
}

}  // namespace game

using game::FPSCounter;

RT_REFLECT(FPSCounter, "debug.FPSCounter") {
  c.field("currentFPS", &FPSCounter::currentFPS)
      .field("times", &FPSCounter::times)
      .field("deltaTimeout", &FPSCounter::deltaTimeout)
      .field("updateText", &FPSCounter::updateText)
      .readonly("memoryMegas", &FPSCounter::get_memoryMegas)
      .method("__enterFrame", &FPSCounter::__enterFrame)
      .staticMethod("rightInGame", &FPSCounter::rightInGame)
      .staticMethod("bottomInGame", &FPSCounter::bottomInGame)
      .staticMethod("xClearOf", &FPSCounter::xClearOf)
      .constructor<double, double, uint32_t>({rt::Value(10.0), rt::Value(10.0), rt::Value(0)});
}
