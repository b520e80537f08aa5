// The chart editor's Charting, Data and Events tabs and the widget events,
// on an open editor: settings that live in the save store, mutes and
// volumes, the chart fields typed into, the events of a stacked entry, the
// custom event kinds of the mod folders, and the strum-time field, which
// takes a time only on Enter or focus loss and only inside the chart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "keel/Image.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/states/editors/ChartTiming.h"
#include "support/WindowFrames.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

namespace fs = std::filesystem;
using pixie::PxUICheckBox;
using pixie::PxUINumericStepper;

class ChartTabsTest : public ChartEditorTest {
 protected:
  // The editor on a save store already holding `keys` (bound before the editor is built).
  ChartingState* openWithSave(std::initializer_list<std::pair<const char*, bool>> keys) {
    PxG::save = rt::make<pixie::PxSave>();
    // A store of its own for every editor a test opens.
    PxG::save->bind(std::string("chart_tabs_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                        std::to_string(opened++),
                    game::ClientPrefs::saveFolder());
    for (const auto& [k, v] : keys) PxG::save->data->set(k, Value(v));
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    start([] { return rt::make<ChartingState>(); }, 1280);
    frames(3);
    return editor();
  }
  // An open editor whose section 0 holds `notes` and whose events are `events`.
  ChartingState* withChart(const char* notes, const char* events = "[]") {
    ChartingState* e = open();
    if (!e) return nullptr;
    e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse(notes));
    e->_song.set("events", rt::Json::parse(events));
    e->grid.updateGrid();
    return e;
  }
  int opened = 0;
  static bool key(const char* name) { return PxG::save->data->get(name).toBool(); }
  static bool keyWritten(const char* name) { return !PxG::save->data->get(name).isNull(); }
  // The shown tab, as a click on its header would choose it.
  void showTab(ChartingState* e, const char* name) {
    e->UI_box->set_selected_tab_id(name);
    frame();
  }
  static std::string json(const Value& v) { return rt::Json::stringify(v); }
};

TEST_F(ChartTabsTest, WaveformBoxesShowOneSavedTrackAndToggleToAtMostOne) {
  using Saved = std::initializer_list<std::pair<const char*, bool>>;
  struct Case {
    Saved saved;
    bool inst, voices, opp;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{{"chart_waveformInst", true}, {"chart_waveformVoices", true}}, true, false, false},
      {{{"chart_waveformVoices", true}, {"chart_waveformOppVoices", true}}, false, true, false},
      {{{"chart_waveformOppVoices", true}}, false, false, true},
      // Never two boxes ticked, whichever keys a save holds.
      {{{"chart_waveformInst", true}, {"chart_waveformOppVoices", true}}, true, false, false},
  };
  for (const Case& c : cases) {
    ChartingState* e = openWithSave(c.saved);
    ASSERT_TRUE(e);
    auto& boxes = e->charting.waveformBoxes;
    EXPECT_EQ(boxes[0]->get_checked(), c.inst);
    EXPECT_EQ(boxes[1]->get_checked(), c.voices);
    EXPECT_EQ(boxes[2]->get_checked(), c.opp);
    pxtest::stopTestGame(game);
  }

  ChartingState* e = openWithSave({{"chart_waveformInst", true}});
  ASSERT_TRUE(e);
  int redraws = 0;
  e->charting.updateWaveform = [&] { ++redraws; };
  auto& boxes = e->charting.waveformBoxes;
  // Ticking the opponent's box unticks the instrumental one; its key alone is true.
  boxes[2]->toggle();
  EXPECT_FALSE(boxes[0]->get_checked());
  EXPECT_TRUE(boxes[2]->get_checked());
  EXPECT_FALSE(key("chart_waveformInst"));
  EXPECT_FALSE(key("chart_waveformVoices"));
  EXPECT_TRUE(key("chart_waveformOppVoices"));
  // Clicking the ticked box again unticks it: all three keys false.
  boxes[2]->toggle();
  EXPECT_FALSE(boxes[2]->get_checked());
  for (const char* k : game::ChartChartingTab::kWaveformKeys) EXPECT_FALSE(key(k)) << k;
  EXPECT_EQ(redraws, 2);
}

TEST_F(ChartTabsTest, SettingBoxesStartFromTheSaveAndWriteItAndTheirFields) {
  // A new save: every key written false, every box unticked.
  ChartingState* e = openWithSave({});
  ASSERT_TRUE(e);
  const char* keys[] = {"chart_waveformInst", "chart_waveformVoices", "chart_waveformOppVoices", "mouseScrollingQuant",
                        "chart_vortex",       "ignoreWarnings",       "chart_playSoundBf",       "chart_playSoundDad",
                        "chart_metronome",    "chart_noAutoScroll"};
  for (const char* k : keys) {
    EXPECT_TRUE(keyWritten(k)) << k;
    EXPECT_FALSE(key(k)) << k;
  }
  struct Setting {
    PxUICheckBox* box;
    const char* key;
    std::function<bool()> field;  // the editor state that follows it (null: none)
  };
  const Setting settings[] = {
      {e->mouseScrollingQuant.get(), "mouseScrollingQuant", [e] { return e->mouseQuant; }},
      {e->check_vortex.get(), "chart_vortex", [] { return ChartingState::vortex; }},
      {e->check_warnings.get(), "ignoreWarnings", [e] { return e->ignoreWarnings; }},
      {e->playSoundBf.get(), "chart_playSoundBf", nullptr},
      {e->playSoundDad.get(), "chart_playSoundDad", nullptr},
      {e->metronome.get(), "chart_metronome", nullptr},
      {e->disableAutoScrolling.get(), "chart_noAutoScroll", nullptr},
  };
  for (const Setting& s : settings) {
    EXPECT_FALSE(s.box->get_checked()) << s.key;
    s.box->toggle();
    EXPECT_TRUE(key(s.key)) << s.key;
    if (s.field) {
      EXPECT_TRUE(s.field()) << s.key;
    }
    s.box->toggle();
    EXPECT_FALSE(key(s.key)) << s.key;
    if (s.field) {
      EXPECT_FALSE(s.field()) << s.key;
    }
  }
  // The ticked settings of a save come back ticked in the next editor.
  for (const Setting& s : settings) s.box->toggle();
  pxtest::stopTestGame(game);
  --opened;  // the same store again
  e = openWithSave({});
  ASSERT_TRUE(e);
  for (PxUICheckBox* b : {e->mouseScrollingQuant.get(), e->check_vortex.get(), e->check_warnings.get(),
                          e->playSoundBf.get(), e->playSoundDad.get(), e->metronome.get(),
                          e->disableAutoScrolling.get()})
    EXPECT_TRUE(b->get_checked()) << b->get_text();
  EXPECT_TRUE(e->mouseQuant);
  EXPECT_TRUE(ChartingState::vortex);
  EXPECT_TRUE(e->ignoreWarnings);
  // The rate slider is bound to the playback speed, from 0.5 to 3.
  EXPECT_EQ(e->sliderRate->minValue, 0.5);
  EXPECT_EQ(e->sliderRate->maxValue, 3);
  for (auto [place, speed] : {std::pair{1.0, 3.0}, std::pair{0.0, 0.5}, std::pair{0.3, 1.25}}) {
    e->sliderRate->dragTo(place);
    EXPECT_DOUBLE_EQ(e->playbackSpeed, speed) << place;
  }
}

TEST_F(ChartTabsTest, MuteBoxesAndVolumeSteppersSetTheTracks) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music() && e->vocals);
  struct Track {
    std::function<pixie::PxSound*()> sound;
    PxUINumericStepper* volume;
    PxUICheckBox* mute;
  };
  const Track tracks[] = {{[e] { return e->music(); }, e->instVolume.get(), e->check_mute_inst.get()},
                          {[e] { return e->vocals.get(); }, e->voicesVolume.get(), e->check_mute_vocals.get()},
                          {[e] { return e->opponentVocals.get(); }, e->voicesOppVolume.get(),
                           e->check_mute_vocals_opponent.get()}};
  for (const Track& t : tracks) {
    ASSERT_TRUE(t.sound()) << t.volume->name;
    // The stepper starts at the track's volume.
    EXPECT_DOUBLE_EQ(t.volume->get_value(), t.sound()->get_volume()) << t.volume->name;
    t.volume->set_value(1);
    t.volume->clickMinus();
    EXPECT_NEAR(t.sound()->get_volume(), 0.9, 1e-9) << t.volume->name;
    // Muted: the stepper's changes keep it silent; unmuted: the stepper's value again.
    t.mute->toggle();
    EXPECT_EQ(t.sound()->get_volume(), 0) << t.volume->name;
    t.volume->clickMinus();
    EXPECT_EQ(t.sound()->get_volume(), 0) << t.volume->name;
    t.mute->toggle();
    EXPECT_NEAR(t.sound()->get_volume(), 0.8, 1e-9) << t.volume->name;
  }
  // The metronome's tempo starts at the chart's.
  EXPECT_EQ(e->metronomeStepper->get_value(), e->_song.get("bpm").toFloat());
  EXPECT_EQ(e->metronomeOffsetStepper->get_value(), 0);
}

// "Reload Audio" makes new tracks: they play at the volumes the tab shows and stay silent while muted.
TEST_F(ChartTabsTest, ReloadedTracksKeepTheTabsVolumesAndMutes) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music() && e->vocals && e->opponentVocals);
  struct Track {
    const char* what;
    std::function<pixie::PxSound*()> sound;
    PxUINumericStepper* volume;
    PxUICheckBox* mute;
    double set;
    bool muted;
  } const tracks[] = {
      {"instrumental, muted", [e] { return e->music(); }, e->instVolume.get(), e->check_mute_inst.get(), 0.5, true},
      {"main vocals, muted", [e] { return e->vocals.get(); }, e->voicesVolume.get(), e->check_mute_vocals.get(), 0.7,
       true},
      {"opponent vocals, at 0.3", [e] { return e->opponentVocals.get(); }, e->voicesOppVolume.get(),
       e->check_mute_vocals_opponent.get(), 0.3, false},
  };
  for (const Track& t : tracks) {
    t.volume->set_value(t.set);
    e->getEvent(PxUINumericStepper::CHANGE_EVENT, t.volume, Value());
    if (t.muted) t.mute->toggle();
  }
  const pixie::PxSound* oldVocals = e->vocals.get();
  e->songTab.reloadAudio();
  ASSERT_NE(e->vocals.get(), oldVocals) << "no new tracks";
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(t.sound());
    EXPECT_GT(t.sound()->get_length(), 0);
    EXPECT_EQ(t.mute->get_checked(), t.muted);
    EXPECT_DOUBLE_EQ(t.sound()->get_volume(), t.muted ? 0 : t.set);
  }
}

TEST_F(ChartTabsTest, TheInstrumentalsEndGoesBackToTheFirstSectionWithTheVoicesPlayingFromTheStart) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e && e->music() && e->vocals && e->opponentVocals);
  ASSERT_TRUE(e->music()->onComplete);
  ASSERT_GE(e->_song.get("notes").length(), 3u);
  e->changeSection(2);
  for (pixie::PxSound* s : {e->music(), e->vocals.get(), e->opponentVocals.get()}) s->play();
  frames(2);
  ASSERT_GT(e->music()->get_time(), 0);
  (*e->music()->onComplete)();
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_EQ(game::Conductor::songPosition, 0);
  // The instrumental waits at the start; both voice tracks play from it.
  EXPECT_FALSE(e->music()->get_playing());
  EXPECT_EQ(e->music()->get_time(), 0);
  for (pixie::PxSound* v : {e->vocals.get(), e->opponentVocals.get()}) {
    EXPECT_TRUE(v->get_playing());
    EXPECT_LT(v->get_time(), 100);
  }
  for (pixie::PxSound* v : {e->vocals.get(), e->opponentVocals.get()}) v->pause();
}

TEST_F(ChartTabsTest, WidgetEventRowsWriteTheChart) {
  ChartingState* e = withChart(R"([[100,1,50]])", R"([[300,[["Hey!","a","b"],["Play Sound","c","d"]]]])");
  ASSERT_TRUE(e);
  Value section = e->currentSection();
  Value note = sectionNotes(e).at(0);
  Value entry = e->_song.get("events").at(0);
  auto stepper = [](const char* name, double value) {
    auto s = rt::make<PxUINumericStepper>(0, 0, 1, value, -1e9, 1e9, 2);
    s->name = name;
    return s;
  };
  auto box = [](const char* label, bool checked) {
    auto b = rt::make<PxUICheckBox>(0, 0, Value(), Value(), label, 100);
    b->set_checked(checked);
    return b;
  };
  using Sender = std::function<rt::Ref<rt::Object>()>;
  struct Row {
    const char* event;
    Sender sender;
    std::function<void()> before;
    std::function<std::string()> result;
    std::string expected;
  };
  const char* check = pixie::PxUICheckBox::CLICK_EVENT;
  const char* step = PxUINumericStepper::CHANGE_EVENT;
  const char* text = pixie::PxUIInputText::CHANGE_EVENT;
  auto field = [](rt::Ref<pixie::PxUIInputText>& f, const char* t) {
    return [&f, t] {
      f->set_text(t);
      return rt::Ref<rt::Object>(f.get());
    };
  };
  auto sectionKey = [section](const char* k) { return [section, k] { return json(section.get(k)); }; };
  auto songKey = [e](const char* k) { return [e, k] { return json(e->_song.get(k)); }; };
  auto select = [e](Value v) { return [e, v] { e->curSelectedNote = v; e->curEventSelected = 1; }; };
  std::string snapshot;
  const Row rows[] = {
      {check, [&] { return box("Must hit section", false); }, nullptr, sectionKey("mustHitSection"), "false"},
      {check, [&] { return box("GF section", true); }, nullptr, sectionKey("gfSection"), "true"},
      {check, [&] { return box("Change BPM", true); }, nullptr, sectionKey("changeBPM"), "true"},
      {check, [&] { return box("Alt Animation", true); }, nullptr, sectionKey("altAnim"), "true"},
      // A box with another label changes nothing.
      {check, [&] { return box("Something else", true); }, [&] { snapshot = json(section); },
       [&] { return json(section) == snapshot ? std::string("unchanged") : json(section); }, "unchanged"},
      {step, [&] { return stepper("section_beats", 3); }, nullptr, sectionKey("sectionBeats"), "3"},
      {step, [&] { return stepper("section_bpm", 90); }, nullptr, sectionKey("bpm"), "90"},
      {step, [&] { return stepper("song_speed", 2.5); }, nullptr, songKey("speed"), "2.5"},
      {step, [&] { return stepper("note_susLength", 75); }, select(note), [note] { return json(note); },
       "[100,1,75]"},
      // The sustain of an event entry: nothing.
      {step, [&] { return stepper("note_susLength", 75); }, select(entry), [entry] { return json(entry); },
       R"([300,[["Hey!","a","b"],["Play Sound","c","d"]]])"},
      {text, field(e->noteSplashesInputText, "splashy"), nullptr, songKey("splashSkin"), R"("splashy")"},
      {text, field(e->noteSkinInputText, "pixel"), nullptr, songKey("arrowSkin"), R"("pixel")"},
      {text, field(e->gameOverCharacterInputText, "bf-dead"), nullptr, songKey("gameOverChar"), R"("bf-dead")"},
      {text, field(e->gameOverSoundInputText, "loss"), nullptr, songKey("gameOverSound"), R"("loss")"},
      {text, field(e->gameOverLoopInputText, "loop"), nullptr, songKey("gameOverLoop"), R"("loop")"},
      {text, field(e->gameOverEndInputText, "end"), nullptr, songKey("gameOverEnd"), R"("end")"},
      {text, field(e->value1InputText, "v1"), select(entry), [entry] { return json(entry); },
       R"([300,[["Hey!","a","b"],["Play Sound","v1","d"]]])"},
      {text, field(e->value2InputText, "v2"), select(entry), [entry] { return json(entry); },
       R"([300,[["Hey!","a","b"],["Play Sound","v1","v2"]]])"},
      // The value fields while a note or nothing is selected: nothing.
      {text, field(e->value1InputText, "x"), select(note), [&] { return json(note) + json(entry); },
       R"([100,1,75][300,[["Hey!","a","b"],["Play Sound","v1","v2"]]])"},
      {text, field(e->value2InputText, "x"), select(Value()), [&] { return json(note) + json(entry); },
       R"([100,1,75][300,[["Hey!","a","b"],["Play Sound","v1","v2"]]])"},
      // The strum-time field waits for Enter: typing changes nothing.
      {text, field(e->strumTimeInputText, "5"), select(note), [note] { return json(note); }, "[100,1,75]"},
      // An event name that is not the row's kind of widget: nothing.
      {step, [&] { return box("GF section", false); }, nullptr, sectionKey("gfSection"), "true"},
      {"change_slider", [&] { return stepper("song_speed", 9); }, nullptr, songKey("speed"), "2.5"},
  };
  for (const Row& r : rows) {
    if (r.before) r.before();
    rt::Ref<rt::Object> sender = r.sender();
    e->getEvent(r.event, sender, Value());
    EXPECT_EQ(r.result(), r.expected) << r.event << " from " << sender->classInfo().name;
  }
  // Must hit section swaps the icons above the two halves, and moves no note.
  e->currentSection().set("mustHitSection", Value(true));
  e->currentSection().set("gfSection", Value(false));
  e->grid.updateHeads();
  const std::string left = e->leftIcon->getCharacter(), right = e->rightIcon->getCharacter();
  ASSERT_NE(left, right);
  e->getEvent(check, box("Must hit section", false), Value());
  EXPECT_EQ(e->leftIcon->getCharacter(), right);
  EXPECT_EQ(e->rightIcon->getCharacter(), left);
  EXPECT_EQ(json(sectionNotes(e)), "[[100,1,75]]");
  // Section beats from 4 to 3 rebuild the grid for 3 beats; the notes stay.
  e->getEvent(step, stepper("section_beats", 3), Value());
  EXPECT_EQ(e->gridBG->get_height(), 3 * 4 * ChartingState::GRID_SIZE);
  // The song tempo (with no section changing it): the clock follows and the sustain stepper steps by half a step, rounded up.
  e->currentSection().set("changeBPM", Value(false));
  for (auto [bpm, stepCrochet, susStep] : {std::tuple{120.0, 125.0, 63.0}, std::tuple{150.0, 100.0, 50.0}}) {
    e->getEvent(step, stepper("song_bpm", bpm), Value());
    EXPECT_EQ(e->_song.get("bpm").toFloat(), bpm);
    EXPECT_DOUBLE_EQ(game::Conductor::stepCrochet, stepCrochet);
    EXPECT_EQ(e->stepperSusLength->stepSize, susStep);
  }
  // A section that changes no tempo shows the one in force, whatever old
  // tempo it stores; ticking "Change BPM" keeps the tempo shown.
  e->currentSection().set("bpm", Value(90));
  e->updateSectionUI();
  ASSERT_EQ(e->stepperSectionBPM->get_value(), 150);
  e->getEvent(check, box("Change BPM", true), Value());
  EXPECT_EQ(json(e->currentSection().get("bpm")), "150");
  EXPECT_EQ(game::ChartTiming::tempoAt(e->_song, ChartingState::curSec), 150);
}

TEST_F(ChartTabsTest, StrumTimeFieldTakesAFiniteTimeInsideTheChartOnEnterOrFocusLoss) {
  // Two sections of 1600 ms each (150 BPM, 4 beats).
  ChartingState* e = withChart(R"([[100,1,0]])", R"([[300,[["Hey!","",""]]]])");
  ASSERT_TRUE(e);
  e->addSection();
  const Value note = sectionNotes(e).at(0);
  struct Case {
    const char* typed;
    double time;      // the note's time after Enter
    int32_t section;  // the section whose notes hold it
  };
  const Case cases[] = {
      {"12.5", 12.5, 0},    {"abc", 12.5, 0},   {"12.5abc", 12.5, 0}, {"", 12.5, 0},      {"-5", 12.5, 0},
      {"inf", 12.5, 0},     {"nan", 12.5, 0},   {"1e400", 12.5, 0},   {"3200", 12.5, 0},  {"99999", 12.5, 0},
      {"1600", 1600, 1},    {" 2000 ", 2000, 1}, {"0", 0, 0},         {"3199.5", 3199.5, 1}, {"-0", 0, 0},
  };
  e->curSelectedNote = note;
  for (const Case& c : cases) {
    e->strumTimeInputText->set_text(c.typed);
    e->widgetEvents.applyStrumTime();
    EXPECT_EQ(note.at(0).toFloat(), c.time) << '"' << c.typed << '"';
    EXPECT_EQ(e->strumTimeInputText->get_text(), note.at(0).toString()) << '"' << c.typed << '"';
    // The note is in exactly one section's notes, and still the selection.
    for (int32_t s = 0; s < 2; ++s) {
      size_t n = 0;
      for (const Value& v : sectionNotes(e, s).asArray()->items) n += v.asObject() == note.asObject();
      EXPECT_EQ(n, size_t(s == c.section)) << '"' << c.typed << "\" in section " << s;
    }
    EXPECT_EQ(e->curSelectedNote.asObject(), note.asObject());
  }
  // An event entry takes the time and stays in the events.
  const Value entry = e->_song.get("events").at(0);
  e->curSelectedNote = entry;
  e->strumTimeInputText->set_text("450");
  e->widgetEvents.applyStrumTime();
  EXPECT_EQ(json(e->_song.get("events")), R"([[450,[["Hey!","",""]]]])");
  // With nothing selected the field is left as typed.
  e->curSelectedNote = Value();
  e->strumTimeInputText->set_text("77");
  e->widgetEvents.applyStrumTime();
  EXPECT_EQ(e->strumTimeInputText->get_text(), "77");
}

TEST_F(ChartTabsTest, StrumTimeTypedIntoTheFieldWithTheKeysMovesTheNote) {
  ChartingState* e = withChart(R"([[100,1,0]])");
  ASSERT_TRUE(e);
  showTab(e, "Note");
  clickWorld(100, 45, {PxKey::CONTROL});  // selects the note (lane 1, second row)
  ASSERT_EQ(e->curSelectedNote.asObject(), sectionNotes(e).at(0).asObject());
  // Typed text, then Enter, or a click on an empty spot of the page (the field loses the focus).
  auto typeInto = [&](const std::string& text, bool enter = true) {
    clickScreen(e->strumTimeInputText->x + 20, e->strumTimeInputText->y + 6);
    ASSERT_TRUE(e->strumTimeInputText->get_hasFocus());
    const double before = sectionNotes(e).at(0).at(0).toFloat();
    for (int i = 0; i < 6; ++i) {
      keel::KeyInfo k;
      k.sym = 8;  // Backspace
      stage().handleKey(true, k);
      frame();
      stage().handleKey(false, k);
    }
    for (char c : text) type(c);
    // Nothing moves while typing.
    EXPECT_EQ(sectionNotes(e).at(0).at(0).toFloat(), before) << text;
    if (enter) tap(PxKey::ENTER);
    else clickScreen(e->UI_box->x + 250, e->UI_box->y + 300);
    EXPECT_FALSE(e->strumTimeInputText->get_hasFocus());
  };
  typeInto("12.5");
  EXPECT_EQ(json(sectionNotes(e)), "[[12.5,1,0]]");
  typeInto("abc");
  EXPECT_EQ(json(sectionNotes(e)), "[[12.5,1,0]]");
  EXPECT_EQ(e->strumTimeInputText->get_text(), "12.5");
  typeInto("abc", false);
  EXPECT_EQ(e->strumTimeInputText->get_text(), "12.5");
  typeInto("30", false);
  EXPECT_EQ(json(sectionNotes(e)), "[[30,1,0]]");
}

TEST_F(ChartTabsTest, EventsTabButtonsEditTheSelectedEntry) {
  ChartingState* e =
      withChart(R"([[100,1,0]])", R"([[300,[["Hey!","a","b"],["Play Sound","c","d"],["Set GF Speed","e","f"]]]])");
  ASSERT_TRUE(e);
  // Before any choice the description shows the first kind's name: empty.
  EXPECT_EQ(e->descText->text, "");
  ASSERT_EQ(e->eventStuff.size(), 17u);
  Value entry = e->_song.get("events").at(0);
  auto& tab = e->eventsTab;
  auto& place = e->placement;
  auto shown = [&] { return e->selectedEventText->text; };
  // Showing the last of three, "+" adds a fourth and shows it; showing the first, "+" shows the second.
  e->curSelectedNote = entry;
  e->curEventSelected = 2;
  place.changeEventSelected();
  tab.addEvent();
  EXPECT_EQ(shown(), "Selected Event: 4 / 4");
  EXPECT_EQ(json(entry.at(1).at(3)), R"(["","",""])");
  e->curEventSelected = 0;
  place.changeEventSelected();
  tab.addEvent();
  EXPECT_EQ(shown(), "Selected Event: 2 / 5");
  // "<" on the first wraps to the last, ">" on the last to the first.
  e->curEventSelected = 0;
  place.changeEventSelected(-1);
  EXPECT_EQ(shown(), "Selected Event: 5 / 5");
  place.changeEventSelected(1);
  EXPECT_EQ(shown(), "Selected Event: 1 / 5");
  // Choosing a kind renames the shown event and shows the kind's description.
  tab.chooseKind("16");
  EXPECT_EQ(entry.at(1).at(0).at(0).toString(), "Play Sound");
  EXPECT_EQ(e->descText->text, e->eventStuff[16].second);
  // "-" takes the shown event out; the last one takes the entry out of the chart.
  for (int i = 0; i < 4; ++i) tab.removeEvent();
  EXPECT_EQ(shown(), "Selected Event: 1 / 1");
  tab.removeEvent();
  EXPECT_TRUE(e->curSelectedNote.isNull());
  EXPECT_EQ(json(e->_song.get("events")), "[]");
  EXPECT_EQ(shown(), "Selected Event: None");

  // With a note selected: the buttons change nothing, a kind changes only the description.
  Value note = sectionNotes(e).at(0);
  e->curSelectedNote = note;
  tab.addEvent();
  tab.removeEvent();
  tab.chooseKind("2");
  EXPECT_EQ(json(note), "[100,1,0]");
  EXPECT_EQ(e->descText->text, e->eventStuff[2].second);
  place.changeEventSelected(1);
  EXPECT_EQ(shown(), "Selected Event: None");
  // An id that is no kind changes nothing.
  tab.chooseKind("99");
  EXPECT_EQ(e->descText->text, e->eventStuff[2].second);
}

TEST_F(ChartTabsTest, ANoteTypeChoiceRetypesOnlyASelectedNoteAndTypesTheNotesPlacedAfter) {
  ChartingState* e = withChart(R"([[100,1,0]])", R"([[300,[["Hey!","a","b"]]]])");
  ASSERT_TRUE(e);
  ASSERT_EQ(e->noteTypeDropDown->get_length(), int32_t(e->curNoteTypes.size()));
  const Value note = sectionNotes(e).at(0), entry = e->_song.get("events").at(0);
  struct Case {
    const char* what;
    Value selected;
    int32_t choice;
    const char* noteAfter;
  } const cases[] = {
      {"nothing selected", Value(), 4, "[100,1,0]"},
      {"an event entry selected: left as it is", entry, 2, "[100,1,0]"},
      {"the note selected", note, 3, R"([100,1,0,"Hurt Note"])"},
      {"the plain type again", note, 0, "[100,1,0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e->curSelectedNote = c.selected;
    e->noteTypeDropDown->choose(c.choice);
    EXPECT_EQ(e->currentType, c.choice);
    EXPECT_EQ(json(note), c.noteAfter);
    EXPECT_EQ(json(entry), R"([300,[["Hey!","a","b"]]])");
  }
  // The choice types every note placed after it.
  e->curSelectedNote = Value();
  e->noteTypeDropDown->choose(4);
  e->placement.addNote(800.0, 2);
  EXPECT_EQ(json(sectionNotes(e).at(1)), R"([800,2,0,"GF Sing"])");
}

TEST_F(ChartTabsTest, PlaySoundAndTwoTypedValuesShowInTheGridLabelAndPlusShowsTheSecond) {
  ChartingState* e = withChart("[]");
  ASSERT_TRUE(e);
  showTab(e, "Events");
  e->eventDropDown->set_selectedLabel("Hey!");
  clickWorld(20, 250);  // an event of that kind in the event column, selected
  ASSERT_EQ(e->selectedEventText->text, "Selected Event: 1 / 1");
  // The drop-down's list: a click on its header, then on the row of "Play Sound".
  clickScreen(e->eventDropDown->x + 20, e->eventDropDown->y + 5);
  ASSERT_TRUE(e->eventDropDown->get_dropped()) << e->eventDropDown->x << "," << e->eventDropDown->y << " "
                                               << e->UI_box->get_selected_tab_id();
  e->eventDropDown->set_scroll(16);
  frame();
  rt::Ref<pixie::PxText> row = e->eventDropDown->entryLabel(16);
  ASSERT_TRUE(row);
  clickScreen(row->x + 10, row->y + 4);
  EXPECT_FALSE(e->eventDropDown->get_dropped());
  EXPECT_EQ(e->eventDropDown->get_selectedLabel(), "Play Sound");
  for (auto [field, text] : {std::pair{e->value1InputText.get(), "boom"}, std::pair{e->value2InputText.get(), "0.5"}}) {
    clickScreen(field->x + 20, field->y + 6);
    ASSERT_TRUE(field->get_hasFocus());
    for (const char* c = text; *c; ++c) type(*c);
    tap(PxKey::ENTER);
  }
  ASSERT_EQ(e->curRenderedNoteType->length, 1);
  EXPECT_EQ(e->curRenderedNoteType->members[0]->as<pixie::PxText>()->text,
            "Event: Play Sound (600 ms)\nValue 1: boom\nValue 2: 0.5");
  // "+": a second event, shown.
  rt::Ref<pixie::PxButton> plus;
  for (const auto& m : e->UI_box->getTabGroup("Events")->group->members)
    if (auto* b = m ? m->as<pixie::PxButton>() : nullptr; b && b->get_text() == std::optional<std::string>("+")) plus = b;
  ASSERT_TRUE(plus);
  clickScreen(plus->x + plus->get_width() / 2, plus->y + plus->get_height() / 2);
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 2 / 2");
  EXPECT_EQ(json(e->_song.get("events")), R"([[600,[["Play Sound","boom","0.5"],["","",""]]]])");
}

TEST_F(ChartTabsTest, CustomEventKindsComeFromTheModFoldersFirstNameWins) {
  const fs::path root = fs::temp_directory_path() / ("px_events_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* d : {"shared", "modA", "modB", "modA/Sub.txt"}) fs::create_directories(root / d);
  const std::pair<const char*, const char*> files[] = {
      {"modA/Foo.txt", "from A"}, {"modB/Foo.txt", "from B"}, {"modA/readme.txt", "no"},
      {"modA/ReadMe.txt", "kept"}, {"modB/Hey!.txt", "another hey"}, {"modB/script.lua", "no"},
      {"shared/Bar.txt", "shared bar"}};
  for (const auto& [f, text] : files) rt::File::saveContent((root / f).string(), text);
  auto kinds = [&](std::vector<const char*> order) {
    std::vector<std::string> folders;
    for (const char* d : order) folders.push_back((root / d).string() + "/");
    auto found = game::ChartEventsTab::customEventKinds(folders);
    std::sort(found.begin(), found.end());
    return found;
  };
  using K = game::ChartEventsTab::Kinds;
  EXPECT_EQ(kinds({"modA", "missing", "modB"}),
            (K{{"Foo", "from A"}, {"Hey!", "another hey"}, {"ReadMe", "kept"}}));
  EXPECT_EQ(kinds({"shared", "modB", "modA"}),
            (K{{"Bar", "shared bar"}, {"Foo", "from B"}, {"Hey!", "another hey"}, {"ReadMe", "kept"}}));
  // A shared file of a name wins over both mods.
  rt::File::saveContent((root / "shared/Foo.txt").string(), "shared foo");
  EXPECT_EQ(kinds({"shared", "modA", "modB"}).at(1), (std::pair<std::string, std::string>{"Foo", "shared foo"}));

  // In the editor: the mods folder's kinds follow the built-in ones, "Hey!" a second row of its own.
  ChartingState* e = open();
  ASSERT_TRUE(e);
  pxtest::stopTestGame(game);
  const fs::path mods = fs::path(PX_GAME_DIR) / "mods/custom_events";
  const bool had = fs::exists(mods);
  if (!had) {
    fs::create_directories(mods);
    rt::File::saveContent((mods / "Hey!.txt").string(), "a second hey");
    e = open();
    ASSERT_TRUE(e);
    ASSERT_EQ(e->eventStuff.size(), 18u);
    EXPECT_EQ(e->eventStuff[17], (std::pair<std::string, std::string>{"Hey!", "a second hey"}));
    EXPECT_EQ(e->eventDropDown->get_length(), 18);
    pxtest::stopTestGame(game);
    fs::remove_all(mods);
  }
  fs::remove_all(root);
}

TEST_F(ChartTabsTest, DataTabFieldsStartFromTheChartAndTypingStoresThem) {
  useShippedSong("dusklight");
  game::PlayStateLink::SONG.set("splashSkin", Value("noteSplashes"));
  game::PlayStateLink::SONG.set("gameOverChar", Value(7));  // not a text: shown empty
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->noteSplashesInputText->get_text(), "noteSplashes");
  EXPECT_EQ(e->gameOverCharacterInputText->get_text(), "");
  EXPECT_EQ(e->gameOverSoundInputText->get_text(), "");
  showTab(e, "Data");
  clickScreen(e->gameOverSoundInputText->x + 20, e->gameOverSoundInputText->y + 6);
  type('x');
  // Stored at once, before any button.
  EXPECT_EQ(e->_song.get("gameOverSound").toString(), "x");
  tap(PxKey::ENTER);
  // "Change Notes" with an empty texture field stores the empty text.
  e->noteSkinInputText->set_text("");
  e->dataTab.changeNotes();
  EXPECT_TRUE(e->_song.get("arrowSkin").isString());
  EXPECT_EQ(e->_song.get("arrowSkin").toString(), "");
  e->dataTab.setNoteRGB(true);
  EXPECT_EQ(json(e->_song.get("disableNoteRGB")), "true");
}

TEST_F(ChartTabsTest, TheFramesOfTheThreeTabs) {
  ChartingState* e = openWithSave({{"chart_metronome", true}, {"chart_waveformVoices", true}});
  ASSERT_TRUE(e);
  e->_song.set("events", rt::Json::parse(R"([[400,[["Play Sound","boom","0.5"],["Hey!","BF",""]]]])"));
  e->grid.updateGrid();
  e->placement.selectNote(*e->curRenderedNotes->members[0]->as<game::Note>());
  stage().handleMouseMove(1270, 710);
  for (const char* tab : {"Charting", "Events", "Data"}) {
    showTab(e, tab);
    frames(3);
    rt::Ref<keel::Image> shot = stage().capture();
    ASSERT_TRUE(shot);
    const std::string name = std::string("chart-tabs") + (tab == std::string("Charting") ? "" : std::string("-") + tab) + ".png";
    const std::string path = std::string(PX_SOURCE_DIR) + "/docs/screens/editors/" + name;
    shot->savePNG(pxtest::WindowFrames::screensDir() + name);
    if (std::getenv("PX_UPDATE_GOLDEN")) shot->savePNG(path);
    rt::Ref<keel::Image> reviewed = keel::Image::fromFile(path);
    ASSERT_TRUE(reviewed) << path;
    EXPECT_LT(differing(*shot, *reviewed), 0.02) << name;
  }
}

}  // namespace
}  // namespace charttest
