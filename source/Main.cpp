#include "source/Main.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "keel/Application.h"
#include "keel/CommandLine.h"
#include "keel/audio/AudioDevice.h"
#include "keel/Window.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/filters/BitmapFilter.h"
#include "prism/text/TextField.h"
#include "prism/text/TextFormat.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/Folder.h"
#include "runtime/fs/Path.h"
#include "runtime/sys/Log.h"
#include "source/GameClasses.h"
#include "source/backend/Achievements.h"
#include "source/backend/BravioSoundTray.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/ZestraGame.h"
#include "source/backend/ZestraOverlay.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/TideScriptHost.h"
#include "source/debug/DebugRoute.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/AchievementPopup.h"
#include "source/states/PlayState.h"
#include "source/states/TitleState.h"

namespace game {

namespace {


// ---- fatal signals ----
//
// Everything the handler needs is prepared when it is installed; in the
// handler only async-signal-safe calls run (time, mkdir, open, write, close,
// backtrace_symbols_fd, _exit) on fixed buffers.

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Seconds east of UTC, taken when the handler was installed (localtime is
// not safe in a handler).
long gUtcOffset = 0;
volatile sig_atomic_t gInCrash = 0;

const char* signalText(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV: invalid memory access";
    case SIGBUS: return "SIGBUS: bus error";
    case SIGFPE: return "SIGFPE: arithmetic fault";
    case SIGILL: return "SIGILL: illegal instruction";
    case SIGABRT: return "SIGABRT: aborted";
    default: return "fatal signal";
  }
}

struct Buf {
  char data[256];
  size_t n = 0;
  void put(const char* s) {
    while (*s && n + 1 < sizeof data) data[n++] = *s++;
    data[n] = 0;
  }
  void num(long v, int width) {
    char tmp[24];
    int k = 0;
    bool neg = v < 0;
    unsigned long u = neg ? 0UL - (unsigned long)v : (unsigned long)v;
    do {
      tmp[k++] = char('0' + u % 10);
      u /= 10;
    } while (u && k < 20);
    while (k < width) tmp[k++] = '0';
    if (neg) put("-");
    while (k > 0 && n + 1 < sizeof data) data[n++] = tmp[--k];
    data[n] = 0;
  }
};

// Whether all of it was written.
bool writeAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    s += w;
    n -= size_t(w);
  }
  return true;
}
bool writeText(int fd, const char* s) { return writeAll(fd, s, std::strlen(s)); }

// The crash file's name for a UTC time plus the cached offset, without the
// C library's time zone code.
void signalCrashPath(Buf& out, time_t now) {
  long long t = (long long)now + gUtcOffset;
  long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  long secs = long(t - days * 86400);
  // Days since 1970-01-01 to a civil date.
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = long(z - era * 146097);
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  out.put("crash/GLMX_");
  out.num(long(y), 4);
  out.put("-");
  out.num(m, 2);
  out.put("-");
  out.num(d, 2);
  out.put("_");
  out.num(secs / 3600, 2);
  out.put("'");
  out.num(secs / 60 % 60, 2);
  out.put("'");
  out.num(secs % 60, 2);
  out.put(".txt");
}

// The report into the game folder's own "crash" folder, neither followed if
// it is a link: written under a name of its own, then renamed over the
// report's name, so the file is whole or absent and a crash in the same
// second as an earlier one replaces its report. Whether it was written.
bool writeSignalReport(const char* name, const Buf& report) {
  ::mkdir("crash", 0755);
  const int dir = ::open("crash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  Buf temp;
  temp.put(".");
  temp.put(name);
  temp.put(".");
  temp.num(long(::getpid()), 1);
  const int fd = ::openat(dir, temp.data, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool saved = false;
  if (fd >= 0) {
    const bool whole = writeAll(fd, report.data, report.n) && writeText(fd, "\n");
    ::close(fd);
    saved = whole && ::renameat(dir, temp.data, dir, name) == 0;
    if (!saved) ::unlinkat(dir, temp.data, 0);
  }
  ::close(dir);
  return saved;
}

void onFatalSignal(int sig, siginfo_t*, void*) {
  if (gInCrash) _exit(1);
  gInCrash = 1;
  Buf path;
  signalCrashPath(path, ::time(nullptr));
  Buf report;
  report.put("\nUncaught Error: ");
  report.put(signalText(sig));
  const bool saved = writeSignalReport(path.data + std::strlen("crash/"), report);
  void* frames[64];
  int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, 2);
  writeAll(2, report.data, report.n);
  // Said only when it is true: a full disk or a read-only folder keeps no report.
  writeText(2, saved ? "\nCrash dump saved in " : "\nThe crash report could not be written: ");
  writeText(2, path.data);
  writeText(2, "\n");
  _exit(1);
}

void installSignalHandlers() {
  Main::cacheLocalOffset();
  // The first backtrace loads its helper library; do it now, not in the handler.
  void* warm[4];
  (void)::backtrace(warm, 4);
  // Room to run the handler even when the stack itself overflowed.
  static char* altStack = static_cast<char*>(std::malloc(size_t(SIGSTKSZ) * 4));
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = size_t(SIGSTKSZ) * 4;
  if (altStack) ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = &onFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
}

void onTerminate() {
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      Main::onCrash(ex);
    } catch (...) {
      Main::crash({}, "unknown error");
    }
  }
  Main::crash({}, "terminate called without an active exception");
}

// "<file>:<line>" (a column after the line is allowed and not used).
bool sourcePosition(const std::string& item, std::string& file, std::string& line) {
  size_t colon = item.rfind(':');
  if (colon == std::string::npos) return false;
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); });
  };
  std::string last = item.substr(colon + 1);
  std::string head = item.substr(0, colon);
  if (!digits(last)) return false;
  size_t second = head.rfind(':');
  if (second != std::string::npos && digits(head.substr(second + 1))) {
    line = head.substr(second + 1);
    file = head.substr(0, second);
  } else {
    line = last;
    file = head;
  }
  return !file.empty();
}

}  // namespace

rt::Ref<FPSCounter> Main::fpsVar;
bool Main::focused = true;
rt::Ref<ZestraOverlay> Main::zestraLogo;
rt::Ref<pixie::VarTween> Main::focusMusicTween;
bool Main::crashHandlerRegistered = false;

rt::Value Main::firstStateClass() {
  // The title screen.
  return rt::Value(static_cast<rt::Object*>(&TitleState::staticClass()));
}

Main::Main() {
  newVol = 0.3;
  oldVol = 1.0;
  game = rt::make<rt::Record>();
  game->set("width", rt::Value(1280));
  game->set("height", rt::Value(720));
  game->set("initialState", firstStateClass());
  game->set("zoom", rt::Value(-1.0));
  game->set("framerate", rt::Value(60));
  game->set("skipSplash", rt::Value(true));
  game->set("startFullscreen", rt::Value(false));
  // What the player gave on the command line holds: a size is kept as
  // given, and full screen is where the game starts.
  auto asked = rt::make<rt::Record>();
  keel::CommandLine::parseWindowAttributes(*asked);
  const bool sizeGiven = asked->has("width") || asked->has("height");
  if (keel::CommandLine::fullscreenAsked().value_or(false)) game->set("startFullscreen", rt::Value(true));
  // Linux has no process-wide DPI-awareness switch: the window is sized by
  // the display's density below instead.
  if (keel::Application* app = prism::Lib::application()) {
    if (keel::Window* w = app->window(); w && !sizeGiven) {
      const keel::Rect32 bounds = w->displayBounds();
      if (bounds.width > 0 && bounds.height > 0) {
        const WindowPlace place = placeWindow(w->get_dpi(), game->get("width").toInt(), game->get("height").toInt(),
                                              bounds.width, bounds.height);
        w->resize(place.width, place.height);
        w->move(place.x, place.y);
      }
    }
  }
  // The video layer (libVLC) starts with the first video loaded: starting it
  // here cost the title's first frame a good part of its time.
  if (stage()) {
    init(nullptr);
  } else {
    addedListener_ = on(prism::Event::ADDED_TO_STAGE, [this](prism::Event& e) { init(&e); });
  }
}

void Main::main() { prism::Lib::current()->addChild(rt::make<Main>()); }

void Main::init(prism::Event*) {
  if (addedListener_) {
    removeEventListener(prism::Event::ADDED_TO_STAGE, addedListener_);
    addedListener_ = nullptr;
  }
  setupGame();
}

std::string Main::noAudioText() {
  std::string why = keel::AudioDevice::lastError();
  return "No audio device: the game plays without sound" + (why.empty() ? std::string() : " (" + why + ")") + ".";
}

void Main::showNoAudioNotice() {
  rt::Log::trace("", 0, noAudioText());
  auto note = rt::make<prism::TextField>();
  note->selectable = false;
  note->mouseEnabled = false;
  auto format = rt::make<prism::TextFormat>();
  format->font = "_sans";
  format->size = 16;
  format->color = 0xFFFFFF;
  note->set_defaultTextFormat(format);
  note->set_autoSize("left");
  note->set_text(noAudioText());
  note->x = 10;
  note->y = game->get("height").toFloat() - 34;
  addChild(note);
  noAudioNotice = note;
  const int32_t shownAt = prism::Lib::getTimer();
  prism::TextField* raw = note.get();
  note->on(prism::Event::ENTER_FRAME, [this, raw, shownAt](prism::Event&) {
    if (prism::Lib::getTimer() - shownAt < 8000 || raw->parent() != this) return;
    removeChild(rt::Ref<prism::DisplayObject>(raw));
  });
}

void Main::registerScriptHosts() {
  BravioLua::registerHost();
  GameClasses::registerAll();  // scripts name the game's classes (done already at entry; safe again)
  TideScriptHost::install();
}

void Main::setupGame() {
  prism::Stage* st = stage();
  const double stageWidth = st ? st->get_stageWidth() : game->get("width").toFloat();
  const double stageHeight = st ? st->get_stageHeight() : game->get("height").toFloat();
  if (game->get("zoom").toFloat() == -1.0) {
    const GameFit fit = fitGame(stageWidth, stageHeight, game->get("width").toFloat(), game->get("height").toFloat());
    game->set("zoom", rt::Value(fit.zoom));
    game->set("width", rt::Value(fit.width));
    game->set("height", rt::Value(fit.height));
  }
  registerScriptHosts();
  Controls::instance = rt::make<Controls>();
  ClientPrefs::loadDefaultKeys();
  Achievements::load();
  AchievementPopup::install();

  auto zestra = rt::make<ZestraGame>(game->get("width").toInt(), game->get("height").toInt(),
                                     pixie::InitialState(game->get("initialState")), game->get("framerate").toInt(),
                                     game->get("framerate").toInt(), game->get("skipSplash").toBool(),
                                     game->get("startFullscreen").toBool());
  // The tray is made as the game object joins the stage, before its first
  // state reads the preferences; its images and the watermark's follow the
  // GPU caching preference from then on.
  ClientPrefs::cacheOnGPUHook = [](bool onGpu) {
    if (pixie::PxG::game)
      if (auto* tray = pixie::PxG::game->soundTray ? pixie::PxG::game->soundTray->as<BravioSoundTray>() : nullptr)
        tray->followCacheOnGPU(onGpu);
    if (zestraLogo) zestraLogo->followCacheOnGPU(onGpu);
  };
  zestra->_customSoundTray = &BravioSoundTray::staticClass();
  FPSCounter::journalShownStates();
  addChild(zestra);

  fpsVar = rt::make<FPSCounter>(10, 3, 0xFFFFFF);
  addChild(fpsVar);
  if (st) {
    st->align = "tl";
    st->scaleMode = "noScale";
  }
  // The preferences are not read yet: the setting's default until they are,
  // and the preferences loader sets it again through the hook.
  fpsVar->visible = ClientPrefs::data ? ClientPrefs::data->showFPS : true;
  ClientPrefs::showFPSHook = [](bool show) {
    if (fpsVar) fpsVar->visible = show;
  };
  ClientPrefs::discordCheckHook = [] { DiscordClient::check(); };

  // The watermark is made but not shown: toward the top right it would sit
  // over the free-play score and the story menu's week title.
  zestraLogo = rt::make<ZestraOverlay>();
  if (ClientPrefs::data) zestraLogo->followCacheOnGPU(ClientPrefs::data->cacheOnGPU);

  // Without an audio device the game plays on, silent, every sound on a
  // clock of its own; the player is told once.
  if (!keel::AudioDevice::available()) showNoAudioNotice();

  registerCrashHandler();
  DiscordClient::prepare();

  using Resized = pixie::PxTypedSignal<void(int32_t, int32_t)>;
  pixie::PxG::signals->gameResized.add(Resized::listener([](int32_t, int32_t) {
    if (pixie::PxG::cameras)
      for (const rt::Ref<pixie::PxCamera>& cam : pixie::PxG::cameras->list)
        if (cam && cam->filters) resetSpriteCache(cam->flashSprite.get());
    if (pixie::PxG::game) resetSpriteCache(pixie::PxG::game);
  }));
  // Only a start with --debug has a way into the debugger overlay.
  if (DebugRoute::install()) RT_TRACE("Debug start: F2, ` or \\ shows the debugger.");

  // Each focus handler runs once per process: on the first loss and the first regain.
  if (keel::Application* app = prism::Lib::application()) {
    if (keel::Window* w = app->window()) {
      rt::Ref<Main> self(this);
      auto outId = std::make_shared<uint32_t>(0), inId = std::make_shared<uint32_t>(0);
      *outId = w->onFocusOut.add([self, w, outId] {
        w->onFocusOut.remove(*outId);
        self->onWindowFocusOut();
      });
      *inId = w->onFocusIn.add([self, w, inId] {
        // A focus before any loss (the window given it after the start) is
        // no regain: the handler waits for the one after the first loss.
        if (!self->lostFocus_) return;
        w->onFocusIn.remove(*inId);
        self->onWindowFocusIn();
      });
    }
  }
}

namespace {
bool playStateIsCurrent() {
  // The play state's own focus handling takes over while a song plays.
  rt::Ref<pixie::PxState> state = pixie::PxG::get_state();
  return state && &state->classInfo() == &PlayState::staticClass();
}

void fadeVolumeTo(double target, std::function<void()> done = nullptr) {
  if (Main::focusMusicTween) Main::focusMusicTween->cancel();
  if (!pixie::PxG::sound) return;
  auto values = rt::make<rt::Record>();
  values->set("volume", rt::Value(target));
  rt::Value options;
  if (done) {
    auto o = rt::make<rt::Record>();
    o->set("onComplete", rt::Value(rt::fn([done = std::move(done)](rt::Args) {
      done();
      return rt::Value();
    })));
    options = rt::Value(o);
  }
  Main::focusMusicTween = pixie::PxTween::tween(rt::Value(pixie::PxG::sound), rt::Value(values), 0.5, options);
}
}  // namespace

Main::WindowPlace Main::placeWindow(double dpi, int32_t width, int32_t height, int32_t displayWidth,
                                   int32_t displayHeight) {
  const double scale = dpi / 96.0;
  WindowPlace p;
  p.width = int32_t(scale * width);
  p.height = int32_t(scale * height);
  // Centred by the display's size alone, not its position.
  p.x = int32_t((displayWidth - p.width) * 0.5);
  p.y = int32_t((displayHeight - p.height) * 0.5);
  return p;
}

Main::GameFit Main::fitGame(double stageWidth, double stageHeight, double width, double height) {
  GameFit f;
  f.zoom = std::min(stageWidth / width, stageHeight / height);
  // The game area widens or heightens to fill the stage instead of bars.
  f.width = int32_t(std::ceil(stageWidth / f.zoom));
  f.height = int32_t(std::ceil(stageHeight / f.zoom));
  return f;
}

double Main::unfocusedVolume(double volume) { return volume > 0.3 ? 0.3 : volume > 0.1 ? 0.1 : 0.0; }

void Main::onWindowFocusOut() {
  focused = false;
  lostFocus_ = true;
  if (playStateIsCurrent()) return;
  fadedOut_ = true;
  oldVol = pixie::PxG::sound ? pixie::PxG::sound->get_volume() : 1.0;
  newVol = unfocusedVolume(oldVol);
  RT_TRACE("Game unfocused");
  // The fade is the window's, not the player's: a tray that hides meanwhile
  // saves the volume the player chose.
  BravioSoundTray::heldVolume = oldVol;
  fadeVolumeTo(newVol);
  pixie::PxG::set_drawFramerate(60);
}

void Main::onWindowFocusIn() {
  auto timer = rt::make<pixie::PxTimer>();
  timer->start(0.2, [](pixie::PxTimer&) { focused = true; });
  if (playStateIsCurrent()) return;
  RT_TRACE("Game focused");
  // Back to the volume from before the loss, when the loss lowered it: a
  // loss in a song left it as it was, and the volume remembered then (the
  // start's full volume) is not the player's.
  if (fadedOut_) fadeVolumeTo(oldVol, [] { BravioSoundTray::heldVolume.reset(); });
  pixie::PxG::set_drawFramerate(120);
}

void Main::resetSpriteCache(prism::DisplayObject* sprite) {
  // The renderer keeps no cached bitmap of its own; setting the filters
  // again makes it build their passes afresh.
  if (sprite) sprite->setFilters(std::vector<rt::Ref<prism::BitmapFilter>>(sprite->filterList()));
}

// ---- crash report ----

void Main::cacheLocalOffset() {
  ::tzset();
  time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local)) gUtcOffset = local.tm_gmtoff;
}

std::string Main::signalCrashFilePath(std::time_t when) {
  Buf path;
  signalCrashPath(path, when);
  return std::string("./") + path.data;
}

std::string Main::crashFilePath(std::time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::string stamp = text;
  for (char& c : stamp) {
    if (c == ' ') c = '_';
    else if (c == ':') c = '\'';
  }
  return "./crash/GLMX_" + stamp + ".txt";
}

std::string Main::crashReport(const std::vector<std::string>& stack, const std::string& errorText,
                              std::vector<std::string>* console) {
  std::string report;
  for (const std::string& item : stack) {
    std::string file, line;
    if (sourcePosition(item, file, line)) {
      report += file + " (line " + line + ")\n";
    } else if (console) {
      console->push_back(item);
    }
  }
  report += "\nUncaught Error: " + errorText;
  return report;
}

std::vector<std::string> Main::stackOf(const std::exception& error, std::vector<std::string>* native) {
  if (const auto* e = dynamic_cast<const rt::Exception*>(&error)) {
    if (native) *native = e->nativeStack();
    return e->stack();
  }
  return {};
}

void Main::onCrash(const std::exception& error) {
  std::vector<std::string> native;
  std::vector<std::string> stack = stackOf(error, &native);
  stack.insert(stack.end(), native.begin(), native.end());
  crash(stack, error.what());
}

void Main::crash(const std::vector<std::string>& stack, const std::string& errorText) {
  if (gInCrash) std::_Exit(1);
  gInCrash = 1;
  std::vector<std::string> console;
  const std::string report = crashReport(stack, errorText, &console);
  const std::string path = crashFilePath(std::time(nullptr));
  for (const std::string& item : console) std::fprintf(stderr, "%s\n", item.c_str());
  bool saved = true;
  try {
    // The program's own write, whatever script ran when it failed: beneath
    // the game folder, through no link out of it.
    std::string why;
    rt::Folder::Handle game = rt::Folder::open(".", false, &why);
    if (!game) throw std::runtime_error(why);
    game->createDirectories("crash", "crash");
    const std::string text = report + "\n";
    game->writeAtomic(rt::Path::normalize(path), text.data(), text.size(), path);
  } catch (const std::exception& e) {
    saved = false;
    std::fprintf(stderr, "The crash report could not be written: %s\n", e.what());
  }
  std::fprintf(stderr, "%s\n", report.c_str());
  if (saved) std::fprintf(stderr, "Crash dump saved in %s\n", std::filesystem::path(path).lexically_normal().c_str());
  std::fflush(stderr);
  std::fflush(stdout);
  keel::Application* app = prism::Lib::application();
  if (keel::Window* w = app ? app->window() : nullptr) w->alert(report, "Error!");
  if (DiscordClient::isInitialized && DiscordClient::shutdown) DiscordClient::shutdown();
  std::_Exit(1);
}

void Main::registerCrashHandler() {
  if (crashHandlerRegistered) return;
  crashHandlerRegistered = true;
  std::set_terminate(&onTerminate);
  installSignalHandlers();
}

void Main::handleUncaught(const std::exception& error) {
  if (crashHandlerRegistered) onCrash(error);
}

}  // namespace game

using game::Main;

RT_REFLECT(Main, "Main") {
  c.field("game", &Main::game)
      .field("oldVol", &Main::oldVol)
      .field("newVol", &Main::newVol)
      .staticField("fpsVar", &Main::fpsVar)
      .staticField("focused", &Main::focused)
      .staticField("zestraLogo", &Main::zestraLogo)
      .staticField("focusMusicTween", &Main::focusMusicTween)
      .staticMethod("main", &Main::main)
      .method("init", [](Main& m, rt::Ref<prism::Event> event) { m.init(event.get()); }, {rt::Value()})
      .method("setupGame", &Main::setupGame)
      // The report of an error handed over by name (an event's "error", or
      // the value itself), then the end of the process.
      .staticMethod("onCrash",
                    [](rt::Value event) {
                      rt::Value error = event;
                      if (event.isObject()) error = event.get("error");
                      Main::crash({}, error.isNull() ? std::string("null") : error.toString());
                    })
      .method("onWindowFocusOut", &Main::onWindowFocusOut)
      .method("onWindowFocusIn", &Main::onWindowFocusIn)
      .field("noAudioNotice", &Main::noAudioNotice)
      .staticMethod("noAudioText", &Main::noAudioText)
      .method("showNoAudioNotice", &Main::showNoAudioNotice)
      .staticMethod("resetSpriteCache", &Main::resetSpriteCache)
      .constructor<>();
}
