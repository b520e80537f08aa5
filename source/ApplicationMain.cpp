#include "source/ApplicationMain.h"

#include <cstdio>
#include <cstdlib>

#include "keel/Application.h"
#include "keel/CommandLine.h"
#include "keel/assets/Assets.h"
#include "keel/assets/Async.h"
#include "keel/audio/AudioDevice.h"
#include "keel/Image.h"
#include "keel/assets/Future.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/PxBasePreloader.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "prism/events/FullScreenEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/backend/BravioSoundTray.h"
#include "source/backend/ZestraOverlay.h"

namespace game {

namespace {
// How long the start waits for the preloaded libraries before its first frame.
constexpr int kLibraryWaitMs = 500;

// The image files decoded ahead while the window opens, in the order the
// start reads them: the volume tray's box, its full bar and the others, then
// the watermark.
std::vector<std::string> firstImages() {
  std::vector<std::string> paths{BravioSoundTray::imagePath("volumebox"), BravioSoundTray::imagePath("bars_10")};
  for (int n = 1; n <= 9; ++n) paths.push_back(BravioSoundTray::imagePath("bars_" + std::to_string(n)));
  paths.push_back(ZestraOverlay::logoPath());
  return paths;
}
}  // namespace

int32_t ApplicationMain::main() { return create(nullptr); }

rt::Ref<rt::Record> ApplicationMain::windowAttributes() {
  auto a = rt::make<rt::Record>();
  a->set("width", rt::Value(1280));
  a->set("height", rt::Value(720));
  a->set("x", rt::Value());
  a->set("y", rt::Value());
  a->set("frameRate", rt::Value(60));
  a->set("resizable", rt::Value(true));
  a->set("allowHighDPI", rt::Value(false));
  for (const char* off : {"fullscreen", "maximized", "minimized", "hidden", "borderless", "alwaysOnTop"})
    a->set(off, rt::Value(false));
  a->set("title", rt::Value("Bravioland: Gloomtale"));
  a->set("element", rt::Value());
  a->set("parameters", rt::Value(rt::make<rt::Record>()));
  a->set("context", rt::Value(contextAttributes()));
  return a;
}

rt::Ref<rt::Record> ApplicationMain::contextAttributes() {
  auto c = rt::make<rt::Record>();
  c->set("type", rt::Value());
  c->set("hardware", rt::Value(true));
  c->set("antialiasing", rt::Value(0));
  c->set("background", rt::Value(0));
  c->set("colorDepth", rt::Value(32));
  c->set("depth", rt::Value(true));
  c->set("stencil", rt::Value(true));
  c->set("vsync", rt::Value(false));
  return c;
}

void ApplicationMain::applyConfig(const rt::Record* config, rt::Record& attributes, rt::Record& context) {
  if (!config) return;
  for (const auto& [name, value] : config->fields()) {
    if (attributes.has(name)) attributes.set(name, value);
    else if (context.has(name)) context.set(name, value);
  }
}

keel::WindowAttributes ApplicationMain::toWindowAttributes(const rt::Record& a, const rt::Record& c) {
  keel::WindowAttributes w;
  w.title = a.get("title").toString();
  w.width = a.get("width").toInt();
  w.height = a.get("height").toInt();
  // Unset: the window layer places the window.
  w.x = a.get("x").isNull() ? -1 : a.get("x").toInt();
  w.y = a.get("y").isNull() ? -1 : a.get("y").toInt();
  w.frameRate = a.get("frameRate").toFloat();
  w.resizable = a.get("resizable").toBool();
  w.allowHighDPI = a.get("allowHighDPI").toBool();
  w.fullscreen = a.get("fullscreen").toBool();
  w.hidden = a.get("hidden").toBool() || a.get("minimized").toBool();
  w.borderless = a.get("borderless").toBool();
  w.antialiasing = c.get("antialiasing").toInt();
  w.colorDepth = c.get("colorDepth").toInt();
  w.depthBuffer = c.get("depth").toBool();
  w.stencilBuffer = c.get("stencil").toBool();
  w.vsync = c.get("vsync").toBool();
  w.software = a.get("renderer").isString() && a.get("renderer").asString() == "blit";
  return w;
}

prism::Stage* ApplicationMain::setUp(rt::Ref<rt::Record> config, bool needWindow) {
  if (!keel::Application::current()) {
    // Kept for the whole process: the window and the loop belong to it.
    static rt::Ref<keel::Application> app = rt::make<keel::Application>();
  }
  keel::Application* app = keel::Application::current();
  ManifestResources::init(config);
  keel::ApplicationMeta& meta = app->meta;
  meta.build = "49";
  meta.company = "Vesk";
  meta.file = "GLMX";
  meta.title = "Bravioland: Gloomtale";
  meta.packageName = "land.bravio.gloomtale";
  meta.version = "0.2.8";

  rt::Ref<rt::Record> attributes = windowAttributes();
  rt::Ref<rt::Record> context = attributes->get("context").asObject()->as<rt::Record>();
  if (!app->window()) {
    applyConfig(config.get(), *attributes, *context);
    for (const std::string& m : keel::CommandLine::parseWindowAttributes(*attributes))
      std::fprintf(stderr, "%s\n", m.c_str());
  }
  // The audio device opens, and the images made before the title's first
  // frame (the volume tray, the watermark) decode, while the window opens,
  // the longest step of the start (the graphics driver loads then). Not
  // before the video system has started: the window system's bus library
  // may fork the process there to start a bus, and a child forked while
  // another thread holds an allocator lock can hang before it runs the new
  // program.
  if (!app->window()) app->openVideo();
  keel::AudioDevice::openInBackground();
  keel::Image::prefetch(firstImages());
  prism::Stage* stage = prism::Lib::init(toWindowAttributes(*attributes, *context));
  // The window's background shows wherever the game does not: the bars
  // beside or above a game area kept at its own shape.
  if (stage) stage->color = 0xFF000000u | (uint32_t(context->get("background").toInt()) & 0xFFFFFFu);
  // Without a window, or with one only SDL's own off-screen drivers hold
  // (its last resort when there is no display), the game would run on
  // unseen; the player hears why instead. A driver asked for by name stays.
  if (needWindow) {
    const std::string driver = keel::Application::videoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool unseen = (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked);
    if (!app->window() || unseen)
      throw rt::Exception("No display to open the game's window on (" +
                          (app->window() ? "no X11 or Wayland display was found" : app->lastError()) +
                          "). Start the game in a desktop session, where DISPLAY or WAYLAND_DISPLAY is set.");
  }

  // The preloader goes on the stage once the libraries are in; its end starts
  // the game. Shown for no time, it ends at the next frame's start, before
  // that frame draws, so it is never seen: the plain one builds no picture
  // (a full-screen backdrop, scan lines, logos) only to throw it away.
  auto preloader = rt::make<pixie::PxBasePreloader>();
  // The listener is the preloader's own, so it takes no handle to it (that
  // would keep both alive for good); the preloader is alive while it sends.
  pixie::PxBasePreloader* sender = preloader.get();
  rt::Ref<rt::Function> started = rt::fn([sender, stage](rt::Args) {
    prism::Lib::current()->removeChild(rt::Ref<pixie::PxBasePreloader>(sender));
    start(stage);
    return rt::Value();
  });
  preloader->addEventListener("unload", started);
  auto pending = std::make_shared<size_t>(ManifestResources::preloadLibraryNames.size());
  auto showPreloader = [preloader] { prism::Lib::current()->addChild(preloader); };
  if (*pending == 0) showPreloader();
  for (const std::string& name : ManifestResources::preloadLibraryNames) {
    rt::Ref<keel::Future> f = keel::Assets::loadLibrary(name);
    auto done = [pending, showPreloader] {
      if (*pending > 0 && --*pending == 0) showPreloader();
    };
    f->onComplete(rt::fn([done](rt::Args) {
      done();
      return rt::Value();
    }));
    f->onError(rt::fn([done, name](rt::Args a) {
      RT_TRACE("The asset library \"" + name + "\" is not there (" + (a.size() ? a[0].toString() : "") +
               "); its assets are read from the game folder");
      done();
      return rt::Value();
    }));
  }
  // The library lists are small files read on the loader thread: waiting for
  // them here puts the preloader on the stage before the first frame, so the
  // game starts in that frame instead of after one or two frames that show
  // nothing (each paced to the frame rate). A slow disk waits no longer than
  // the budget; the loads then end in the frames as before.
  if (*pending > 0) keel::Async::waitIdle(kLibraryWaitMs);
  return stage;
}

int32_t ApplicationMain::create(rt::Ref<rt::Record> config) {
  setUp(std::move(config), true);
  return prism::Lib::application()->exec();
}

void ApplicationMain::start(prism::Stage* stage) {
  Main::main();
  if (!stage) return;
  prism::Event resize(prism::Event::RESIZE, false, false);
  stage->dispatchEvent(resize);
  if (keel::Window* w = stage->window(); w && w->get_fullscreen()) {
    prism::FullScreenEvent full(prism::FullScreenEvent::FULL_SCREEN, false, false, true, true);
    stage->dispatchEvent(full);
  }
  // The preloader ends inside a frame's "enterFrame", and a listener added
  // there first hears the next frame's: the game would wait a frame, and this
  // one would be drawn and shown with nothing of it. Its first step and draw
  // are taken now, so the first state shows in this frame.
  pixie::PxGame* game = pixie::PxG::game;
  if (game && game->stage() && stage->enteringFrame()) game->onEnterFrame(nullptr);
}

}  // namespace game

using game::ApplicationMain;

RT_STATIC_REFLECT(ApplicationMain, "ApplicationMain") {
  c.staticMethod("main", &ApplicationMain::main)
      .staticMethod("create", &ApplicationMain::create, {rt::Value()})
      .staticMethod("start", &ApplicationMain::start);
}
