// The lists the game keeps as fields are the ones a script reads by name:
// what a script changes in place, the game goes by.
#include <gtest/gtest.h>

#include "source/GameClasses.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Rating.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Note.h"
#include "source/shaders/RGBPalette.h"
#include "source/states/PlayState.h"

namespace {

using rt::Value;

TEST(ScriptLists, AListReadByNameIsTheOneTheGameGoesBy) {
  game::GameClasses::registerAll();
  game::ClientPrefs::data = rt::make<game::SaveVariables>();
  auto play = rt::make<game::PlayState>();
  auto counter = rt::make<game::FPSCounter>();
  const Value note(&game::Note::staticClass());
  struct Case {
    Value owner;
    const char* field;
  };
  auto text = rt::make<game::Alphabet>();
  auto letter = rt::make<game::AlphaCharacter>();
  const Case cases[] = {{note, "colArray"},          {note, "globalRgbShaders"}, {Value(play), "ratingsData"},
                        {Value(play), "stages"},     {Value(counter), "times"},  {Value(text), "letters"},
                        {Value(letter), "letterOffset"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const Value first = c.owner.get(c.field);
    ASSERT_TRUE(first.isArray());
    EXPECT_EQ(c.owner.get(c.field).asArray(), first.asArray());
  }

  // A letter offset changed in place is the one the letter is placed by.
  Value(letter).get("letterOffset").asArray()->set(1, Value(40));
  EXPECT_EQ(letter->letterOffset[1], 40);

  // A lane colour renamed in place names the lane's animations.
  rt::Array& colours = *note.get("colArray").asArray();
  const Value purple = colours.get(0);
  colours.set(0, Value("violet"));
  EXPECT_EQ(game::Note::laneColor(4), "violet");
  colours.set(0, purple);

  // A shared palette put in place is the lane's.
  game::Note::clearLanePalettes();
  auto palette = rt::make<game::RGBPalette>();
  note.get("globalRgbShaders").asArray()->push(Value(palette));
  EXPECT_EQ(game::Note::lanePalette(0), palette.get());
  game::Note::clearLanePalettes();

  // A rating a script puts at the front of the list judges the hits it covers.
  auto perfect = rt::make<game::Rating>("perfect");
  perfect->hitWindow = 10;
  Value(play).get("ratingsData").asArray()->unshift(Value(perfect));
  EXPECT_EQ(game::Conductor::judgeNote(play->board.ratingsData.get(), 5), perfect);
  EXPECT_EQ(game::Conductor::judgeNote(play->board.ratingsData.get(), 30)->name, "sick");
}

}  // namespace
