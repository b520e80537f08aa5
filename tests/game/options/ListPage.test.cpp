// The options list page with real rows: moving, stepping, holding, cycling,
// resetting, locked rows, the first frames, and the key capture of a key row.
#include <cmath>

#include "OptionsFixture.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/sys/Log.h"
#include "source/backend/InputFormatter.h"
#include "source/objects/Alphabet.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/VisualsUISubState.h"

using game::BaseOptionsMenu;
using game::ClientPrefs;
using game::GameplaySettingsSubState;
using game::Option;
using game::VisualsUISubState;
using optest::Pad;
using optest::PxG;
using optest::PxKey;

namespace {

// A page with one key row over a table of its own, as a mod's page has.
class KeyPage : public BaseOptionsMenu {
 public:
  rt::Ref<rt::Record> table = rt::make<rt::Record>();
  KeyPage() : BaseOptionsMenu(Deferred{}) {
    auto row = rt::make<Option>("Dash", "", "dash", "keybind");
    table->set("keyboard", rt::Value("Q"));
    table->set("gamepad", rt::Value("A"));
    row->getValue = rt::fn([this](rt::Args) {
      return table->get(game::Controls::instance->controllerMode ? "gamepad" : "keyboard");
    });
    row->setValue = rt::fn([this](rt::Args a) {
      table->set(game::Controls::instance->controllerMode ? "gamepad" : "keyboard", a[0]);
      return rt::Value();
    });
    addOption(row);
    buildPage();
  }
  std::string shown() { return curOption->get_text().value_or(""); }
};

class ListPage : public optest::OptionsTest {
 protected:
  // Rows of the gameplay page: 0 Downscroll, 5 Auto Pause, 7 Hitsound Volume,
  // 8 Rating Offset, 9 Sick! window, 12 Safe Frames.
  GameplaySettingsSubState* gameplay(int32_t row = 0) {
    auto* p = openPage<GameplaySettingsSubState>();
    p->changeSelection(row);
    return p;
  }
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::fn([&n](rt::Args) {
      ++n;
      return rt::Value();
    });
  }
};

}  // namespace

TEST_F(ListPage, UpAndDownWrapAroundWithTheScrollSound) {
  auto* p = gameplay();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->rowCount(), 13);
  quiet();
  tap(PxKey::UP);
  EXPECT_EQ(p->curSelected, 12);
  EXPECT_EQ(p->curOption->name, "Safe Frames");
  EXPECT_EQ(played("scrollMenu"), 1);
  tap(PxKey::DOWN);
  EXPECT_EQ(p->curSelected, 0);
  EXPECT_EQ(p->descText->text, "If checked, notes go Down instead of Up, simple enough.");
}

TEST_F(ListPage, NumberRowsStepClampAndScrollWhileHeld) {
  auto* p = gameplay(8);
  ASSERT_EQ(p->curOption->name, "Rating Offset");
  int changes = 0;
  p->curOption->onChange = counter(changes);

  ClientPrefs::data->ratingOffset = 30;  // the top of its range
  quiet();
  tap(PxKey::RIGHT);
  EXPECT_EQ(ClientPrefs::data->ratingOffset, 30);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(played("scrollMenu"), 1);

  ClientPrefs::data->ratingOffset = 0;
  down(PxKey::RIGHT);
  frame();
  EXPECT_EQ(ClientPrefs::data->ratingOffset, 1);  // the press: one step
  for (int i = 0; i < 29; ++i) frame();           // about half a second: still one step
  EXPECT_EQ(ClientPrefs::data->ratingOffset, 1);
  for (int i = 0; i < 59; ++i) frame();  // a second more at 20 a second
  EXPECT_NEAR(ClientPrefs::data->ratingOffset, 21, 2);
  EXPECT_EQ(p->curOption->get_text(), std::optional<std::string>(std::to_string(ClientPrefs::data->ratingOffset) + "ms"));
  quiet();
  up(PxKey::RIGHT);
  frame();
  EXPECT_EQ(played("scrollMenu"), 1);
  EXPECT_EQ(p->holdTime, 0);

  // The window rows keep to their own ranges.
  p->changeSelection(1);
  ASSERT_EQ(p->curOption->name, "Sick! Hit Window");
  ClientPrefs::data->sickWindow = 16;
  hold(PxKey::LEFT, 1.2);
  EXPECT_EQ(ClientPrefs::data->sickWindow, 15);
  EXPECT_EQ(ClientPrefs::data->goodWindow, 90);
}

// Moving to another number row with left or right still held goes on from
// that row's value: the hold never hands one row's number to the next.
TEST_F(ListPage, AHoldTakenToTheNextRowGoesOnFromItsOwnValue) {
  auto* p = gameplay(8);
  ASSERT_EQ(p->curOption->name, "Rating Offset");
  ClientPrefs::data->ratingOffset = 0;
  ClientPrefs::data->sickWindow = 30;
  down(PxKey::RIGHT);
  for (int i = 0; i < 60; ++i) frame();  // past the half second, climbing
  ASSERT_GT(ClientPrefs::data->ratingOffset, 5);
  tap(PxKey::DOWN);
  ASSERT_EQ(p->curOption->name, "Sick! Hit Window");
  for (int i = 0; i < 10; ++i) frame();
  up(PxKey::RIGHT);
  frame();
  EXPECT_GE(ClientPrefs::data->sickWindow, 30);
  EXPECT_LE(ClientPrefs::data->sickWindow, 40);
}

TEST_F(ListPage, ValueTextsFollowTheirFormats) {
  auto* p = gameplay();
  struct Case {
    int32_t row;
    std::function<void()> set;
    const char* text;
  };
  const Case cases[] = {
      {7, [] { ClientPrefs::data->hitsoundVolume = 0.6; }, "60%"},
      {7, [] { ClientPrefs::data->hitsoundVolume = 0.55; }, "55%"},
      {8, [] { ClientPrefs::data->ratingOffset = -12; }, "-12ms"},
      {12, [] { ClientPrefs::data->safeFrames = 7.5; }, "7.5"},
      {12, [] { ClientPrefs::data->safeFrames = 10; }, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.set();
    Option* row = p->row(c.row);
    p->updateTextFrom(row);
    EXPECT_EQ(row->get_text(), std::optional<std::string>(c.text));
  }
}

TEST_F(ListPage, ListRowsCycleOncePerPressAndResetToTheirFirstChoice) {
  ClientPrefs::data->timeBarType = "Disabled";
  auto* p = openPage<VisualsUISubState>();
  ASSERT_TRUE(p);
  const int32_t timeBar = p->noteOptionID >= 0 ? 5 : 3;
  p->changeSelection(timeBar);
  ASSERT_EQ(p->curOption->name, "Time Bar:");
  hold(PxKey::RIGHT, 1.0);  // wraps to the first choice, and holding does not repeat
  EXPECT_EQ(ClientPrefs::data->timeBarType, "Time Left");
  tap(PxKey::LEFT);
  EXPECT_EQ(ClientPrefs::data->timeBarType, "Disabled");
  EXPECT_EQ(p->curOption->get_text(), std::optional<std::string>("Disabled"));
  quiet();
  tap(PxKey::R);
  EXPECT_EQ(ClientPrefs::data->timeBarType, "Time Left");
  EXPECT_EQ(p->curOption->curOption, 0);
  EXPECT_EQ(played("cancelMenu"), 1);
}

TEST_F(ListPage, TheFirstFramesTakeNoAcceptAndLockedRowsRefuse) {
  start([] { return rt::make<optest::Host>(); });
  state()->openSubState(rt::make<GameplaySettingsSubState>());
  frame();
  tap(PxKey::SPACE);  // within the first five updates
  EXPECT_FALSE(ClientPrefs::data->downScroll);
  frames(5);
  tap(PxKey::SPACE);
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  auto* p = page<GameplaySettingsSubState>();
  ASSERT_TRUE(p);
  p->curOption->isChangeable = false;
  quiet();
  tap(PxKey::SPACE);
  tap(PxKey::R);
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  EXPECT_EQ(played("cancelMenu"), 2);
}

TEST_F(ListPage, KeyRowsCaptureTapsAndHeldCommands) {
  auto* p = openPage<KeyPage>();
  ASSERT_TRUE(p);
  auto capture = [&] {
    tap(PxKey::ENTER);
    ASSERT_TRUE(p->bindingKey);
    EXPECT_TRUE(PxG::sound->volumeUpKeys.empty());  // the volume keys can be bound meanwhile
  };
  capture();
  tap(PxKey::ESCAPE);  // a tap binds the cancel key itself
  EXPECT_FALSE(p->bindingKey);
  EXPECT_EQ(p->table->get("keyboard"), rt::Value("ESCAPE"));
  EXPECT_EQ(p->shown(), game::InputFormatter::getKeyName(PxKey::ESCAPE));
  EXPECT_FALSE(PxG::sound->volumeUpKeys.empty());

  capture();
  hold(PxKey::ESCAPE, 0.6);  // a hold cancels
  EXPECT_FALSE(p->bindingKey);
  EXPECT_EQ(p->table->get("keyboard"), rt::Value("ESCAPE"));

  capture();
  hold(PxKey::BACKSPACE, 0.6);  // a hold clears
  EXPECT_EQ(p->table->get("keyboard"), rt::Value("NONE"));
  EXPECT_EQ(p->shown(), "---");

  capture();
  tap(PxKey::F);
  EXPECT_EQ(p->table->get("keyboard"), rt::Value("F"));
  EXPECT_EQ(p->shown(), "F");

  // In controller mode keys are not taken, the triggers are.
  auto* gamepad = pad();
  capture();
  game::Controls::instance->controllerMode = true;  // as the last input came from the pad
  tap(PxKey::G);
  EXPECT_TRUE(p->bindingKey);
  button(gamepad, Pad::LEFT_TRIGGER, true);
  frame();
  EXPECT_FALSE(p->bindingKey);
  EXPECT_EQ(p->table->get("gamepad"), rt::Value("LEFT_TRIGGER"));
  EXPECT_EQ(p->table->get("keyboard"), rt::Value("F"));
  EXPECT_EQ(p->shown(), game::InputFormatter::getGamepadName(Pad::LEFT_TRIGGER));
}

// A page a script set up: a row pointed at a preference of another type, a
// change callback and a value reader that raise. The player's keys on it
// reach neither the crash handler nor the preference; each failure is said
// once for its row, and the page goes on.
TEST_F(ListPage, RowsWhoseValueOrChangeRaiseLeaveThePageRunning) {
  auto* p = gameplay();
  ASSERT_TRUE(p);
  const rt::Ref<rt::Array> colours = ClientPrefs::data->arrowRGB;
  p->row(0)->variable = "arrowRGB";
  auto raises = rt::fn([](rt::Args) -> rt::Value { throw rt::Exception("raised by the script"); });
  p->row(1)->onChange = raises;
  p->row(8)->getValue = raises;
  std::string traces;
  rt::Log::setHook([&traces](std::string_view, int32_t, std::string_view m) { (traces += m) += '\n'; });
  tap(PxKey::ENTER);  // the check box over the note colours
  tap(PxKey::ENTER);
  EXPECT_EQ(ClientPrefs::data->arrowRGB, colours);
  tap(PxKey::DOWN);
  tap(PxKey::ENTER);  // the change raises, after the value is stored
  EXPECT_TRUE(ClientPrefs::data->middleScroll);
  for (int i = 0; i < 7; ++i) tap(PxKey::DOWN);
  tap(PxKey::RIGHT);  // Rating Offset: no value read, one step from nothing
  rt::Log::setHook(nullptr);
  for (const char* said : {"The option \"Downscroll\" could not store its value: expected Array, got Bool\n",
                           "The option \"Middlescroll\" could not run its change: raised by the script\n",
                           "The option \"Rating Offset\" could not read its value: raised by the script\n"}) {
    EXPECT_NE(traces.find(said), std::string::npos) << said;
    EXPECT_EQ(traces.find(said), traces.rfind(said)) << said;  // once
  }
  EXPECT_EQ(page<GameplaySettingsSubState>(), p);
  tap(PxKey::ESCAPE);
  EXPECT_FALSE(page<GameplaySettingsSubState>());
}
