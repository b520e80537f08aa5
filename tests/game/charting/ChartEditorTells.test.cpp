// What the chart editor shows of the chart and says of what it did: the
// Song tab's lists show the chart's own names (or that it holds none), a
// new tempo reaches every tab and the waveform, a number typed past a
// stepper's range is told, Enter lets a stepper's field go, "Reload Audio"
// says what it looked for and where, a chart with values of the wrong kind
// is warned of, the help lines stand apart inside the screen, and the
// corner texts (the zoom, and the menu character editor's offsets) keep
// clear of the frame counter.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "keel/Image.h"
#include "prism/Lib.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxInputText.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "source/backend/Mods.h"
#include "source/debug/FPSCounter.h"
#include "prism/display/BitmapData.h"
#include "source/states/editors/ChartChartingTab.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartSongTab.h"
#include "source/states/editors/ChartWaveform.h"
#include "source/states/editors/ChartWidgetEvents.h"
#include "source/states/editors/EditorStatusLine.h"
#include "source/states/editors/MenuCharacterEditorState.h"
#include "support/WindowFrames.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

class ChartTellsTest : public ChartEditorTest {
 protected:
  void key(int32_t sym) {
    keel::KeyInfo k;
    k.sym = sym;
    stage().handleKey(true, k);
    frame();
    stage().handleKey(false, k);
    frame();
  }
  // The stepper's field clicked, its text cleared, `text` typed and Enter pressed, by the keys.
  void typeIntoStepper(pixie::PxUINumericStepper& s, const std::string& text) {
    clickScreen(s.text_field->x + 10, s.text_field->y + 5);
    ASSERT_TRUE(s.text_field->get_hasFocus());
    for (int i = 0; i < 8; ++i) key(8);
    for (char c : text) type(c);
    key(13);
  }
  std::string line() { return editor() ? editor()->statusLine->message : std::string(); }
};

TEST_F(ChartTellsTest, TheSongTabListsShowTheChartsOwnNamesOrThatItHoldsNone) {
  // A chart with no singers and a stage no list names.
  auto chart = rt::Json::parse(R"({"song": "Murk", "bpm": 120, "speed": 1, "stage": "murk-hall",
    "notes": [{"sectionNotes": [], "sectionBeats": 4, "mustHitSection": true}], "events": []})");
  game::PlayStateLink::SONG = chart;
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->stageDropDown->get_selectedLabel(), "murk-hall");
  for (pixie::PxUIDropDownMenu* d :
       {e->songTab.player1DropDown.get(), e->songTab.player2DropDown.get(), e->songTab.gfVersionDropDown.get()})
    EXPECT_EQ(d->get_selectedLabel(), game::ChartSongTab::NOTHING_HELD);
  // Choosing "(none)" keeps the chart holding none; a listed name is taken.
  e->songTab.player1DropDown->choose(0);
  EXPECT_TRUE(e->_song.get("player1").isNull());
  e->songTab.player1DropDown->choose(1);
  EXPECT_EQ(e->_song.get("player1").toString(), e->songTab.characterList.at(0));
  e->stageDropDown->choose(0);
  EXPECT_EQ(e->_song.get("stage").toString(), "murk-hall");

  // The names a chart holds that the lists have are shown where they stand.
  const std::vector<std::string> names{"bf", "dad"};
  EXPECT_EQ(game::ChartSongTab::namesShowing(names, Value("dad")), names);
  EXPECT_EQ(game::ChartSongTab::namesShowing(names, Value("zed")), (std::vector<std::string>{"zed", "bf", "dad"}));
  EXPECT_EQ(game::ChartSongTab::namesShowing(names, Value(" ")), (std::vector<std::string>{"(none)", "bf", "dad"}));
  EXPECT_EQ(game::ChartSongTab::namesShowing(names, Value(3)), (std::vector<std::string>{"(none)", "bf", "dad"}));
}

TEST_F(ChartTellsTest, ANewSongTempoReachesTheTabsAndTheWaveformAndAStepperLetsTheKeysGoOnEnter) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music());
  stage().handleMouseMove(1270, 710);
  // The instrumental's waveform behind the lanes.
  e->UI_box->set_selected_tab_id("Charting");
  frame();
  e->charting.waveformBoxes[0]->toggle();
  frames(2);
  auto lanes = [&] {
    rt::Ref<keel::Image> img = stage().capture();
    std::vector<uint32_t> out;
    for (int y = 0; img && y < std::min(img->height, 700); y += 2)
      for (int x = 40; x < 360; x += 2) out.push_back(img->pixels[size_t(y) * size_t(img->width) + size_t(x)]);
    return out;
  };
  const std::vector<uint32_t> before = lanes();

  e->UI_box->set_selected_tab_id("Song");
  frame();
  const double old = e->songTab.stepperBPM->get_value();
  typeIntoStepper(*e->songTab.stepperBPM, "60");
  ASSERT_NE(old, 60);
  EXPECT_EQ(e->_song.get("bpm").toFloat(), 60);
  EXPECT_EQ(game::Conductor::get_bpm(), 60);
  EXPECT_EQ(e->metronomeStepper->get_value(), 60);
  EXPECT_EQ(e->stepperSectionBPM->get_value(), 60);
  // Enter took the value and let the field go: the next keys are the editor's.
  EXPECT_FALSE(e->songTab.stepperBPM->text_field->get_hasFocus());
  const int32_t sec = ChartingState::curSec;
  type('d');
  EXPECT_EQ(ChartingState::curSec, sec + 1);
  EXPECT_EQ(e->songTab.stepperBPM->text_field->get_text(), "60");
  tap(PxKey::A);
  frames(2);
  EXPECT_NE(lanes(), before) << "the waveform was not drawn again for the new tempo";
}

// A section's own tempo set in the Section tab (the stepper, or Change BPM
// taken back) lays its notes out at that tempo, and the waveform behind
// them covers the section's time at it: as a fresh visit of the section draws it.
TEST_F(ChartTellsTest, ASectionTempoSetInTheSectionTabRedrawsItsWaveform) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music() && e->check_changeBPM && e->stepperSectionBPM);
  ASSERT_GE(e->_song.get("notes").length(), 3u);
  e->charting.waveformBoxes[0]->toggle();  // the instrumental
  e->changeSection(1);
  const double songTempo = e->_song.get("bpm").toFloat();
  ASSERT_FALSE(e->currentSection().get("changeBPM").toBool());
  auto drawnOnAVisit = [&] {
    e->changeSection(0);
    e->changeSection(1);
    return e->wavData;
  };
  const game::WavData atSongTempo = e->wavData;
  ASSERT_GT(atSongTempo[0][1].size(), 100u);

  struct Change {
    const char* what;
    std::function<void()> make;
    double tempo;
  } const changes[] = {
      {"Change BPM ticked, then the tempo doubled",
       [&] {
         e->check_changeBPM->set_checked(true);
         e->getEvent(pixie::PxUICheckBox::CLICK_EVENT, e->check_changeBPM, Value());
         e->stepperSectionBPM->set_value(songTempo * 2);
         e->getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, e->stepperSectionBPM, Value());
       },
       songTempo * 2},
      {"Change BPM taken back",
       [&] {
         e->check_changeBPM->set_checked(false);
         e->getEvent(pixie::PxUICheckBox::CLICK_EVENT, e->check_changeBPM, Value());
       },
       songTempo},
  };
  game::WavData before = atSongTempo;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_EQ(game::Conductor::get_bpm(), c.tempo);
    const game::WavData drawn = e->wavData;
    // Compared whole (the rows are many): drawn anew, and as a visit draws it.
    EXPECT_TRUE(drawn != before) << "the waveform was not drawn again";
    EXPECT_TRUE(drawn == drawnOnAVisit()) << "the waveform is not the section's at its tempo";
    before = drawn;
  }
  EXPECT_TRUE(before == atSongTempo);
}

// A section made longer while no waveform shows: the waveform ticked then
// has a row for every row of the longer grid, down to its last beat.
TEST_F(ChartTellsTest, AWaveformTickedAfterTheSectionGrewCoversTheWholeGrid) {
  useShippedSong("cider");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music() && e->stepperBeats && e->waveformSprite);
  for (const char* key : game::ChartChartingTab::kWaveformKeys) ASSERT_FALSE(PxG::save->data->get(key).toBool());
  const double shortGrid = e->gridBG->get_height();
  e->stepperBeats->set_value(7);
  e->getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, e->stepperBeats, Value());
  const int32_t height = int32_t(e->gridBG->get_height());
  ASSERT_GT(height, shortGrid);
  e->charting.waveformBoxes[0]->toggle();  // the instrumental
  rt::Ref<prism::BitmapData> pixels = e->waveformSprite->get_pixels();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->get_height(), height);
  // A bar in the rows below the shorter grid, where the song is loud.
  const std::vector<double>& loud = e->wavData[0][1];
  int32_t barsBelow = 0;
  for (int32_t row = int32_t(shortGrid); row < height && size_t(row) < loud.size(); ++row)
    barsBelow += loud[size_t(row)] > 0.01 && pixels->getPixel32(160, row) == game::ChartWaveform::DRAW_COLOR;
  EXPECT_GT(barsBelow, 100);
  // At the closest zoom the grid of those 7 beats is higher than a bitmap
  // can be: the waveform's rows are stretched over all of it, to its last beat.
  e->curZoom = int32_t(e->zoomList.size()) - 1;
  e->updateZoom();
  const double grid = e->gridBG->get_height();
  ASSERT_GT(grid, prism::BitmapData::kMaxSide);
  pixels = e->waveformSprite->get_pixels();
  ASSERT_TRUE(pixels);
  EXPECT_NEAR(e->waveformSprite->get_height(), grid, 1);
  int32_t barsAtTheEnd = 0;
  for (int32_t row = pixels->get_height() * 9 / 10; row < pixels->get_height(); ++row)
    barsAtTheEnd += pixels->getPixel32(160, row) == game::ChartWaveform::DRAW_COLOR;
  EXPECT_GT(barsAtTheEnd, 100);
}

TEST_F(ChartTellsTest, ANumberPastAStepperRangeIsHeldToItAndTold) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  e->UI_box->set_selected_tab_id("Song");
  frame();
  typeIntoStepper(*e->songTab.stepperBPM, "99999");
  EXPECT_EQ(e->songTab.stepperBPM->get_value(), 400);
  EXPECT_EQ(line(), "Song BPM: 99999 is above 400, the highest it takes: 400 is used");
  EXPECT_TRUE(e->statusLine->isError);
  EXPECT_EQ(game::ChartWidgetEvents::outOfRange("Song BPM", "0", 1, 400),
            "Song BPM: 0 is below 1, the lowest it takes: 1 is used");
  EXPECT_EQ(game::ChartWidgetEvents::outOfRange("Song BPM", "120", 1, 400), "");
  EXPECT_EQ(game::ChartWidgetEvents::outOfRange("Song BPM", "fast", 1, 400), "");
}

TEST_F(ChartTellsTest, ReloadAudioSaysWhatItLookedForAndWhere) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  game::Mods::currentModDirectory = "";
  e->UI_songTitle->set_text("Cidr");
  e->songTab.reloadAudio();
  EXPECT_EQ(line().rfind("No audio for \"cidr\": no songs/cidr/Inst.ogg in ", 0), 0u) << line();
  EXPECT_NE(line().find("mods/ and assets/ (no mod chosen in the editors' menu)"), std::string::npos) << line();
  EXPECT_TRUE(e->statusLine->isError);
  e->UI_songTitle->set_text("Cider");
  e->songTab.reloadAudio();
  EXPECT_EQ(line(), "Loaded songs/cider/Inst.ogg and its voices");
  EXPECT_FALSE(e->statusLine->isError);
}

TEST_F(ChartTellsTest, AChartWithValuesOfTheWrongKindOpensAndSaysSo) {
  struct Case {
    const char* chart;
    const char* said;
  } const cases[] = {
      {R"({"song": "A", "bpm": 120, "notes": [{"sectionNotes": [[0, 1, 0]], "mustHitSection": true}], "events": []})", ""},
      {R"({"song": "A"})", ""},  // missing values are no fault
      {R"({"song": "A", "bpm": "fast"})", "Values of the wrong kind in the chart: bpm is a text, not a number"},
      {R"({"song": 5, "notes": [7, {"mustHitSection": 1, "sectionNotes": [["0", 1, 0]]}], "events": [[0, "x"]]})",
       "Values of the wrong kind in the chart: song is a number, not a text; notes[0] is a number, not an object; "
       "notes[1].mustHitSection is a number, not true or false; and 2 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    EXPECT_EQ(game::ChartLoading::wrongKinds(rt::Json::parse(c.chart)), c.said);
  }
  // The editor opens such a chart and says so on its status line, naming
  // what the file held (not the section the editor makes in place of a text
  // list), and a speed its stepper cannot show.
  game::PlayStateLink::SONG = rt::Json::parse(R"({"song": "A", "bpm": "fast", "speed": -3,
    "notes": "none", "events": []})");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(line(),
            "Values of the wrong kind in the chart: bpm is a text, not a number; notes is a text, not a list; "
            "speed -3 shows as 0.1 (the editor's range is 0.1 to 10)");
  EXPECT_TRUE(e->statusLine->isError);
  EXPECT_EQ(game::ChartLoading::shownOtherwise(rt::Json::parse(R"({"bpm": 120, "speed": 2.5})")), "");
  EXPECT_EQ(game::ChartLoading::shownOtherwise(rt::Json::parse(R"({"bpm": 900, "speed": 12})")),
            "bpm 900 shows as 400 (the editor's range is 1 to 400); speed 12 shows as 10 (the editor's range is 0.1 to 10)");
  // A tempo of 0 or below is no tempo: the editor plays the chart at its
  // default, its stepper shows that, and the line names what it shows.
  for (const char* bpm : {"0", "-20"}) {
    game::PlayStateLink::SONG =
        rt::Json::parse(std::string(R"({"song": "A", "speed": 1, "notes": [], "events": [], "bpm": )") + bpm + "}");
    e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(line(), std::string("bpm ") + bpm + " shows as 100 (the editor's range is 1 to 400)");
    EXPECT_EQ(e->songTab.stepperBPM->get_value(), 100);
  }
}

TEST_F(ChartTellsTest, SectionsThatAreNoRecordsOpenAsEmptyOnesThatTakeEdits) {
  // Sections of nothing, a number and a text: told (a null is no value),
  // then empty sections of four beats (the length the clock gives them)
  // that a click, a check box, a beat count or "Clear notes" can write to.
  game::PlayStateLink::SONG = rt::Json::parse(
      R"({"song": "A", "bpm": 150, "notes": [{"sectionNotes": [[0, 1, 0]]}, null, 7, "x"], "events": []})");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(line(),
            "Values of the wrong kind in the chart: notes[2] is a number, not an object; notes[3] is a text, not an "
            "object");
  const Value sections = e->_song.get("notes");
  ASSERT_EQ(sections.length(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(sections.at(i).isRecord()) << i;
    EXPECT_EQ(sections.at(i).get("sectionBeats").toFloat(), 4) << i;
    EXPECT_EQ(rt::Json::stringify(sections.at(i).get("sectionNotes")), "[]") << i;
  }
  EXPECT_EQ(e->sectionStartTime(3), 3 * 1600);
  e->changeSection(2);
  clickWorld(60, 95);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e, 2)), "[[3400,0,0]]");
  e->check_mustHitSection->set_checked(false);
  e->widgetEvents.getEvent(pixie::PxUICheckBox::CLICK_EVENT, e->check_mustHitSection);
  EXPECT_FALSE(sections.at(2).get("mustHitSection").toBool());
  e->stepperBeats->set_value(3);
  e->widgetEvents.getEvent(pixie::PxUINumericStepper::CHANGE_EVENT, e->stepperBeats);
  EXPECT_EQ(sections.at(2).get("sectionBeats").toFloat(), 3);
  e->loading.clearSong();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rt::Json::stringify(sections.at(i).get("sectionNotes")), "[]") << i;
}

TEST_F(ChartTellsTest, TheHelpLinesStandApartInsideTheScreenAboveTheStatusLine) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  std::vector<pixie::PxText*> lines;
  for (const auto& m : e->members)
    if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t->y > e->UI_box->y + e->UI_box->get_height() &&
                                                      t != e->statusLine.get() && !t->text.empty())
      lines.push_back(t);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_NE(lines.back()->text.find("Backspace"), std::string::npos);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]->text);
    EXPECT_LE(lines[i]->x + lines[i]->get_width(), 1280);
    EXPECT_LE(lines[i]->y + lines[i]->get_height(), ChartingState::HELP_BOTTOM);
    if (i) {
      EXPECT_GE(lines[i]->y, lines[i - 1]->y + lines[i - 1]->get_height() - 0.5);
    }
  }
  rt::Ref<keel::Image> shot = stage().capture();
  ASSERT_TRUE(shot);
  shot->savePNG(pxtest::WindowFrames::screensDir() + "/chart-help-lines.png");
}

// The frame counter stands in the top left corner, where the zoom text and
// the menu character editor's offsets were drawn over it.
TEST_F(ChartTellsTest, TheEditorsCornerTextsStandRightOfTheFrameCounter) {
  ASSERT_TRUE(open());  // the counter measures itself in a running game
  auto counter = rt::make<game::FPSCounter>(10, 3, 0xFFFFFF);
  counter->__enterFrame(16);  // its text as it shows it
  prism::Lib::current()->addChild(counter);
  const double right = game::FPSCounter::rightInGame();
  ASSERT_GT(right, 100);
  // Each editor made anew while the counter shows.
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<game::MenuCharacterEditorState>()));
  auto* menu = runUntil<game::MenuCharacterEditorState>();
  ASSERT_TRUE(menu);
  EXPECT_GE(menu->txtOffsets->x, right);
  pixie::PxG::switchState(pixie::NextState::fromState(rt::make<ChartingState>()));
  ChartingState* e = runUntil<ChartingState>();
  ASSERT_TRUE(e);
  EXPECT_GE(e->zoomTxt->x, right);
  prism::Lib::current()->removeChild(counter);
}

}  // namespace
}  // namespace charttest
