// The generated week's first song played in real time with real key events
// (xdotool on a private X server) at the chart's note times, one press
// deliberately early, one late and one note let pass: every press is judged
// against the music's position when its event arrived, and the judgements,
// combo, score, accuracy text, health and the saved score must agree with
// what was pressed. A second run lets every note pass with a high health
// loss and reaches death. Frames of the countdown, the middle and the end
// are saved in the build tree (screens/playsong-*.png).
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "keel/Image.h"
#include "pixie/sound/PxSound.h"
#include "pixie/util/PxStringUtil.h"
#include "source/objects/Character.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/Stage.h"
#include "source/backend/CoolUtil.h"
#include "support/KeyPipe.h"
#include "support/PrivateDisplay.h"
#include "support/WindowFrames.h"
#include "tests/game/playsong/PlayFixture.h"

using game::Note;
using game::PlayState;
using game::ScriptHost;
using rt::Value;
using Clock = std::chrono::steady_clock;
using namespace playtest;

namespace {

using pxtest::awaitKeyDown;
using pxtest::KeyPipe;

// What the song's scripts would see: each judged head note with the song
// position it was judged at, each missed head, each dropped hold (a piece
// missed after its head was hit), and the order of hits ('h') and misses ('m').
struct Judged {
  double strumTime, at;
  std::string rating;
};
struct Journal {
  std::vector<Judged> hits;
  std::vector<double> misses, drops;
  std::string order;
};

class Recorder : public ScriptHost {
 public:
  Recorder(const std::string& path, Journal& j) : ScriptHost(Language::TideScript, path), journal(j) {}
  Journal& journal;
  std::optional<std::string> start() override { return std::nullopt; }
  bool defines(std::string_view n) override { return n == "goodNoteHit" || n == "noteMiss"; }
  game::ScriptCall call(std::string_view fn, rt::Args a) override {
    Note* n = a.empty() ? nullptr : a[0].objectAs<Note>();
    if (n && !n->isSustainNote) {
      if (fn == "goodNoteHit") journal.hits.push_back({n->strumTime, game::Conductor::songPosition, n->rating});
      else journal.misses.push_back(n->strumTime);
      journal.order += fn == "goodNoteHit" ? 'h' : 'm';
    } else if (n && fn == "noteMiss" && !n->missed) {
      // The hold's first dropped piece gives up the rest, which report
      // their misses too but cost nothing more.
      journal.drops.push_back(n->strumTime);
      journal.order += 'm';
    }
    return {true, Value(), {}};
  }
  void set(std::string_view, const Value&) override {}
};

// Any other TideScript of the song: it defines nothing.
class Quiet : public ScriptHost {
 public:
  explicit Quiet(const std::string& path) : ScriptHost(Language::TideScript, path) {}
  std::optional<std::string> start() override { return std::nullopt; }
  bool defines(std::string_view) override { return false; }
  game::ScriptCall call(std::string_view, rt::Args) override { return {true, Value(), {}}; }
  void set(std::string_view, const Value&) override {}
};

const char* laneKey(int lane) {
  static const char* keys[] = {"a", "s", "w", "d"};
  return keys[lane & 3];
}

class PlaySongE2E : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    stage = pxtest::openPrivateWindow("play song test", 640, 360, false, wid, whyNot);
    if (!stage) GTEST_SKIP() << whyNot;
    put("mods/data/dusklight/recorder.tide", "");
    ScriptHost::registerFactory(ScriptHost::Language::TideScript,
                                [this](const std::string& p) -> rt::Ref<ScriptHost> {
                                  if (p.ends_with("recorder.tide")) return rt::make<Recorder>(p, journal);
                                  return rt::make<Quiet>(p);
                                });
  }
  void TearDown() override {
    ScriptHost::registerFactory(ScriptHost::Language::TideScript, nullptr);
    PlayTest::TearDown();
  }
  void startSong() {
    game::PlayState::set_SONG(game::Song::loadFromJson("dusklight", "dusklight"));
    game = pxtest::startTestGame(1280, 720,
                                 pixie::InitialState::fromMaker([] { return rt::make<game::PlayState>(); }), &now, 60);
    saveName = "playsong_e2e_" + std::to_string(::getpid());
    pixie::PxG::save = rt::make<pixie::PxSave>();
    ASSERT_TRUE(pixie::PxG::save->bind(saveName, game::ClientPrefs::saveFolder()));
    pxtest::xdo("mousemove --window " + wid + " 100 100");
    pxtest::xdo("windowfocus " + wid);
    step();
    ASSERT_NE(PlayState::instance, nullptr);
  }
  // One display frame on the wall clock: window events first, then the update.
  void step() {
    now = int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count()) + 1000;
    prism::Lib::application()->runFrames(1);
  }
  void capture(const char* name) { seen.capture(*stage, name); }
  static int lit(const rt::Ref<keel::Image>& img, int x0, int y0, int x1, int y1) {
    return pxtest::WindowFrames::lit(img, x0, y0, x1, y1);
  }

  prism::Stage* stage = nullptr;
  std::string wid, whyNot, saveName;
  Clock::time_point t0 = Clock::now();
  Journal journal;
  pxtest::WindowFrames seen{pxtest::WindowFrames::screensDir() + "playsong-"};
  std::vector<rt::Ref<keel::Image>>& shots = seen.shots;
};

}  // namespace

TEST_F(PlaySongE2E, TheFirstSongPlayedWithRealKeys) {
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers on a loaded machine the key tool's events reach the
  // window late: a press judged 160 ms after it was sent, or two lost around
  // a stall of a second. Holds are kept however the frames run (see the play
  // notes tests); the optimised pass plays it. The death run below still runs here.
  GTEST_SKIP() << "real-time judgement of presses is checked in the optimised build";
#endif
  startSong();
  // Held: the song's end switches states, and the checks below read the
  // finished song's board after the state that played it has been let go.
  const rt::Ref<PlayState> held(&play());
  PlayState& p = *held;
  // The player's notes, with what to do for each: press on time, early, late or not at all.
  struct Press { double time, hold; int lane; double offset; bool skip; };
  std::vector<Press> plan;
  for (const Value& v : p.unspawnNotes->items)
    if (Note* n = PlayState::noteOf(v); n && n->mustPress && !n->isSustainNote)
      plan.push_back({n->strumTime, n->sustainLength, n->noteData, 0, false});
  ASSERT_EQ(plan.size(), 25u);
  const double kEarly = 19142.857, kLate = 26000, kMissed = 28000;
  for (Press& pr : plan) {
    if (std::abs(pr.time - kEarly) < 1) pr.offset = -110;
    if (std::abs(pr.time - kLate) < 1) pr.offset = 70;
    if (std::abs(pr.time - kMissed) < 1) pr.skip = true;
  }

  // Each key-down is written between two frames, at the moment the music
  // reaches it, and the next frame starts with it: a long frame of a loaded
  // test machine never holds it back. A frame is not begun when it would
  // likely overrun the next press. Key-ups follow on the wall clock.
  KeyPipe keys;
  ASSERT_TRUE(keys);
  std::vector<std::pair<Clock::time_point, std::string>> ups;
  // Sends the key-ups that are due (or all of them).
  auto releaseDue = [&](bool all) {
    for (auto it = ups.begin(); it != ups.end();)
      if (all || Clock::now() >= it->first) {
        keys.send(it->second);
        it = ups.erase(it);
      } else {
        ++it;
      }
  };
  // A lane pressed again is first released, whatever its hold said.
  auto releaseLane = [&](const char* key) {
    for (auto it = ups.begin(); it != ups.end();)
      if (it->second == std::string("keyup ") + key) {
        keys.send(it->second);
        it = ups.erase(it);
      } else {
        ++it;
      }
  };
  double frameMs = 16, longestFrame = 0;
  int frameCount = 0;
  const auto began = Clock::now();
  size_t next = 0;
  bool countdownShot = false, middleShot = false;
  const auto deadline = Clock::now() + std::chrono::seconds(300);
  while (!p.transitioning && Clock::now() < deadline) {
    if (!p.startingSong && next < plan.size()) {
      const Press& pr = plan[next];
      const double sendAt = pr.time + pr.offset;
      if (pr.skip) {
        ++next;
        continue;
      }
      if (sendAt - p.musicTimeNow() < frameMs * 1.5 + 5) {
        const auto giveUp = Clock::now() + std::chrono::seconds(2);
        while (p.musicTimeNow() < sendAt && Clock::now() < giveUp) {
          releaseDue(false);
          std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        releaseLane(laneKey(pr.lane));
        keys.send(std::string("keydown ") + laneKey(pr.lane));
        awaitKeyDown();
        // Held three seconds past the hold's end (or up to the lane's next
        // press): the frames of a loaded machine may run far behind the
        // music, and each piece is taken by a frame while its key is down.
        ups.emplace_back(Clock::now() + std::chrono::milliseconds(int64_t(pr.hold) + 3000),
                         std::string("keyup ") + laneKey(pr.lane));
        ++next;
      }
    }
    releaseDue(false);
    const auto before = Clock::now();
    step();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    frameMs = frameMs * 0.8 + 0.2 * took;
    longestFrame = std::max(longestFrame, took);
    ++frameCount;
    if (!countdownShot && p.countdownSet) {
      capture("countdown");
      countdownShot = true;
    }
    if (!middleShot && !p.startingSong && p.musicTimeNow() > 17300) {
      capture("middle");
      middleShot = true;
    }
    // The last shot a second and a half before the music ends, while the song
    // is still on screen: a loaded machine's step may run several updates, and
    // the one that ends the song can also switch to the next screen.
    if (shots.size() == 2 && !p.startingSong && p.musicTimeNow() > p.songLength - 1500 &&
        pixie::PxG::get_state().get() == &p)
      capture("end");
  }
  releaseDue(true);
  ASSERT_TRUE(p.transitioning) << "the song did not end in time";
  ASSERT_EQ(shots.size(), 3u);

  // 24 presses judged, one note missed; each judgement is the one its error earns.
  std::string seen = "frames: " + std::to_string(frameCount) + " in " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count()) +
                     " s, longest " + std::to_string(int(longestFrame)) + " ms; ";  // for the failure messages
  for (const Judged& j : journal.hits)
    seen += rt::floatToString(j.strumTime) + "@" + rt::floatToString(std::round(j.at - j.strumTime)) + " ";
  for (double m : journal.misses) seen += "miss " + rt::floatToString(m) + " ";
  for (double d : journal.drops) seen += "dropped hold at " + rt::floatToString(d) + " ";
  SCOPED_TRACE(seen);
  // Every key is down past its hold's end: a stalled frame, or the clock put
  // forward to the music after it, must not drop a hold. Were one dropped, it
  // would count as the one miss of its hold in what follows.
  const int drops = int(journal.drops.size());
  EXPECT_EQ(drops, 0) << "holds dropped while their keys were down";
  ASSERT_EQ(journal.hits.size(), 24u);
  ASSERT_EQ(journal.misses.size(), 1u);
  EXPECT_NEAR(journal.misses[0], kMissed, 1);
  int score = 0;
  double mods = 0;
  for (const Judged& j : journal.hits) {
    SCOPED_TRACE(j.strumTime);
    const double error = j.at - j.strumTime;
    auto rating = game::Conductor::judgeNote(p.board.ratingsData.get(), std::abs(error));
    EXPECT_EQ(j.rating, rating->name) << "error " << error;
    score += rating->score;
    mods += rating->ratingMod;
    if (std::abs(j.strumTime - kEarly) < 1) EXPECT_LT(error, -20) << "the early press was early";
    else if (std::abs(j.strumTime - kLate) < 1) EXPECT_GT(error, 45) << "the late press was late";
    else EXPECT_LE(std::abs(error), 135) << "an on-time press is at least bad, also on a loaded machine";
  }
  EXPECT_EQ(p.board.songHits, 24);
  EXPECT_EQ(p.board.songMisses, 1 + drops);
  EXPECT_EQ(p.board.songScore, score - 10 * (1 + drops));
  const size_t lastMiss = journal.order.rfind('m');
  ASSERT_NE(lastMiss, std::string::npos);
  EXPECT_EQ(p.board.combo, int(journal.order.size() - lastMiss - 1)) << "the presses after the last miss";
  if (drops == 0) {
    EXPECT_EQ(p.board.combo, 6) << "the presses after the missed note";
  }
  EXPECT_NEAR(p.board.ratingPercent, mods / (25 + drops), 1e-9);
  const double percent = game::CoolUtil::floorDecimal(p.board.ratingPercent * 100, 2);
  EXPECT_NE(p.scoreTxt->text.find("Accuracy: " + pixie::PxStringUtil::floatText(percent) + "%"), std::string::npos)
      << p.scoreTxt->text;
  EXPECT_NE(p.scoreTxt->text.find("Rank: SDCB"), std::string::npos) << p.scoreTxt->text;
  // Sustain pieces give no health with guitar-hero sustains (the default).
  EXPECT_NEAR(p.board.health, 1 + 24 * 0.023 - 0.0475 * (1 + drops), 1e-9);

  // The score is in the save file.
  pixie::PxSave saved;
  ASSERT_TRUE(saved.bind(saveName, game::ClientPrefs::saveFolder()));
  Value scores = saved.data->get("songScores");
  EXPECT_EQ(scores.get("dusklight"), Value(p.board.songScore));

  // What the frames show: the count-in image, receptors and characters, and the HUD.
  EXPECT_GT(lit(shots[0], 440, 260, 840, 460), 500) << "the count-in image in the middle";
  EXPECT_GT(lit(shots[1], 700, 30, 1250, 170), 1500) << "the player's receptors and notes";
  EXPECT_GT(lit(shots[1], 0, 160, 1280, 660), 8000) << "the characters on the stage";
  EXPECT_GT(lit(shots[2], 300, 690, 980, 720), 50) << "the score line";
}

TEST_F(PlaySongE2E, LettingTheNotesPassEndsInDeath) {
  game::ClientPrefs::data->gameplaySettings->set("healthloss", Value(4.0));
  startSong();
  PlayState& p = play();
  std::vector<size_t> heads;  // the player's notes in time order: their sustain pieces
  for (const Value& v : p.unspawnNotes->items)
    if (Note* n = PlayState::noteOf(v); n && n->mustPress && !n->isSustainNote) heads.push_back(n->tail ? n->tail->size() : 0);
  const auto deadline = Clock::now() + std::chrono::seconds(200);
  while (!p.isDead && Clock::now() < deadline) step();
  ASSERT_TRUE(p.isDead) << "health " << p.board.health;
  EXPECT_LE(p.board.health, 0);
  EXPECT_EQ(PlayState::deathCounter, 1);
  EXPECT_TRUE(p.daruverod->stunned);
  EXPECT_TRUE(p.subState) << "the game-over screen (its stand-in) is open";
  EXPECT_FALSE(pixie::PxG::sound->music->get_playing());
  // Each miss of a head costs 4 x 0.0475 for it and each of its pieces.
  int expected = 0;
  for (double health = 1; health > 0; ++expected) {
    ASSERT_LT(size_t(expected), heads.size());
    health -= 4 * 0.0475 * double(1 + heads[size_t(expected)]);
  }
  EXPECT_EQ(journal.misses.size(), size_t(expected));
  // The song stays frozen under it.
  const double at = game::Conductor::songPosition;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(game::Conductor::songPosition, at);
}
