// The lanes' judgements over plain note records: the spawn window, which
// note a press takes, when a held key takes a sustain piece (held through a
// late frame, given up after a dropped hold), the bot's takes and when a
// passed note is a miss.
#include <gtest/gtest.h>

#include <vector>

#include "source/states/NoteLanes.h"

using game::NoteLanes;

namespace {

// The fields of a note the judgements read.
struct FakeNote {
  double strumTime = 0;
  // Both scale the zone on their own side. An earlyHitMult of 0 puts a note 1 ms ahead out of
  // reach, while a lateHitMult of 2 still cannot carry a note beyond the plain zone.
  double earlyHitMult = 1, lateHitMult = 1;
  int32_t noteData = 0;
  bool mustPress = true, isSustainNote = false;
  bool tooLate = false, wasGoodHit = false, blockHit = false, canBeHit = false;
  bool lowPriority = false, missed = false, ignoreNote = false;
  bool exists = true, alive = true;
  // The head a sustain piece hangs from, or null. The pointer does not own the note, so the head
  // must outlive its pieces.
  FakeNote* parent = nullptr;
};

// Everything but time and lane keeps its default, which makes a live, unjudged head on the
// player's side; a test then changes only the field it examines.
FakeNote at(double time, int32_t lane = 0) {
  FakeNote n;
  n.strumTime = time;
  n.noteData = lane;
  return n;
}

constexpr double kZone = 166;  // the safe zone at 10 frames and rate 1

}  // namespace

// The window is multiplied by the rate and divided by the scroll speed and the note's multiplier,
// but by those two only where they are under 1. So 2000 with both at 0.5 gives 2000 / 0.5 / 0.5 =
// 8000, while a speed of 2 leaves 2000 as it is.
TEST(NoteLanes, SpawnWindowGrowsForSlowScrollAndSlowNotesOnly) {
  struct Case {
    double rate, speed, mult, window;
  } cases[] = {{1, 1, 1, 2000}, {2, 1, 1, 4000}, {1, 0.5, 1, 4000}, {1, 2, 1, 2000}, {1, 1, 0.5, 4000},
               {1, 1, 2, 2000}, {1, 0.5, 0.5, 8000}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NoteLanes::spawnWindow(2000, c.rate, c.speed, c.mult), c.window)
        << c.rate << " " << c.speed << " " << c.mult;
}

// With the clock at 1000 and a zone of 166, the early limit is 1166 and is itself excluded: 1165
// is taken, 1166 is not. On the late side 835 is still taken and 833 is not.
TEST(NoteLanes, APressTakesOnlyAHittableHeadOfItsLane) {
  const double pos = 1000;
  struct Case {
    const char* what;
    FakeNote note;
    bool takes;
  };
  // The note comes in by value, so a row alters a copy of its own.
  auto with = [](FakeNote n, auto change) {
    change(n);
    return n;
  };
  const std::vector<Case> cases = {
      {"on time", at(1000), true},
      {"early, inside the window", at(1000 + kZone - 1), true},
      {"too early", at(1000 + kZone), false},
      {"late, inside the window", at(1000 - kZone + 1), true},
      {"late past the zone", at(1000 - kZone - 1), false},
      {"wider late multiplier does not pass the zone", with(at(1000 - kZone - 1), [](auto& n) { n.lateHitMult = 2; }),
       false},
      {"no early window", with(at(1001), [](auto& n) { n.earlyHitMult = 0; }), false},
      {"other lane", at(1000, 1), false},
      {"opponent's", with(at(1000), [](auto& n) { n.mustPress = false; }), false},
      {"sustain piece", with(at(1000), [](auto& n) { n.isSustainNote = true; }), false},
      {"marked late", with(at(1000), [](auto& n) { n.tooLate = true; }), false},
      {"already hit", with(at(1000), [](auto& n) { n.wasGoodHit = true; }), false},
      {"blocked", with(at(1000), [](auto& n) { n.blockHit = true; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(NoteLanes::pressable(c.note, 0, pos, kZone), c.takes) << c.what;
}

TEST(NoteLanes, APressTakesTheEarliestNoteAndOfADoubledPairTheLowPriorityOneGoes) {
  struct Case {
    const char* what;
    std::vector<FakeNote> notes;
    double hitTime;
    bool dropSecond;
  };
  auto low = [](double time) {
    FakeNote n = at(time);
    n.lowPriority = true;
    return n;
  };
  // Half a millisecond apart makes a doubled pair, 50 ms does not. In the pair of 1000 and 1000.5
  // with the first marked low-priority, the later note becomes the hit and the other is dropped.
  // Without a pair the flag loses to time, so 990 is hit before 1050.
  const std::vector<Case> cases = {
      {"one", {at(1000)}, 1000, false},
      {"earliest first", {at(1050), at(1000)}, 1000, false},
      {"a doubled note goes with the hit", {at(1000), at(1000.5)}, 1000, true},
      {"of a doubled pair the low-priority note goes", {low(1000), at(1000.5)}, 1000.5, true},
      {"an earlier low-priority note is still taken first", {low(990), at(1050)}, 990, false},
      {"two low-priority notes by time", {low(1050), low(1000)}, 1000, false},
  };
  for (const Case& c : cases) {
    // The rows are const and pick takes pointers to mutable notes, so it works on a copy. The copy
    // must not grow once its addresses are in cands.
    std::vector<FakeNote> store = c.notes;
    std::vector<FakeNote*> cands;
    for (FakeNote& n : store) cands.push_back(&n);
    const NoteLanes::Pick p = NoteLanes::pick(cands);
    // The pick holds an index into cands, not a note, so the hit is looked up there and known by
    // its time.
    EXPECT_DOUBLE_EQ(cands[p.hit]->strumTime, c.hitTime) << c.what;
    EXPECT_EQ(p.dropSecond, c.dropSecond) << c.what;
  }
}

TEST(NoteLanes, AHeldKeyTakesPiecesItHeldThroughButNotGivenUpOnes) {
  NoteLanes lanes;
  bool held[NoteLanes::kLanes] = {true, false, false, false};
  // The key went down at 900; a frame ran late and the clock now reads 1300.
  lanes.pressed(0, 900);
  // Tracking a key that is already down must keep the time of its press. Were 900 replaced by
  // 1300, the piece at 1000, whose window ended at 1166, would look as if it had passed before the
  // press.
  lanes.track(held, 1300);
  EXPECT_EQ(lanes.downSince(0), 900);
  EXPECT_EQ(lanes.downSince(1), NoteLanes::kUp);

  FakeNote head = at(800);
  head.wasGoodHit = true;
  // The pieces share this one head by address, so a later change to head.wasGoodHit reaches the
  // ones already made.
  auto piece = [&](double time) {
    FakeNote n = at(time);
    n.isSustainNote = true;
    n.parent = &head;
    return n;
  };
  // The window runs to 1000 + 166 = 1166, after the press at 900, so the hold covers it although
  // the clock is at 1300.
  FakeNote passed = piece(1000);  // its window ended while the key stayed down
  EXPECT_TRUE(lanes.holdTakes(passed, held, false, 1300, kZone));
  // This window ended at 700 + 166 = 866, 34 ms before the press.
  FakeNote before = piece(700);  // its window closed before the key went down
  EXPECT_FALSE(lanes.holdTakes(before, held, false, 1300, kZone));
  before.canBeHit = true;  // hittable at this frame: taken
  EXPECT_TRUE(lanes.holdTakes(before, held, false, 1300, kZone));
  FakeNote givenUp = piece(1000);
  // Time and lane equal those of the piece taken above; the missed flag alone turns the answer.
  givenUp.missed = true;
  EXPECT_FALSE(lanes.holdTakes(givenUp, held, false, 1300, kZone));
  // Its time is still 100 ms away and canBeHit is unset, so holding the key is not enough yet.
  FakeNote ahead = piece(1400);
  EXPECT_FALSE(lanes.holdTakes(ahead, held, false, 1300, kZone));
  FakeNote otherLane = piece(1000);
  otherLane.noteData = 1;
  EXPECT_FALSE(lanes.holdTakes(otherLane, held, false, 1300, kZone));
  FakeNote outOfRange = piece(1000);
  // The held array has no entry 7, so the lane has to be checked before it is used as an index.
  outOfRange.noteData = 7;
  EXPECT_FALSE(lanes.holdTakes(outOfRange, held, false, 1300, kZone));

  // Guitar-hero sustains: only after the head was hit.
  EXPECT_TRUE(lanes.holdTakes(passed, held, true, 1300, kZone));
  head.wasGoodHit = false;
  EXPECT_FALSE(lanes.holdTakes(passed, held, true, 1300, kZone));
  FakeNote orphan = piece(1000);
  // Without a parent there is no head that could have been hit, so the answer is no, and the null
  // pointer must not be followed.
  orphan.parent = nullptr;
  EXPECT_FALSE(lanes.holdTakes(orphan, held, true, 1300, kZone));

  // The key let go: the lane forgets; down again without a press seen, it counts from then.
  held[0] = false;
  lanes.track(held, 1350);
  EXPECT_EQ(lanes.downSince(0), NoteLanes::kUp);
  held[0] = true;
  // No pressed call came before this, so the frame's own clock, 1400, becomes the start of the
  // hold.
  lanes.track(held, 1400);
  EXPECT_EQ(lanes.downSince(0), 1400);
  lanes.pressed(-1, 5);  // no lane: nothing
  lanes.pressed(4, 5);
  EXPECT_EQ(lanes.downSince(-1), NoteLanes::kUp);
  EXPECT_EQ(lanes.downSince(4), NoteLanes::kUp);
}

TEST(NoteLanes, BotTakesAndMissesOnPass) {
  FakeNote n = at(1000);
  n.canBeHit = true;
  // A head waits until the clock reaches its time, even when it can already be hit.
  EXPECT_FALSE(NoteLanes::botTakes(n, 999));
  EXPECT_TRUE(NoteLanes::botTakes(n, 1000));
  n.isSustainNote = true;
  // A sustain piece does not wait for its time: canBeHit is enough, here with the clock at 0. A
  // blocked note is refused however late it is.
  EXPECT_TRUE(NoteLanes::botTakes(n, 0));
  n.blockHit = true;
  EXPECT_FALSE(NoteLanes::botTakes(n, 2000));

  struct Case {
    const char* what;
    bool bot, ending, gh;
    bool tooLate, wasHit, ignore, mustPress;
    bool miss;
  };
  // A hit normally clears a note, but tooLate outweighs it, so the third row is a miss. The bot, a
  // song that is ending, the ignore flag and the opponent's side each suffice to prevent one.
  const std::vector<Case> cases = {
      {"never hit", false, false, false, false, false, false, true, true},
      {"hit", false, false, false, false, true, false, true, false},
      {"hit but late", false, false, false, true, true, false, true, true},
      {"the bot's", true, false, false, false, false, false, true, false},
      {"song ending", false, true, false, false, false, false, true, false},
      {"ignored", false, false, false, false, false, true, true, false},
      {"opponent's", false, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    FakeNote p = at(1000);
    p.tooLate = c.tooLate;
    p.wasGoodHit = c.wasHit;
    p.ignoreNote = c.ignore;
    p.mustPress = c.mustPress;
    EXPECT_EQ(NoteLanes::missOnPass(p, c.bot, c.ending, c.gh), c.miss) << c.what;
  }

  // Guitar-hero sustains: a piece waits for its live, unjudged head.
  FakeNote head = at(900);
  FakeNote piece = at(1000);
  piece.isSustainNote = true;
  piece.parent = &head;
  // The head can still be judged, so the piece alone is no miss yet. With the last argument false
  // the same piece counts at once.
  EXPECT_FALSE(NoteLanes::missOnPass(piece, false, false, true));
  EXPECT_TRUE(NoteLanes::missOnPass(piece, false, false, false));
  head.missed = true;
  EXPECT_TRUE(NoteLanes::missOnPass(piece, false, false, true));
  head.missed = false;
  // A dead head will not be judged any more, so waiting for it would lose the miss.
  head.alive = false;
  EXPECT_TRUE(NoteLanes::missOnPass(piece, false, false, true));
}

TEST(NoteLanes, ADoubledNoteIsAnotherLiveNoteOfTheSameLaneKindAndTime) {
  // The gap must stay under a millisecond: 1000.5 doubles this note, 1001 does not.
  FakeNote missed = at(1000, 2);
  struct Case {
    const char* what;
    double time;
    int32_t lane;
    bool sustain, live;
    bool doubles;
  } cases[] = {{"same", 1000.5, 2, false, true, true},   {"a millisecond off", 1001, 2, false, true, false},
               {"other lane", 1000, 1, false, true, false}, {"a sustain piece", 1000, 2, true, true, false},
               {"dead", 1000, 2, false, false, false}};
  for (const Case& c : cases) {
    FakeNote n = at(c.time, c.lane);
    n.isSustainNote = c.sustain;
    n.alive = c.live;
    EXPECT_EQ(NoteLanes::doubleOf(n, missed), c.doubles) << c.what;
  }
  // The note agrees with itself in lane, kind and time, so it has to be told apart by identity, or
  // it would count as its own double.
  EXPECT_FALSE(NoteLanes::doubleOf(missed, missed));
}
