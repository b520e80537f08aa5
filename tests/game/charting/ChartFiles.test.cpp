// The chart editor's Section and Song tabs driven as a player drives them:
// the buttons clicked where they show, the keys pressed, the save dialog
// answered by a stub zenity first on PATH (it records its arguments, writes
// the path it was told to answer, or exits 1: cancelled). The waveform is
// read back from frames; saved files are compared with their goldens byte
// for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "keel/Application.h"
#include "keel/Image.h"
#include "keel/Window.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartSaving.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/substates/Prompt.h"
#include "support/WindowFrames.h"
#include "tests/game/charting/ChartEditorFixture.h"
#include "tests/game/editors/EditorFixture.h"

namespace charttest {
namespace {

namespace fs = std::filesystem;

class ChartFilesTest : public ChartEditorTest {
 protected:
  void SetUp() override {
    ChartEditorTest::SetUp();
    if (IsSkipped()) return;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    outside = fs::temp_directory_path() / ("px_chartfiles_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(outside);
    stub = outside / "bin";
    files = outside / "files";
    fs::create_directories(stub);
    fs::create_directories(files);
    editortest::writeStubZenity(stub);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    ::setenv("PATH", (stub.string() + ":" + oldPath).c_str(), 1);
    // A game made after another in the same program would otherwise find the
    // earlier game's keyboard still registered, and a key press counted twice.
    pixie::PxG::inputs = rt::make<pixie::InputFrontEnd>();
  }
  void TearDown() override {
    ChartEditorTest::TearDown();
    if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
    if (!outside.empty()) {
      std::error_code ec;
      fs::permissions(files, fs::perms::owner_all, ec);
      fs::remove_all(outside, ec);
    }
    game::ChartSaving::shownAfterRestart.clear();
  }

  void answer(const fs::path& p) { rt::File::saveContent((stub / "answer").string(), p.string() + "\n"); }
  std::string stubArgs() const {
    return fs::exists(stub / "args") ? rt::File::getContent((stub / "args").string()) : std::string();
  }
  static std::string golden(const std::string& name) {
    return rt::File::getContent(std::string(PX_SOURCE_DIR) + "/tests/game/charting/golden/" + name);
  }

  // The button of a tab with that label, its tab shown first.
  pixie::PxButton* button(const std::string& tab, const std::string& label) {
    editor()->UI_box->set_selected_tab_id(tab);
    frame();
    for (auto& m : editor()->UI_box->getTabGroup(tab)->get_members())
      if (auto* b = dynamic_cast<pixie::PxButton*>(m.get()); b && b->get_text() == label) return b;
    ADD_FAILURE() << "no button " << label << " in " << tab;
    return nullptr;
  }
  // A click on the middle of the button, as the pointer gives it.
  void press(const std::string& tab, const std::string& label) {
    if (pixie::PxButton* b = button(tab, label)) clickScreen(b->x + b->get_width() / 2, b->y + b->get_height() / 2);
  }
  pixie::PxSprite* widget(const std::string& tab, const std::string& label) {
    for (auto& m : editor()->UI_box->getTabGroup(tab)->get_members())
      if (auto* b = dynamic_cast<pixie::PxUICheckBox*>(m.get()); b && b->get_text() == label) return b;
    return nullptr;
  }
  game::Prompt* prompt() { return editor() ? dynamic_cast<game::Prompt*>(editor()->subState.get()) : nullptr; }
  // Frames until the dialog has reported its outcome (bounded by the wall clock).
  void settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (editor() && editor()->saving.dialog->isOpen() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      frame();
    }
    frame();
  }
  std::string line() { return editor() ? editor()->statusLine->message : std::string(); }

  fs::path outside, stub, files;
  std::string oldPath;
};

// Where a frame of the editors is saved for a person to look at.
std::string shotPath(const std::string& name) {
  const fs::path dir = fs::path(pxtest::WindowFrames::screensDir()) / "editors";
  fs::create_directories(dir);
  return (dir / name).string();
}

// A shipped chart's text with a key no reader knows, between two known ones.
Value shippedChartWithUnknownKey() {
  std::string text = rt::File::getContent(std::string(PX_GAME_DIR) + "/assets/shared/data/cannons/cannons-easy.json");
  const size_t at = text.find("\"needsVoices\"");
  text.insert(at, "\"mapperNote\": \"kept where it was\",\n\t\t");
  return game::Song::parseChartText(text, "cannons-easy.json");
}

TEST_F(ChartFilesTest, SaveWritesTheLoadedRecordWithItsUnknownKeyAndSaveEventsOnlyTheEvents) {
  game::PlayStateLink::SONG = shippedChartWithUnknownKey();
  ChartingState* e = open();
  ASSERT_TRUE(e);
  // Events out of order: both savers sort them, and the editor's list stays sorted.
  e->_song.set("events", rt::Json::parse(R"([[900.5,[["Hey!","BF",""]]],[120,[["Play Sound","tick","0.5"]]]])"));

  answer(files / "cannons.json");
  press("Song", "Save");
  settle();
  EXPECT_NE(stubArgs().find("cannons.json"), std::string::npos) << stubArgs();
  const std::string saved = rt::File::getContent((files / "cannons.json").string());
  EXPECT_EQ(saved, golden("cannons-saved.json"));
  EXPECT_EQ(saved.back(), '}');
  EXPECT_EQ(line(), "Successfully saved LEVEL DATA. " + (files / "cannons.json").string() +
                        " (the game reads these from mods/data/cannons/)");
  EXPECT_FALSE(e->statusLine->isError);
  EXPECT_DOUBLE_EQ(e->_song.get("events").at(0).at(0).toFloat(), 120);

  answer(files / "events.json");
  press("Song", "Save Events");
  settle();
  EXPECT_NE(stubArgs().find("events.json"), std::string::npos);
  EXPECT_EQ(rt::File::getContent((files / "events.json").string()), golden("events-saved.json"));
}

TEST_F(ChartFilesTest, ACancelledDialogAndAReadOnlyFolderEachSayWhatHappened) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  press("Song", "Save");
  settle();
  EXPECT_EQ(line(), "Save cancelled: nothing was written.");
  EXPECT_FALSE(e->statusLine->isError);

  // A folder the program may not write into (root writes anywhere: then a "folder" that is a file).
  const fs::path locked = files / "locked";
  const bool root = ::geteuid() == 0;
  if (root) {
    rt::File::saveContent(locked.string(), "a file");
  } else {
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  }
  answer(locked / "test.json");
  press("Song", "Save");
  settle();
  if (!root) fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(line().rfind("Problem saving Level data: ", 0), 0u) << line();
  EXPECT_TRUE(e->statusLine->isError);
  EXPECT_FALSE(fs::exists(locked / "test.json"));
  // The line stays for 5 seconds, then is gone.
  run(4.6);
  EXPECT_FALSE(line().empty());
  run(0.6);
  EXPECT_TRUE(line().empty());
}

TEST_F(ChartFilesTest, ClearNotesAsksFirstAndEmptiesEverySectionButKeepsTheEvents) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  e->_song.set("events", rt::Json::parse(R"([[500,[["Hey!","BF",""]]]])"));
  auto noteCount = [&] {
    size_t n = 0;
    for (const Value& s : e->_song.get("notes").asArray()->items) n += s.get("sectionNotes").length();
    return n;
  };
  const size_t before = noteCount();
  ASSERT_GT(before, 0u);
  press("Song", "Clear notes");
  ASSERT_TRUE(prompt());
  // Esc does nothing to the notes; the prompt's cancel keeps them too.
  tap(PxKey::ESCAPE);
  EXPECT_EQ(noteCount(), before);
  ASSERT_TRUE(prompt());
  prompt()->buttonNo->onUpHandler();
  frames(2);
  EXPECT_FALSE(prompt());
  EXPECT_EQ(noteCount(), before);

  press("Song", "Clear notes");
  ASSERT_TRUE(prompt());
  prompt()->buttonAccept->onUpHandler();
  frames(2);
  EXPECT_EQ(noteCount(), 0u);
  EXPECT_GT(e->_song.get("notes").length(), 1u);
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), R"([[500,[["Hey!","BF",""]]]])");
  EXPECT_EQ(e->curRenderedNotes->length, 1);  // the event only
}

TEST_F(ChartFilesTest, LoadAutosaveAsksThenBringsBackTheChartAutosavedBeforeAnEdit) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  // Nothing autosaved yet: nothing changes, and the line says so.
  std::error_code ec;
  fs::remove(game::ChartLoading::autosavePath(), ec);
  fs::remove(game::ChartLoading::previousAutosavePath(), ec);
  press("Song", "Load Autosave");
  ASSERT_TRUE(prompt());
  prompt()->buttonAccept->onUpHandler();
  frames(2);
  EXPECT_EQ(line(), "No autosave to load: nothing changed");
  EXPECT_EQ(editor(), e);

  clickWorld(60, 95);
  ASSERT_EQ(rt::Json::stringify(sectionNotes(e)), "[[200,0,0]]");
  ASSERT_TRUE(e->loading.autosaveSong().empty());
  clickWorld(140, 170);  // an edit after the autosave
  ASSERT_EQ(sectionNotes(e).length(), 2u);

  // The newest autosave broken: the previous one is taken, and the line says which.
  ASSERT_TRUE(e->loading.autosaveSong().empty());
  rt::File::saveContent(game::ChartLoading::autosavePath(), "{\"song\": {\"notes\": [");
  press("Song", "Load Autosave");
  ASSERT_TRUE(prompt());
  prompt()->buttonAccept->onUpHandler();
  ChartingState* back = nullptr;
  for (int i = 0; i < 200 && (!back || back == e); ++i) {
    frame();
    back = editor();
  }
  ASSERT_TRUE(back);
  ASSERT_NE(back, e);
  frames(3);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(back)), "[[200,0,0]]");
  EXPECT_EQ(back->statusLine->message, "Loaded the previous autosave (the newest one could not be read)");
}

// Closing the window is a way out of the editor as Backspace is: the chart,
// with the edit made just before, is in the autosave; an editor that is gone
// writes none.
TEST_F(ChartFilesTest, ClosingTheWindowAutosavesTheChart) {
  ChartingState* e = open();
  keel::Application* app = prism::Lib::application();
  ASSERT_TRUE(e && app && app->window());
  std::error_code ec;
  fs::remove(game::ChartLoading::autosavePath(), ec);
  clickWorld(60, 95);
  ASSERT_EQ(rt::Json::stringify(sectionNotes(e)), "[[200,0,0]]");
  app->window()->onClose.dispatch();
  ASSERT_TRUE(fs::exists(game::ChartLoading::autosavePath()));
  EXPECT_NE(rt::File::getContent(game::ChartLoading::autosavePath()).find(R"("sectionNotes":[[200,0,0]])"),
            std::string::npos);
  fs::remove(game::ChartLoading::autosavePath(), ec);
  // The editor left for the hub: closing the window then autosaves nothing.
  tap(PxKey::BACKSPACE);
  fs::remove(game::ChartLoading::autosavePath(), ec);
  ASSERT_TRUE(runUntil<game::MasterEditorMenu>(5));
  app->window()->onClose.dispatch();
  EXPECT_FALSE(fs::exists(game::ChartLoading::autosavePath()));
}

// An autosave of the chart as it was autosaved last writes nothing: the
// autosave before it stays the previous one, for Load Autosave to fall back on.
TEST_F(ChartFilesTest, AnUnchangedChartKeepsThePreviousAutosave) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  const std::string newest = game::ChartLoading::autosavePath(), previous = game::ChartLoading::previousAutosavePath();
  clickWorld(60, 95);
  ASSERT_TRUE(e->loading.autosaveSong().empty());
  clickWorld(140, 170);
  ASSERT_EQ(sectionNotes(e).length(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(e->loading.autosaveSong().empty());
    EXPECT_NE(rt::File::getContent(newest).find(R"("sectionNotes":[[200,0,0],[400,2,0]])"), std::string::npos);
    EXPECT_NE(rt::File::getContent(previous).find(R"("sectionNotes":[[200,0,0]])"), std::string::npos);
  }
}

TEST_F(ChartFilesTest, ReloadJsonOfAMissingChartShowsTheErrorForFiveSeconds) {
  game::PlayStateLink::SONG = rt::Json::parse(R"({"song":"No Such Song","bpm":120,"notes":[],"events":[]})");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  e->ignoreWarnings = true;  // the prompt accepts at once
  press("Song", "Reload JSON");
  frames(2);
  ASSERT_EQ(editor(), e);
  ASSERT_TRUE(e->missingText);
  EXPECT_EQ(e->missingText->text.rfind("ERROR WHILE LOADING CHART:\n", 0), 0u) << e->missingText->text;
  run(4.8);
  EXPECT_TRUE(e->missingText);
  run(0.4);
  EXPECT_FALSE(e->missingText);
}

TEST_F(ChartFilesTest, LoadEventsReadsTheEventsFileOfTheSongsFolderName) {
  useShippedSong("wick-and-wisp");
  game::PlayStateLink::SONG.set("song", Value("Wick and Wisp"));
  ChartingState* e = open();
  ASSERT_TRUE(e);
  e->_song.set("events", rt::Json::parse(R"([[1,[["Hey!","",""]]]])"));
  // Playing inside the section: the loaded events are shown from the section's start, the music paused there.
  pixie::PxSound* music = e->music();
  ASSERT_TRUE(music);
  music->play();
  music->set_time(e->sectionStartTime() + 500);
  // The chart's own events would be replaced: the prompt asks first, and its cancel keeps them.
  press("Song", "Load Events");
  ASSERT_TRUE(prompt());
  prompt()->buttonNo->onUpHandler();
  frames(2);
  EXPECT_FALSE(prompt());
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), R"([[1,[["Hey!","",""]]]])");
  music->play();
  music->set_time(e->sectionStartTime() + 500);
  press("Song", "Load Events");
  ASSERT_TRUE(prompt());
  prompt()->buttonAccept->onUpHandler();
  frames(2);
  EXPECT_FALSE(music->get_playing());
  EXPECT_NEAR(music->get_time(), e->sectionStartTime(), 1);
  const Value file = rt::Json::parse(
      rt::File::getContent(std::string(PX_GAME_DIR) + "/assets/shared/data/wick-and-wisp/events.json"));
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), rt::Json::stringify(file.get("song").get("events")));

  // A song without an events file: the events stay, and the line says there was nothing.
  e->_song.set("song", Value("Cider"));
  e->_song.set("events", rt::Json::parse(R"([[1,[["Hey!","",""]]]])"));
  press("Song", "Load Events");
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), R"([[1,[["Hey!","",""]]]])");
  EXPECT_EQ(line(), "No events to load: there is no data/cider/events.json");
  EXPECT_FALSE(prompt());
  // A chart without events has nothing to lose: the file's are taken at once.
  e->_song.set("song", Value("Wick and Wisp"));
  e->_song.set("events", rt::Json::parse("[]"));
  press("Song", "Load Events");
  EXPECT_FALSE(prompt());
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), rt::Json::stringify(file.get("song").get("events")));
}

TEST_F(ChartFilesTest, CopySectionThenDTwiceThenPasteShiftsTheNotesByTwoSections) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  ASSERT_EQ(ChartingState::curSec, 0);
  tap(PxKey::D);
  ASSERT_EQ(ChartingState::curSec, 1);
  const Value copied = rt::Json::parse(rt::Json::stringify(sectionNotes(e, 1)));
  ASSERT_GT(copied.length(), 0u);
  const size_t target = sectionNotes(e, 3).length();
  press("Section", "Copy Section");
  tap(PxKey::D);
  tap(PxKey::D);
  ASSERT_EQ(ChartingState::curSec, 3);
  press("Section", "Paste Section");
  const Value after = sectionNotes(e, 3);
  ASSERT_EQ(after.length(), target + copied.length());
  const double twoSections = game::Conductor::stepCrochet * e->getSectionBeats() * 4 * 2;
  for (size_t i = 0; i < copied.length(); ++i) {
    EXPECT_DOUBLE_EQ(after.at(target + i).at(0).toFloat(), copied.at(i).at(0).toFloat() + twoSections);
    EXPECT_EQ(after.at(target + i).at(1).toFloat(), copied.at(i).at(1).toFloat());
  }
  // The section tempo stepper goes no lower than 1.
  e->stepperSectionBPM->set_value(0);
  EXPECT_EQ(e->stepperSectionBPM->get_value(), 1);
}

// Blue pixels (the waveform's colour) in the lanes of a frame.
int bluePixels(const keel::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1 && y < img.height; ++y)
    for (int x = x0; x < x1 && x < img.width; ++x) {
      const uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
      n += (p & 0xFF) > 160 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 80;
    }
  return n;
}

TEST_F(ChartFilesTest, WaveformInstrumentalDrawsBlueInTheLanesAndUntickingClearsIt) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  stage().handleMouseMove(1270, 710);
  e->UI_box->set_selected_tab_id("Charting");
  frames(2);
  auto lanes = [&](const keel::Image& img) {
    // The lanes' window rectangle: x from lane 0 to lane 7, the visible grid rows.
    const double s = double(img.width) / 1280;
    return bluePixels(img, int(screenX(40) * s), int(std::max(0.0, screenY(0)) * s), int(screenX(360) * s),
                      int(std::min(720.0, screenY(e->gridBG->get_height())) * s));
  };
  rt::Ref<keel::Image> before = stage().capture();
  ASSERT_TRUE(before);
  EXPECT_LT(lanes(*before), 20);

  pixie::PxSprite* box = widget("Charting", "Waveform\n(Instrumental)");
  ASSERT_TRUE(box);
  clickScreen(box->x + 5, box->y + 5);
  EXPECT_TRUE(PxG::save->data->get("chart_waveformInst").toBool());
  frames(2);
  rt::Ref<keel::Image> drawn = stage().capture();
  ASSERT_TRUE(drawn);
  drawn->savePNG(shotPath("chart-waveform.png"));
  EXPECT_GT(lanes(*drawn), 500);

  clickScreen(box->x + 5, box->y + 5);
  EXPECT_FALSE(PxG::save->data->get("chart_waveformInst").toBool());
  frames(2);
  rt::Ref<keel::Image> cleared = stage().capture();
  ASSERT_TRUE(cleared);
  EXPECT_LT(lanes(*cleared), 20);
}

TEST_F(ChartFilesTest, TheSongTabFrame) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  stage().handleMouseMove(1270, 710);
  e->UI_box->set_selected_tab_id("Song");
  frames(3);
  rt::Ref<keel::Image> shot = stage().capture();
  ASSERT_TRUE(shot);
  shot->savePNG(shotPath("chart-song.png"));
  if (std::getenv("PX_UPDATE_GOLDEN")) shot->savePNG(std::string(PX_SOURCE_DIR) + "/docs/screens/editors/chart-song.png");
  // The tab's buttons and drop-downs are lit in the tab box.
  EXPECT_GT(pxtest::WindowFrames::lit(shot, 660, 45, 960, 420, 1280 / shot->width), 500);
}

}  // namespace
}  // namespace charttest
