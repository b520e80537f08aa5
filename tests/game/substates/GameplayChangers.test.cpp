// The gameplay changers menu: its rows and their value texts, selection,
// steps, bounds and held keys, the switches, reset, and when the settings
// reach the map and the save.
#include <gtest/gtest.h>

#include "SubstateFixture.h"
#include "runtime/Record.h"
#include "source/objects/Alphabet.h"
#include "source/objects/CheckboxThingie.h"
#include "source/substates/GameplayChangersSubstate.h"

using game::ClientPrefs;
using game::GameplayChangersSubstate;
using game::GameplayOption;
using pixie::PxKey;
using rt::Value;

namespace {

// Opens the gameplay changers menu over a running test game, drives it with simulated keys, and
// reads results back from the settings map, the row texts, the checkboxes and the sound counts.
// Stored values that a test wants the menu to start from are written before openMenu, since the
// menu builds its rows from them. Changes show in the live map as soon as a key is handled, while
// the save gets them only on leaving. The last tests build option objects directly, to check type
// names, defaults and percent texts.
struct Changers : subtest::Substates {
  GameplayChangersSubstate* menu = nullptr;
  // Gives the live map by reference, so a test can both prepare it and see the menu's writes
  // without fetching it again.
  static rt::Record& settings() { return *ClientPrefs::data->gameplaySettings; }
  // Opens the menu and lets the first five updates, which take no change, pass.
  void openMenu() {
    start();
    menu = openOver(rt::make<GameplayChangersSubstate>());
    frames(5);
  }
  // Selects a row by walking down from the current one.
  void select(int row) {
    while (menu->curSelected != row) tap(PxKey::DOWN);
  }
  // Neither the index nor the cast is checked, so i must be one of the menu's rows, 0 to 7.
  GameplayOption& row(int i) { return *menu->optionsArray->items[size_t(i)].objectAs<GameplayOption>(); }
  std::string text(int i) { return row(i).get_text().value_or("<none>"); }
  // Looks a box up by ID, which is the row index, because the group's own order need not match the
  // rows. Gives null when no box has that ID, so assert the result before reading it.
  game::CheckboxThingie* box(int id) {
    for (const auto& m : menu->checkboxGroup->members)
      if (auto* b = m ? m->as<game::CheckboxThingie>() : nullptr; b && b->ID == id) return b;
    return nullptr;
  }
};

}  // namespace

TEST_F(Changers, RowsShowTheirValuesAndTheFirstIsSelected) {
  settings().set("songspeed", Value(1.5));
  settings().set("practice", Value(true));
  start();
  // Counted after start(), so that only the sound made by opening the menu is compared.
  const int before = sounding("scrollMenu");
  menu = openOver(rt::make<GameplayChangersSubstate>());
  EXPECT_EQ(sounding("scrollMenu"), before + 1);  // once, from the first selection
  ASSERT_EQ(menu->optionsArray->items.size(), 8u);
  const char* names[] = {"Scroll Type",       "Scroll Speed",           "Playback Rate", "Health Gain Multiplier",
                         "Health Loss Multiplier", "Instakill on Miss", "Practice Mode", "Botplay"};
  // Holds texts for the first five rows only; the i < 5 test below keeps the index inside it. The
  // third is "1.5X" because songspeed was stored as 1.5 before opening.
  const char* texts[] = {"multiplicative", "1X", "1.5X", "1X", "1X"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(row(i).name, names[i]);
    if (i < 5) EXPECT_EQ(text(i), texts[i]) << i;
    else EXPECT_FALSE(row(i).get_text()) << i;  // switches have a box, not a text
  }
  EXPECT_EQ(menu->curOption.get(), &row(0));
  int k = 0;
  for (const auto& m : menu->grpOptions->members) {
    auto* label = m->as<game::Alphabet>();
    // With row 0 selected, a label's targetY equals its index.
    EXPECT_EQ(label->targetY, k);
    EXPECT_DOUBLE_EQ(label->alpha, k == 0 ? 1 : 0.6) << k;
    ++k;
  }
  ASSERT_TRUE(box(6) && box(5) && box(7));
  EXPECT_TRUE(box(6)->daValue);
  EXPECT_FALSE(box(5)->daValue);
  EXPECT_EQ(menu->getOptionByName("Botplay").get(), &row(7));
  EXPECT_FALSE(menu->getOptionByName("Nothing"));
}

TEST_F(Changers, SelectionWrapsAtBothEnds) {
  openMenu();
  tap(PxKey::UP);
  EXPECT_EQ(menu->curSelected, 7);
  EXPECT_EQ(menu->curOption->name, "Botplay");
  tap(PxKey::DOWN);
  EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(Changers, StepsStopAtTheBoundsOfTheirRow) {
  struct Case {
    const char* scrollType;
    int row;
    const char* variable;
    Value start;
    int32_t key;
    double expect;
    const char* shown;
  };
  // Each case starts at or near a limit. A speed of 3 stays at 3 as a multiplier but steps to 3.05
  // as a constant, whose limit is 6. The health rows step by 0.1, the speed rows by 0.05.
  for (const Case& c : {Case{"multiplicative", 1, "scrollspeed", Value(3), PxKey::RIGHT, 3, "3X"},
                        Case{"constant", 1, "scrollspeed", Value(3), PxKey::RIGHT, 3.05, "3.05"},
                        Case{"constant", 1, "scrollspeed", Value(6), PxKey::RIGHT, 6, "6"},
                        Case{"multiplicative", 1, "scrollspeed", Value(0.35), PxKey::LEFT, 0.35, "0.35X"},
                        Case{"multiplicative", 3, "healthgain", Value(0), PxKey::LEFT, 0, "0X"},
                        Case{"multiplicative", 3, "healthgain", Value(1), PxKey::RIGHT, 1.1, "1.1X"},
                        Case{"multiplicative", 4, "healthloss", Value(0.5), PxKey::LEFT, 0.5, "0.5X"},
                        Case{"multiplicative", 2, "songspeed", Value(1), PxKey::LEFT, 0.95, "0.95X"}}) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.scrollType);
    // The scroll type goes in before the menu opens because it decides the speed row's limit and
    // whether its text ends in X.
    settings().set("scrolltype", Value(c.scrollType));
    settings().set(c.variable, c.start);
    openMenu();
    select(c.row);
    tap(c.key);
    EXPECT_DOUBLE_EQ(settings().get(c.variable).toFloat(), c.expect);
    EXPECT_EQ(text(c.row), c.shown);
    // The next case calls start() again through openMenu, so this game has to be stopped first.
    pxtest::stopTestGame(game);
  }
}

TEST_F(Changers, ScrollTypeSetsTheSpeedRowsLimit) {
  settings().set("scrolltype", Value("constant"));
  settings().set("scrollspeed", Value(4.5));
  openMenu();
  EXPECT_EQ(text(1), "4.5");
  // Constant is the last of the two choices, so one step right wraps to index 0. The stored 4.5 is
  // over the new limit and is cut to 3.
  tap(PxKey::RIGHT);  // back to a multiplier: at most 3
  EXPECT_EQ(settings().get("scrolltype"), Value("multiplicative"));
  EXPECT_EQ(row(0).curOption, 0);
  EXPECT_DOUBLE_EQ(settings().get("scrollspeed").toFloat(), 3);
  EXPECT_EQ(text(1), "3X");
  EXPECT_EQ(*row(1).maxValue, 3);
  tap(PxKey::LEFT);  // and constant again: up to 6, no X
  EXPECT_EQ(settings().get("scrolltype"), Value("constant"));
  // Raising the limit does not bring 4.5 back; the cut value stays.
  EXPECT_EQ(text(1), "3");
  EXPECT_EQ(*row(1).maxValue, 6);
  // A held key on the choice row changes it once.
  keyDown(PxKey::RIGHT);
  // A second change would wrap back to constant, so the check below would catch a choice that
  // repeats once while held.
  frames(60);
  keyUp(PxKey::RIGHT);
  frame();
  EXPECT_EQ(settings().get("scrolltype"), Value("multiplicative"));
}

TEST_F(Changers, HeldKeysRepeatAfterHalfASecond) {
  openMenu();
  select(2);  // "Playback Rate", from 1
  keyDown(PxKey::RIGHT);
  frame();
  EXPECT_DOUBLE_EQ(settings().get("songspeed").toFloat(), 1.05);
  // Each frame is 0.016 s, so 30 of them stay just under the half second after which a held key
  // starts repeating.
  frames(30);  // 0.48 s held: still the one step
  EXPECT_DOUBLE_EQ(settings().get("songspeed").toFloat(), 1.05);
  frames(63);  // about one second more, at one unit a second, on steps of 0.05
  const double held = settings().get("songspeed").toFloat();
  EXPECT_NEAR(held, 2.1, 0.11);
  // Times 20, a multiple of 0.05 is a whole number (2.1 gives 42), so this shows that the held
  // value is rounded to the row's step.
  EXPECT_NEAR(std::round(held * 20), held * 20, 1e-9);
  // Another 1.92 s at one unit a second would pass 3 from about 2.1, so the value must stop at the
  // limit.
  frames(120);
  EXPECT_DOUBLE_EQ(settings().get("songspeed").toFloat(), 3);
  EXPECT_EQ(text(2), "3X");
  const int before = sounding("scrollMenu");
  keyUp(PxKey::RIGHT);
  frame();
  EXPECT_EQ(sounding("scrollMenu"), before + 1);  // the release after a long hold
  EXPECT_DOUBLE_EQ(menu->holdTime, 0);

  // A short press changes the value once and its release is silent.
  select(3);
  keyDown(PxKey::LEFT);
  frames(10);
  keyUp(PxKey::LEFT);
  // Taken after keyUp but before the frame that handles it, so the press's own sound is already
  // counted and only the release is tested.
  const int quiet = sounding("scrollMenu");
  frame();
  EXPECT_EQ(sounding("scrollMenu"), quiet);
  EXPECT_DOUBLE_EQ(settings().get("healthgain").toFloat(), 0.9);
}

TEST_F(Changers, SwitchesToggleOnAccept) {
  // A number 1 is not the boolean, so the first accept turns the switch on and stores a real true
  // in its place.
  settings().set("instakill", Value(1));  // anything but the boolean true reads as off
  openMenu();
  ASSERT_TRUE(box(5));
  EXPECT_FALSE(box(5)->daValue);
  select(5);
  tap(PxKey::ENTER);
  EXPECT_EQ(settings().get("instakill"), Value(true));
  EXPECT_TRUE(box(5)->daValue);
  tap(PxKey::RIGHT);  // left and right do nothing on a switch
  EXPECT_EQ(settings().get("instakill"), Value(true));
  tap(PxKey::ENTER);
  EXPECT_EQ(settings().get("instakill"), Value(false));
}

TEST_F(Changers, ResetRestoresEveryDefault) {
  settings().set("scrolltype", Value("constant"));
  settings().set("scrollspeed", Value(5.5));
  settings().set("songspeed", Value(2.0));
  settings().set("healthgain", Value(0.2));
  settings().set("healthloss", Value(4.0));
  settings().set("instakill", Value(true));
  settings().set("practice", Value(true));
  settings().set("botplay", Value(true));
  openMenu();
  const int before = sounding("cancelMenu");
  tap(PxKey::R);
  EXPECT_EQ(sounding("cancelMenu"), before + 1);
  EXPECT_EQ(settings().get("scrolltype"), Value("multiplicative"));
  for (const char* key : {"scrollspeed", "songspeed", "healthgain", "healthloss"})
    EXPECT_EQ(settings().get(key), Value(1)) << key;
  for (const char* key : {"instakill", "practice", "botplay"}) EXPECT_EQ(settings().get(key), Value(false)) << key;
  // The speed row shows "1X" and not "1" only because the scroll type was reset to a multiplier as
  // well.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(text(i), "1X") << i;
  EXPECT_EQ(text(0), "multiplicative");
  for (int id = 5; id <= 7; ++id) {
    ASSERT_TRUE(box(id));
    EXPECT_FALSE(box(id)->daValue);
    EXPECT_EQ(box(id)->animation->get_name(), std::optional<std::string>("unchecking"));  // animates to off
  }
}

TEST_F(Changers, KeysWaitFiveUpdatesButSelectionAndBackDoNot) {
  // Opens the menu without openMenu, which would already use up the five updates under test.
  start();
  menu = openOver(rt::make<GameplayChangersSubstate>());
  tap(PxKey::RIGHT);  // two updates in
  tap(PxKey::DOWN);
  // The first RIGHT fell on the scroll type row and would have made it constant had it counted;
  // DOWN still moved the selection.
  EXPECT_EQ(settings().get("scrolltype"), Value("multiplicative"));
  EXPECT_EQ(menu->curSelected, 1);
  tap(PxKey::RIGHT);  // the fifth and sixth: now it counts
  EXPECT_DOUBLE_EQ(settings().get("scrollspeed").toFloat(), 1.05);
}

TEST_F(Changers, ChangesReachTheMapAtOnceAndTheSaveOnBack) {
  openMenu();
  select(3);
  tap(PxKey::RIGHT);
  select(6);
  tap(PxKey::ENTER);
  EXPECT_DOUBLE_EQ(settings().get("healthgain").toFloat(), 1.1);
  EXPECT_EQ(settings().get("practice"), Value(true));
  // The map already holds both changes here, so a null entry shows that the save is written
  // separately, on back.
  EXPECT_TRUE(pixie::PxG::save->data->get("gameplaySettings").isNull());  // nothing saved yet
  tap(PxKey::ESCAPE);
  EXPECT_EQ(open(), nullptr);
  Value saved = pixie::PxG::save->data->get("gameplaySettings");
  ASSERT_TRUE(saved.isRecord());
  EXPECT_DOUBLE_EQ(saved.get("healthgain").toFloat(), 1.1);
  EXPECT_EQ(saved.get("practice"), Value(true));
}

TEST(GameplayOption, TypesDefaultsAndPercentRows) {
  // No fixture runs for this test, so it makes the settings that the options read.
  game::ClientPrefs::data = rt::make<game::SaveVariables>();
  struct Case {
    const char* type;
    const char* normal;
    Value def;
  };
  // Type names are trimmed and matched without regard to case, short forms work, and an unknown
  // name becomes "bool". A null def means the case checks only the type name.
  for (const Case& c : {Case{"bool", "bool", Value(false)}, Case{"int", "int", Value(0)},
                        Case{"float", "float", Value(0)}, Case{"percent", "percent", Value(1)},
                        Case{"string", "string", Value("")}, Case{" Integer ", "int", Value()},
                        Case{"STR", "string", Value()}, Case{"fl", "float", Value()},
                        Case{"anything", "bool", Value()}}) {
    // The type is part of the key, so each option starts with an unset key and must fall back to
    // its own default.
    auto o = rt::make<GameplayOption>("Row", std::string("row_") + c.type, c.type);
    EXPECT_EQ(o->get_type(), c.normal) << c.type;
    if (!c.def.isNull()) {
      EXPECT_EQ(o->defaultValue, c.def) << c.type;
      EXPECT_EQ(o->getValue(), c.def) << c.type;  // an unset key takes the default
    }
  }
  auto choices = rt::make<rt::Array>();
  choices->push(Value("a"));
  choices->push(Value("b"));
  ClientPrefs::data->gameplaySettings->set("pick", Value("b"));
  // With NO_DEFAULT the first choice, "a", becomes the default, but the stored "b" still decides
  // the current value and index.
  auto pick = rt::make<GameplayOption>("Pick", std::string("pick"), "string", Value(GameplayOption::NO_DEFAULT), choices);
  EXPECT_EQ(pick->defaultValue, Value("a"));
  EXPECT_EQ(pick->curOption, 1);  // the stored choice
  EXPECT_EQ(pick->getValue(), Value("b"));

}

TEST_F(Changers, PercentRowsShowHundredths) {
  openMenu();
  settings().set("part", Value(0.5));
  auto part = rt::make<GameplayOption>("Part", std::string("part"), "percent");
  EXPECT_EQ(part->decimals, 2);
  EXPECT_EQ(*part->maxValue, 1);
  // This option is not one of the menu's rows, so it is given a text label by hand before
  // updateTextFrom writes to it.
  part->setChild(rt::make<game::Alphabet>(0, 0, "", true));
  menu->updateTextFrom(part);
  EXPECT_EQ(part->get_text(), std::optional<std::string>("50%"));
  settings().set("part", Value(1));
  menu->updateTextFrom(part);
  EXPECT_EQ(part->get_text(), std::optional<std::string>("100%"));
}
