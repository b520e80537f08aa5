// The chart editor's keys that move through the song and change what is
// played, on a shipped song with its music paused: W and S, the plain and
// the snapped wheel, R and Shift+R, the bracket keys for the playback rate,
// the metronome's ticks as the position crosses its beats, Q and E on the selected note's sustain, Enter into a play of the chart;
// and the Song tab's voice-track box, its character and stage lists and
// "Reload Audio" on another song's name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "prism/media/Sound.h"
#include "runtime/fs/File.h"
#include "runtime/Reflect.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartSongTab.h"
#include "source/states/editors/EditorPlayState.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

class ChartKeysTest : public ChartEditorTest {
 protected:
  ChartingState* onSong(const char* song = "dusklight") {
    useShippedSong(song);
    ChartingState* e = open();
    if (!e || !e->music()) return nullptr;
    e->music()->pause();
    // The pointer away from the grid and the tabs.
    stage().handleMouseMove(1270, 710);
    frame();
    return e;
  }
  double at(ChartingState* e) { return e->music()->get_time(); }
  void seekTo(ChartingState* e, double ms) {
    e->music()->set_time(ms);
    frame();
  }
  // Keys held together for `n` frames of 16 ms, then let go.
  void holdFor(std::initializer_list<int32_t> keys, int n) {
    for (int32_t k : keys) hold(k, true);
    frames(n);
    for (int32_t k : keys) hold(k, false);
    frame();
  }
  void wheel(int notches) {
    stage().handleMouseWheel(0, notches);
    frames(2);
  }
};

// 700 ms of song a second of holding, a quarter of it with Control, four
// times it with Shift; W goes back and wins when both are held.
TEST_F(ChartKeysTest, WAndSSeekSevenHundredMillisecondsASecondOfHolding) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  struct Case {
    std::vector<int32_t> keys;
    double perSecond;
  } cases[] = {
      {{PxKey::S}, 700},
      {{PxKey::W}, -700},
      {{PxKey::S, PxKey::CONTROL}, 175},
      {{PxKey::W, PxKey::SHIFT}, -2800},
      {{PxKey::W, PxKey::S}, -700},
      {{PxKey::S, PxKey::CONTROL, PxKey::SHIFT}, 175},
  };
  for (const Case& c : cases) {
    seekTo(e, 20000);
    const double from = at(e);
    for (int32_t k : c.keys) hold(k, true);
    frames(30);
    for (int32_t k : c.keys) hold(k, false);
    // 30 frames of 16 ms held: 0.48 s.
    EXPECT_NEAR(at(e) - from, c.perSecond * 0.48, std::abs(c.perSecond) * 0.001) << c.perSecond;
    EXPECT_FALSE(e->music()->get_playing());
    frame();
  }
}

TEST_F(ChartKeysTest, TheWheelGoesFourFifthsOfAStepANotchOrOneSnapFromTheRoundedBeat) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  const double step = game::Conductor::stepCrochet, beat = game::Conductor::crochet;
  seekTo(e, 20000);
  wheel(1);  // up: back
  EXPECT_NEAR(at(e), 20000 - 0.8 * step, 0.01);
  wheel(-1);
  wheel(-1);
  EXPECT_NEAR(at(e), 20000 + 0.8 * step, 0.01);
  wheel(3);  // three notches at once: three times as far
  EXPECT_NEAR(at(e), 20000 - 1.6 * step, 0.01);

  // By snap at 16ths, from beat 3.3: the beat rounds to 3.25, a notch up
  // reaches beat 3 and a notch down beat 3.5.
  e->mouseQuant = true;
  ChartingState::quantization = 16;
  seekTo(e, 3.3 * beat);
  wheel(1);
  EXPECT_NEAR(at(e) / beat, 3, 0.001);
  seekTo(e, 3.3 * beat);
  wheel(-1);
  EXPECT_NEAR(at(e) / beat, 3.5, 0.001);
  // The vocals follow the music.
  if (e->vocals) {
    EXPECT_NEAR(e->vocals->get_time(), at(e), 1);
  }
}

TEST_F(ChartKeysTest, RGoesToTheSectionsStartShiftRToTheSongsAndAltRNowhere) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  e->changeSection(2);
  frame();
  const double start = e->sectionStartTime();
  ASSERT_GT(start, 0);
  const double inside = start + game::Conductor::stepCrochet * 5;
  seekTo(e, inside);

  hold(PxKey::ALT, true);
  tap(PxKey::R);
  hold(PxKey::ALT, false);
  EXPECT_NEAR(at(e), inside, 0.01);

  tap(PxKey::R);
  EXPECT_NEAR(at(e), start, 0.01);
  EXPECT_EQ(ChartingState::curSec, 2);

  seekTo(e, inside);
  hold(PxKey::SHIFT, true);
  tap(PxKey::R);
  hold(PxKey::SHIFT, false);
  EXPECT_NEAR(at(e), 0, 0.01);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_FALSE(e->music()->get_playing());
}

TEST_F(ChartKeysTest, TheBracketsTurnTheRateByAHundredthWithinHalfAndThreeAndAltResetsIt) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  tap(PxKey::RBRACKET);
  tap(PxKey::RBRACKET);
  EXPECT_NEAR(e->playbackSpeed, 1.02, 1e-9);
  EXPECT_NEAR(e->music()->get_pitch(), 1.02, 1e-9);
  // Held without Shift: once, however long.
  holdFor({PxKey::LBRACKET}, 10);
  EXPECT_NEAR(e->playbackSpeed, 1.01, 1e-9);
  // Held with Shift: every frame.
  holdFor({PxKey::SHIFT, PxKey::LBRACKET}, 10);
  EXPECT_NEAR(e->playbackSpeed, 0.91, 1e-6);
  holdFor({PxKey::SHIFT, PxKey::LBRACKET}, 60);
  EXPECT_NEAR(e->playbackSpeed, 0.5, 1e-9);
  holdFor({PxKey::SHIFT, PxKey::RBRACKET}, 300);
  EXPECT_NEAR(e->playbackSpeed, 3, 1e-9);
  if (e->vocals) {
    EXPECT_NEAR(e->vocals->get_pitch(), 3, 1e-9);
  }
  holdFor({PxKey::ALT, PxKey::LBRACKET}, 1);
  EXPECT_NEAR(e->playbackSpeed, 1, 1e-9);
  EXPECT_NEAR(e->music()->get_pitch(), 1, 1e-9);
}

// At 60 BPM the metronome ticks once whenever the position crosses a whole
// second, forwards or backwards, whether the song plays or a seek moved it;
// a position that stands still ticks nothing. The offset moves the beats earlier.
TEST_F(ChartKeysTest, TheMetronomeTicksOnceForEachCrossingOfItsBeatSeekingToo) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->metronome && e->metronomeStepper && e->metronomeOffsetStepper);
  const rt::Ref<prism::Sound> tick = game::Paths::sound("Metronome_Tick");
  ASSERT_TRUE(tick);
  auto ticking = [&] {
    int n = 0;
    for (const auto& m : pixie::PxG::sound->list->members)
      if (auto* s = m ? m->as<pixie::PxSound>() : nullptr; s && s->exists && s->_sound == tick && s->get_playing()) ++n;
    return n;
  };
  auto silence = [&] {
    for (const auto& m : pixie::PxG::sound->list->members)
      if (auto* s = m ? m->as<pixie::PxSound>() : nullptr; s && s->_sound == tick) s->stop();
  };
  e->metronomeStepper->set_value(60);
  e->metronome->set_checked(true);
  struct Case {
    double offset, to;
    int ticks;
  } cases[] = {
      {0, 900, 0},  {0, 1100, 1}, {0, 1100, 0}, {0, 1900, 0}, {0, 2100, 1},
      {0, 900, 1},  {250, 700, 1}, {250, 740, 0}, {250, 760, 1},
  };
  seekTo(e, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " to " << c.to);
    e->metronomeOffsetStepper->set_value(c.offset);
    silence();
    seekTo(e, c.to);
    EXPECT_FALSE(e->music()->get_playing());
    EXPECT_EQ(ticking(), c.ticks);
  }
}

TEST_F(ChartKeysTest, QAndEShortenAndLengthenTheSelectedNoteByAStep) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  // A step each way, rounded up to a whole millisecond (143 longer, 142 shorter at 105 BPM).
  const double longer = std::ceil(game::Conductor::stepCrochet), shorter = std::ceil(-game::Conductor::stepCrochet);
  e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse("[[0,1,0],[500,2,0]]"));
  e->grid.updateGrid();
  // Nothing selected: the keys change nothing.
  e->curSelectedNote = Value();
  tap(PxKey::E);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(e)), "[[0,1,0],[500,2,0]]");

  e->curSelectedNote = sectionNotes(e).at(1);
  tap(PxKey::E);
  tap(PxKey::E);
  EXPECT_EQ(sectionNotes(e).at(1).at(2).toFloat(), 2 * longer);
  tap(PxKey::Q);
  EXPECT_EQ(sectionNotes(e).at(1).at(2).toFloat(), 2 * longer + shorter);
  tap(PxKey::Q);
  EXPECT_EQ(sectionNotes(e).at(1).at(2).toFloat(), 2 * (longer + shorter));
  tap(PxKey::Q);  // not below nothing
  EXPECT_EQ(sectionNotes(e).at(1).at(2).toFloat(), 0);
  EXPECT_EQ(sectionNotes(e).at(0).at(2).toFloat(), 0);
  // The grid shows the sustain once it has one.
  tap(PxKey::E);
  EXPECT_EQ(e->curRenderedSustains->countLiving(), 1);
}

TEST_F(ChartKeysTest, EnterPlaysTheEditedChartAfterAutosavingIt) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse("[[750,3,0]]"));
  const Value edited = e->_song;
  tap(PxKey::ENTER);
  game::PlayState* play = runUntil<game::PlayState>(8);
  ASSERT_TRUE(play) << "no play state";
  // The very record the editor held, with the edit.
  EXPECT_TRUE(game::PlayStateLink::SONG == edited);
  EXPECT_EQ(rt::Json::stringify(game::PlayStateLink::SONG.get("notes").at(0).get("sectionNotes")), "[[750,3,0]]");
  const std::string saved = rt::File::getContent(game::ChartLoading::autosavePath());
  EXPECT_NE(saved.find("[[750,3,0]]"), std::string::npos) << saved;
}

TEST_F(ChartKeysTest, EscapeAndEnterInOneFrameStartTheTestPlayOnly) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  hold(PxKey::ESCAPE, true);
  hold(PxKey::ENTER, true);
  frame();
  hold(PxKey::ESCAPE, false);
  hold(PxKey::ENTER, false);
  frames(3);
  ASSERT_TRUE(editor());
  EXPECT_TRUE(editor()->subState && editor()->subState->as<game::EditorPlayState>());
}

TEST_F(ChartKeysTest, TheVoiceTrackBoxWritesTheChartAndTheListsChooseSingersAndStage) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  e->UI_box->set_selected_tab_id("Song");
  frame();
  pixie::PxUICheckBox& voices = *e->songTab.check_voices;
  const bool had = e->_song.get("needsVoices").toBool();
  clickScreen(voices.box->x + 5, voices.box->y + 5);
  EXPECT_EQ(e->_song.get("needsVoices").toBool(), !had);
  EXPECT_EQ(voices.get_checked(), !had);
  clickScreen(voices.box->x + 5, voices.box->y + 5);
  EXPECT_EQ(e->_song.get("needsVoices").toBool(), had);

  // An opponent from the list: the chart, the character data and the head
  // icon over the opponent's lanes take it.
  const std::vector<std::string>& names = e->songTab.player2Names;
  const std::string before = e->_song.get("player2").toString();
  size_t pick = 0;
  while (pick < names.size() && (names[pick] == before || names[pick] == game::ChartSongTab::NOTHING_HELD)) ++pick;
  ASSERT_LT(pick, names.size());
  const std::string lamp = names[pick];
  const std::string iconBefore = e->characterData->get("iconP2").toString();
  e->songTab.player2DropDown->choose(int32_t(pick));
  EXPECT_EQ(e->_song.get("player2").toString(), lamp);
  const rt::Value icon = e->loading.loadCharacterFile(lamp).get("healthicon");
  if (!icon.isNull()) {
    EXPECT_EQ(e->characterData->get("iconP2").toString(), icon.toString());
  }
  const bool opponentLeft = e->sectionMustHit;
  game::HealthIcon& head = opponentLeft ? *e->leftIcon : *e->rightIcon;
  EXPECT_EQ(head.getCharacter(), e->characterData->get("iconP2").toString()) << "was " << iconBefore;

  // A stage from the list: the chart's stage and nothing else.
  const std::string p1 = e->_song.get("player1").toString();
  const std::string chartBefore = rt::Json::stringify(e->_song.get("notes"));
  const std::vector<std::string>& stages = e->songTab.stageNames;
  ASSERT_FALSE(stages.empty());
  const int32_t last = int32_t(stages.size()) - 1;
  e->stageDropDown->choose(last);
  EXPECT_EQ(e->_song.get("stage").toString(), stages.back());
  EXPECT_EQ(e->_song.get("player1").toString(), p1);
  EXPECT_EQ(e->_song.get("player2").toString(), lamp);
  EXPECT_EQ(rt::Json::stringify(e->_song.get("notes")), chartBefore);
}

TEST_F(ChartKeysTest, ReloadAudioLoadsTheTracksOfTheTypedNameAsASongPath) {
  ChartingState* e = onSong("cider");
  ASSERT_TRUE(e);
  const double ciderLength = e->music()->get_length();
  e->UI_box->set_selected_tab_id("Song");
  frame();
  e->UI_songTitle->set_text("Last Lantern");
  e->songTab.reloadAudio();
  frame();
  EXPECT_EQ(e->currentSongName, "last-lantern");
  ASSERT_TRUE(e->music());
  EXPECT_NE(e->music()->get_length(), ciderLength);
  EXPECT_GT(e->music()->get_length(), 0);
  EXPECT_FALSE(e->music()->get_playing());
  // Each reload lets the previous voices go from the sound list.
  const rt::Ref<pixie::PxSound> old = e->vocals;
  ASSERT_TRUE(old);
  e->songTab.reloadAudio();
  ASSERT_TRUE(e->vocals);
  EXPECT_NE(e->vocals.get(), old.get());
  for (const auto& s : pixie::PxG::sound->list->members) EXPECT_NE(s.get(), old.get());
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

// The editor's lists are its own lists by name: what a script pushes onto
// them is what the editor reads (a field that blocks the keys, a snap, a
// note type, an event kind).
TEST_F(ChartKeysTest, ListsReachedByNameAreTheEditorsOwn) {
  ChartingState* e = onSong();
  ASSERT_TRUE(e);
  const Value self{rt::Ref<ChartingState>(e)};
  for (const char* list : {"blockPressWhileTypingOn", "blockPressWhileTypingOnStepper", "blockPressWhileScrolling",
                           "curNoteTypes", "quantizations", "eventStuff"}) {
    const Value first = rt::reflect::getProperty(self, list);
    ASSERT_TRUE(first.isArray()) << list;
    EXPECT_EQ(first.asArray(), rt::reflect::getProperty(self, list).asArray()) << list;
  }
  // A script's own field, focused, blocks the keys once it is in the list.
  auto field = rt::make<pixie::PxUIInputText>(10, 10, 100, "");
  e->add(field);
  field->set_hasFocus(true);
  rt::reflect::getProperty(self, "blockPressWhileTypingOn").asArray()->push(Value(field));
  const int32_t sec = ChartingState::curSec;
  tap(PxKey::D);
  EXPECT_EQ(ChartingState::curSec, sec);
  field->set_hasFocus(false);
  tap(PxKey::D);
  EXPECT_EQ(ChartingState::curSec, sec + 1);
  // A snap pushed by name is reached with Right from the last one.
  rt::reflect::getProperty(self, "quantizations").asArray()->push(Value(384));
  ChartingState::curQuant = 10;
  tap(PxKey::RIGHT);
  EXPECT_EQ(ChartingState::quantization, 384);
  rt::reflect::getProperty(self, "curNoteTypes").asArray()->push(Value("Mist Note"));
  EXPECT_EQ(e->curNoteTypes.indexOf("Mist Note"), int32_t(e->curNoteTypes.size()) - 1);
  const size_t kinds = e->eventStuff.size();
  rt::reflect::getProperty(self, "eventStuff").asArray()->push(Value(rt::list({Value("Mist"), Value("a fog")})));
  ASSERT_EQ(e->eventStuff.size(), kinds + 1);
  EXPECT_EQ(e->eventStuff[kinds].second, "a fog");
  // An entry that is not of the list's kind is passed over, not an error.
  rt::reflect::getProperty(self, "blockPressWhileScrolling").asArray()->push(Value(7));
  tap(PxKey::D);
  EXPECT_EQ(ChartingState::curSec, sec + 2);
}

}  // namespace
}  // namespace charttest
