// Screens opened through the typed registry: an enrolled maker is what makes
// the screen (with the caller's arguments), a later maker of the same name
// replaces it, and a name no maker is enrolled for gives the placeholder
// that names the screen, or no object at all.
#include <gtest/gtest.h>

#include "pixie/PxState.h"
#include "runtime/Array.h"
#include "source/GameClasses.h"
#include "source/states/MenuPlaceholderState.h"
#include "source/states/MenuTargets.h"

using game::MenuTargets;

namespace {

int made = 0;
rt::Value lastArg;

rt::Ref<rt::Object> probeScreen(rt::Args a) {
  ++made;
  lastArg = a.empty() ? rt::Value() : a[0];
  return rt::make<pixie::PxState>();
}
rt::Ref<rt::Object> notAScreen(rt::Args) { return rt::make<rt::Array>(); }

}  // namespace

TEST(MenuTargets, EnrolledMakersMakeTheScreens) {
  EXPECT_NE(MenuTargets::enrolled("states.PlayState"), nullptr) << "the game's screens are enrolled as it loads";
  MenuTargets::enroll("tests.ProbeScreen", &probeScreen);
  ASSERT_TRUE(MenuTargets::has("tests.ProbeScreen"));
  rt::Ref<pixie::PxState> screen = MenuTargets::make("tests.ProbeScreen", "probe", {rt::Value(7)});
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->as<game::MenuPlaceholderState>(), nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(lastArg.toInt(), 7);
  // A maker that makes no screen: the placeholder, never a crash.
  MenuTargets::enroll("tests.ProbeScreen", &notAScreen);
  EXPECT_NE(MenuTargets::make("tests.ProbeScreen", "probe")->as<game::MenuPlaceholderState>(), nullptr);
  EXPECT_EQ(MenuTargets::makeSubState("tests.ProbeScreen"), nullptr);
  // A null maker changes nothing.
  MenuTargets::enroll("tests.ProbeScreen", nullptr);
  EXPECT_EQ(MenuTargets::enrolled("tests.ProbeScreen"), &notAScreen);
  EXPECT_EQ(made, 1);
}

TEST(MenuTargets, UnknownNamesGiveThePlaceholderOrNothing) {
  EXPECT_FALSE(MenuTargets::has("tests.NoSuchScreen"));
  EXPECT_EQ(MenuTargets::makeObject("tests.NoSuchScreen"), nullptr);
  rt::Ref<pixie::PxState> screen = MenuTargets::make("tests.NoSuchScreen", "nowhere");
  auto* placeholder = screen ? screen->as<game::MenuPlaceholderState>() : nullptr;
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->screenName, "nowhere");
}

// A class the program reflects but has not enrolled is not made by name: a
// maker missing from the registry shows as the placeholder, never as a
// screen quietly built through reflection.
TEST(MenuTargets, AReflectedClassNotEnrolledIsNotMadeByName) {
  game::GameClasses::registerAll();
  const char* name = "states.editors.EditorDirtyFlag";
  ASSERT_EQ(MenuTargets::enrolled(name), nullptr);
  EXPECT_FALSE(MenuTargets::has(name));
  EXPECT_EQ(MenuTargets::makeObject(name), nullptr);
  EXPECT_NE(MenuTargets::make(name, "dirty flag")->as<game::MenuPlaceholderState>(), nullptr);
}
