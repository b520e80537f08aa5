// One frame of a screen with an open 200-entry drop-down whose list the
// mouse wheel scrolls a row each frame (down to the end, then back up): the
// engine's update and draw on a hidden 640 x 360 window, the GPU waited for
// outside the timing. "allocs/frame" counts the heap allocations of a timed
// frame (aim: none); the aim for the time is under 1 ms of CPU.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "CountAllocations.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/Runtime.h"

namespace {

class ListScreen : public pixie::PxUIState {
 public:
  rt::Ref<pixie::PxUIDropDownMenu> menu;
  void create() override {
    pixie::PxUIState::create();
    std::vector<std::string> entries;
    for (int i = 0; i < 200; ++i) entries.push_back("Entry number " + std::to_string(i));
    menu = rt::make<pixie::PxUIDropDownMenu>(20, 20, pixie::PxUIDropDownMenu::makeStrIdLabelArray(entries, true));
    menu->maxRows = 16;
    add(menu);
  }
};

struct Scene {
  bool ok = false;
  rt::Ref<pixie::PxGame> game;
  int32_t now = 1000;
  Scene() {
    rt::Runtime::init();
    keel::WindowAttributes a;
    a.width = 640;
    a.height = 360;
    a.hidden = true;
    prism::Stage* stage = prism::Lib::init(a);
    if (!stage || !prism::Lib::hasDisplay()) return;
    game = rt::make<pixie::PxGame>(640, 360, pixie::InitialState::fromMaker([] { return rt::make<ListScreen>(); }), 60,
                                   60, true);
    game->getTimer = [this] { return now; };
    game->_customSoundTray = nullptr;
    prism::Lib::current()->addChild(game);
    pixie::PxG::autoPause = false;
    frame();
    frame();
    screen()->menu->set_dropped(true);
    stage->handleMouseMove(60, 120);  // over the open list
    for (int i = 0; i < 30; ++i) frame();
    ok = screen() && screen()->menu->get_dropped();
  }
  ListScreen* screen() const {
    return pixie::PxG::get_state() ? dynamic_cast<ListScreen*>(pixie::PxG::get_state().get()) : nullptr;
  }
  void frame() {
    now += 17;
    game->onEnterFrame(nullptr);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_WheelOpenDropDown(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no display");
  prism::Stage* stage = pixie::PxG::get_stage();
  pixie::PxUIDropDownMenu& menu = *s.screen()->menu;
  int32_t direction = -1;  // wheel towards the user: down the list
  uint64_t allocs = 0, frames = 0, scrolled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t last = menu.get_length() - menu.maxRows;
    if (menu.get_scroll() >= last) direction = 1;
    if (menu.get_scroll() <= 0) direction = -1;
    const int32_t before = menu.get_scroll();
    stage->handleMouseWheel(0, direction);  // the platform's event, before the frame
    const uint64_t had = pxbench::allocations.load(std::memory_order_relaxed);
    state.ResumeTiming();
    s.frame();
    state.PauseTiming();
    allocs += pxbench::allocations.load(std::memory_order_relaxed) - had;
    ++frames;
    scrolled += menu.get_scroll() != before;
    glFinish();
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = frames ? double(allocs) / double(frames) : 0;
  state.counters["scrolled"] = frames ? double(scrolled) / double(frames) : 0;
}
BENCHMARK(BM_WheelOpenDropDown)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
