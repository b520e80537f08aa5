// Typewriter text: characters per frame for typing and erasing, the timer's
// remainder, speed variation, the cursor's blink, waiting and automatic
// erasing, skipping, the callbacks, the typing sounds and the line breaks
// put where word wrap breaks.
#include <cmath>

#include "pixie/addons/text/PxTypeText.h"
#include "pixie/addons/text/TypeSound.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Exception.h"
#include "tests/pixie/util/TestScriptAccount.h"

using namespace pixie;

namespace {

class TypeTextTest : public pxtest::SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    savedSound = PxG::sound;
    PxG::sound = rt::make<SoundFrontEnd>();
    if (!PxG::random) PxG::random = rt::make<PxRandom>();
  }
  void TearDown() override {
    for (auto& t : made) t->destroy();
    PxG::sound->destroy(true);
    PxG::sound = savedSound;
    SpriteTest::TearDown();
  }
  rt::Ref<PxTypeText> text(const std::string& s, int32_t width = 300) {
    auto t = rt::make<PxTypeText>(0, 0, width, s);
    made.push_back(t);
    return t;
  }
  static rt::Ref<rt::Function> count(int& n) {
    return rt::fn([&n](rt::Args) -> rt::Value {
      ++n;
      return {};
    });
  }
  // The lengths shown after each frame of the given lengths of time.
  static std::vector<int32_t> run(PxTypeText& t, std::initializer_list<double> frames) {
    std::vector<int32_t> out;
    for (double f : frames) {
      t.update(f);
      out.push_back(t._length);
    }
    return out;
  }
  rt::Ref<SoundFrontEnd> savedSound;
  std::vector<rt::Ref<PxTypeText>> made;
};

using Lengths = std::vector<int32_t>;

TEST_F(TypeTextTest, CharactersAppearAsTheirTimeIsGathered) {
  auto t = text("abcdefghij");
  t->start();
  EXPECT_EQ(run(*t, {0.03, 0.03}), (Lengths{0, 1}));
  EXPECT_NEAR(t->_timer, 0.01, 1e-9);
  EXPECT_EQ(t->text, "a");
  EXPECT_EQ(run(*t, {0.03, 0.03}), (Lengths{1, 2}));

  auto burst = text("abcdefghij");
  burst->start();
  EXPECT_EQ(run(*burst, {0.12}), (Lengths{2}));  // one frame, two characters

  // Erasing right after typing completed: the remainder is taken modulo the typing delay.
  auto e = text("abcdefghij");
  e->start();
  e->update(1.0);
  ASSERT_EQ(e->_length, 10);
  ASSERT_EQ(e->_timer, 0);
  e->erase();
  EXPECT_EQ(run(*e, {0.035, 0.035}), (Lengths{9, 6}));

  // Characters count as code points, not bytes.
  auto wide = text("héllo");
  wide->start(0.01);
  wide->update(0.025);
  EXPECT_EQ(wide->text, "hé");
}

TEST_F(TypeTextTest, VariationKeepsTheNextCharacterWithinItsShare) {
  auto t = text(std::string(200, 'x'));
  t->setTypingVariation(3);
  EXPECT_EQ(t->_typeVarPercent, 1);
  t->setTypingVariation(0.5);
  t->start();
  const double frame = 0.0005;
  double since = 0, shortest = 1, longest = 0;
  int32_t last = 0;
  for (int i = 0; i < 20000 && t->_length < 100; ++i) {
    t->update(frame);
    since += frame;
    if (t->_length != last) {
      if (last > 0) {  // the first character follows the plain delay
        shortest = std::min(shortest, since);
        longest = std::max(longest, since);
      }
      last = t->_length;
      since = 0;
    }
  }
  EXPECT_GE(shortest, 0.0375 - frame);
  EXPECT_LE(longest, 0.0625 + frame);
  EXPECT_LT(shortest, 0.045);  // it does vary
  EXPECT_GT(longest, 0.055);
}

TEST_F(TypeTextTest, TheCursorBlinksInTheSecondHalfOfEachCycle) {
  auto t = text("ab");
  t->showCursor = true;
  t->start();
  t->skip();
  std::vector<bool> shown;
  for (int i = 0; i < 8; ++i) {
    t->update(0.125);
    shown.push_back(!t->text.empty() && t->text.back() == '|');
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true, false, false, true}));
  // Not while the next character to type is a line break.
  auto broken = text("a\nb");
  broken->showCursor = true;
  broken->_cursorTimer = 0.3;
  broken->start(10.0);
  broken->_length = 1;
  broken->update(0.01);
  EXPECT_EQ(broken->text, "a");
}

TEST_F(TypeTextTest, CompletionWaitingAndErasingWithTheirCallbacks) {
  int completed = 0, erased = 0;
  auto t = text("abc");
  t->eraseCallback = count(erased);
  t->start(std::nullopt, false, true, nullptr, count(completed));
  t->waitTime = 0;
  t->update(1.0);  // all typed
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t->_erasing);  // no wait: erasing starts at once, the next frame removes
  t->update(0.03);
  EXPECT_EQ(t->_length, 2);
  t->update(1.0);
  EXPECT_EQ(erased, 1);  // the automatic erase runs the erase callback set before
  t->erase(std::nullopt, true, nullptr, count(erased));
  EXPECT_EQ(t->text, "abc");  // a forced erase shows the whole text first
  t->update(1.0);
  EXPECT_EQ(erased, 2);
  EXPECT_EQ(t->text, "");

  // `start` without a callback keeps the earlier one; `erase` without one clears it.
  t->start(std::nullopt, true);
  EXPECT_TRUE(t->completeCallback);
  t->erase();
  EXPECT_FALSE(t->eraseCallback);

  // Skipping during the wait before an automatic erase empties the text at once, with no erase callback.
  int late = 0;
  auto w = text("hello");
  w->start(std::nullopt, false, true);
  w->waitTime = 5;
  w->update(1.0);
  ASSERT_TRUE(w->_waiting);
  w->erase(std::nullopt, false, nullptr, count(late));
  w->_erasing = false;
  w->_waiting = true;
  w->skip();
  w->update(0.01);
  EXPECT_EQ(w->text, "");
  EXPECT_EQ(late, 0);

  // An empty text with an unchanged prefix never reports completion.
  int never = 0;
  auto empty = text("");
  empty->start(std::nullopt, false, false, nullptr, count(never));
  empty->update(1.0);
  EXPECT_EQ(never, 0);
}

TEST_F(TypeTextTest, ACallbackThatStartsTheNextLineRunsToItsEnd) {
  // The usual chain: when a line is typed (or erased), its callback starts
  // the next with a callback of its own, which takes the running one's place.
  for (bool erasing : {false, true}) {
    SCOPED_TRACE(erasing);
    auto t = text("abc");
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    bool freedInCall = true;
    int next = 0;
    rt::Ref<PxTypeText> held = t;
    auto chaining = rt::fn([held, token, erasing, &watch, &freedInCall, &next](rt::Args) -> rt::Value {
      if (erasing) held->erase(0.0, true, nullptr, count(next));
      else held->start(0.0, true, false, nullptr, count(next));
      freedInCall = watch.expired();
      return {};
    });
    token = nullptr;
    if (erasing) t->erase(std::nullopt, true, nullptr, chaining);
    else t->start(std::nullopt, false, false, nullptr, chaining);
    chaining = nullptr;
    t->update(1.0);
    EXPECT_FALSE(freedInCall);
    t->update(1.0);
    EXPECT_EQ(next, 1);  // the next line's own callback ran in its turn
  }
}

TEST_F(TypeTextTest, PausedGathersNoTimeButSkipKeysStillWork) {
  auto t = text("abcdef");
  t->start(std::nullopt, false, false, rt::list({65}).asArray());
  t->paused = true;
  t->update(1.0);
  EXPECT_EQ(t->_length, 0);
  t->skip();
  t->update(0.0);
  EXPECT_EQ(t->text, "abcdef");
}

TEST_F(TypeTextTest, OneTypingSoundPerStepAndTheBuiltInClick) {
  auto t = text("abcdefghij");
  std::vector<rt::Ref<PxSound>> list;
  for (int i = 0; i < 3; ++i) list.push_back(PxG::sound->load(rt::Value(rt::make<TypeSound>())));
  t->sounds = rt::make<rt::Array>();
  for (auto& s : list) t->sounds->push(rt::Value(s));
  t->start();
  t->update(0.12);  // two characters, one step
  int playing = 0;
  for (auto& s : list) playing += s->get_playing() ? 1 : 0;
  EXPECT_EQ(playing, 1);
  t->update(1.0);  // completion stops them all
  for (auto& s : list) EXPECT_FALSE(s->get_playing());

  // By name the list is the one the text plays from: left with one sound
  // in place, every step plays that one.
  rt::Ref<rt::Array> byName(rt::Value(t).get("sounds").asArray());
  ASSERT_EQ(byName.get(), t->sounds.get());
  byName->items.erase(byName->items.begin(), byName->items.begin() + 2);
  t->resetText("abcdefghij");
  t->start();
  t->update(0.06);
  EXPECT_TRUE(list[2]->get_playing());
  EXPECT_FALSE(list[0]->get_playing() || list[1]->get_playing());

  auto d = text("abc");
  d->useDefaultSound = true;
  d->start();
  ASSERT_TRUE(d->_sound);
  EXPECT_NEAR(d->_sound->get_length(), 2251.0 / 44.1, 1.0);  // the built-in click, about 51 ms
  d->update(0.06);
  EXPECT_TRUE(d->_sound->get_playing());
}

// A delay of nothing (a script's "type it at once") or below: the text was
// never shown (its characters came out as the lowest int) and the timer's
// remainder of a division by nothing stopped erasing for good.
TEST_F(TypeTextTest, ADelayOfNothingOrBelowTypesOrErasesEverythingInOneStep) {
  for (double d : {0.0, -0.05}) {
    SCOPED_TRACE(d);
    int completed = 0, erased = 0;
    auto t = text("abcdef");
    t->start(d, false, false, nullptr, count(completed));
    EXPECT_EQ(run(*t, {0.016}), (Lengths{6}));
    EXPECT_EQ(t->text, "abcdef");
    EXPECT_EQ(completed, 1);
    // Erased at its own pace, though the remainder is taken of the typing delay.
    t->erase(0.02, false, nullptr, count(erased));
    EXPECT_EQ(run(*t, {0.025, 0.025, 0.025}), (Lengths{5, 4, 3}));
    t->erase(d, false, nullptr, count(erased));
    EXPECT_EQ(run(*t, {0.016, 0.016}), (Lengths{0, 0}));
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1);
    EXPECT_FALSE(t->_erasing);
  }
}

// A script's long text was laid out twice a space before it was typed,
// longer than any frame (20000 words froze the game for minutes): the
// script's time is asked as it goes.
TEST_F(TypeTextTest, LayingOutALongTextStopsWhenTheScriptsTimeIsSpent) {
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word ";
  auto t = text(words, 60);
  t->set_text("shown");
  static int asks = 0;
  asks = 0;
  pxtest::TestScriptAccount account;
  account.outOfTime = [] { return ++asks > 3; };
  {
    rt::ScriptAccount::Scope running(&account);
    try {
      t->start();
      ADD_FAILURE() << "the layout ran on";
    } catch (const rt::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("PxTypeText.insertBreakLines: stopped at character"), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(asks, 4);
  EXPECT_EQ(t->text, "shown");
}

TEST_F(TypeTextTest, SpacesWhereWordWrapBreaksBecomeLineBreaks) {
  auto t = text("one two three four five six seven eight nine ten", 60);
  t->start();
  EXPECT_NE(t->_finalText.find('\n'), std::string::npos);
  EXPECT_NE(t->_finalText.find(' '), std::string::npos);  // spaces inside a line stay
  EXPECT_EQ(t->text, "");  // what was shown is shown again
  // Typed with the breaks in place: the lines never change while it types.
  t->set_text(t->_finalText);
  const int32_t lines = t->textField->get_numLines();
  auto same = text(t->_finalText, 60);
  same->set_text(same->_finalText);
  EXPECT_EQ(same->textField->get_numLines(), lines);
}

}  // namespace
