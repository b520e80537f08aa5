// One frame of a song in play drawn without GL (the blit renderer, forced as
// PX_RENDERER=blit would): the play state's update, the sprites drawn into
// the three cameras' bitmaps, and the stage's display list drawn on the CPU
// into the 1280 x 720 frame the window shows, for the densest chart the asset
// generator ships played by the bot (see PlaySession.h). The aim: 16 ms a
// frame on one core.
#include <cstdlib>

#include "PlaySession.h"

namespace {

// Before the window opens: the renderer is chosen with it.
const bool kBlit = setenv("PX_RENDERER", "blit", 1) == 0;

void BM_BlitPlayFrame(benchmark::State& state) {
  if (!kBlit || !pxbench::session().ok() || !prism::Lib::stage()->cpuFrame())
    return state.SkipWithError("no window without GL, or no generated chart");
  pxbench::frames(state, true, true);
}

BENCHMARK(BM_BlitPlayFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) { return pxbench::runPlayBenchmarks(argc, argv); }
