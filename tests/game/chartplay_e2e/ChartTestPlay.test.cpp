// The chart editor's test play with real keys (xdotool on a private X
// server) against the wall clock: the editor on the first shipped song, D
// twice to section 2, Esc opens the test play; the player's notes of the
// next section are pressed at their times (long notes held through), those
// of the section after are let pass; Esc returns to section 2 with the music
// where the test play began. A frame of the test play is kept in the build
// tree (screens/chartplay-test-play.png).
#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/display/Stage.h"
#include "prism/media/SoundChannel.h"
#include "source/backend/CoolUtil.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorPlayState.h"
#include "support/KeyPipe.h"
#include "support/PrivateDisplay.h"
#include "support/WindowFrames.h"
#include "tests/game/playsong/PlayFixture.h"

using game::ChartingState;
using game::Conductor;
using game::EditorPlayState;
using game::Note;
using rt::Value;
using Clock = std::chrono::steady_clock;

namespace {

using pxtest::awaitKeyDown;
using pxtest::KeyPipe;

const char* laneKey(int lane) {
  static const char* keys[] = {"Left", "Down", "Up", "Right"};
  return keys[lane & 3];
}

double musicNow() {
  pixie::PxSound* m = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
  if (!m) return 0;
  return m->_channel ? m->_channel->get_position() : m->get_time();
}

class ChartTestPlayE2E : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    stage = pxtest::openPrivateWindow("chart test play", 640, 360, false, wid, whyNot);
    if (!stage) GTEST_SKIP() << whyNot;
    ChartingState::curSec = 0;
    ChartingState::lastSong.clear();
  }
  void startEditor() {
    game::PlayState::set_SONG(game::Song::loadFromJson("dusklight", "dusklight"));
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker([] { return rt::make<ChartingState>(); }),
                                 &now, 60);
    pixie::PxG::save = rt::make<pixie::PxSave>();
    ASSERT_TRUE(pixie::PxG::save->bind("chartplay_e2e_" + std::to_string(::getpid()), game::ClientPrefs::saveFolder()));
    pxtest::xdo("mousemove --window " + wid + " 100 100");
    pxtest::xdo("windowfocus " + wid);
    for (int i = 0; i < 30; ++i) step();
    ASSERT_TRUE(editor());
  }
  void step() {
    now = int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()) + 1000;
    prism::Lib::application()->runFrames(1);
  }
  // Frames for a while on the wall clock, or until `done`.
  template <class Done>
  bool stepUntil(double seconds, Done done) {
    const auto until = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < until) {
      step();
      if (done()) return true;
    }
    return false;
  }
  // A key tapped: down, a few frames, up.
  void tapKey(KeyPipe& keys, const std::string& key) {
    keys.send("windowfocus " + wid);
    keys.send("keydown " + key);
    awaitKeyDown();
    stepUntil(0.12, [] { return false; });
    keys.send("keyup " + key);
    stepUntil(0.12, [] { return false; });
  }
  ChartingState* editor() { return dynamic_cast<ChartingState*>(game ? game->_state.get() : nullptr); }
  EditorPlayState* testPlay() {
    ChartingState* e = editor();
    return e && e->subState ? dynamic_cast<EditorPlayState*>(e->subState.get()) : nullptr;
  }

  prism::Stage* stage = nullptr;
  std::string wid, whyNot;
  Clock::time_point t0 = Clock::now();
};

}  // namespace

TEST_F(ChartTestPlayE2E, NotesPressedAtTheirTimesAreHitThoseLetPassAreMissedAndEscReturns) {
#if defined(__SANITIZE_ADDRESS__)
  // Key events reach the window too late under the sanitizers on a loaded
  // machine; the optimised pass plays it.
  GTEST_SKIP() << "real-time judgement of presses is checked in the optimised build";
#endif
  startEditor();
  ChartingState& e = *editor();
  KeyPipe keys;
  ASSERT_TRUE(keys);
  tapKey(keys, "d");
  tapKey(keys, "d");
  ASSERT_EQ(ChartingState::curSec, 2) << "D twice: section 2";
  const double start = e.sectionStartTime();
  const double section4 = e.sectionStartTime(2), section5 = e.sectionStartTime(3);
  tapKey(keys, "Escape");
  EditorPlayState* opened = testPlay();
  ASSERT_TRUE(opened) << "Esc opens the test play";
  rt::Ref<EditorPlayState> p(opened);
  EXPECT_EQ(p->scoreTxt->text, "Hits: 0 | Misses: 0 | Rating: ?");
  EXPECT_NEAR(p->startPos, start, 1);

  // The player's head notes: pressed in the section after the start one, let pass in the next.
  struct Press {
    rt::Ref<Note> head;
    bool press;
    std::vector<rt::Ref<Note>> pieces;  // kept: a hit head lets go of its tail
  };
  std::vector<Press> plan;
  auto collect = [&](const Value& v) {
    Note* n = v.objectAs<Note>();
    if (!n || !n->mustPress || n->isSustainNote || n->strumTime >= section5) return;
    plan.push_back({n, n->strumTime < section4, {}});
    for (const Value& t : n->tail->items) plan.back().pieces.emplace_back(t.objectAs<Note>());
  };
  for (const auto& m : p->notes->members) collect(Value(m));
  for (const Value& v : p->unspawnNotes->items) collect(v);
  std::sort(plan.begin(), plan.end(), [](const Press& a, const Press& b) { return a.head->strumTime < b.head->strumTime; });
  int pressed = 0, passed = 0, held = 0;
  for (const Press& pr : plan) {
    (pr.press ? pressed : passed)++;
    held += pr.press && !pr.pieces.empty();
  }
  ASSERT_GT(pressed, 0);
  ASSERT_GT(passed, 0);
  ASSERT_GT(held, 0) << "a long note to hold through";

  std::vector<std::pair<Clock::time_point, std::string>> ups;
  auto releaseDue = [&](bool all) {
    for (auto it = ups.begin(); it != ups.end();)
      if (all || Clock::now() >= it->first) {
        keys.send(it->second);
        it = ups.erase(it);
      } else {
        ++it;
      }
  };
  bool shot = false;
  pxtest::WindowFrames seen(pxtest::WindowFrames::screensDir() + "chartplay-");
  size_t next = 0;
  double frameMs = 16;
  const double lastPassed = plan.back().head->strumTime + plan.back().head->sustainLength;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (testPlay() && Clock::now() < deadline) {
    if (!p->startingSong) {
      while (next < plan.size() && !plan[next].press) ++next;
      if (next < plan.size() && plan[next].head->strumTime - musicNow() < frameMs * 1.5 + 5) {
        const Press& pr = plan[next];
        const auto giveUp = Clock::now() + std::chrono::seconds(2);
        while (musicNow() < pr.head->strumTime && Clock::now() < giveUp) {
          releaseDue(false);
          std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        const std::string key = laneKey(pr.head->noteData);
        for (auto it = ups.begin(); it != ups.end();)
          if (it->second == "keyup " + key) {
            keys.send(it->second);
            it = ups.erase(it);
          } else {
            ++it;
          }
        keys.send("windowfocus " + wid);
        keys.send("keydown " + key);
        awaitKeyDown();
        // Held well past the sustain's end: each piece is taken by a frame while the key is down.
        ups.emplace_back(Clock::now() + std::chrono::milliseconds(int64_t(pr.head->sustainLength) + 400),
                         "keyup " + key);
        ++next;
      }
    }
    releaseDue(false);
    const auto before = Clock::now();
    step();
    frameMs = frameMs * 0.8 + 0.2 * std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    if (!shot && p->board.songHits >= 2) {
      seen.capture(*stage, "test-play");
      shot = true;
    }
    // Everything judged: the last passed note is gone past the kill offset.
    if (next >= plan.size() && Conductor::songPosition > lastPassed + p->noteKillOffset + 400) break;
  }
  releaseDue(true);
  ASSERT_TRUE(testPlay()) << "the test play ended early";
  ASSERT_TRUE(shot);

  std::string seenText;
  for (const Press& pr : plan)
    seenText += pixie::PxStringUtil::floatText(pr.head->strumTime) + (pr.press ? " pressed " : " passed ") +
                pr.head->rating + "; ";
  SCOPED_TRACE(seenText);
  double mods = 0;
  for (const Press& pr : plan) {
    SCOPED_TRACE(pr.head->strumTime);
    if (!pr.press) {
      EXPECT_FALSE(pr.head->wasGoodHit);
      continue;
    }
    EXPECT_TRUE(pr.head->wasGoodHit);
    // On time on a loaded machine: at least "bad", never the catch-all.
    EXPECT_NE(pr.head->rating, "shit");
    EXPECT_NE(pr.head->rating, "unknown");
    mods += pr.head->ratingMod;
    for (const rt::Ref<Note>& piece : pr.pieces) EXPECT_TRUE(piece && piece->wasGoodHit) << "a piece of a long note held through";
  }
  EXPECT_EQ(p->board.songHits, pressed) << "a long note held through is one hit";
  EXPECT_EQ(p->board.songMisses, passed) << "one miss for each note let pass";
  const double percent = game::CoolUtil::floorDecimal(mods / (pressed + passed) * 100, 2);
  EXPECT_EQ(p->scoreTxt->text, "Hits: " + std::to_string(pressed) + " | Misses: " + std::to_string(passed) +
                                   " | Rating: " + pixie::PxStringUtil::floatText(percent) + "% - SDCB");
  EXPECT_GT(pxtest::WindowFrames::lit(seen.shots[0], 700, 30, 1250, 170), 1500) << "the player's receptors";
  EXPECT_GT(pxtest::WindowFrames::lit(seen.shots[0], 300, 660, 980, 700), 50) << "the score line";

  tapKey(keys, "Escape");
  ASSERT_FALSE(testPlay()) << "Esc returns to the editor";
  EXPECT_EQ(ChartingState::curSec, 2);
  EXPECT_FALSE(e.playtesting);
  ASSERT_TRUE(pixie::PxG::sound->music);
  EXPECT_NEAR(pixie::PxG::sound->music->get_time(), start, 1);
  EXPECT_FALSE(pixie::PxG::sound->music->get_playing());
}
