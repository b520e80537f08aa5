// The editor hub: its rows, the mod-folder chooser, a row opening its editor
// and leading back, and the unsaved-edits prompt every editor uses.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "pixie/PxG.h"
#include "pixie/text/PxText.h"
#include "source/backend/Mods.h"
#include "source/objects/Alphabet.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "source/backend/Paths.h"
#include "keel/Application.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/MenuCharacterEditorState.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "source/states/editors/WeekEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/substates/Prompt.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/ui/PxButton.h"
#include "pixie/sound/PxSoundGroup.h"

namespace {

using editortest::EditorTest;
namespace fs = std::filesystem;
using game::MasterEditorMenu;
using pixie::PxKey;

class EditorHubTest : public EditorTest {
 protected:
  // A new hub, its fade-in over.
  MasterEditorMenu* openHub() {
    if (!game) start([] { return rt::Ref<pixie::PxState>(rt::make<MasterEditorMenu>()); });
    else switchTo(rt::make<MasterEditorMenu>());
    run(1.2);
    return stateAs<MasterEditorMenu>();
  }
  std::string bar() { return stateAs<MasterEditorMenu>()->directoryTxt->text; }
};

TEST_F(EditorHubTest, RowsWrapAroundAndStandAtTheirPlaces) {
  MasterEditorMenu* hub = openHub();
  ASSERT_TRUE(hub);
  std::vector<std::string> labels;
  for (const rt::Value& v : hub->options->items) labels.push_back(v.toString());
  EXPECT_EQ(labels, (std::vector<std::string>{"Chart Editor", "Character Editor", "Week Editor",
                                              "Menu Character Editor", "Dialogue Editor", "Dialogue Portrait Editor",
                                              "Note Splash Debug"}));
  tap(PxKey::UP);
  EXPECT_EQ(hub->curSelected, 6);
  run(1);
  auto* selected = dynamic_cast<game::Alphabet*>(hub->grpTexts->members[6].get());
  auto* above = dynamic_cast<game::Alphabet*>(hub->grpTexts->members[5].get());
  EXPECT_NEAR(selected->x, 90, 1);
  EXPECT_NEAR(selected->y, 320, 1);
  EXPECT_NEAR(above->y, 320 - 156, 1);
  EXPECT_EQ(selected->alpha, 1);
  EXPECT_DOUBLE_EQ(above->alpha, 0.6);
  tap(PxKey::DOWN);
  EXPECT_EQ(hub->curSelected, 0);
}

TEST_F(EditorHubTest, ModFolderChooserListsFoldersShowsThemInCapitalsAndKeepsTheChoice) {
  fs::create_directories(root / "mods/MyMod");
  fs::create_directories(root / "mods/Songs");  // a content folder, never a mod
  rt::File::saveContent((root / "mods/readme.txt").string(), "x");
  MasterEditorMenu* hub = openHub();
  ASSERT_TRUE(hub);
  ASSERT_EQ(hub->directories->size(), 2u);
  EXPECT_TRUE(hub->directories->items[0].isNull());
  EXPECT_EQ(bar(), "< NO MOD DIRECTORY LOADED >");

  tap(PxKey::LEFT);  // from the null entry to the last folder
  EXPECT_EQ(hub->curDirectory, 1);
  EXPECT_EQ(bar(), "< LOADED MOD DIRECTORY: MYMOD >");
  EXPECT_EQ(game::Mods::currentModDirectory, "MyMod");

  // A new hub starts at the folder in force.
  hub = openHub();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->curDirectory, 1);
  EXPECT_EQ(game::Mods::currentModDirectory, "MyMod");
  tap(PxKey::RIGHT);  // past the last folder back to none
  EXPECT_EQ(hub->curDirectory, 0);
  EXPECT_EQ(game::Mods::currentModDirectory, "");
  EXPECT_EQ(bar(), "< NO MOD DIRECTORY LOADED >");

  // A current folder that is not listed leaves the choice at none and clears it.
  game::Mods::currentModDirectory = "songs";
  hub = openHub();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->curDirectory, 0);
  EXPECT_EQ(game::Mods::currentModDirectory, "");
}

TEST_F(EditorHubTest, BackFromTheMainMenuOrAfterARestartTheHubStartsOnTheFolderChosenBefore) {
  fs::create_directories(root / "mods/first");
  fs::create_directories(root / "mods/MyMod");
  rt::File::saveContent((root / "modsList.txt").string(), "first|1\nMyMod|1");
  MasterEditorMenu* hub = openHub();
  ASSERT_TRUE(hub);
  for (int i = 0; i < 3 && game::Mods::currentModDirectory != "MyMod"; ++i) tap(PxKey::RIGHT);
  ASSERT_EQ(game::Mods::currentModDirectory, "MyMod");
  tap(PxKey::ESCAPE);
  ASSERT_TRUE(runUntil<game::MainMenuState>(5));
  run(0.5);
  EXPECT_EQ(game::Mods::currentModDirectory, "first");  // the main menu puts the first mod in force
  hub = openHub();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->directories->items[size_t(hub->curDirectory)].toString(), "MyMod");
  EXPECT_EQ(game::Mods::currentModDirectory, "MyMod");
  EXPECT_EQ(bar(), "< LOADED MOD DIRECTORY: MYMOD >");

  // After a restart (nothing kept in memory) the save has the choice.
  ASSERT_TRUE(pixie::PxG::save && pixie::PxG::save->data);
  EXPECT_EQ(pixie::PxG::save->data->get(MasterEditorMenu::SAVE_KEY).toString(), "MyMod");
  MasterEditorMenu::chosenDirectory = rt::Value();
  game::Mods::currentModDirectory = "first";
  hub = openHub();
  ASSERT_TRUE(hub);
  EXPECT_EQ(game::Mods::currentModDirectory, "MyMod");

  // No folder chosen is kept so too.
  while (hub->curDirectory != 0) tap(PxKey::RIGHT);
  tap(PxKey::ESCAPE);
  ASSERT_TRUE(runUntil<game::MainMenuState>(5));
  run(0.5);
  hub = openHub();
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->curDirectory, 0);
  EXPECT_EQ(game::Mods::currentModDirectory, "");
}

TEST_F(EditorHubTest, ThePortraitRowOpensItsEditorWhichLeadsBackToTheHub) {
  MasterEditorMenu* hub = openHub();
  ASSERT_TRUE(hub);
  const int32_t row = 5;  // "Dialogue Portrait Editor"
  ASSERT_TRUE(game::MenuTargets::has(MasterEditorMenu::rows()[row].className));
  hub->curSelected = row;
  pixie::PxG::sound->playMusic(rt::Value(game::Paths::music("menuTheme")), 1, true);
  pixie::PxG::keys->updateKeyStates(PxKey::ENTER, true);
  frame();
  // Muted in the frame the editor is asked for.
  ASSERT_TRUE(pixie::PxG::sound->music);
  EXPECT_EQ(pixie::PxG::sound->music->get_volume(), 0);
  pixie::PxG::keys->updateKeyStates(PxKey::ENTER, false);
  auto* editor = runUntil<game::DialogueCharacterEditorState>();
  ASSERT_TRUE(editor);
  run(1.2);
  tap(PxKey::ESCAPE);
  EXPECT_TRUE(runUntil<MasterEditorMenu>());
  // Back on the hub leads to the main menu.
  run(1.2);
  tap(PxKey::ESCAPE);
  EXPECT_TRUE(runUntil<game::MainMenuState>());
}

TEST_F(EditorHubTest, UnsavedEditsAskBeforeLeaving) {
  MasterEditorMenu* hub = openHub();
  ASSERT_TRUE(hub);
  auto dirty = rt::make<game::EditorDirtyFlag>();
  int left = 0;
  // Nothing unsaved: leaves at once.
  EXPECT_TRUE(dirty->confirmLeave(*hub, [&] { ++left; }));
  EXPECT_EQ(left, 1);
  dirty->mark();
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "cancel");
    EXPECT_FALSE(dirty->confirmLeave(*hub, [&] { ++left; }));
    frame();
    auto* prompt = dynamic_cast<game::Prompt*>(hub->subState.get());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->theText, game::EditorDirtyFlag::PROMPT_TEXT);
    EXPECT_EQ(left, 1);
    (ok ? prompt->buttonAccept : prompt->buttonNo)->onUpHandler();
    frame();
    EXPECT_FALSE(hub->subState);
    EXPECT_EQ(left, ok ? 2 : 1);
  }
}

// The button of that label anywhere in the screen, tab pages included.
pixie::PxButton* buttonIn(const std::vector<rt::Ref<pixie::PxBasic>>& members, const std::string& label) {
  for (const rt::Ref<pixie::PxBasic>& m : members) {
    if (auto* b = dynamic_cast<pixie::PxButton*>(m.get()); b && b->get_text() == label) return b;
    if (auto* g = dynamic_cast<pixie::PxTypedSpriteGroup*>(m.get()))
      if (pixie::PxButton* b = buttonIn(g->get_members(), label)) return b;
  }
  return nullptr;
}

// Load replaces what an editor holds: with unsaved edits it asks first, and
// only OK opens the dialog.
TEST_F(EditorHubTest, UnsavedEditsAskBeforeALoadReplacesThem) {
  struct Editor {
    const char* name;
    std::function<rt::Ref<pixie::PxState>()> make;
    const char* button;
    std::function<game::EditorDirtyFlag*(pixie::PxState*)> unsaved;
    std::function<game::EditorFileDialog*(pixie::PxState*)> dialog;
  };
  using namespace game;
  const std::vector<Editor> editors{
      {"dialogue", [] { return rt::Ref<pixie::PxState>(rt::make<DialogueEditorState>()); }, "Load Dialogue",
       [](pixie::PxState* s) { return dynamic_cast<DialogueEditorState*>(s)->unsaved.get(); },
       [](pixie::PxState* s) { return dynamic_cast<DialogueEditorState*>(s)->fileDialog.get(); }},
      {"portrait", [] { return rt::Ref<pixie::PxState>(rt::make<DialogueCharacterEditorState>()); }, "Load Character",
       [](pixie::PxState* s) { return dynamic_cast<DialogueCharacterEditorState*>(s)->unsaved.get(); },
       [](pixie::PxState* s) { return dynamic_cast<DialogueCharacterEditorState*>(s)->fileDialog.get(); }},
      {"menu character", [] { return rt::Ref<pixie::PxState>(rt::make<MenuCharacterEditorState>()); },
       "Load Character", [](pixie::PxState* s) { return dynamic_cast<MenuCharacterEditorState*>(s)->unsaved.get(); },
       [](pixie::PxState* s) { return dynamic_cast<MenuCharacterEditorState*>(s)->fileDialog.get(); }},
      {"week", [] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorState>()); }, "Load Week",
       [](pixie::PxState*) { return WeekEditorState::unsaved().get(); },
       [](pixie::PxState*) { return WeekEditorState::fileDialog().get(); }},
      {"free play", [] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorFreeplayState>()); }, "Load Week",
       [](pixie::PxState*) { return WeekEditorState::unsaved().get(); },
       [](pixie::PxState*) { return WeekEditorState::fileDialog().get(); }},
  };
  ASSERT_TRUE(openHub());
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    switchTo(e.make());
    run(1.2);
    pixie::PxState* s = state();
    pixie::PxButton* load = buttonIn(s->members, e.button);
    ASSERT_TRUE(load);
    EditorFileDialog* dialog = e.dialog(s);
    e.unsaved(s)->mark();
    for (bool ok : {false, true}) {
      load->onUpHandler();
      frame();
      auto* prompt = dynamic_cast<Prompt*>(s->subState.get());
      ASSERT_TRUE(prompt);
      EXPECT_EQ(prompt->theText, EditorDirtyFlag::PROMPT_TEXT);
      EXPECT_FALSE(dialog->isOpen());
      (ok ? prompt->buttonAccept : prompt->buttonNo)->onUpHandler();
      frame();
      EXPECT_FALSE(s->subState);
      EXPECT_EQ(dialog->isOpen(), ok);
    }
    settle(*dialog);  // the stub has no answer: the dialog is cancelled
    // Nothing unsaved: the dialog opens at once.
    e.unsaved(s)->clear();
    load->onUpHandler();
    frame();
    EXPECT_FALSE(s->subState);
    EXPECT_TRUE(dialog->isOpen());
    settle(*dialog);
  }
}

// Closing the window drops whatever an editor holds: with unsaved edits it
// asks first, as leaving does. Cancel keeps the game and the edits, OK quits;
// a second close while it asks quits too. With nothing unsaved, or for a quit
// that is no window close (a signal), the game quits at once.
class WindowCloseTest : public EditorTest {
 protected:
  // The window manager's close: SDL's window event and the quit behind it,
  // taken in by one display frame of the application.
  void closeWindow(bool fromWindow = true, bool runsAFrame = true) {
    keel::Application* app = prism::Lib::application();
    if (fromWindow) {
      SDL_Event close{};
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = app->window()->id();
      SDL_PushEvent(&close);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    if (runsAFrame) {
      app->runFrames(1);
      frame();
    } else {
      // Only the window's events: the game is paused as without the focus.
      pixie::PxG::autoPause = true;
      game->_lostFocus = true;
      app->runFrames(1);
      game->_lostFocus = false;
      pixie::PxG::autoPause = false;
    }
  }
  bool quitting() { return prism::Lib::application()->quitting(); }
  game::Prompt* prompt() { return state() ? dynamic_cast<game::Prompt*>(state()->subState.get()) : nullptr; }
  // A new game on the editor (so a new application that has not quit).
  bool open(const std::function<rt::Ref<pixie::PxState>()>& make) {
    start(make);
    run(1.2);
    return hasWindow() && prism::Lib::application() && prism::Lib::application()->window();
  }
};

TEST_F(WindowCloseTest, EveryEditorAsksBeforeTheWindowClosesOverUnsavedEdits) {
  using namespace game;
  struct Editor {
    const char* name;
    std::function<rt::Ref<pixie::PxState>()> make;
    std::function<EditorDirtyFlag*(pixie::PxState*)> unsaved;
  };
  const std::vector<Editor> editors{
      {"character", [] { return rt::Ref<pixie::PxState>(rt::make<CharacterEditorState>("bf", false)); },
       [](pixie::PxState* s) { return dynamic_cast<CharacterEditorState*>(s)->dirty.get(); }},
      {"dialogue", [] { return rt::Ref<pixie::PxState>(rt::make<DialogueEditorState>()); },
       [](pixie::PxState* s) { return dynamic_cast<DialogueEditorState*>(s)->unsaved.get(); }},
      {"portrait", [] { return rt::Ref<pixie::PxState>(rt::make<DialogueCharacterEditorState>()); },
       [](pixie::PxState* s) { return dynamic_cast<DialogueCharacterEditorState*>(s)->unsaved.get(); }},
      {"menu character", [] { return rt::Ref<pixie::PxState>(rt::make<MenuCharacterEditorState>()); },
       [](pixie::PxState* s) { return dynamic_cast<MenuCharacterEditorState*>(s)->unsaved.get(); }},
      {"week", [] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorState>()); },
       [](pixie::PxState*) { return WeekEditorState::unsaved().get(); }},
      {"free play", [] { return rt::Ref<pixie::PxState>(rt::make<WeekEditorFreeplayState>()); },
       [](pixie::PxState*) { return WeekEditorState::unsaved().get(); }},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    if (!open(e.make)) GTEST_SKIP() << "no window";
    e.unsaved(state())->mark();
    closeWindow();
    ASSERT_FALSE(quitting());
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->theText, EditorDirtyFlag::PROMPT_TEXT);
    prompt()->buttonNo->onUpHandler();
    frame();
    EXPECT_FALSE(prompt());
    EXPECT_FALSE(quitting());
    EXPECT_TRUE(e.unsaved(state())->dirty);
    closeWindow();
    ASSERT_TRUE(prompt());
    EXPECT_FALSE(quitting());
    prompt()->buttonAccept->onUpHandler();
    EXPECT_TRUE(quitting());
    e.unsaved(state())->clear();
  }
}

TEST_F(WindowCloseTest, NothingUnsavedASecondCloseOrASignalQuitsAtOnce) {
  auto dialogue = [] { return rt::Ref<pixie::PxState>(rt::make<game::DialogueEditorState>()); };
  auto unsaved = [this] { return dynamic_cast<game::DialogueEditorState*>(state())->unsaved.get(); };
  if (!open(dialogue)) GTEST_SKIP() << "no window";
  closeWindow();
  EXPECT_TRUE(quitting());
  EXPECT_FALSE(prompt());

  ASSERT_TRUE(open(dialogue));
  unsaved()->mark();
  closeWindow();
  ASSERT_TRUE(prompt());
  closeWindow();
  EXPECT_TRUE(quitting());

  // Twice before the game runs a frame (its window without the focus, say):
  // the second close quits all the same.
  ASSERT_TRUE(open(dialogue));
  unsaved()->mark();
  closeWindow(true, false);
  EXPECT_FALSE(quitting());
  closeWindow(true, false);
  EXPECT_TRUE(quitting());

  ASSERT_TRUE(open(dialogue));
  unsaved()->mark();
  closeWindow(false);
  EXPECT_TRUE(quitting());
  EXPECT_FALSE(prompt());

  // Under another question (here leaving) the first close leaves that one to
  // be answered; the next quits.
  ASSERT_TRUE(open(dialogue));
  unsaved()->mark();
  tap(PxKey::ESCAPE);
  game::Prompt* leaving = prompt();
  ASSERT_TRUE(leaving);
  closeWindow();
  EXPECT_FALSE(quitting());
  EXPECT_EQ(prompt(), leaving);
  closeWindow();
  EXPECT_TRUE(quitting());

  // The hub the editor leaves to holds the window no more.
  ASSERT_TRUE(open(dialogue));
  unsaved()->mark();
  switchTo(rt::make<MasterEditorMenu>());
  closeWindow();
  EXPECT_TRUE(quitting());
}

}  // namespace
