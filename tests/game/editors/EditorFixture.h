// Editor tests: the menu fixture's game in a temporary game folder of its own
// (the generated assets linked in, an empty "mods/"), with a stub `zenity`
// first on PATH. The stub records its arguments, one a line, and answers the
// path last given to `answer` (the dialog's choice) or, without one, exits 1
// (the user cancelled).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/menus/MenuFixture.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/util/PxSave.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MasterEditorMenu.h"

namespace editortest {

namespace fs = std::filesystem;

// The stub `zenity` in the folder: it records its arguments in "args", one a
// line, and answers the path in "answer" when there is one, else exits 1.
inline void writeStubZenity(const fs::path& stub) {
  const fs::path zenity = stub / "zenity";
  rt::File::saveContent(zenity.string(),
                        "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + (stub / "args").string() + "'\n"
                        "[ -f '" + (stub / "answer").string() + "' ] || exit 1\n"
                        "cat '" + (stub / "answer").string() + "'\n");
  fs::permissions(zenity, fs::perms::owner_all);
}

class EditorTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    menutest::MenuTest::SetUp();
    if (IsSkipped()) return;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    outside = fs::temp_directory_path() / ("px_editors_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(outside);
    root = outside / "game";
    stub = outside / "bin";
    files = outside / "files";
    for (const fs::path& p : {root / "mods", stub, files}) fs::create_directories(p);
    for (const char* linked : {"assets", "manifest"}) fs::create_directory_symlink(fs::path(PX_GAME_DIR) / linked, root / linked);
    writeStubZenity(stub);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    ::setenv("PATH", (stub.string() + ":" + oldPath).c_str(), 1);
    fs::current_path(root);
    // A game made after another in the same program would otherwise find the
    // earlier game's keyboard still registered, and its keys never advance.
    pixie::PxG::inputs = rt::make<pixie::InputFrontEnd>();
    game::Mods::reset();
    game::Paths::reset();
    keel::Assets::reset();
    // A hub of an earlier test chose no folder of this game folder.
    game::MasterEditorMenu::chosenDirectory = rt::Value();
    if (pixie::PxG::save && pixie::PxG::save->data) pixie::PxG::save->data->remove(game::MasterEditorMenu::SAVE_KEY);
  }
  void TearDown() override {
    menutest::MenuTest::TearDown();
    if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
    game::Mods::reset();
    game::Paths::reset();
    if (!outside.empty()) fs::remove_all(outside);
  }

  // The next dialog chooses this file (a path under `files` when relative).
  void answer(const std::string& path) {
    const fs::path p = fs::path(path).is_absolute() ? fs::path(path) : files / path;
    rt::File::saveContent((stub / "answer").string(), p.string() + "\n");
  }
  // The next dialog is cancelled.
  void cancelNext() { fs::remove(stub / "answer"); }
  // What the stub was called with so far, one argument a line.
  std::string stubArgs() const {
    return fs::exists(stub / "args") ? rt::File::getContent((stub / "args").string()) : std::string();
  }
  std::string file(const std::string& name) const { return (files / name).string(); }
  void put(const std::string& name, const std::string& text) const { rt::File::saveContent(file(name), text); }
  // Frames until the dialog has reported its outcome (bounded).
  void settle(const game::EditorFileDialog& dialog) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dialog.isOpen() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      frame();
    }
    frame();
  }

  // Types the text into the field as a user would: focused, the old text gone.
  void type(pixie::PxUIInputText& field, const std::string& text) {
    field.set_hasFocus(true);
    field.set_text(text.empty() ? " " : "");
    field.set_caretIndex(int32_t(field.get_text().size()));
    if (text.empty()) field.keyDown(8, false);  // Backspace
    else field.typed(text);
    frame();
    field.set_hasFocus(false);
    frame();
  }
  // Clicks the screen's button with that label.
  void click(const std::string& label) {
    for (auto& m : state()->members)
      if (auto* b = dynamic_cast<pixie::PxButton*>(m.get()); b && b->get_text() == label) {
        b->onUpHandler();
        frame();
        return;
      }
    ADD_FAILURE() << "no button " << label;
  }
  std::string golden(const std::string& name) {
    return rt::File::getContent((fs::path(PX_SOURCE_DIR) / "tests/game/editors/golden" / name).string());
  }

  // Switches to the screen and runs frames until it is the current one.
  void switchTo(rt::Ref<pixie::PxState> next) {
    pixie::PxState* want = next.get();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game::MusicBeatState::switchState(next);
    for (int i = 0; i < 300 && state() != want; ++i) frame();
  }

  fs::path outside, root, stub, files;
  std::string oldPath;
};

}  // namespace editortest
