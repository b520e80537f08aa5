// A held note let go of halfway, by real keys: with sustains as one note
// (the default) the hold's remainder is one miss and one note's health;
// without, every piece that passes unheld is a miss of its own.
#include <cmath>

#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "tests/game/playerinput_e2e/PlayerInputFixture.h"

using game::Conductor;
using game::Note;
using game::PlayState;

namespace {

class HeldNotes : public playerinput::PlayerInput {
 protected:
  void letGoHalfway(bool oneNote) {
    game::ClientPrefs::data->guitarHeroSustains = oneNote;
    // One hold of six steps in the left lane (keys A and Left): its head at 1 s, seven pieces.
    game::PlayState::set_SONG(chart(R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 750]]})"));
    startOn([] { return rt::make<PlayState>(); });
    ASSERT_NE(PlayState::instance, nullptr);
    PlayState& p = *PlayState::instance;
    ASSERT_TRUE(stepUntil([&] { return !p.startingSong && Conductor::songPosition >= 1000 - 10; }))
        << "the song never reached the hold";
    rt::Ref<Note> head;
    for (const auto& m : p.notes->members)
      if (Note* n = PlayState::noteOf(m.get()); n && n->mustPress && !n->isSustainNote) head = n;
    ASSERT_TRUE(head && head->tail);
    std::vector<rt::Ref<Note>> pieces;
    for (const rt::Value& v : head->tail->items) pieces.emplace_back(PlayState::noteOf(v));
    ASSERT_EQ(pieces.size(), 7u);

    // Pressed on time, held over the first pieces, let go well before the end.
    ASSERT_TRUE(key("a", true));
    step();
    EXPECT_TRUE(head->wasGoodHit) << "the press took the head";
    ASSERT_TRUE(stepUntil([] { return Conductor::songPosition >= 1300; }));
    ASSERT_TRUE(key("a", false));
    ASSERT_TRUE(stepUntil([] { return Conductor::songPosition >= 1000 + 750 + 500; })) << "the hold never passed";

    const int taken = int(std::count_if(pieces.begin(), pieces.end(), [](const auto& n) { return n->wasGoodHit; }));
    ASSERT_GT(taken, 0) << "no piece was held";
    ASSERT_LT(taken, 7) << "the key was let go too late";
    EXPECT_EQ(p.board.songHits, 1) << "the head";
    EXPECT_EQ(p.board.combo, 0);
    if (oneNote) {
      // One miss for the remainder; held pieces give no health.
      EXPECT_EQ(p.board.songMisses, 1);
      EXPECT_NEAR(p.board.health, 1 + 0.023 - 0.0475, 1e-9);
    } else {
      EXPECT_EQ(p.board.songMisses, 7 - taken);
      EXPECT_NEAR(p.board.health, 1 + 0.023 * (1 + taken) - 0.0475 * (7 - taken), 1e-9);
    }
  }
};

TEST_F(HeldNotes, LettingGoEarlyWithSustainsAsOneNoteCostsOneMiss) { letGoHalfway(true); }

TEST_F(HeldNotes, LettingGoEarlyWithoutItCostsAMissForEveryPiece) { letGoHalfway(false); }

}  // namespace
