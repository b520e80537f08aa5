// One frame of a song in play: the play state's update (clock, note
// spawning and movement, automatic hits of both sides with their pop-ups and
// splashes, events, camera, HUD) and the draw of everything on its three
// cameras, for the densest chart the asset generator ships on its own stage
// (the stage's scripts run by both script hosts and their scenery drawn, as
// the program plays it; the bench stops when none is), played by the bot on a
// hidden 1280 x 720 window.
//
// The GPU is waited for outside the timing, so the time is what the CPU
// spends on a frame, the display layer's submission included but not the
// driver's raster. The song runs without its audio, its clock moved 1/60 s a
// frame, so every run sees the same frames. Timing starts a second into the
// song; the counter "allocs/frame" is the number of heap allocations a frame
// makes from then on, "allocs/quiet" the same over the frames in which no
// note was judged (a judgement makes its pop-ups, new sprites and tweens as
// the judgement asks, and a new score line). "notes" is the mean number of
// notes on screen, "resident MB" the resident size at the end, and
// "frame_cpu_ms" the main thread's CPU for the whole frame: the timed part,
// then the stage's render with its GL submission and the window's swap (see
// PlaySession.h). The last lines give both.
// BM_PlayFrameIdle lets every note pass unhit and the opponent sing, a frame
// of a player who misses everything; between frames (untimed) the health is
// kept from running out, so that the frames stay the song's and never the
// game-over screen's.
#include <cstdio>

#include "PlaySession.h"

namespace {

using pxbench::frames;

void BM_PlayFrame(benchmark::State& state) { frames(state, true); }
void BM_PlayFrameIdle(benchmark::State& state) { frames(state, false); }

BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);
BENCHMARK(BM_PlayFrameIdle)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace

int main(int argc, char** argv) {
  return pxbench::runPlayBenchmarks(argc, argv, [](const RatioReporter& r) {
    for (const char* name : {"BM_PlayFrame", "BM_PlayFrameIdle"}) {
      const double update = r.time(name), whole = r.counter(name, "frame_cpu_ms");
      if (update > 0)
        std::printf("%s: %.3f ms a frame for the update and the cameras' draw (the time above); %.3f ms of the main "
                    "thread's CPU for the whole frame, the stage's render with its GL submission and the swap "
                    "included (the GPU's raster waited for outside)\n",
                    name, update, whole);
      if (update > 0)
        std::printf("%s: the song on its own stage, %.0f of the %.0f sprites its scripts made drawn\n", name,
                    r.counter(name, "scenery_drawn"), r.counter(name, "scenery_made"));
    }
  });
}
