// The chart editor's test play in a running game: the notes it makes from
// the start position on, its score line, the combo's digits, the playback
// rate, and the way back to the editor. The editor runs on a shipped song;
// the charts of the tables are small ones put in the play state's slot just
// before the test play opens.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ChartEditorFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/sound/PxSound.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/json/Json.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "source/backend/Conductor.h"
#include "source/objects/Note.h"
#include "source/states/editors/EditorPlayState.h"
#include "tests/game/editors/Layout.h"

namespace {

using namespace charttest;
using game::Conductor;
using game::EditorPlayState;
using game::Note;

// A 120 BPM chart (a step of 125 ms) of one section's entries, no voices.
Value smallChart(const std::string& entries, bool mustHit = true) {
  return game::Song::parseChartText(
      R"({"song": {"song": "Test Tune", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
         "player2": "morrow", "events": [], "notes": [{"sectionBeats": 4, "mustHitSection": )" +
          std::string(mustHit ? "true" : "false") + R"(, "sectionNotes": [)" + entries + "]}]}}",
      "test chart");
}

class EditorPlayTest : public ChartEditorTest {
 protected:
  void TearDown() override {
    if (game::ClientPrefs::data) game::ClientPrefs::data->comboStacking = true;
    ChartEditorTest::TearDown();
  }
  // The editor on the first shipped song.
  ChartingState* openEditor() {
    useShippedSong("dusklight");
    return open();
  }
  // A test play of `chart` from `start` ms at `rate`, opened over the editor
  // and past its first frame; the chart stays in the play state's slot until
  // `closePlay` puts the editor's own back.
  EditorPlayState* testPlay(const Value& chart, double start, double rate = 1) {
    ChartingState* e = editor();
    if (!e) return nullptr;
    game::PlayStateLink::SONG = chart;
    Conductor::songPosition = start;
    e->openSubState(rt::make<EditorPlayState>(rate));
    frame();
    return play();
  }
  void closePlay() {
    if (EditorPlayState* p = play()) p->endSong();
    frames(2);
    EXPECT_FALSE(play());
    if (editor()) game::PlayStateLink::SONG = editor()->_song;
  }
  // The editor on its third section (its start time in `start`) and the test
  // play opened there as Esc opens it (the key itself: the real-key test). A
  // game made after another in one program keeps the first one's keyboard in
  // the input list, so the key that opened the test play would not be reset for it.
  EditorPlayState* testPlayFromSectionTwo(double& start) {
    ChartingState* e = openEditor();
    if (!e) return nullptr;
    e->changeSection(2);
    frame();
    start = e->sectionStartTime();
    e->controls.testPlay();
    frame();
    return play();
  }
  EditorPlayState* play() {
    ChartingState* e = editor();
    return e && e->subState ? dynamic_cast<EditorPlayState*>(e->subState.get()) : nullptr;
  }
  // Every note of a test play, spawned or not, by time.
  static std::vector<Note*> allNotes(EditorPlayState& p) {
    std::vector<Note*> out;
    for (const auto& m : p.notes->members)
      if (Note* n = m ? m->as<Note>() : nullptr) out.push_back(n);
    for (const Value& v : p.unspawnNotes->items)
      if (Note* n = v.objectAs<Note>()) out.push_back(n);
    std::stable_sort(out.begin(), out.end(), [](Note* a, Note* b) {
      return a->strumTime != b->strumTime ? a->strumTime < b->strumTime : !a->isSustainNote && b->isSustainNote;
    });
    return out;
  }
  // A player's head note `error` ms from now, judged at once.
  static rt::Ref<Note> hitAt(EditorPlayState& p, double error, bool ratingDisabled = false) {
    auto n = rt::make<Note>(Conductor::songPosition + error, 0, nullptr, false, false, &p);
    n->mustPress = true;
    n->ratingDisabled = ratingDisabled;
    p.goodNoteHit(n.get());
    return n;
  }
  static void missOne(EditorPlayState& p) {
    auto n = rt::make<Note>(Conductor::songPosition, 0, nullptr, false, false, &p);
    n->mustPress = true;
    p.noteMiss(n.get());
    n->destroy();  // never in play: nothing else takes it apart
  }
};

TEST_F(EditorPlayTest, TheNotesFromTheStartOnWithTheirSidesLanesPiecesAndTypes) {
  ASSERT_TRUE(openEditor());
  // In a must-hit section: lanes 0-3 are the player's, 4-7 the opponent's.
  EditorPlayState* p = testPlay(smallChart("[999.5, 0, 500], [1000, 1, 0], [1500, 2, 100], [2000, 3, 125],"
                                           "[2500, 5, 0], [3000, 0, 0, 3], [3500, 6, 250, \"Hey!\"]"),
                                1000);
  ASSERT_TRUE(p);
  struct Made {
    double time;
    int lane;
    bool mustPress, piece;
    const char* type;
  };
  // The note 0.5 ms before the start goes, and with it its pieces after the
  // start; a sustain under one step has no pieces, one of exactly one step
  // two (the first at the head's time); a numbered type is the built-in one.
  const std::vector<Made> expected = {
      {1000, 1, true, false, ""},       {1500, 2, true, false, ""},      {2000, 3, true, false, ""},
      {2000, 3, true, true, ""},        {2125, 3, true, true, ""},       {2500, 1, false, false, ""},
      {3000, 0, true, false, "Hurt Note"}, {3500, 2, false, false, "Hey!"}, {3500, 2, false, true, "Hey!"},
      {3625, 2, false, true, "Hey!"},   {3750, 2, false, true, "Hey!"},
  };
  std::vector<Note*> made = allNotes(*p);
  ASSERT_EQ(made.size(), expected.size());
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(made[i]->strumTime, expected[i].time);
    EXPECT_EQ(made[i]->noteData, expected[i].lane);
    EXPECT_EQ(made[i]->mustPress, expected[i].mustPress);
    EXPECT_EQ(made[i]->isSustainNote, expected[i].piece);
    EXPECT_EQ(made[i]->noteType.value_or(""), expected[i].type);
    if (expected[i].piece) {
      ASSERT_TRUE(made[i]->parent);
      EXPECT_DOUBLE_EQ(made[i]->parent->strumTime, std::floor(expected[i].time / 500) * 500);
    }
  }
  EXPECT_EQ(made[2]->tail->size(), 2u);
  EXPECT_TRUE(made[6]->ignoreNote) << "a player's hurt note is not missed when it passes";
  // The receptors: four of the opponent's, then four of the player's.
  EXPECT_EQ(p->strumLineNotes->length, 8);
  EXPECT_EQ(p->playerStrums->length, 4);
}

TEST_F(EditorPlayTest, TheScoreLineCountsHitsMissesAccuracyAndTheComboClass) {
  ASSERT_TRUE(openEditor());
  struct Case {
    std::vector<double> errors;  // of the hits, in ms
    int misses;
    bool ratingDisabled;
    const char* line;
  };
  // The windows: sick 45 ms, good 90, bad 135, beyond that shit.
  const std::vector<Case> cases = {
      {{}, 0, false, "Hits: 0 | Misses: 0 | Rating: ?"},
      {{0}, 0, false, "Hits: 1 | Misses: 0 | Rating: 100% - SFC"},
      {{60, -10}, 0, false, "Hits: 2 | Misses: 0 | Rating: 83.5% - GFC"},
      {{5}, 1, false, "Hits: 1 | Misses: 1 | Rating: 50% - SDCB"},
      {{0, -120}, 0, false, "Hits: 2 | Misses: 0 | Rating: 67% - FC"},
      {{}, 10, false, "Hits: 0 | Misses: 10 | Rating: 0% - Clear"},
      {{0}, 0, true, "Hits: 0 | Misses: 0 | Rating: ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EditorPlayState* p = testPlay(smallChart(""), 1000);
    ASSERT_TRUE(p);
    for (double e : c.errors) hitAt(*p, e, c.ratingDisabled);
    for (int i = 0; i < c.misses; ++i) missOne(*p);
    EXPECT_EQ(p->scoreTxt->text, c.line);
    EXPECT_EQ(p->board.combo, c.misses > 0 ? 0 : int(c.errors.size()));
    closePlay();
  }
}

TEST_F(EditorPlayTest, TheDataLinesStandClearOfTheLinesUnderThemAndShowNoLengthWithoutAudio) {
  ASSERT_TRUE(openEditor());
  EditorPlayState* p = testPlay(smallChart("[1000, 1, 0]"), 0);
  ASSERT_TRUE(p);
  frames(3);
  using layouttest::boxOf;
  EXPECT_LE(boxOf(*p->dataTxt).bottom, p->scoreTxt->y) << boxOf(*p->dataTxt);
  for (auto& m : p->members)
    if (auto* t = m ? m->as<pixie::PxText>() : nullptr; t && t != p->dataTxt.get() && t->y > p->dataTxt->y) {
      EXPECT_TRUE(layouttest::apart(boxOf(*p->dataTxt), boxOf(*t))) << t->text;
    }
  // The chart has no instrumental: its time has no length after it.
  EXPECT_EQ(p->dataTxt->text.find(" / "), std::string::npos) << p->dataTxt->text;
  EXPECT_NE(p->dataTxt->text.find("(no audio)"), std::string::npos) << p->dataTxt->text;
  closePlay();
}

TEST_F(EditorPlayTest, EachNoteLetPassCountsOneMissLongOrShortHoweverLongTheFrames) {
  ASSERT_TRUE(openEditor());
  // A hold's head and its first piece always pass in one frame, the frame meeting either first.
  for (int32_t ms : {16, 100}) {
    SCOPED_TRACE(ms);
    EditorPlayState* p = testPlay(smallChart("[1200, 0, 0], [1600, 1, 1000], [2000, 5, 0]"), 1000);
    ASSERT_TRUE(p);
    for (int32_t t = 0; t < 4500; t += ms) frame(ms);
    EXPECT_EQ(p->scoreTxt->text, "Hits: 0 | Misses: 2 | Rating: 0% - SDCB");
    EXPECT_EQ(p->notes->length, 0) << "all passed and gone";
    closePlay();
  }
}

TEST_F(EditorPlayTest, EachHitShowsItsRatingAndTheComboDigitsButNoComboImage) {
  ASSERT_TRUE(openEditor());
  game::ClientPrefs::data->comboStacking = false;  // the last hit's digits are kept in lastScore
  struct Case {
    int comboBefore;
    std::vector<int> digits;
  };
  const std::vector<Case> cases = {{6, {0, 0, 7}}, {41, {0, 4, 2}}, {1233, {1, 2, 3, 4}}, {9999, {9, 9, 9, 9}}};
  EditorPlayState* p = testPlay(smallChart(""), 1000);
  ASSERT_TRUE(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comboBefore);
    p->board.combo = c.comboBefore;
    hitAt(*p, 0);
    EXPECT_EQ(p->board.combo, std::min(c.comboBefore + 1, 9999));
    ASSERT_EQ(p->lastScore->size(), c.digits.size());
    for (size_t i = 0; i < c.digits.size(); ++i) {
      auto* d = p->lastScore->items[i].objectAs<pixie::PxSprite>();
      ASSERT_TRUE(d);
      EXPECT_EQ(d->graphic.get(), game::Paths::image("num" + std::to_string(c.digits[i])).get()) << i;
      EXPECT_TRUE(d->visible);
    }
    ASSERT_TRUE(p->lastRating && p->lastCombo);
    EXPECT_EQ(p->lastRating->graphic.get(), game::Paths::image("sick").get());
    EXPECT_TRUE(p->lastRating->visible);
    EXPECT_FALSE(p->lastCombo->visible) << "the combo image is made but never shown";
    EXPECT_EQ(std::find(p->members.begin(), p->members.end(), rt::Ref<pixie::PxBasic>(p->lastCombo.get())),
              p->members.end());
    // The pop-ups come just before the receptors in the display order.
    auto at = [&](pixie::PxBasic* b) { return std::find(p->members.begin(), p->members.end(), rt::Ref<pixie::PxBasic>(b)); };
    EXPECT_LT(at(p->lastRating.get()), at(p->strumLineNotes.get()));
  }
  // The fades end the pop-ups and take them out of the display list.
  const size_t before = p->members.size();
  run(2.5);
  EXPECT_LT(p->members.size(), before);
  EXPECT_EQ(p->lastRating->alpha, 0);
}

TEST_F(EditorPlayTest, AtTwiceTheRateTheLeadInIsStillOneBeatAndTheRestRunsTwiceAsFast) {
  ASSERT_TRUE(openEditor());
  // A note 3 s after the start: inside the spawn window at rate 2 (4 s of song time), not at rate 1 (2 s).
  for (double rate : {1.0, 2.0}) {
    SCOPED_TRACE(rate);
    const double beat = Conductor::crochet;
    EditorPlayState* p = testPlay(smallChart("[4000, 0, 0]"), 1000, rate);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->startOffset, beat) << "one beat at the tempo in force when it opens";
    EXPECT_NEAR(Conductor::safeZoneOffset, 10.0 / 60 * 1000 * rate, 1e-9);
    EXPECT_EQ(p->notes->length, rate == 2 ? 1 : 0);
    EXPECT_DOUBLE_EQ(p->noteKillOffset, std::max(Conductor::stepCrochet, 350 * rate));
    // The lead-in in real frames, at any rate: still running 100 ms before its end, over 100 ms after it.
    run((beat - 116) / 1000);
    EXPECT_TRUE(p->startingSong);
    run(0.2);
    EXPECT_FALSE(p->startingSong);
    EXPECT_DOUBLE_EQ(pixie::PxG::sound->music->get_pitch(), rate);
    // Pop-ups: four times the fall, twice the speed.
    game::ClientPrefs::data->comboStacking = false;
    hitAt(*p, 0);
    ASSERT_TRUE(p->lastRating);
    EXPECT_DOUBLE_EQ(p->lastRating->acceleration->y, 550 * rate * rate);
    EXPECT_LE(p->lastRating->velocity->y, -140 * rate);
    EXPECT_GE(p->lastRating->velocity->y, -175 * rate);
    closePlay();
  }
}

TEST_F(EditorPlayTest, EscReturnsToTheSectionWithTheMusicAtTheStartAndALaterCloseLeavesTheMusic) {
  double start = 0;
  EditorPlayState* p = testPlayFromSectionTwo(start);
  ChartingState* e = editor();
  ASSERT_TRUE(p) << "Esc opens the test play";
  ASSERT_GT(start, 0);
  EXPECT_EQ(p->scoreTxt->text, "Hits: 0 | Misses: 0 | Rating: ?");
  EXPECT_DOUBLE_EQ(p->startPos, start);
  EXPECT_TRUE(e->playtesting);
  run(0.3);
  EXPECT_TRUE(p->startingSong) << "Esc during the lead-in closes before any sound plays";
  // The clock runs from one beat before the start: still in section 1.
  EXPECT_NE(p->dataTxt->text.find("Section: 1"), std::string::npos) << p->dataTxt->text;
  // The song has an instrumental: its length is 0 until the song starts.
  EXPECT_NE(p->dataTxt->text.find(" / 0\r\n"), std::string::npos) << p->dataTxt->text;
  EXPECT_EQ(p->dataTxt->text.find("(no audio)"), std::string::npos) << p->dataTxt->text;
  tap(PxKey::ESCAPE);
  frame();
  EXPECT_FALSE(play());
  EXPECT_FALSE(e->playtesting);
  EXPECT_EQ(ChartingState::curSec, 2);
  pixie::PxSound* music = pixie::PxG::sound->music.get();
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->get_time(), start, 1);
  EXPECT_FALSE(music->get_playing());
  EXPECT_TRUE(music->onComplete) << "the editor's end of the music is back";
  // The music moved, then a substate (a prompt, cancelled) closes: the music stays.
  music->set_time(start + 1500);
  e->closeSubState();
  frame();
  EXPECT_NEAR(music->get_time(), start + 1500, 1);
}

// The way back gives each track the volume the Charting tab sets: its
// stepper's value, or nothing while its mute box is ticked.
TEST_F(EditorPlayTest, TheWayBackGivesEachTrackItsStepperVolumeOrNoneWhenMuted) {
  ChartingState* e = openEditor();
  ASSERT_TRUE(e && e->vocals && e->opponentVocals);
  e->instVolume->set_value(0.7);
  e->voicesVolume->set_value(0.6);
  e->voicesOppVolume->set_value(0.5);
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted);
    e->check_mute_inst->set_checked(muted);
    e->check_mute_vocals->set_checked(muted);
    e->check_mute_vocals_opponent->set_checked(muted);
    e->controls.testPlay();
    frame();
    ASSERT_TRUE(play());
    tap(PxKey::ESCAPE);
    frame();
    ASSERT_FALSE(play());
    pixie::PxSound* music = pixie::PxG::sound->music.get();
    ASSERT_TRUE(music);
    EXPECT_DOUBLE_EQ(music->get_volume(), muted ? 0 : 0.7);
    EXPECT_DOUBLE_EQ(e->vocals->get_volume(), muted ? 0 : 0.6);
    EXPECT_DOUBLE_EQ(e->opponentVocals->get_volume(), muted ? 0 : 0.5);
  }
}

// The frame that takes Esc still tracks the steps after the test play has
// ended; one that reaches a new step must not set the editor's music (put
// back, paused, at the start) playing again to catch up with the test play's
// clock. On a busy machine, with long frames, most frames reach a new step.
TEST_F(EditorPlayTest, EscInAFrameThatReachesANewStepLeavesTheMusicPausedAtTheStart) {
  double start = 0;
  EditorPlayState* p = testPlayFromSectionTwo(start);
  ASSERT_TRUE(p);
  ASSERT_TRUE(game::PlayStateLink::songValue("needsVoices").toBool()) << "the voices are kept in step";
  run(1.5);
  ASSERT_FALSE(p->startingSong) << "past the lead-in";
  pixie::PxSound* music = pixie::PxG::sound->music.get();
  ASSERT_TRUE(music && music->get_playing());
  const std::string length = " / " + pixie::PxStringUtil::floatText(music->get_length() / 1000) + "\r\n";
  EXPECT_NE(p->dataTxt->text.find(length), std::string::npos) << p->dataTxt->text;
  Conductor::songPosition += Conductor::stepCrochet;  // the clock a step on from the last step seen
  tap(PxKey::ESCAPE);
  frame();
  ASSERT_FALSE(play());
  music = pixie::PxG::sound->music.get();
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->get_time(), start, 1);
  EXPECT_FALSE(music->get_playing());
}

// The test play plays the instrumental once through; back in the editor it
// loops again as the editor plays it, so the end of the song carries on from
// the first section with the voices, not with the voices alone.
TEST_F(EditorPlayTest, AfterATestPlayTheEndOfTheSongInTheEditorPlaysOnFromTheStart) {
  double start = 0;
  EditorPlayState* p = testPlayFromSectionTwo(start);
  ASSERT_TRUE(p);
  run(1.5);
  ASSERT_FALSE(p->startingSong) << "past the lead-in: the test play has played the instrumental";
  tap(PxKey::ESCAPE);
  frame();
  ASSERT_FALSE(play());
  ChartingState* e = editor();
  pixie::PxSound* music = pixie::PxG::sound->music.get();
  ASSERT_TRUE(e && music && e->vocals && e->opponentVocals);
  for (pixie::PxSound* s : {music, e->vocals.get(), e->opponentVocals.get()}) s->play();
  frame();
  music->stopped(Value());  // the track's end, as its channel reports it
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_TRUE(music->get_playing()) << "the instrumental plays on from the start";
  EXPECT_LT(music->get_time(), 100);
  for (pixie::PxSound* v : {e->vocals.get(), e->opponentVocals.get()}) EXPECT_TRUE(v->get_playing());
  for (pixie::PxSound* s : {music, e->vocals.get(), e->opponentVocals.get()}) s->pause();
}

TEST_F(EditorPlayTest, WithoutAMusicObjectTheTestPlayStillRuns) {
  ASSERT_TRUE(openEditor());
  pixie::PxG::sound->music->stop();
  pixie::PxG::sound->music = nullptr;
  EditorPlayState* p = testPlay(smallChart("[1200, 0, 0], [1400, 4, 0]"), 1000);
  ASSERT_TRUE(p);
  run(1.5);
  EXPECT_FALSE(p->startingSong);
  EXPECT_EQ(p->scoreTxt->text, "Hits: 0 | Misses: 1 | Rating: 0% - SDCB") << "the clock runs on: the note passed";
  closePlay();
}

// The character file's record: mod folders first, then the shared assets; a
// file that cannot be read or is no record counts as missing.
TEST(EditorPlayCharacters, AnUnreadableFileCountsAsMissing) {
  namespace fs = std::filesystem;
  if (!fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/characters/bf.json")) GTEST_SKIP() << "no game folder";
  const fs::path previous = fs::current_path();
  const fs::path root = fs::temp_directory_path() / ("px_editorplay_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "mods/characters");
  fs::create_directory_symlink(fs::path(PX_GAME_DIR) / "assets", root / "assets");
  fs::current_path(root);
  game::Mods::reset();
  game::Paths::reset();
  rt::File::saveContent("mods/characters/broken.json", "{\"vocals_file\": ");
  rt::File::saveContent("mods/characters/listed.json", "[1, 2]");
  rt::File::saveContent("mods/characters/sung.json", R"({"vocals_file": "Sung", "healthicon": "x"})");
  const Value fallback = rt::Json::parse(rt::File::getContent("assets/shared/characters/bf.json"));
  struct Case {
    const char* name;
    bool isFallback;
  };
  for (const Case& c : std::vector<Case>{{"sung", false}, {"broken", true}, {"listed", true}, {"nobody", true},
                                         {"../characters/sung", true}, {"", true}}) {
    SCOPED_TRACE(c.name);
    Value got = EditorPlayState::loadCharacterFile(c.name);
    ASSERT_TRUE(got.isRecord());
    if (c.isFallback) EXPECT_EQ(got.get("vocals_file"), fallback.get("vocals_file"));
    else EXPECT_EQ(got.get("vocals_file"), Value("Sung"));
  }
  fs::current_path(previous);
  game::Mods::reset();
  game::Paths::reset();
  fs::remove_all(root);
}

}  // namespace
