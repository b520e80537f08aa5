// GameScreens: the screens and menu objects game code opens through
// MenuTargets, enrolled with typed makers as the program loads. A maker takes
// the same arguments, with the same defaults, as the class's constructor.
#include <optional>
#include <string>

#include "runtime/Traits.h"
#include "source/objects/HealthIcon.h"
#include "source/options/ModSettingsSubState.h"
#include "source/options/OptionsState.h"
#include "source/shaders/ColorSwap.h"
#include "source/shaders/TitleOutline.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "source/states/PlayState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/MenuCharacterEditorState.h"
#include "source/states/editors/NoteSplashDebugState.h"
#include "source/states/editors/WeekEditorState.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/ResetScoreSubState.h"

namespace game {

namespace {

// Argument i converted as a bound constructor converts it, or the default.
template <class T>
T arg(rt::Args a, size_t i, T fallback) {
  // The fallback stands in only for an argument left off the end; a null that is passed still goes
  // through the conversion.
  return i < a.size() ? rt::ValueTraits<T>::from(a[i]) : fallback;
}

template <class T>
rt::Ref<rt::Object> plain(rt::Args) {
  // The arguments are dropped, so this suits only classes that can be made with none; a screen
  // that has to receive arguments needs a maker of its own.
  return rt::make<T>();
}

rt::Ref<rt::Object> resetScore(rt::Args a) {
  // Arguments fill from the left: a call with ("song", 2) makes ResetScoreSubState("song", 2, "",
  // -1).
  return rt::make<ResetScoreSubState>(arg<std::string>(a, 0, ""), arg<int32_t>(a, 1, 0), arg<std::string>(a, 2, ""),
                                      arg<int32_t>(a, 3, -1));
}

// The options screen, told whether it opens from the pause menu (leaving it
// then goes back into the song).
rt::Ref<rt::Object> options(rt::Args a) {
  // The flag is static and outlives the screen, so each opening writes it, before the state is
  // made. Opening without arguments sets it to false and clears a true left by an earlier visit
  // from a song.
  OptionsState::onPlayState = arg<bool>(a, 0, false);
  return rt::make<OptionsState>();
}

rt::Ref<rt::Object> characterEditor(rt::Args a) {
  // With no name the editor receives nullopt, which stays distinct from an empty name.
  return rt::make<CharacterEditorState>(arg<std::optional<std::string>>(a, 0, std::nullopt), arg<bool>(a, 1, true));
}

// Without an argument the editor receives a null record.
rt::Ref<rt::Object> weekEditor(rt::Args a) { return rt::make<WeekEditorState>(arg<rt::Ref<rt::Record>>(a, 0, nullptr)); }

rt::Ref<rt::Object> modSettings(rt::Args a) {
  return rt::make<ModSettingsSubState>(arg<rt::Ref<rt::Array>>(a, 0, nullptr), arg<std::string>(a, 1, ""),
                                       arg<std::string>(a, 2, ""));
}

rt::Ref<rt::Object> healthIcon(rt::Args a) {
  // Called without arguments, this makes HealthIcon("bf", false, true).
  return rt::make<HealthIcon>(arg<std::optional<std::string>>(a, 0, std::string("bf")), arg<bool>(a, 1, false),
                              arg<bool>(a, 2, true));
}

// The lambda runs while this constant is initialized, which comes before the body of main() and so
// before rt::Runtime::init(). Enrolling must therefore not depend on the runtime being up, nor on
// namespace-scope objects of other source files, whose initialization order is not fixed. Only
// function pointers are handed over, so no screen is built at this point. Nothing reads the
// constant itself; it exists to make the calls happen.
[[maybe_unused]] const bool enrolled = [] {
  // The names are plain strings that the compiler does not check against the types, so renaming a
  // class leaves its name here as it was, and callers must use exactly this spelling, package
  // prefix included.
  MenuTargets::enroll("states.TitleState", &plain<TitleState>);
  MenuTargets::enroll("states.MainMenuState", &plain<MainMenuState>);
  MenuTargets::enroll("states.StoryMenuState", &plain<StoryMenuState>);
  MenuTargets::enroll("states.FreeplayState", &plain<FreeplayState>);
  MenuTargets::enroll("states.PlayState", &plain<PlayState>);
  MenuTargets::enroll("options.OptionsState", &options);
  MenuTargets::enroll("options.ModSettingsSubState", &modSettings);
  MenuTargets::enroll("states.editors.MasterEditorMenu", &plain<MasterEditorMenu>);
  MenuTargets::enroll("states.editors.ChartingState", &plain<ChartingState>);
  // Screens that take arguments are enrolled with their own makers; plain<CharacterEditorState> in
  // this place would lose the character name and the flag.
  MenuTargets::enroll("states.editors.CharacterEditorState", &characterEditor);
  MenuTargets::enroll("states.editors.WeekEditorState", &weekEditor);
  MenuTargets::enroll("states.editors.MenuCharacterEditorState", &plain<MenuCharacterEditorState>);
  MenuTargets::enroll("states.editors.DialogueEditorState", &plain<DialogueEditorState>);
  MenuTargets::enroll("states.editors.DialogueCharacterEditorState", &plain<DialogueCharacterEditorState>);
  MenuTargets::enroll("states.editors.NoteSplashDebugState", &plain<NoteSplashDebugState>);
  MenuTargets::enroll("substates.GameplayChangersSubstate", &plain<GameplayChangersSubstate>);
  MenuTargets::enroll("substates.ResetScoreSubState", &resetScore);
  MenuTargets::enroll("objects.HealthIcon", &healthIcon);
  MenuTargets::enroll("shaders.TitleOutline", &plain<TitleOutline>);
  MenuTargets::enroll("shaders.ColorSwap", &plain<ColorSwap>);
  return true;
}();

}  // namespace

}  // namespace game
