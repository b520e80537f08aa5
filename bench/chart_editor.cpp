// One frame of the chart editor playing a chart of 1,000 to 50,000 notes (the
// benchmark's argument): the editor's
// update (song clock, strum line, automatic section changes with their grid
// rebuilds, the feedback of every rendered note, status text) and the draw,
// on a hidden 1280 x 720 window. The chart is generated over a shipped song's
// instrumental, its notes spread evenly over every section; the music plays
// and its time is put 1/60 s further each frame (untimed), so every run
// plays the same frames. One benchmark iteration is one frame; the song is
// played through again and again. Counters: "allocs/frame", the heap
// allocations of a frame; "allocs/section change", those of a frame that
// moves to another section; "allocs/other frame", those of the other frames
// (nearly every one changes the status text, whose picture is drawn anew);
// "quiet allocs/frame", those of the frames that change neither (the aim:
// none); "grid sprites", the sprites of the rendered notes, tails and
// labels of the two sections shown; "sprites walked/frame", those of them a
// frame steps and draws (the ones the camera shows); "resident MB 1", "resident MB 3" and "resident MB 8",
// the resident size after the first, the third and the eighth pass,
// "resident MB end" at the end. The 5,000-note row plays eight passes for
// the resident sizes; the others a pass and a little more, for the time a
// frame takes as the notes of a section grow (aim: 1 ms at 50,000 notes,
// 2,500 a section).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CountAllocations.h"
#include "PairedRatio.h"
#include "GameBench.h"
#include "pixie/PxG.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Song.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "source/states/editors/ChartingState.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSong = "dusklight";

class Session {
 public:
  Session() {
    ok_ = pxbench::openGameFolder(root_, "chart-bench") &&
          fs::exists(fs::path(PX_GAME_DIR) / "assets/songs" / kSong);
    if (!ok_) return;
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::data->discordRPC = false;
    game::Controls::instance = rt::make<game::Controls>();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game::PlayStateLink::SONG = game::Song::loadFromJson(kSong, kSong);
    game_ = pxbench::startGame([] { return rt::make<game::ChartingState>(); }, now_);
    frame();
  }
  void end() {
    pxbench::stopGame(game_);
    pxbench::closeGameFolder(root_);
  }
  bool ok() const { return ok_ && editor(); }
  game::ChartingState* editor() const {
    return game_ && game_->_state ? dynamic_cast<game::ChartingState*>(game_->_state.get()) : nullptr;
  }

  // Sections over the whole instrumental, `count` notes spread evenly over
  // them; the music from its start, section 0 shown.
  void fill(int count) {
    game::ChartingState* e = editor();
    rt::Value notes = e->_song.get("notes");
    const double length = e->musicLength();
    game::ChartingState::curSec = 0;
    while (e->sectionStartTime(int32_t(notes.length())) < length) e->addSection();
    const size_t sections = notes.length();
    for (size_t s = 0; s < sections; ++s) notes.at(s).set("sectionNotes", rt::Value(rt::make<rt::Array>()));
    for (int i = 0; i < count; ++i) {
      const double t = length * (i + 0.5) / count;
      size_t s = 0;
      while (s + 1 < sections && e->sectionStartTime(int32_t(s + 1)) <= t) ++s;
      auto entry = rt::make<rt::Array>();
      entry->push(rt::Value(t));
      entry->push(rt::Value(i % 8));
      entry->push(rt::Value(i % 16 == 0 ? 400.0 : 0.0));
      notes.at(s).get("sectionNotes").asArray()->push(rt::Value(entry));
    }
    e->music()->set_time(0);
    e->music()->play();
    time_ = 0;
    e->changeSection();
  }
  // Moves the music on by a frame (untimed); true when the pass ended.
  bool advance() {
    pixie::PxSound* m = editor()->music();
    time_ += 1000.0 / 60;
    if (time_ >= m->get_length()) {
      time_ = 0;
      m->set_time(0);
      return true;
    }
    if (!m->get_playing()) m->play();
    m->set_time(time_);
    return false;
  }
  void frame() {
    now_ += 17;
    game_->onEnterFrame(nullptr);
  }
  // The grid's five groups as the editor makes them (layers that walk what
  // the camera shows), or plain groups holding the same members, as before
  // the layers: the anchor of the paired rows.
  void plainGroups(bool on) {
    if (on == plain_) return;
    game::ChartingState* e = editor();
    rt::Ref<pixie::PxTypedGroup>* fields[] = {&e->curRenderedSustains, &e->curRenderedNotes, &e->curRenderedNoteType,
                                              &e->nextRenderedSustains, &e->nextRenderedNotes};
    if (others_.empty())
      for (size_t i = 0; i < std::size(fields); ++i) others_.push_back(rt::make<pixie::PxTypedGroup>());
    for (size_t i = 0; i < std::size(fields); ++i) {
      rt::Ref<pixie::PxTypedGroup>& field = *fields[i];
      rt::Ref<pixie::PxTypedGroup> other = others_[i];
      std::swap(field->members, other->members);
      std::swap(field->length, other->length);
      for (auto& m : e->members)
        if (m.get() == field.get()) m = other;
      others_[i] = field;
      field = other;
    }
    plain_ = on;
  }

 private:
  fs::path root_;
  rt::Ref<pixie::PxGame> game_;
  int32_t now_ = 1000;
  double time_ = 0;
  bool ok_ = false;
  bool plain_ = false;
  std::vector<rt::Ref<pixie::PxTypedGroup>> others_;
};

// The paired rows' lines, printed at the end, by their number of notes.
std::map<int, std::string>& pairedLines() {
  static std::map<int, std::string> lines;
  return lines;
}

Session& session() {
  static Session s;
  return s;
}

void BM_ChartEditorPlayFrame(benchmark::State& state) {
  Session& s = session();
  if (!s.ok()) return state.SkipWithError("no display or no generated song");
  s.fill(int(state.range(0)));
  uint64_t walked = 0, held = 0;
  uint64_t allocs = 0, timed = 0, quietAllocs = 0, quiet = 0, changeAllocs = 0, changes = 0;
  std::string lastText;
  int passes = 0;
  double afterOne = 0, afterThree = 0, afterEight = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (s.advance()) {
      ++passes;
      if (passes == 1) afterOne = pxbench::residentMegabytes();
      if (passes == 3) afterThree = pxbench::residentMegabytes();
      if (passes == 8) afterEight = pxbench::residentMegabytes();
    }
    const int32_t section = game::ChartingState::curSec;
    lastText = s.editor()->bpmTxt->text;
    state.ResumeTiming();
    const uint64_t before = pxbench::allocations.load(std::memory_order_relaxed);
    s.frame();
    const uint64_t made = pxbench::allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    glFinish();
    allocs += made;
    ++timed;
    for (pixie::PxTypedGroup* g : {s.editor()->curRenderedNotes.get(), s.editor()->curRenderedSustains.get(),
                                   s.editor()->curRenderedNoteType.get(), s.editor()->nextRenderedNotes.get(),
                                   s.editor()->nextRenderedSustains.get()}) {
      const game::ChartNoteLayer* layer = g->as<game::ChartNoteLayer>();
      walked += layer && layer->placed() ? layer->shownSlots().size() : g->members.size();
      held += g->members.size();
    }
    if (section != game::ChartingState::curSec) {
      changeAllocs += made;
      ++changes;
    } else if (lastText == s.editor()->bpmTxt->text) {
      quietAllocs += made;
      ++quiet;
    }
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / double(timed ? timed : 1));
  const uint64_t others = timed - changes;
  state.counters["allocs/section change"] = benchmark::Counter(double(changeAllocs) / double(changes ? changes : 1));
  state.counters["allocs/other frame"] =
      benchmark::Counter(double(allocs - changeAllocs) / double(others ? others : 1));
  state.counters["quiet allocs/frame"] = benchmark::Counter(double(quietAllocs) / double(quiet ? quiet : 1));
  state.counters["quiet frames"] = benchmark::Counter(double(quiet));
  state.counters["passes"] = benchmark::Counter(passes);
  state.counters["grid sprites"] = benchmark::Counter(double(held) / double(timed ? timed : 1));
  state.counters["sprites walked/frame"] = benchmark::Counter(double(walked) / double(timed ? timed : 1));
  state.counters["resident MB 1"] = benchmark::Counter(afterOne);
  state.counters["resident MB 3"] = benchmark::Counter(afterThree);
  state.counters["resident MB 8"] = benchmark::Counter(afterEight);
  state.counters["resident MB end"] = benchmark::Counter(pxbench::residentMegabytes());
}

// Frames with the editor's layers against frames with plain groups holding
// the same sprites, in alternating blocks of 30 frames (the order swapped
// from pair to pair; the first frame after a switch, which places the
// sprites anew, untimed): the median of the blocks' time ratios, and each
// side's median frame in ms.
void BM_ChartEditorLayersAgainstPlainGroups(benchmark::State& state) {
  Session& s = session();
  if (!s.ok()) return state.SkipWithError("no display or no generated song");
  s.fill(int(state.range(0)));
  using Clock = std::chrono::steady_clock;
  auto block = [&](bool plain) {
    s.plainGroups(plain);
    s.advance();
    s.frame();
    glFinish();
    double spent = 0;
    for (int i = 0; i < 30; ++i) {
      s.advance();
      const auto t0 = Clock::now();
      s.frame();
      glFinish();
      spent += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return spent / 30;
  };
  std::vector<double> ours, theirs;
  const std::vector<double> ratios =
      pxbench::alternate(state, [&] { return block(false); }, [&] { return block(true); }, &ours, &theirs);
  s.plainGroups(false);
  const double ratio = pxbench::medianOf(ratios), oursMs = pxbench::medianOf(ours) * 1e3,
               theirsMs = pxbench::medianOf(theirs) * 1e3;
  state.counters["ratio"] = ratio;
  state.counters["layers ms/frame"] = oursMs;
  state.counters["plain ms/frame"] = theirsMs;
  char line[200];
  std::snprintf(line, sizeof line,
                "chart editor frame at %d notes: %.2f ms with the layers, %.2f ms with plain groups = %.2fx "
                "(median of %zu paired blocks; aim: 1 ms at 50,000 notes)",
                int(state.range(0)), oursMs, theirsMs, ratio, ratios.size());
  pairedLines()[int(state.range(0))] = line;
}

// Eight passes and a little of a ninth of a song of about 40 s: the resident
// size must stay flat from pass to pass.
BENCHMARK(BM_ChartEditorPlayFrame)->Unit(benchmark::kMillisecond)->Arg(5000)->Iterations(20000);
// A pass and a little of a second at each size.
BENCHMARK(BM_ChartEditorPlayFrame)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(20000)->Arg(50000)->Iterations(3000);
// 40 pairs of blocks, about a pass of the song.
BENCHMARK(BM_ChartEditorLayersAgainstPlainGroups)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(50000)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& [name, line] : pairedLines()) std::printf("%s\n", line.c_str());
  session().end();
  benchmark::Shutdown();
  return 0;
}
