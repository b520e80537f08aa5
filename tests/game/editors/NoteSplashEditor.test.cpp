// The note splash editor: the sets and offsets over the four receptors, and
// its file written into the chosen mod, never over the base game's. The game
// folder's "images/noteSplashes/" is a real copy here, so that a write there
// would show (and nothing is written into the generated assets).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "pixie/text/PxText.h"
#include "runtime/fs/File.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxInputText.h"
#include "source/backend/Mods.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/NoteSplashDebugState.h"
#include "source/objects/NoteSplash.h"
#include "source/substates/Prompt.h"
#include "tests/support/CopiedAssetFolder.h"

namespace {

using editortest::EditorTest;
using game::NoteSplashDebugState;
using pixie::PxKey;
namespace fs = std::filesystem;

class NoteSplashEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (IsSkipped()) return;
    pxtest::copyAssetFolder(fs::path(PX_GAME_DIR) / "assets", root / "assets", {"shared", "images", "noteSplashes"});
    splashDir = root / "assets/shared/images/noteSplashes";
    modDir = root / "mods/murk/images/noteSplashes";
    fs::create_directories(root / "mods/murk");
    game::Mods::currentModDirectory = "murk";
  }
  NoteSplashDebugState* open() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<NoteSplashDebugState>()); });
    run(1.2);
    return stateAs<NoteSplashDebugState>();
  }
  void saveTwice() {
    tap(PxKey::ENTER);
    tap(PxKey::ENTER);
  }
  // The base game's splash file, and the mod's.
  std::string splashFile(const std::string& name = "noteSplashes.txt") const {
    return rt::File::getContent((splashDir / name).string());
  }
  std::string modFile(const std::string& name = "noteSplashes.txt") const {
    return fs::exists(modDir / name) ? rt::File::getContent((modDir / name).string()) : std::string();
  }
  fs::path splashDir, modDir;
};

TEST_F(NoteSplashEditorTest, EnterTwiceWritesTheFileBesideTheImageAndKeepsTheOldOne) {
  const std::string original = splashFile();
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->maxAnims, 2);
  EXPECT_EQ(e->curAnimText->text, "Current Animation: 1 / 2\n(Press W/S to change)");
  EXPECT_EQ(e->offsetsText->text, "[-2.4,-8]");
  tap(PxKey::RIGHT);
  tap(PxKey::D);
  hold(PxKey::SHIFT, true);
  tap(PxKey::UP);
  hold(PxKey::SHIFT, false);
  EXPECT_EQ(e->offsetsText->text, "[-2.4,2]");
  // One Enter only asks; when no second comes in time, the line says so.
  tap(PxKey::ENTER);
  EXPECT_EQ(e->savedText->text, "Press ENTER again to save.");
  run(NoteSplashDebugState::SECOND_ENTER_SECONDS - 0.3);
  EXPECT_TRUE(e->savedText->visible) << "the prompt went before its time";
  run(0.4);
  EXPECT_EQ(e->savedText->text, "Not saved: press ENTER again to save.");
  EXPECT_TRUE(e->savedText->visible);
  tap(PxKey::ENTER);
  EXPECT_EQ(e->savedText->text, "Press ENTER again to save.");
  EXPECT_EQ(modFile(), "");
  tap(PxKey::ENTER);
  // Into the mod, told that it replaces the base game's file; the base game's stays.
  EXPECT_EQ(e->savedText->text,
            "Saved to: mods/murk/images/noteSplashes/noteSplashes.txt\n"
            "(it replaces the base game's images/noteSplashes/noteSplashes.txt while the mod is on)");
  EXPECT_EQ(modFile(), golden("noteSplashes.txt"));
  EXPECT_EQ(splashFile(), original);
  EXPECT_FALSE(fs::exists(splashDir / "noteSplashes.txt.bak"));
  // A second save keeps the mod's first file beside it.
  tap(PxKey::LEFT);
  saveTwice();
  EXPECT_EQ(modFile("noteSplashes.txt.bak"), golden("noteSplashes.txt"));
  EXPECT_EQ(e->savedText->text, "Saved to: mods/murk/images/noteSplashes/noteSplashes.txt");
  EXPECT_EQ(splashFile(), original);
}

TEST_F(NoteSplashEditorTest, ItOpensOnTheModsOwnSkinAndWithoutAModSavesUnderTheModsFolder) {
  fs::create_directories(modDir);
  for (const char* ext : {".png", ".xml"}) fs::copy_file(splashDir / ("noteSplashes" + std::string(ext)), modDir / ("moth" + std::string(ext)));
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->textureName, "moth");
  EXPECT_EQ(e->imageInputText->get_text(), "moth");
  EXPECT_EQ(e->maxAnims, 2);
  saveTwice();
  EXPECT_EQ(e->savedText->text, "Saved to: mods/murk/images/noteSplashes/moth.txt");
  EXPECT_TRUE(fs::exists(modDir / "moth.txt"));
  // No mod chosen: the game's own skin, saved under the mods folder itself.
  game::Mods::currentModDirectory = "";
  EXPECT_EQ(NoteSplashDebugState::startTexture(), NoteSplashDebugState::defaultTexture);
  EXPECT_EQ(NoteSplashDebugState::savePlace("noteSplashes"), "mods/images/noteSplashes/noteSplashes.txt");
}

TEST_F(NoteSplashEditorTest, AFileInTheWrittenFormComesBackByteForByteAndASecondSetGetsItsOwnOffsets) {
  const std::string written = "note splash\n20 30\n1 2\n3 4\n-5.5 6\n7 8";
  rt::File::saveContent((splashDir / "noteSplashes.txt").string(), written);
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  saveTwice();
  EXPECT_EQ(modFile(), written);
  // Set 2 is viewed: it starts as copies of the first pair, and both sets are written.
  tap(PxKey::W);
  EXPECT_EQ(e->curAnim, 2);
  for (int i = 0; i < 4; ++i) tap(PxKey::D);
  saveTwice();
  EXPECT_EQ(modFile(), written + "\n1 2\n1 2\n1 2\n1 2");
  // Offsets of sets the atlas lacks are kept; the mod's file is the one read.
  const std::string longer = written + "\n1 1\n2 2\n3 3\n4 4\n9 9\n10 10";
  rt::File::saveContent((modDir / "noteSplashes.txt").string(), longer);
  e->loadFrames();
  saveTwice();
  EXPECT_EQ(modFile(), longer);
  EXPECT_EQ(splashFile(), written);
}

TEST_F(NoteSplashEditorTest, AnEmptyOffsetListStartsFromZero) {
  rt::File::saveContent((splashDir / "noteSplashes.txt").string(), "note splash\n22 26");
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->offsetsText->text, "[0,0]");
  saveTwice();
  EXPECT_EQ(modFile(), "note splash\n22 26\n0 0\n0 0\n0 0\n0 0");
}

TEST_F(NoteSplashEditorTest, AnUnsafeNameOrAFailedWriteSavesNothingAndSaysWhy) {
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  const std::string original = splashFile();
  for (const char* name : {"../x", "../../../x", "../noteSplashes/noteSplashes", "/tmp/x", ""}) {
    e->textureName = name;
    e->loadFrames();
    e->saveFile();
    EXPECT_EQ(e->savedText->text.rfind("Not saved: ", 0), 0u) << name << ": " << e->savedText->text;
  }
  // Without frames there are no animations: Enter asks for no second one, it says why.
  e->reloadAnims();
  ASSERT_EQ(e->maxAnims, 0);
  saveTwice();
  EXPECT_EQ(e->savedText->text, "Not saved: the image has no animations.");
  EXPECT_TRUE(e->savedText->visible);
  for (const fs::path& where : {root / "assets/shared/images/x.txt", root / "assets/shared/x.txt", root / "x.txt",
                                fs::path("/tmp/x.txt"), splashDir / "x.txt", root / "mods/murk/images/x.txt",
                                root / "mods/murk/x.txt", root / "mods/x.txt"})
    EXPECT_FALSE(fs::exists(where)) << where;
  EXPECT_EQ(splashFile(), original);
  EXPECT_EQ(NoteSplashDebugState::refusal(std::string("a\0b", 3)), "the name holds a NUL");

  // The mod's old file cannot be kept (a folder stands where its copy goes):
  // the reason shows and the file stays as it was. (The tests may run as
  // root, for whom a read-only folder is no obstacle.)
  e->textureName = NoteSplashDebugState::defaultTexture;
  e->loadFrames();
  saveTwice();
  const std::string first = modFile();
  ASSERT_FALSE(first.empty());
  fs::create_directory(modDir / "noteSplashes.txt.bak");
  tap(PxKey::LEFT);
  saveTwice();
  EXPECT_EQ(e->savedText->text.rfind("Save failed: mods/murk/images/noteSplashes/noteSplashes.txt", 0), 0u)
      << e->savedText->text;
  EXPECT_EQ(modFile(), first);
  EXPECT_EQ(splashFile(), original);
  EXPECT_EQ(stateAs<NoteSplashDebugState>(), e);
}

TEST_F(NoteSplashEditorTest, NotesAndSetsWrapAndFramesAreForced) {
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  tap(PxKey::A);
  EXPECT_EQ(e->curSelected, 3);
  tap(PxKey::D);
  EXPECT_EQ(e->curSelected, 0);
  tap(PxKey::S);
  EXPECT_EQ(e->curAnim, 2);
  tap(PxKey::W);
  EXPECT_EQ(e->curAnim, 1);
  tap(PxKey::Q);
  EXPECT_EQ(e->forceFrame, 0);
  EXPECT_EQ(e->curFrameText->text, "Force Frame: 1 / " + std::to_string(e->maxFrame) + "\n(Press Q/E to change)");
  for (int i = 0; i < 40; ++i) tap(PxKey::E);
  EXPECT_EQ(e->forceFrame, e->maxFrame - 1);
  tap(PxKey::SPACE);
  EXPECT_EQ(e->forceFrame, -1);
  // Copy from note 0, paste on note 1.
  tap(PxKey::LEFT);
  hold(PxKey::CONTROL, true);
  tap(PxKey::C);
  hold(PxKey::CONTROL, false);
  tap(PxKey::D);
  hold(PxKey::CONTROL, true);
  tap(PxKey::V);
  hold(PxKey::CONTROL, false);
  EXPECT_EQ(e->offsetsText->text, "[-1.4,-8]");
  // No set matches the prefix: only A and D still act.
  e->config->set("anim", rt::Value("no such prefix"));
  e->reloadAnims();
  EXPECT_EQ(e->curAnimText->text, "INVALID ANIMATION NAME");
  tap(PxKey::W);
  EXPECT_EQ(e->curAnim, 1);
}

// Offsets edited and not saved are asked about before they are dropped: on
// leaving, and on entering a texture, whose own file replaces them.
TEST_F(NoteSplashEditorTest, UnsavedOffsetsAskBeforeLeavingOrAnotherTexture) {
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  auto prompt = [e] { return dynamic_cast<game::Prompt*>(e->subState.get()); };
  // Enter in the image field after typing the name.
  auto enterImage = [this, e](const std::string& name) {
    const std::vector<rt::Value> args{rt::Value(name), rt::Value(std::string(pixie::PxInputText::ENTER_ACTION))};
    e->imageInputText->callback->call(args);
    frame();
  };
  tap(PxKey::LEFT);
  const std::string edited = e->offsetsText->text;
  ASSERT_NE(edited, "[-2.4,-8]");
  tap(PxKey::ESCAPE);
  ASSERT_TRUE(prompt());
  EXPECT_EQ(prompt()->theText, game::EditorDirtyFlag::PROMPT_TEXT);
  prompt()->buttonNo->onUpHandler();
  frame();
  EXPECT_FALSE(prompt());
  EXPECT_EQ(stateAs<NoteSplashDebugState>(), e);

  // The field keeps the loaded texture's name until OK.
  enterImage("noteSplashes");
  ASSERT_TRUE(prompt());
  EXPECT_EQ(e->imageInputText->get_text(), NoteSplashDebugState::defaultTexture);
  prompt()->buttonNo->onUpHandler();
  frame();
  EXPECT_EQ(e->offsetsText->text, edited);
  enterImage("noteSplashes");
  ASSERT_TRUE(prompt());
  prompt()->buttonAccept->onUpHandler();
  frame();
  EXPECT_EQ(e->offsetsText->text, "[-2.4,-8]");

  // Nothing unsaved after a save: Escape leaves at once.
  tap(PxKey::LEFT);
  saveTwice();
  EXPECT_EQ(e->savedText->text.rfind("Saved to: ", 0), 0u) << e->savedText->text;
  tap(PxKey::ESCAPE);
  EXPECT_FALSE(prompt());
  EXPECT_TRUE(runUntil<game::MasterEditorMenu>());
}

// The game's splashes read the same cached configuration the editor edits:
// offsets left unsaved on leaving must not show in the next song.
TEST_F(NoteSplashEditorTest, OffsetsLeftUnsavedDoNotReachTheGamesSplashes) {
  NoteSplashDebugState* e = open();
  ASSERT_TRUE(e);
  const std::string skin = "noteSplashes/" + std::string(NoteSplashDebugState::defaultTexture);
  auto firstPair = [&skin] {
    rt::Ref<rt::Record> config = game::NoteSplash::precacheConfig(skin);
    return config ? rt::Value(config->get("offsets").at(0)).toString() : std::string("no config");
  };
  const std::string shipped = firstPair();
  hold(PxKey::SHIFT, true);
  tap(PxKey::LEFT);
  hold(PxKey::SHIFT, false);
  ASSERT_NE(e->offsetsText->text, "[-2.4,-8]");
  tap(PxKey::ESCAPE);
  auto* prompt = dynamic_cast<game::Prompt*>(e->subState.get());
  ASSERT_TRUE(prompt);
  prompt->buttonAccept->onUpHandler();
  ASSERT_TRUE(runUntil<game::MasterEditorMenu>());
  EXPECT_EQ(firstPair(), shipped);
  EXPECT_EQ(modFile(), "");
}

}  // namespace
