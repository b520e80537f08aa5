// The note work of one frame of play, and the cost of making a song's notes.
//
// NoteFrame: 480 live notes (a dense screen: 160 heads and 320 sustain
// pieces over eight lanes), each updated (hit windows), moved against its
// receptor and, for held pieces, clipped at it — what the play state does
// for every live note each frame. Goal: well under a millisecond, a small
// part of a 16.7 ms frame. NoteCreate: making 2,000 notes of the generated
// skin (each reloads its atlas frames and animations and takes its lane
// palette); the play state does this once while a song loads. Both run
// without a display: the work measured is the notes' own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "pixie/PxG.h"
#include "runtime/Runtime.h"
#include "source/GameClasses.h"
#include "source/backend/Conductor.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"

namespace {

constexpr int kHeads = 160, kPiecesPerHead = 2, kLanes = 4;

struct Field {
  std::vector<rt::Ref<game::StrumNote>> strums;
  std::vector<std::pair<rt::Ref<game::Note>, game::StrumNote*>> live;

  Field() {
    for (int player = 0; player < 2; ++player)
      for (int lane = 0; lane < kLanes; ++lane) {
        auto s = rt::make<game::StrumNote>(42, 50, lane, player);
        s->postAddedToGroup();
        strums.push_back(s);
      }
    for (int i = 0; i < kHeads; ++i) {
      const int lane = i % kLanes, player = (i / kLanes) % 2;
      game::StrumNote* strum = strums[size_t(player * kLanes + lane)].get();
      auto head = rt::make<game::Note>(i * 60.0, lane);
      head->mustPress = player == 1;
      live.push_back({head, strum});
      game::Note* prev = head.get();
      for (int k = 1; k <= kPiecesPerHead; ++k) {
        auto piece = rt::make<game::Note>(i * 60.0 + 150 * k, lane, prev, true);
        piece->mustPress = head->mustPress;
        piece->parent = head;
        live.push_back({piece, strum});
        prev = piece.get();
      }
    }
  }
  ~Field() {
    for (auto& [n, s] : live) n->destroy();
    for (auto& s : strums) s->destroy();
  }
};

void prepare() {
  static bool done = [] {
    rt::Runtime::init();
    game::GameClasses::registerAll();
    std::filesystem::current_path(PX_GAME_DIR);
    pixie::PxG::renderTile = true;
    pixie::PxG::width = 1280;
    pixie::PxG::height = 720;
    game::Conductor::set_bpm(150);
    game::Conductor::safeZoneOffset = 10.0 / 60 * 1000;
    return true;
  }();
  (void)done;
}

void NoteFrame(benchmark::State& state) {
  prepare();
  Field field;
  double pos = 0;
  for (auto _ : state) {
    game::Conductor::songPosition = pos;
    for (auto& [n, strum] : field.live) {
      n->update(1.0 / 60);
      n->followStrumNote(strum, game::Conductor::crochet, 2.2);
      if (n->isSustainNote && strum->sustainReduce) n->clipToStrumNote(strum);
    }
    pos += 1000.0 / 60;
    if (pos > kHeads * 60.0) pos = 0;
  }
  state.SetItemsProcessed(state.iterations() * int64_t(field.live.size()));
  state.counters["notes"] = double(field.live.size());
}

void NoteCreate(benchmark::State& state) {
  prepare();
  std::vector<rt::Ref<game::Note>> made;
  made.reserve(2000);
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) made.push_back(rt::make<game::Note>(i * 50.0, i % kLanes));
    state.PauseTiming();
    for (auto& n : made) n->destroy();
    made.clear();
    game::Note::clearLanePalettes();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}

}  // namespace

BENCHMARK(NoteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoteCreate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
