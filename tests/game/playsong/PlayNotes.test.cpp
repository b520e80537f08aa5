// Notes of a chart in play: how they are made (sides, holds, types,
// placement), which note a press takes among close ones, and what hits and
// misses do to combo, score, accuracy and health, up to the death check.
#include <cmath>

#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/id/PxGamepadLayout.h"
#include "pixie/input/keyboard/PxKey.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/ui/GameInput.h"
#include "source/objects/StrumNote.h"
#include "tests/game/playsong/PlayFixture.h"

using game::Note;
using game::PlayState;
using namespace playtest;

namespace {

// Every note of the song: the queue, then those on screen.
std::vector<Note*> allNotes(PlayState& p) {
  std::vector<Note*> out;
  for (const rt::Value& v : p.unspawnNotes->items)
    if (Note* n = PlayState::noteOf(v)) out.push_back(n);
  for (const auto& m : p.notes->members)
    if (Note* n = PlayState::noteOf(m.get())) out.push_back(n);
  return out;
}

class PlayNotes : public PlayTest {
 protected:
  // Lets the countdown run out: the song starts at 0.
  void startSong() {
    ASSERT_TRUE(until([&] { return play().startedCountdown && !play().startingSong; }, 200)) << "the song never started";
  }
  // A frame that ends with the song clock at `ms`.
  void frameAt(double ms) {
    game::Conductor::songPosition = ms - 16;
    frame(16);
  }
  // The player's note of a lane on screen at a time.
  Note* noteAt(int lane, double time) {
    for (const auto& m : play().notes->members)
      if (Note* n = PlayState::noteOf(m.get()); n && n->mustPress && n->noteData == lane && n->strumTime == time &&
                                                 !n->isSustainNote)
        return n;
    return nullptr;
  }
  int hits(size_t rating) { return play().board.ratingAt(rating)->hits; }
  // A letter key's event between two frames, as the window delivers it (with its lower-case character).
  static void key(bool down, int32_t letter) {
    prism::KeyboardEvent e(down ? prism::KeyboardEvent::KEY_DOWN : prism::KeyboardEvent::KEY_UP, true, false,
                           letter + 32, letter);
    prism::Lib::stage()->dispatchEvent(e);
  }
};

}  // namespace

TEST_F(PlayNotes, ChartEntriesBecomeNotesOfBothSidesWithHoldsAndTypes) {
  // 120 BPM: a step is 125 ms. Section one is the opponent's and the partner's.
  start(chart(R"({"mustHitSection": false, "gfSection": true, "sectionNotes": [
                   [2000, 1, 312.5], [1000, 5, 0, 3], [1500, 2, 0, "3"]]},
                 {"mustHitSection": true, "sectionNotes": [[3000, 4, 0, "Custom"], [3000, 0, 125]]})"));
  std::vector<Note*> notes = allNotes(play());
  ASSERT_EQ(notes.size(), 10u);  // 5 heads, 3 + 2 pieces
  for (size_t i = 1; i < notes.size(); ++i) EXPECT_LE(notes[i - 1]->strumTime, notes[i]->strumTime) << "queue in time order";

  struct Want { double time; int lane; bool player, sustain, gf; const char* type; };
  const std::vector<Want> heads = {{1000, 1, true, false, false, "Hurt Note"}, {1500, 2, false, false, true, "3"},
                                   {2000, 1, false, false, true, ""},         {3000, 0, false, false, false, "Custom"},
                                   {3000, 0, true, false, false, ""}};
  for (const Want& w : heads) {
    SCOPED_TRACE(w.time);
    auto it = std::find_if(notes.begin(), notes.end(), [&](Note* n) {
      return !n->isSustainNote && n->strumTime == w.time && n->mustPress == w.player;
    });
    ASSERT_NE(it, notes.end());
    EXPECT_EQ((*it)->noteData, w.lane);
    EXPECT_EQ((*it)->gfNote, w.gf);
    EXPECT_EQ((*it)->noteType.value_or(""), w.type);
  }
  // The hold of 2.5 steps: pieces at +0, +1 and +2 steps, linked to their head.
  Note* hold = *std::find_if(notes.begin(), notes.end(), [](Note* n) { return !n->isSustainNote && n->strumTime == 2000; });
  ASSERT_TRUE(hold->tail);
  ASSERT_EQ(hold->tail->size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    Note* piece = PlayState::noteOf(hold->tail->items[k]);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->isSustainNote);
    EXPECT_EQ(piece->parent.get(), hold);
    EXPECT_DOUBLE_EQ(piece->strumTime, 2000 + 125.0 * double(k));
    EXPECT_TRUE(piece->gfNote);
    EXPECT_FALSE(piece->mustPress);
  }
  // A player note stands half a screen right of where the same opponent note stands.
  Note* opp = *std::find_if(notes.begin(), notes.end(), [](Note* n) { return n->strumTime == 3000 && !n->mustPress; });
  Note* mine = *std::find_if(notes.begin(), notes.end(), [](Note* n) { return n->strumTime == 3000 && n->mustPress; });
  EXPECT_DOUBLE_EQ(mine->x - opp->x, 640);
}

TEST_F(PlayNotes, APressTakesTheRightNoteAmongCloseOnes) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": [
                   [1000, 0, 0], [1000.5, 0, 0], [2000, 1, 0], [2001, 1, 0], [3000, 2, 0], [3010, 2, 0]]})"));
  startSong();
  // Two notes 0.5 ms apart: the later goes without a judgement, the earlier is hit.
  frameAt(1000);
  play().keyPressed(0);
  EXPECT_EQ(play().board.songHits, 1);
  EXPECT_EQ(play().board.songMisses, 0);
  EXPECT_EQ(noteAt(0, 1000), nullptr);
  EXPECT_EQ(noteAt(0, 1000.5), nullptr);
  // 1 ms apart: both stay until pressed, the earlier first.
  frameAt(2000.5);
  play().keyPressed(1);
  EXPECT_EQ(noteAt(1, 2000), nullptr);
  EXPECT_NE(noteAt(1, 2001), nullptr);
  play().keyPressed(1);
  EXPECT_EQ(noteAt(1, 2001), nullptr);
  EXPECT_EQ(play().board.songHits, 3);
  // A low-priority note sorts last, yet as the earlier of the two it is hit.
  frameAt(3005);
  Note* early = noteAt(2, 3000);
  ASSERT_NE(early, nullptr);
  early->lowPriority = true;
  play().keyPressed(2);
  EXPECT_EQ(noteAt(2, 3000), nullptr);
  EXPECT_NE(noteAt(2, 3010), nullptr);
  EXPECT_EQ(play().board.songMisses, 0);
}

TEST_F(PlayNotes, HitsAreJudgedScoredAndHeal) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": [
                   [1000, 0, 0], [2000, 1, 0], [3000, 2, 0], [4000, 3, 0], [5000, 0, 250]]})"));
  startSong();
  struct Press { double at; int lane; size_t rating; int score; };
  const std::vector<Press> presses = {{1010, 0, 0, 350}, {2070, 1, 1, 550}, {2890, 2, 2, 650}, {4150, 3, 3, 700}};
  double health = play().board.health;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.at);
    frameAt(p.at);
    play().keyPressed(p.lane);
    EXPECT_EQ(hits(p.rating), 1);
    EXPECT_EQ(play().board.songScore, p.score);
    EXPECT_NEAR(play().board.health, health + 0.023, 1e-9);
    health = play().board.health;
  }
  EXPECT_EQ(play().board.combo, 4);
  // Weights 1 + 0.67 + 0.34 + 0 over 4 notes.
  EXPECT_NEAR(play().board.ratingPercent, 2.01 / 4, 1e-9);
  EXPECT_EQ(play().board.ratingFC.value_or(""), "FC");
  const std::string& line = play().scoreTxt->text;
  EXPECT_EQ(line.rfind("Score: 700 | Combo Breakes: 0 | Accuracy: 50.2", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with("% | Rank: FC\n")) << line;
  // A held lane takes the sustain pieces (health, no combo, no judgement).
  frameAt(5000);
  play().keyPressed(0);
  EXPECT_EQ(play().board.combo, 5);
  play().guitarHeroSustains = false;
  const double afterHead = play().board.health;
  int taken = 0;
  for (double t = 5000; t <= 5300; t += 16) {
    frameAt(t);
    for (const auto& m : play().notes->members)
      if (Note* n = PlayState::noteOf(m.get()); n && n->isSustainNote && n->canBeHit && !n->wasGoodHit) {
        play().goodNoteHit(n);
        ++taken;
      }
  }
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(play().board.combo, 5);
  EXPECT_NEAR(play().board.health, std::min(2.0, afterHead + 3 * 0.023), 1e-9);
}

TEST_F(PlayNotes, MissesCostAndDeathEndsTheSong) {
  game::ClientPrefs::data->ghostTapping = false;
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [1200, 1, 0], [1400, 2, 0]]})"));
  startSong();
  // A press with nothing to hit.
  frameAt(200);
  play().keyPressed(3);
  EXPECT_NEAR(play().board.health, 1 - 0.05, 1e-9);
  EXPECT_EQ(play().board.songScore, -10);
  EXPECT_EQ(play().board.songMisses, 1);
  // A note that passes unhit: a miss once it is 350 ms behind.
  frameAt(1000);
  play().board.combo = 7;
  frameAt(1000 + 340);
  EXPECT_EQ(play().board.songMisses, 1);
  frameAt(1000 + 360);
  EXPECT_EQ(play().board.songMisses, 2);
  EXPECT_EQ(play().board.combo, 0);
  EXPECT_NEAR(play().board.health, 1 - 0.05 - 0.0475, 1e-9);
  EXPECT_EQ(play().board.ratingFC.value_or(""), "SDCB");
  EXPECT_TRUE(play().scoreTxt->text.find("Combo Breakes: 2") != std::string::npos);
  // Health at zero: the death check opens the game-over stand-in and the song freezes.
  play().set_health(0);
  frame();
  EXPECT_TRUE(play().isDead);
  EXPECT_TRUE(play().paused);
  EXPECT_EQ(PlayState::deathCounter, 1);
  EXPECT_TRUE(play().subState);
  const double frozen = game::Conductor::songPosition;
  frames(5);
  EXPECT_EQ(game::Conductor::songPosition, frozen);
}

TEST_F(PlayNotes, PracticeModeKeepsTheScoreAndCannotDie) {
  game::ClientPrefs::data->ghostTapping = false;
  game::ClientPrefs::data->gameplaySettings->set("practice", rt::Value(true));
  game::ClientPrefs::data->gameplaySettings->set("instakill", rt::Value(true));
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0]]})"));
  startSong();
  frameAt(100);
  play().keyPressed(2);
  EXPECT_EQ(play().board.songScore, 0);
  EXPECT_EQ(play().board.songMisses, 1);
  play().set_health(-1);
  frame();
  EXPECT_FALSE(play().isDead);
}

TEST_F(PlayNotes, GuitarHeroSustainsMissTheWholeHoldOnce) {
  game::ClientPrefs::data->guitarHeroSustains = true;
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 375]]})"));
  startSong();
  for (double t = 900; t < 2000; t += 16) frameAt(t);
  // The head and its four pieces cost one miss of five times the note's penalty.
  EXPECT_EQ(play().board.songMisses, 1);
  EXPECT_NEAR(play().board.health, 1 - 5 * 0.0475, 1e-9);
  EXPECT_TRUE(allNotes(play()).empty());
}

// A hold whose key stays down is kept whatever the frames do: frames of
// uneven length, the press arriving between two frames, and the clock put
// forward between two frames past whole pieces (the catch-up to the music
// after a stalled frame). Letting the key up across such a jump still drops it.
TEST_F(PlayNotes, AHeldKeyKeepsItsHoldOverUnevenFramesAndClockJumps) {
  pixie::PxG::fixedTimestep = false;  // each frame moves the clock by its own length, as in the game
  struct Hold {
    const char* what;
    std::vector<int32_t> frames;  // frame lengths in ms, repeated
    double jumpAfter;             // ms after the press at which the clock is put forward 300 ms; < 0: never
    bool upAcrossJump;
    int misses;
    size_t taken;  // of its seven pieces
  };
  const std::vector<Hold> holds = {
      {"even frames", {17}, -1, false, 0, 7},
      {"frames of 17 to 30 ms", {17, 30, 23, 29, 18, 26, 30}, -1, false, 0, 7},
      {"the clock put forward inside the hold", {17, 30, 21}, 200, false, 0, 7},
      {"the clock put forward right after the press", {24}, 0, false, 0, 7},
      // A piece passed while the key was up: it costs the hold's one miss and
      // gives up the rest of the hold, pressed again or not.
      {"the key let up and pressed again across the jump", {17}, 200, true, 1, 4},
  };
  std::string sections;
  for (size_t i = 0; i < holds.size(); ++i)
    sections += std::string(i ? ", " : "") + "[" + std::to_string(1000 + 2000 * i) + ", 0, 750]";
  start(chart(R"({"mustHitSection": true, "sectionNotes": [)" + sections + "]}"));
  startSong();
  ASSERT_TRUE(play().guitarHeroSustains);
  using game::Conductor;
  for (size_t i = 0; i < holds.size(); ++i) {
    const Hold& h = holds[i];
    SCOPED_TRACE(h.what);
    const double head = 1000 + 2000 * double(i);
    const int missesBefore = play().board.songMisses, hitsBefore = play().board.songHits;
    size_t f = 0;
    auto next = [&] { frame(h.frames[f++ % h.frames.size()]); };
    while (Conductor::songPosition < head - 20) next();
    Note* headNote = noteAt(0, head);
    ASSERT_TRUE(headNote && headNote->tail);
    std::vector<rt::Ref<Note>> pieces;
    for (const rt::Value& v : headNote->tail->items) pieces.emplace_back(PlayState::noteOf(v));
    key(true, pixie::PxKey::A);
    const double pressed = Conductor::songPosition;
    bool jumped = h.jumpAfter < 0;
    while (Conductor::songPosition < head + 750 + 450) {
      if (!jumped && Conductor::songPosition >= pressed + h.jumpAfter) {
        if (h.upAcrossJump) key(false, pixie::PxKey::A);
        Conductor::songPosition += 300;
        if (h.upAcrossJump) key(true, pixie::PxKey::A);
        jumped = true;
      }
      next();
    }
    key(false, pixie::PxKey::A);
    next();
    EXPECT_EQ(play().board.songHits - hitsBefore, 1) << "the head";
    EXPECT_EQ(play().board.songMisses - missesBefore, h.misses);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(size_t(std::count_if(pieces.begin(), pieces.end(), [](const auto& n) { return n && n->wasGoodHit; })), h.taken);
  }
  EXPECT_TRUE(allNotes(play()).empty());
}

// Each hit's pop-ups (judgement and three digits in the group; the label
// outside it, as the combo label is hidden by default) fade on their own
// clock and end together with their label, also when they follow hits whose
// fades have ended (and whose tweens serve again) or overlap a hit still
// fading. With stacking on, ended pop-ups stay in the group.
TEST_F(PlayNotes, PopUpsOfEachHitFadeAndEndOnTheirOwnClock) {
  // The last note keeps the song going past the pop-ups.
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [3000, 1, 0], [3400, 2, 0], [9000, 3, 0]]})"));
  startSong();
  ASSERT_TRUE(game::ClientPrefs::data->comboStacking);
  auto& members = play().comboGroup->group->members;
  using Sprites = std::vector<rt::Ref<pixie::PxSprite>>;
  auto spritesFrom = [&](size_t from) {
    Sprites out;
    for (size_t i = from; i < members.size(); ++i) out.emplace_back(members[i]->as<pixie::PxSprite>());
    return out;
  };
  auto hitAt = [&](double at, int lane) {
    frameAt(at);
    const size_t before = members.size();
    play().keyPressed(lane);
    EXPECT_EQ(members.size(), before + 4) << "at " << at;
    return spritesFrom(before);
  };
  auto runTo = [&](double from, double to) {
    for (double t = from + 16; t <= to; t += 16) frameAt(t);
  };
  auto allExist = [](const Sprites& s, bool exist) {
    for (const auto& p : s)
      if (!p || p->exists != exist) return false;
    return true;
  };
  // At 120 BPM: the judgement fades after 0.5 s, the digits after 1 s, each over 0.2 s.
  const Sprites first = hitAt(1000, 0);
  runTo(1000, 2400);
  EXPECT_TRUE(allExist(first, false));

  const Sprites second = hitAt(3000, 1);
  EXPECT_TRUE(allExist(second, true));
  for (const auto& s : second) EXPECT_EQ(s->alpha, 1);
  runTo(3000, 3380);
  const Sprites third = hitAt(3400, 2);
  runTo(3400, 3600);
  EXPECT_GT(second[0]->alpha, 0);
  EXPECT_LT(second[0]->alpha, 1) << "the judgement fades from half a second on";
  EXPECT_EQ(second[1]->alpha, 1) << "a digit waits a second";
  EXPECT_EQ(third[0]->alpha, 1);
  runTo(3600, 4300);
  EXPECT_TRUE(allExist(second, false));
  EXPECT_TRUE(allExist(third, true)) << "the later hit's pop-ups end with their own label";
  EXPECT_EQ(third[0]->alpha, 0);
  runTo(4300, 4700);
  EXPECT_TRUE(allExist(third, false));
  EXPECT_TRUE(allExist(first, false));
  EXPECT_EQ(spritesFrom(0).size(), 12u);
}

// A player who moves between the keyboard and a gamepad within one song:
// every press takes its note once, whichever device the press before came
// from, and a key and a pad button that go down in the same frame count once
// each (with ghost tapping off a press counted twice is a miss).
TEST_F(PlayNotes, KeyboardAndGamepadTakeTurnsWithinASong) {
  using L = pixie::PxGamepadLayout;
  game::ClientPrefs::data->ghostTapping = false;
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [2000, 0, 0], [3000, 0, 0],
                   [4000, 0, 0], [5000, 0, 0], [5000, 1, 0]]})"));
  startSong();
  // A pad through the window layer's side, as a plugged-in one arrives.
  struct PluggedPad {
    int32_t native = 9400;
    PluggedPad() { prism::GameInput::deviceConnected(native, "Xbox 360 Controller"); }
    ~PluggedPad() { prism::GameInput::deviceDisconnected(native); }
    void button(int32_t raw, bool down) const { prism::GameInput::buttonChanged(native, raw - L::NUM_AXES, down); }
  } pad;
  ASSERT_TRUE(pixie::PxG::gamepads && pixie::PxG::gamepads->get_numActiveGamepads() > 0);
  enum By { KEY, PAD, BOTH };
  struct Press { double at; By by; };
  // Lane 0 is the key A and the pad's X, lane 1 the pad's A.
  const std::vector<Press> presses = {{1000, PAD}, {2000, KEY}, {3000, PAD}, {4000, KEY}, {5000, BOTH}};
  int hit = 0;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.at);
    frameAt(p.at - 20);
    if (p.by != PAD) key(true, pixie::PxKey::A);
    if (p.by == PAD) pad.button(L::X, true);
    if (p.by == BOTH) pad.button(L::A, true);
    frameAt(p.at);
    hit += p.by == BOTH ? 2 : 1;
    EXPECT_EQ(play().board.combo, hit);
    EXPECT_EQ(play().board.songMisses, 0);
    if (p.by != PAD) key(false, pixie::PxKey::A);
    pad.button(L::X, false);
    pad.button(L::A, false);
    frameAt(p.at + 20);
  }
}

TEST_F(PlayNotes, APadPulledWhileItHoldsALaneLetsTheLaneGo) {
  // The pad took its held buttons with it, never released: the lane's
  // receptor stayed pressed until the player pressed that lane again.
  using L = pixie::PxGamepadLayout;
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[4000, 1, 0]]})"));
  startSong();
  const int32_t native = 9401;
  prism::GameInput::deviceConnected(native, "Xbox 360 Controller");
  auto lane0 = [&] {
    auto* strum = play().playerStrums->members.at(0)->as<game::StrumNote>();
    return strum && strum->animation->_curAnim ? strum->animation->_curAnim->name : std::string();
  };
  frameAt(1000);
  prism::GameInput::buttonChanged(native, L::X - L::NUM_AXES, true);
  frameAt(1016);
  frameAt(1032);
  ASSERT_EQ(lane0(), "pressed");
  prism::GameInput::deviceDisconnected(native);
  frameAt(1048);
  frameAt(1064);
  EXPECT_EQ(lane0(), "static");
}
