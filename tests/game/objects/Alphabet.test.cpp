// The letter table, the letters' animations, offsets and fallbacks, and the
// layout, alignment, scaling and glide of atlas-letter text, on a letter
// atlas drawn by the test: letters are 30 × 40 blocks, the full stop 10 × 10.
#include <cmath>

#include "MenuObjectsFixture.h"
#include "runtime/Reflect.h"
#include "runtime/text/StringTools.h"
#include "source/objects/Alphabet.h"
#include "support/ModScript.h"

using game::AlphaCharacter;
using game::Alphabet;
using game::Alignment;

namespace {

// Every name ends in "0000", a frame number after the animation name. Which names are missing
// matters as much: with no frame for "z" in either style, the fallback cases below end on the
// question mark, so adding one would break them.
std::vector<objtest::Frame> letterFrames() {
  std::vector<objtest::Frame> f;
  for (const char* n : {"a lowercase", "b lowercase", "c lowercase", "d lowercase", "a uppercase", "a bold", "b bold",
                        "5 normal", "exclamation bold", "é uppercase", "š normal", "question normal", "question bold",
                        "* bold", "* normal", ") bold", "- normal", "_ normal"})
    f.push_back({std::string(n) + "0000"});
  // The one frame with a size of its own, so the baseline test has a letter whose height differs
  // from the 40 of the rest.
  f.push_back({"period normal0000", 10, 10});
  return f;
}

// Fixture that gives each test a freshly written "alphabet" atlas. A test may overwrite it, as the
// one without a question mark does, and the next SetUp puts the full set back.
class Letters : public objtest::MenuObjectsTest {
 protected:
  void SetUp() override {
    MenuObjectsTest::SetUp();
    objtest::writeAtlas(images(), "alphabet", letterFrames());
  }
  // The placeholder stands in when no animation plays, so a bare letter fails the comparison with
  // a readable name.
  static std::string anim(AlphaCharacter& l) { return l.animation->get_name().value_or("<none>"); }
  // Takes the text first, unlike the constructor, and defaults to the normal style, while a script
  // that leaves bold out gets bold text (see the last but one test).
  static rt::Ref<Alphabet> text(const std::string& t, bool bold = false, double x = 0, double y = 0) {
    return rt::make<Alphabet>(x, y, t, bold);
  }
};

}  // namespace

// The key list fixes the order and the table holds the optional entries, so both must count 103.
// The indices pin where the groups start: "a" at 0, "á" at 26 after the plain letters, "0" at 58.
TEST_F(Letters, TableHoldsEveryCharacterOnceAndTheEntriesOfTheFewThatNeedThem) {
  const auto& keys = AlphaCharacter::letterKeys();
  ASSERT_EQ(keys.size(), 103u);
  EXPECT_EQ(keys.front(), "a");
  EXPECT_EQ(keys[26], "á");
  EXPECT_EQ(keys[58], "0");
  EXPECT_EQ(keys.back(), "\u2022");
  const auto& table = AlphaCharacter::allLetters();
  EXPECT_EQ(table.size(), 103u);
  EXPECT_FALSE(table.count(" "));
  size_t withEntry = 0;
  // Each mapped value is an optional, so this adds 1 for a key with an entry and 0 for one
  // without: 27 of 103, which leaves 76 keys present but empty.
  for (const auto& [k, e] : table) withEntry += e.has_value();
  EXPECT_EQ(withEntry, 27u);

  using P = std::array<double, 2>;
  // An unset field here means the entry must leave it unset too, which differs from zero: the
  // backslash has offsets of {0, 0} but no bold offsets at all.
  struct Case {
    const char* key;
    std::optional<std::string> anim;
    std::optional<P> offsets, offsetsBold;
  };
  const Case cases[] = {
      {"ç", {}, {}, P{0, -11}},
      {"]", {}, P{0, -1}, {}},
      {"'", "apostrophe", P{0, 32}, P{0, 40}},
      {"\u275E", "end quote", P{0, 24}, P{0, 40}},
      {"\\", "back slash", P{0, 0}, {}},
      {"¿", "inverted question", P{0, -20}, P{0, -20}},
      {"\u2022", "bullet", P{0, 18}, P{0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(table.count(c.key));
    const auto& e = table.at(c.key);
    // Must stop the test on an empty entry, as the lines after it dereference the optional.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->anim, c.anim);
    EXPECT_EQ(e->offsets, c.offsets);
    EXPECT_EQ(e->offsetsBold, c.offsetsBold);
  }
  // at() throws for an unknown key, so these characters have to be in the table and yet carry no
  // entry.
  for (const char* plain : {"z", "ß", "9", "@", "{"}) EXPECT_FALSE(table.at(plain)) << plain;

  // Scripts read the same table by name.
  rt::Value byName = rt::reflect::getProperty(rt::Value(&AlphaCharacter::staticClass()), "allLetters");
  ASSERT_TRUE(byName.isRecord());
  EXPECT_EQ(byName.asRecord()->get("!").asRecord()->get("anim").toString(), "exclamation");
  // Key present with a null value is how a script sees a character without an entry.
  EXPECT_TRUE(byName.asRecord()->has("a"));
  EXPECT_TRUE(byName.asRecord()->get("a").isNull());
}

// The accepted range ends at ÿ (U+00FF), with × and ÷ left out although they lie among the
// accented letters. Lowercasing reaches further: Š, Ž and Ÿ are converted even though š and ž do
// not count as letters here.
TEST_F(Letters, LettersByCode) {
  const std::pair<const char*, bool> cases[] = {{"A", true}, {"z", true}, {"É", true}, {"ÿ", true}, {"×", false},
                                                {"÷", false}, {"š", false}, {"ž", false}, {"5", false}, {"", false}};
  for (auto [c, want] : cases) EXPECT_EQ(AlphaCharacter::isTypeAlphabet(c), want) << c;
  EXPECT_EQ(AlphaCharacter::toLowerCase("ÉŠŽŸAb"), "éšžÿab");
}

// Letters by code get "lowercase" or "uppercase" after their lowercased form, so É plays "é
// uppercase". Š is no such letter and plays "š normal", losing its case. A missing frame (z) and
// the euro sign both end on the question mark of the same style.
TEST_F(Letters, EachCharacterPlaysTheAnimationOfItsStyleOrTheQuestionMark) {
  struct Case {
    const char* ch;
    bool bold;
    const char* anim;
  };
  const Case cases[] = {
      {"A", false, "a uppercase"},  {"a", false, "a lowercase"},     {"5", false, "5 normal"},
      {"!", true, "exclamation bold"}, {"É", false, "é uppercase"},  {"Š", false, "š normal"},
      {"€", false, "question normal"}, {"€", true, "question bold"}, {"z", false, "question normal"},
      {"Z", false, "question normal"}, {"z", true, "question bold"}, {".", false, "period normal"},
  };
  for (const Case& c : cases) {
    auto l = rt::make<AlphaCharacter>();
    l->setupAlphaCharacter(0, 0, std::string(c.ch), c.bold);
    EXPECT_EQ(anim(*l), c.anim) << c.ch << (c.bold ? " bold" : "");
    // The fallback changes only the animation; the letter still remembers the character it was
    // asked for.
    EXPECT_EQ(l->character, c.ch);
  }
}

TEST_F(Letters, OffsetsPutEveryLetterOnTheBaselineOfItsStyle) {
  // The depth is the distance from the letter's y down to the baseline: 70 for bold, 110 for
  // normal. A bold "*" gets offset 40 − (70 − 40) = 10, so it is drawn from −10 to 30, which is 40
  // above its baseline. The full stop gets 0 − (110 − 10) = −100 and ends at 110.
  struct Case {
    const char* ch;
    bool bold;
    std::array<double, 2> letterOffset;
    double depth, height;
  };
  const Case cases[] = {
      {"*", true, {0, 40}, 70, 40}, {"*", false, {0, 28}, 110, 40}, {")", true, {0, 0}, 70, 40},
      {"-", false, {0, 16}, 110, 40}, {".", false, {0, 0}, 110, 10}, {"a", false, {0, 0}, 110, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    auto l = rt::make<AlphaCharacter>();
    l->setupAlphaCharacter(0, 0, std::string(c.ch), c.bold);
    EXPECT_EQ((std::array<double, 2>{l->letterOffset[0], l->letterOffset[1]}), c.letterOffset);
    EXPECT_DOUBLE_EQ(l->offset->y, c.letterOffset[1] - (c.depth - c.height));
    // Drawn at y − offset: the bottom edge lands on the baseline, raised by the letter offset.
    EXPECT_DOUBLE_EQ(l->y - l->offset->y + c.height, c.depth - c.letterOffset[1]);
  }
  // At scale 2 the depth and the letter offset scale too.
  auto l = rt::make<AlphaCharacter>();
  // The scale has to be set before the setup, which works the offset out from the scale it finds.
  l->scale.set(2, 2);
  l->setupAlphaCharacter(0, 0, std::string("-"), false);
  // The first term is the hitbox offset for a 40 high frame drawn 80 high, which is zero at scale
  // 1 and so absent from the loop above. In numbers: −20 + 32 − 140 = −128.
  EXPECT_DOUBLE_EQ(l->offset->y, -0.5 * (80 - 40) + 16 * 2 - (110 * 2 - 80));
}

// Neither "q" nor its fallback has a frame, so no animation plays. The position is still taken,
// but the baseline shift is not: a 40 high normal letter would otherwise have an offset of −70.
TEST_F(Letters, AnAtlasWithoutTheQuestionMarkLeavesTheLetterBareAndLogsIt) {
  objtest::writeAtlas(images(), "alphabet", {{"a lowercase0000"}});
  objtest::TraceLog log;
  auto l = rt::make<AlphaCharacter>();
  l->setupAlphaCharacter(5, 6, std::string("q"), false);
  EXPECT_FALSE(l->animation->get_curAnim());
  EXPECT_TRUE(log.has("q"));
  EXPECT_EQ(l->x, 5);
  EXPECT_EQ(l->offset->y, 0);  // the sprite's own hitbox offset only
}

TEST_F(Letters, SwitchingTheAtlasKeepsTheAnimationAndDropsTheAlignment) {
  objtest::writeAtlas(images(), "alphabet_playstation", letterFrames());
  auto t = text("ab");
  t->set_alignment(Alignment::RIGHT);
  rt::Ref<AlphaCharacter> b = t->letters[1];
  // Makes sure there is an alignment to lose; otherwise the zero checked after the switch would
  // prove nothing.
  ASSERT_GT(b->alignOffset, 0);
  b->set_image("alphabet_playstation");
  EXPECT_EQ(b->image, "alphabet_playstation");
  EXPECT_EQ(anim(*b), "b lowercase");
  EXPECT_EQ(b->alignOffset, 0);
  EXPECT_EQ(b->parent, t.get());
}

// A normal letter advances the row by its width plus 2, so 32; a bold one by its 30 alone; a space
// by 28. Hence "a  b" puts b at 32 + 56 = 88, and bold "a_b" at 30 + 28 = 58, because an
// underscore is a space in bold but a letter in normal text. The euro sign is dropped without
// taking any width, though a letter set up on its own would show a question mark. Text without
// letters has 0 rows, while a closing break still counts one.
TEST_F(Letters, LayoutOfRowsSpacesAndSkippedCharacters) {
  struct Case {
    const char* text;
    bool bold;
    size_t letters;
    int32_t rows;
    std::vector<std::pair<double, double>> positions;  // of each letter, relative to the text
  };
  const Case cases[] = {
      {"", false, 0, 0, {}},
      {"   ", false, 0, 0, {}},
      {"ab\\ncd", false, 4, 2, {{0, 0}, {32, 0}, {0, 85}, {32, 85}}},
      {"ab\\n", false, 2, 2, {{0, 0}, {32, 0}}},
      {"a  b", false, 2, 1, {{0, 0}, {88, 0}}},
      {"a \\nb", false, 2, 2, {{0, 0}, {28, 85}}},  // the space before the break indents the next row
      {"a_b", true, 2, 1, {{0, 0}, {58, 0}}},
      {"a_b", false, 3, 1, {{0, 0}, {32, 0}, {64, 0}}},
      {"a\u20ACb", false, 2, 1, {{0, 0}, {32, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = text(c.text, c.bold, 100, 50);
    ASSERT_EQ(t->letters.size(), c.letters);
    EXPECT_EQ(t->rows, c.rows);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_DOUBLE_EQ(t->letters[i]->x - 100, c.positions[i].first) << i;
      EXPECT_DOUBLE_EQ(t->letters[i]->y - 50, c.positions[i].second) << i;
      EXPECT_EQ(t->letters[i]->parent, t.get());
      // A letter's row counts from 0, whereas the text's rows is a total: y 85 is row 1 of 2.
      EXPECT_EQ(t->letters[i]->row, int32_t(c.positions[i].second / 85));
    }
    // The two characters backslash and n are stored as a real line break.
    EXPECT_EQ(t->text, rt::StringTools::replace(c.text, "\\n", "\n"));
  }
  // Trailing spaces add nothing to the row's width.
  EXPECT_DOUBLE_EQ(text("ab  ")->letters[1]->rowWidth, 64);
  // 32 + 2 × 28 + 32: spaces count once a letter follows them.
  EXPECT_DOUBLE_EQ(text("a  b")->letters[0]->rowWidth, 120);
}

TEST_F(Letters, NormalTextWrapsOnlyAfterSpacesAndBoldTextNever) {
  const std::string spaced = "a" + std::string(30, ' ') + "b";  // 32 + 28 × 30 = 872 ≥ 0.65 × 1280
  auto normal = text(spaced);
  EXPECT_EQ(normal->rows, 2);
  EXPECT_DOUBLE_EQ(normal->letters[1]->x, 0);
  EXPECT_DOUBLE_EQ(normal->letters[1]->y, 85);
  EXPECT_DOUBLE_EQ(normal->letters[0]->rowWidth, 872);  // the wrap closed the row with its spaces
  // Bold would reach 30 + 28 × 30 = 870, also past the limit of 832, so it is the style and not
  // the width that keeps it on one row.
  EXPECT_EQ(text(spaced, true)->rows, 1);
  // 30 × 32 = 960 is over the limit as well, so width alone does not break a row.
  EXPECT_EQ(text(std::string(30, 'a'))->rows, 1);  // a long word without spaces never wraps
  // 32 + 28 × 20 = 592 stays below the limit.
  EXPECT_EQ(text("a" + std::string(20, ' ') + "b")->rows, 1);
}

// Alignment leaves x alone and goes into the drawing offset, which is subtracted, so a letter
// moves left by half its row's width when centred and by all of it when right-aligned. The rows
// here are 64 and 32 wide, giving 32 and 16 centred, and 64 for the first row on the right.
TEST_F(Letters, RowsAlignOnTheirOwnWidth) {
  auto t = text("ab\\na");
  t->set_alignment(Alignment::CENTERED);
  EXPECT_DOUBLE_EQ(t->letters[0]->alignOffset, 32);
  EXPECT_DOUBLE_EQ(t->letters[2]->alignOffset, 16);
  EXPECT_DOUBLE_EQ(t->letters[0]->offset->x, 32);
  t->set_alignment(Alignment::RIGHT);
  EXPECT_DOUBLE_EQ(t->letters[1]->offset->x, 64);
  t->set_alignment(Alignment::LEFT);
  EXPECT_DOUBLE_EQ(t->letters[1]->offset->x, 0);

  // Case and surrounding spaces do not matter, and both "center" and "centered" are understood.
  const std::pair<const char*, Alignment> words[] = {
      {"center", Alignment::CENTERED}, {" Centered ", Alignment::CENTERED}, {"RIGHT", Alignment::RIGHT},
      {"left", Alignment::LEFT},       {"", Alignment::LEFT},                {"middle", Alignment::LEFT}};
  for (auto [w, want] : words) {
    t->setAlignmentFromString(w);
    EXPECT_EQ(t->alignment, want) << w;
  }
}

// A change of scale multiplies each letter's distance from the text's origin, so b goes from 32 to
// 64, and passes the new scale on to the letters.
TEST_F(Letters, ScalingMovesAndResizesTheLetters) {
  auto t = text("ab", false, 10, 0);
  rt::Ref<AlphaCharacter> b = t->letters[1];
  const double before = b->x - t->x;
  t->set_scaleX(1);  // the same value changes nothing
  EXPECT_DOUBLE_EQ(b->x - t->x, before);
  t->set_scaleX(2);
  EXPECT_DOUBLE_EQ(b->x - t->x, 2 * before);
  EXPECT_DOUBLE_EQ(b->scale->x, 2);
  EXPECT_DOUBLE_EQ(t->scale->x, 2);

  auto s = text("a\\nb");
  s->setScale(2);
  EXPECT_DOUBLE_EQ(s->scaleX, 2);
  EXPECT_DOUBLE_EQ(s->scaleY, 2);
  EXPECT_DOUBLE_EQ(s->letters[1]->y, 170);
  EXPECT_DOUBLE_EQ(s->letters[1]->scale->y, 2);
  // A new text at that scale lays its rows out 85 × 2 apart and its letters 2 × as wide.
  s->set_text("ab\\nc");
  // The gap between letters scales with them: 30 × 2 plus 2 × 2.
  EXPECT_DOUBLE_EQ(s->letters[1]->x, 60 + 4);
  EXPECT_DOUBLE_EQ(s->letters[2]->y, 170);
}

// A menu item's slot is its start position plus targetY steps of 20 across and 156 down. From
// (100, 300) with targetY −1 that is (80, 144).
TEST_F(Letters, MenuItemsGlideToTheirSlot) {
  auto t = text("a", true, 100, 300);
  t->isMenuItem = true;
  t->targetY = -1;
  t->update(1.0 / 60);
  // The share of the distance still left after one frame, about 0.852, which puts x near 97.04 and
  // y near 276.93.
  const double k = std::exp(-9.6 / 60);
  EXPECT_NEAR(t->x, 80 + 20 * k, 1e-9);
  EXPECT_NEAR(t->y, 144 + 156 * k, 1e-9);
  EXPECT_NEAR(t->letters[0]->x, t->x, 1e-9);  // the letters move with the text
  // After 121 frames in total about 4e-9 of the distance is left, some 6e-7 of the 156 down, just
  // inside the tolerance below.
  for (int i = 0; i < 120; ++i) t->update(1.0 / 60);
  EXPECT_NEAR(t->x, 80, 1e-6);
  EXPECT_NEAR(t->y, 144, 1e-6);

  t->targetY = 2;
  // With changeX on, targetY 2 would send x to 140; off, x stays where the glide left it and only
  // y jumps.
  t->changeX = false;
  t->snapToPosition();
  EXPECT_NEAR(t->x, 80, 1e-6);
  EXPECT_DOUBLE_EQ(t->y, 300 + 2 * 156);
  auto label = text("a", true, 5, 5);
  label->targetY = 3;
  label->snapToPosition();  // not a menu item: stays
  label->update(1);
  EXPECT_EQ(label->x, 5);
}

TEST_F(Letters, ScriptsReachTheTextByName) {
  // Only three arguments, so bold takes its default, which the check below shows to be true.
  const rt::Value args[] = {rt::Value(0.0), rt::Value(0.0), rt::Value("ab")};
  rt::Value t = rt::reflect::createInstance(Alphabet::staticClass(), args);
  ASSERT_TRUE(t.isObject());
  EXPECT_TRUE(rt::reflect::getProperty(t, "bold").asBool());
  rt::reflect::setProperty(t, "text", rt::Value("abc"));
  EXPECT_EQ(rt::reflect::getProperty(t, "letters").asArray()->size(), 3u);
  // Scripts pass the alignment as a plain integer, and 2 arrives as RIGHT.
  rt::reflect::setProperty(t, "alignment", rt::Value(int32_t(2)));
  EXPECT_EQ(t.asObject()->as<Alphabet>()->alignment, Alignment::RIGHT);
}

TEST_F(Letters, AModsScriptGetsNoMoreLettersThanItsModHasRoomFor) {
  // One sprite a letter: a script's text of a million letters took gigabytes
  // and held the game for most of a minute. Refused whole, before the text
  // shown loses a letter.
  auto t = text("ab");
  const std::string huge(100000, 'a');  // some 300 MB of letters
  {
    pxtest::ModScript script(64);
    // The setter and the direct call must both refuse before touching anything, so the old text
    // and its two letters are checked after each.
    for (const char* how : {"text", "createLetters"}) {
      SCOPED_TRACE(how);
      try {
        if (std::string(how) == "text") t->set_text(huge);
        else t->createLetters(huge);
        ADD_FAILURE() << "laid out";
      } catch (const rt::Exception& e) {
        // Matching the message ties the failure to the size check, since another exception of the
        // same type would also land here.
        EXPECT_NE(std::string(e.what()).find("Alphabet text would take"), std::string::npos) << e.what();
      }
      EXPECT_EQ(t->text, "ab");
      EXPECT_EQ(t->letters.size(), 2u);
    }
    // The constructor is held to the same limit, so a new text is no way past it.
    EXPECT_THROW(text(huge), rt::Exception);
    t->set_text("abc");  // what fits is laid out as ever
    EXPECT_EQ(t->letters.size(), 3u);
  }
}
