// The chart editor driven as a player drives it: clicks on the grid place,
// select and delete notes and events; the keys zoom, snap, change tabs and
// sections, play the song under the strum line and leave to the editor hub,
// autosaving on the way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "keel/System.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/json/Json.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/states/editors/ChartNoteLayer.h"
#include "source/states/editors/EditorPlayState.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/EditorStatusLine.h"
#include "keel/Image.h"
#include "support/WindowFrames.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

std::string golden(const std::string& name) {
  return std::string(PX_SOURCE_DIR) + "/tests/game/charting/golden/" + name;
}

TEST_F(ChartEditorTest, FromTheHubClicksOnTheDefaultChartPlaceSelectAndDeleteThenBackspaceAutosaves) {
  ChartingState* e = openFromHub();
  ASSERT_TRUE(e);
  // No chart loaded: the test chart at 150 BPM with one 4-beat section, which the play state now holds.
  EXPECT_EQ(e->_song.get("song").toString(), "Test");
  EXPECT_EQ(e->_song.get("bpm").toFloat(), 150);
  ASSERT_EQ(e->_song.get("notes").length(), 1u);
  EXPECT_EQ(e->_song.get("notes").at(0).get("sectionBeats").toFloat(), 4);
  EXPECT_EQ(game::PlayStateLink::SONG.asObject(), e->_song.asObject());
  EXPECT_EQ(e->gridBG->get_width(), 360);
  EXPECT_EQ(e->gridBG->get_height(), 640);

  // A click on an empty cell of lane 0, third row: a note at the snapped time (100 ms a row).
  clickWorld(60, 95);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[200,0,0]]");
  EXPECT_EQ(e->curRenderedNotes->length, 1);

  // Esc autosaves and opens the test play over the editor; Esc there comes back.
  tap(PxKey::ESCAPE);
  EXPECT_TRUE(e->subState && e->subState->as<game::EditorPlayState>()) << "the test play";
  EXPECT_FALSE(e->statusLine->isError);
  const std::string first = rt::File::getContent(game::ChartLoading::autosavePath());
  EXPECT_NE(first.find("[[200,0,0]]"), std::string::npos) << first;
  tap(PxKey::ESCAPE);
  frame();
  EXPECT_FALSE(e->subState);

  // Ctrl+click on an empty lane-2 cell: lanes 2 and 6 at once, lane 2 selected.
  clickWorld(140, 170, {PxKey::CONTROL});
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[200,0,0],[400,2,0],[400,6,0]]");
  EXPECT_EQ(e->curSelectedNote.at(1).toInt(), 2);

  // Ctrl+click on the first note selects it and shows its time.
  clickWorld(60, 95, {PxKey::CONTROL});
  EXPECT_EQ(e->curSelectedNote.asObject(), sectionNotes(e).at(0).asObject());
  EXPECT_EQ(e->strumTimeInputText->get_text(), "200");
  EXPECT_EQ(sectionNotes(e).length(), 3u);

  // A plain click deletes it, and the selection with it.
  clickWorld(60, 95);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[400,2,0],[400,6,0]]");
  EXPECT_TRUE(e->curSelectedNote.isNull());

  // A click in the event column with no kind chosen places nothing and says why.
  clickWorld(20, 250);
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), "[]");
  EXPECT_EQ(e->statusLine->message, "No event placed: choose its kind on the Events tab first");
  EXPECT_TRUE(e->statusLine->isError);
  // With one chosen, a click there adds an event of that kind, selected.
  e->eventDropDown->set_selectedLabel("Hey!");
  clickWorld(20, 250);
  EXPECT_EQ(rt::Json::stringify(e->_song.get("events")), R"([[600,[["Hey!","",""]]]])");
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 1 / 1");
  // A click below the section adds nothing, even where the next grid would be.
  clickWorld(60, 700);
  EXPECT_EQ(sectionNotes(e).length(), 2u);

  tap(PxKey::BACKSPACE);
  EXPECT_TRUE(runUntil<game::MasterEditorMenu>(3));
  ASSERT_TRUE(PxG::sound->music);
  EXPECT_TRUE(PxG::sound->music->get_playing());
  rt::Ref<prism::Sound> menu = game::Paths::music("menuTheme");
  ASSERT_TRUE(menu);
  EXPECT_NEAR(PxG::sound->music->get_length(), menu->get_length(), 1);

  const std::string saved = rt::File::getContent(game::ChartLoading::autosavePath());
  if (std::getenv("PX_UPDATE_GOLDEN")) rt::File::saveContent(golden("autosave-test-chart.json"), saved);
  EXPECT_EQ(saved, rt::File::getContent(golden("autosave-test-chart.json")));
  // The autosave before it is kept beside it.
  EXPECT_EQ(rt::File::getContent(game::ChartLoading::previousAutosavePath()), first);
}

TEST_F(ChartEditorTest, FromASongByKey7TheSongPlaysUnderTheStrumLineAndTheKeysFollowTheFocus) {
  ChartingState* e = openFromSong("dusklight");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->_song.asObject(), game::PlayStateLink::SONG.asObject());
  EXPECT_EQ(e->_song.get("song").toString(), "Dusklight");
  ASSERT_GT(e->musicLength(), 4000);
  EXPECT_EQ(ChartingState::curSec, 0);

  // Space plays; the strum line moves and the section changes by itself; receptors flash.
  const double startY = e->strumLine->y;
  tap(PxKey::SPACE);
  ASSERT_TRUE(e->music()->get_playing());
  bool flashed = false;
  const bool scrolled = runUntilReal(12, [&] {
    for (const auto& m : e->strumLineNotes->members)
      if (auto* s = m->as<game::StrumNote>(); s && s->animation->_curAnim && s->animation->_curAnim->name &&
                                              *s->animation->_curAnim->name == "confirm")
        flashed = true;
    return status().find("Section: 1\n") != std::string::npos;
  });
  EXPECT_TRUE(scrolled) << status();
  EXPECT_TRUE(flashed);
  EXPECT_EQ(ChartingState::curSec, 1);
  tap(PxKey::SPACE);
  EXPECT_FALSE(e->music()->get_playing());
  EXPECT_NE(e->strumLine->y, startY);

  // Zoom and snap.
  tap(PxKey::Z);
  EXPECT_EQ(e->zoomTxt->text, "Zoom: 2 / 1");
  for (int i = 0; i < 7; ++i) tap(PxKey::RIGHT);
  EXPECT_NE(status().find("\n\nBeat Snap: 192th"), std::string::npos) << status();
  tap(PxKey::RIGHT);
  EXPECT_NE(status().find("\n\nBeat Snap: 4th"), std::string::npos) << status();
  tap(PxKey::LEFT);
  EXPECT_NE(status().find("\n\nBeat Snap: 192th"), std::string::npos) << status();

  // Tab twice reaches the Note tab; Shift+Tab from Song wraps to Data.
  EXPECT_EQ(e->UI_box->get_selected_tab_id(), "Song");
  hold(PxKey::SHIFT, true);
  tap(PxKey::TAB);
  hold(PxKey::SHIFT, false);
  EXPECT_EQ(e->UI_box->get_selected_tab_id(), "Data");
  tap(PxKey::TAB);
  EXPECT_EQ(e->UI_box->get_selected_tab_id(), "Song");
  tap(PxKey::TAB);
  tap(PxKey::TAB);
  ASSERT_EQ(e->UI_box->get_selected_tab_id(), "Note");

  // With the strum-time field focused, D types into it and leaves the section.
  clickScreen(e->strumTimeInputText->x + 20, e->strumTimeInputText->y + 6);
  ASSERT_TRUE(e->strumTimeInputText->get_hasFocus());
  const std::string before = e->strumTimeInputText->get_text();
  type('d');
  EXPECT_EQ(e->strumTimeInputText->get_text(), before + "d");
  EXPECT_EQ(ChartingState::curSec, 1);
  // Enter ends typing; then D changes the section.
  tap(PxKey::ENTER);
  EXPECT_FALSE(e->strumTimeInputText->get_hasFocus());
  EXPECT_TRUE(stateAs<ChartingState>());
  tap(PxKey::D);
  EXPECT_EQ(ChartingState::curSec, 2);
  tap(PxKey::A);
  EXPECT_EQ(ChartingState::curSec, 1);
  // Shift+D goes four on; A from section 0 goes to the last section.
  hold(PxKey::SHIFT, true);
  tap(PxKey::D);
  hold(PxKey::SHIFT, false);
  EXPECT_EQ(ChartingState::curSec, 5);
  hold(PxKey::SHIFT, true);
  tap(PxKey::A);
  hold(PxKey::SHIFT, false);
  EXPECT_EQ(ChartingState::curSec, 1);
  tap(PxKey::A);
  EXPECT_EQ(ChartingState::curSec, 0);
  tap(PxKey::A);
  EXPECT_EQ(ChartingState::curSec, int32_t(e->_song.get("notes").length()) - 1);
}

TEST_F(ChartEditorTest, TheFrameShowsNotesASustainAnEventAndTheDimmedNextSection) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  Value sections = e->_song.get("notes");
  sections.at(0).set("sectionNotes", rt::Json::parse(R"([[0,0,0],[286,1,571],[571,6,0,"Hurt Note"],[1143,3,0]])"));
  sections.at(1).set("sectionNotes", rt::Json::parse(R"([[2400,2,0],[2700,5,0]])"));
  e->_song.set("events", rt::Json::parse(R"([[857,[["Hey!","BF","0.6"]]]])"));
  e->grid.updateGrid();
  // The strum line late in the section, so that the next one shows below it.
  e->music()->set_time(1700);
  stage().handleMouseMove(1270, 710);
  frames(4);
  rt::Ref<keel::Image> shot = stage().capture();
  ASSERT_TRUE(shot);
  const std::string path = std::string(PX_SOURCE_DIR) + "/docs/screens/chart-editor.png";
  shot->savePNG(pxtest::WindowFrames::screensDir() + "chart-editor.png");
  if (std::getenv("PX_UPDATE_GOLDEN")) shot->savePNG(path);
  rt::Ref<keel::Image> reviewed = keel::Image::fromFile(path);
  ASSERT_TRUE(reviewed);
  EXPECT_LT(differing(*shot, *reviewed), 0.02);
}

// The grid's layers keep their notes' and tails' quads: a dense section
// drawn from them, still and while playing (notes dimmed, the selected one
// glowing), shows exactly what the sprites' own draws show.
TEST_F(ChartEditorTest, ADenseSectionLooksTheSameFromKeptQuadsAsDrawnInFull) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  auto entries = rt::make<rt::Array>();
  const double length = e->sectionStartTime(1);
  for (int i = 0; i < 480; ++i) {
    auto entry = rt::make<rt::Array>();
    entry->push(Value(length * i / 480));
    entry->push(Value(i % 8));
    entry->push(Value(i % 24 == 0 ? 300.0 : 0.0));
    entries->push(Value(entry));
  }
  e->_song.get("notes").at(0).set("sectionNotes", Value(entries));
  e->_song.set("events", rt::Json::parse(R"([[400,[["Hey!","BF","0.6"]]]])"));
  e->grid.updateGrid();
  e->curSelectedNote = entries->items[40];
  std::vector<game::ChartNoteLayer*> layers;
  for (pixie::PxTypedGroup* g : {e->curRenderedNotes.get(), e->curRenderedSustains.get(), e->nextRenderedNotes.get(),
                                 e->nextRenderedSustains.get()})
    layers.push_back(g->as<game::ChartNoteLayer>());
  auto keeping = [&](bool on) {
    for (game::ChartNoteLayer* l : layers)
      l->keepStill(on ? std::vector<const rt::ClassInfo*>{&game::Note::staticClass(), &pixie::PxSprite::staticClass()}
                      : std::vector<const rt::ClassInfo*>{});
  };
  stage().handleMouseMove(1270, 710);
  for (double at : {300.0, -1.0}) {
    keeping(true);
    if (at < 0) {
      // Playing: notes dim as the line passes them, the selected one glows.
      e->music()->play();
      frames(30);
      e->music()->pause();
    } else {
      e->music()->set_time(at);
    }
    frames(2);
    size_t kept = 0;
    for (uint32_t slot = 0; slot < e->curRenderedNotes->members.size(); ++slot) kept += layers[0]->kept(slot);
    EXPECT_GT(kept, 40u) << at;
    // The glow's phase moves on each frame: both pictures are taken at one.
    const double glow = e->colorSine;
    frame();
    rt::Ref<keel::Image> fromQuads = stage().capture();
    keeping(false);
    e->colorSine = glow;
    frame();
    rt::Ref<keel::Image> inFull = stage().capture();
    ASSERT_TRUE(fromQuads && inFull);
    fromQuads->savePNG(pxtest::WindowFrames::screensDir() + "chart-editor-dense-kept.png");
    inFull->savePNG(pxtest::WindowFrames::screensDir() + "chart-editor-dense-full.png");
    ASSERT_EQ(fromQuads->pixels.size(), inFull->pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < inFull->pixels.size(); ++i) differ += fromQuads->pixels[i] != inFull->pixels[i];
    EXPECT_EQ(differ, 0u) << at;
  }
}

}  // namespace
}  // namespace charttest
