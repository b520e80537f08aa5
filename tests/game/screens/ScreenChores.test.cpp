// What every beat-aware screen does besides the beat: its own game camera,
// the mod list read afresh, the time on the screen, the full-screen key and
// its save field, the window title, and the current screen by its class.
#include <gtest/gtest.h>

#include "game/screens/ScreenFixture.h"
#include "keel/Application.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Mods.h"

using namespace screens;
using game::MusicBeatState;
using pixie::PxG;

TEST_F(Screens, CreateInstallsTheGameCameraAndStartsTheClockOnTheScreen) {
  game::Mods::updatedOnState = true;
  MusicBeatState::timePassedOnState = 42;
  pixie::PxTransitionableState::skipNextTransOut = true;
  start([] { return rt::Ref<pixie::PxState>(rt::make<RecordingState>()); });
  ASSERT_EQ(PxG::cameras->list.size(), 1u);
  EXPECT_TRUE(PxG::cameras->list[0]->as<game::KelvoCamera>());
  EXPECT_EQ(PxG::camera.get(), PxG::cameras->list[0].get());
  EXPECT_FALSE(game::Mods::updatedOnState);
  EXPECT_EQ(MusicBeatState::timePassedOnState, 0);
  auto* screen = static_cast<RecordingState*>(state());
  EXPECT_TRUE(screen->_kelvoCameraInitialized);
  // A screen that made its camera early gets no second one.
  auto early = rt::make<RecordingState>();
  rt::Ref<game::KelvoCamera> mine = early->initKelvoCamera();
  early->create();
  EXPECT_EQ(PxG::cameras->list.size(), 1u);
  EXPECT_EQ(PxG::cameras->list[0].get(), mine.get());
  PxG::fixedTimestep = false;
  frame(100);
  EXPECT_NEAR(MusicBeatState::timePassedOnState, 0.1, 1e-9);
  PxG::fixedTimestep = true;
  early->destroy();
}

TEST_F(Screens, FullScreenKeyAndItsSaveField) {
  pixie::PxTransitionableState::skipNextTransOut = true;
  start([] { return rt::Ref<pixie::PxState>(rt::make<RecordingState>()); });
  game::Controls::instance = rt::make<game::Controls>();
  PxG::save->data = rt::make<rt::Record>();
  frame();
  EXPECT_FALSE(PxG::save->data->get("fullscreen").toBool());
  PxG::keys->updateKeyStates(pixie::PxKey::F11, true);
  frame();  // the key is seen just pressed in this frame
  const bool full = PxG::get_fullscreen();
  if (prism::Lib::application()->window()) {
    EXPECT_TRUE(full);
  }
  EXPECT_FALSE(PxG::save->data->get("fullscreen").toBool());  // written before the key is handled
  frame();
  EXPECT_EQ(PxG::save->data->get("fullscreen").toBool(), full);
  PxG::keys->updateKeyStates(pixie::PxKey::F11, false);
  PxG::set_fullscreen(false);
  game::Controls::instance = nullptr;
}

TEST_F(Screens, WindowTitleAndTheCurrentScreen) {
  pixie::PxTransitionableState::skipNextTransOut = true;
  start([] { return rt::Ref<pixie::PxState>(rt::make<RecordingState>()); });
  auto* screen = static_cast<RecordingState*>(state());
  if (prism::Lib::application()->window()) {
    EXPECT_EQ(screen->set_windowName("Story Mode"), "Bravioland: Zestra Engine - Story Mode");
    EXPECT_EQ(rt::reflect::callMethod(rt::Value(rt::Ref<RecordingState>(screen)), "get_windowName", {}).toString(),
              "Bravioland: Zestra Engine - Story Mode");
  }
  EXPECT_EQ(MusicBeatState::getState().get(), screen);
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(rt::Ref<RecordingState>(screen)), "controls").isNull(),
            !game::Controls::instance);
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<pixie::PxState>()));
  frame();
  EXPECT_THROW(MusicBeatState::getState(), rt::Exception);  // a screen of another class
}
