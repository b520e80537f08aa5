// The chart editor's grid and editing on small charts put straight into an
// open editor: grid sizes and note places, selection and deletion matched by
// time and lane, stacked events, sustains, note types found in folders, the
// feedback while the song plays, and broken input kept safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/BitmapData.h"
#include "runtime/json/Json.h"
#include "source/backend/Conductor.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/DiscordIpcClient.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/states/editors/AttachedPxText.h"
#include "source/states/editors/ChartLoading.h"
#include "source/states/editors/ChartNotePool.h"
#include "source/states/editors/ChartTiming.h"
#include "source/states/editors/EditorStatusLine.h"
#include "tests/game/charting/ChartEditorFixture.h"

namespace charttest {
namespace {

namespace fs = std::filesystem;

class ChartGridTest : public ChartEditorTest {
 protected:
  // An open editor on the default chart whose section 0 holds `notes` and whose events are `events`.
  ChartingState* withChart(const char* notes, const char* events = "[]", const char* more = "") {
    ChartingState* e = open();
    if (!e) return nullptr;
    e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse(notes));
    e->_song.set("events", rt::Json::parse(events));
    if (*more) e->_song.get("notes").asArray()->push(rt::Json::parse(more));
    e->grid.updateGrid();
    return e;
  }
  static game::Note* rendered(ChartingState* e, size_t i) {
    return i < e->curRenderedNotes->members.size() ? e->curRenderedNotes->members[i]->as<game::Note>() : nullptr;
  }
};

TEST_F(ChartGridTest, GridRowsAndNotePlaces) {
  ChartingState* e = withChart(R"([[0,0,0],[0,7,0],[100,3,100],[300,5,1],[50,1,0]])", R"([[0,[["Hey!","",""]]]])");
  ASSERT_TRUE(e);
  struct Rows {
    double beats;
    int zoomIndex;
    int rows;
  } rows[] = {{4, 2, 16}, {4, 1, 8}, {3.5, 2, 14}, {1, 2, 4}, {4, 3, 32},
              // a section under one row still gets one; a zoom outside the list too
              {0.1, 2, 1}, {0, 2, 1}, {-3, 2, 1}, {4, 99, 1}};
  for (const Rows& r : rows) {
    e->curZoom = r.zoomIndex;
    EXPECT_EQ(e->grid.rowsFor(r.beats), r.rows) << r.beats << " beats at zoom index " << r.zoomIndex;
  }
  e->curZoom = 2;
  e->grid.reloadGridLayer();
  // Lanes 0 and 7, the event column; y from the section's start (100 ms a row at 150 BPM).
  struct Place {
    size_t index;
    double x, y;
  } places[] = {{0, 40, 0}, {1, 320, 0}, {2, 160, 40}, {3, 240, 120}, {4, 80, 20}, {5, 0, 0}};
  for (const Place& p : places) {
    game::Note* n = rendered(e, p.index);
    ASSERT_TRUE(n) << p.index;
    EXPECT_EQ(n->x, p.x) << p.index;
    EXPECT_EQ(n->y, p.y) << p.index;
  }
  EXPECT_EQ(rendered(e, 5)->noteData, -1);
  // Sustains: none for 0 ms; one step at zoom 1 is floor(40 + 40 - 20) = 60 px; a tiny one the minimum 40.
  ASSERT_EQ(e->curRenderedSustains->length, 2);
  EXPECT_EQ(e->curRenderedSustains->members[0]->as<pixie::PxSprite>()->get_height(), 60);
  EXPECT_EQ(e->curRenderedSustains->members[1]->as<pixie::PxSprite>()->get_height(), 40);
}

TEST_F(ChartGridTest, LabelsAndTheNextSectionInTheCurrentSideOrder) {
  ChartingState* e = withChart(R"([[0,1,0,3],[100,2,0,"Nope"],[200,0,0,""]])",
                               R"([[0,[["Hey!","a","b"],["Play Sound","c","d"]]],[1700,[["Hey!","",""]]],[40,[]]])",
                               R"({"sectionBeats":4,"mustHitSection":false,"sectionNotes":[[1700,5,0],[1800,2,0]]})");
  ASSERT_TRUE(e);
  Value notes = sectionNotes(e);
  // The numeric type became its name; the empty type was dropped.
  EXPECT_EQ(rt::Json::stringify(notes), R"([[0,1,0,"Hurt Note"],[100,2,0,"Nope"],[200,0,0]])");
  std::vector<std::string> labels;
  for (const auto& m : e->curRenderedNoteType->members) labels.push_back(m->as<pixie::PxText>()->text);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0], "3");
  EXPECT_EQ(labels[1], "?");
  EXPECT_EQ(labels[2], "2 Events:\nHey!, Play Sound");
  // An event entry with no records is drawn with empty values.
  EXPECT_EQ(labels[3], "Event:  (40 ms)\nValue 1: \nValue 2: ");
  // Next section (the other side): lane 5 in lane 1's column, lane 2 in lane 6's; its event stays in column 0.
  std::vector<double> xs;
  for (const auto& m : e->nextRenderedNotes->members) xs.push_back(m->as<game::Note>()->x);
  EXPECT_EQ(xs, (std::vector<double>{80, 280, 0}));
}

// What a drawn note, marker or tail shows and plays by, one line a sprite.
std::vector<std::string> drawn(ChartingState* e) {
  std::vector<std::string> out;
  auto animName = [](pixie::PxSprite* s) {
    return s->animation && s->animation->_curAnim && s->animation->_curAnim->name ? *s->animation->_curAnim->name
                                                                                  : std::string("-");
  };
  for (pixie::PxTypedGroup* g : {e->curRenderedNotes.get(), e->nextRenderedNotes.get()})
    for (const auto& m : g->members) {
      auto* n = m->as<game::Note>();
      std::ostringstream line;
      line << n->strumTime << " d" << n->noteData << " at " << n->x << "," << n->y << " " << n->width << "x"
           << n->height << " a" << n->alpha << " c" << std::hex << n->color << std::dec << " " << animName(n)
           << " frame " << (n->animation ? n->animation->frameIndex : -1) << " must" << n->mustPress << " hit"
           << n->canBeHit << n->tooLate << n->wasGoodHit << " sus" << n->sustainLength << " type "
           << n->noteType.value_or("(none)") << " sound " << n->hitsound << n->hitsoundChartEditor << " rgb"
           << (n->rgbShader ? n->rgbShader->r : 0) << "," << (n->rgbShader && n->rgbShader->enabled)
           << " event " << n->eventName << "/" << n->eventLength << "/" << n->eventVal1 << "/" << n->eventVal2;
      out.push_back(line.str());
    }
  for (const auto& m : e->curRenderedNoteType->members) {
    auto* t = m->as<game::AttachedPxText>();
    t->update(0);  // takes its note's place and opacity
    t->drawFrame(true);
    std::ostringstream line;
    line << "label " << t->text << " at " << t->x << "," << t->y << " add " << t->xAdd << "," << t->yAdd << " a"
         << t->alpha << " angle " << t->angle << " " << t->frameWidth << "x" << t->frameHeight << " size "
         << t->get_size() << " border " << t->borderSize;
    out.push_back(line.str());
  }
  for (pixie::PxTypedGroup* g : {e->curRenderedSustains.get(), e->nextRenderedSustains.get()})
    for (const auto& m : g->members) {
      auto* s = m->as<pixie::PxSprite>();
      out.push_back("tail at " + std::to_string(s->x) + "," + std::to_string(s->y) + " " +
                    std::to_string(s->get_height()));
    }
  return out;
}

TEST_F(ChartGridTest, ARecycledNoteShowsNothingOfTheOneBefore) {
  // Section 0: a long note, a hurt note, a stack of two events and one plain event (each with its label);
  // the next section two notes.
  ChartingState* e = withChart(R"([[0,0,800],[100,5,0,"Hurt Note"],[200,2,0],[300,7,100]])",
                               R"([[400,[["Hey!","a","b"],["Play Sound","c","d"]]],[500,[["Hey!","x","y"]]]])",
                               R"({"sectionBeats":4,"mustHitSection":false,"sectionNotes":[[1700,1,400],[1800,6,0]]})");
  ASSERT_TRUE(e);
  // What a frame leaves on the drawn sprites: dimming, a glow, the play flags.
  for (pixie::PxTypedGroup* g : {e->curRenderedNotes.get(), e->nextRenderedNotes.get()})
    for (const auto& m : g->members) {
      auto* n = m->as<game::Note>();
      n->set_alpha(0.4);
      n->set_color(int32_t(0xFF808080));
      n->canBeHit = n->tooLate = n->wasGoodHit = true;
    }
  for (const auto& m : e->curRenderedNoteType->members) m->as<game::AttachedPxText>()->update(0);
  const pixie::PxBasic* firstBefore = e->curRenderedNotes->members[0].get();
  // Another chart over the same sprites: lanes swapped round, the hurt note's lane plain, sustains gone,
  // one event of other values, a typed note where a plain one was.
  sectionNotes(e).asArray()->items = rt::Json::parse(R"([[50,5,0],[150,0,0],[250,2,0,"Hurt Note"],[350,7,0]])")
                                         .asArray()
                                         ->items;
  e->_song.set("events", rt::Json::parse(R"([[450,[["Play Sound","p","q"]]],[550,[]]])"));
  e->_song.get("notes").at(1).set("sectionNotes", rt::Json::parse(R"([[1650,6,0],[1750,1,0],[1850,4,200]])"));
  e->grid.updateGrid();
  const std::vector<std::string> reused = drawn(e);
  // The sprites were handed out again, not made anew.
  bool kept = false;
  for (const auto& m : e->curRenderedNotes->members) kept = kept || m.get() == firstBefore;
  EXPECT_TRUE(kept);
  // The same chart drawn by sprites made anew.
  e->grid.clearRendered();
  e->grid.releasePool();
  e->grid.updateGrid();
  EXPECT_EQ(reused, drawn(e));
}

TEST_F(ChartGridTest, SelectionAndDeletionMatchTimeAndLane) {
  ChartingState* e = withChart(R"([[100,1,0],[100,1,0],[300,2],[500,3,0]])",
                               R"([[700,[["Hey!","1","2"],["Play Sound","3","4"],["Set GF Speed","5","6"]]]])");
  ASSERT_TRUE(e);
  auto& place = e->placement;
  Value notes = sectionNotes(e);
  // The rendered notes are rebuilt after every change: each step takes them anew.
  auto twin = [&] { return rendered(e, 0); };
  place.selectNote(*twin());
  EXPECT_EQ(e->curSelectedNote.asObject(), notes.at(0).asObject());
  place.selectNote(*twin());
  EXPECT_EQ(e->curSelectedNote.asObject(), notes.at(1).asObject());
  place.selectNote(*twin());
  EXPECT_EQ(e->curSelectedNote.asObject(), notes.at(0).asObject());
  // A two-element entry (drawn as an event: it has no sustain) is never selected as a note.
  auto bare = rt::make<game::Note>(300, 2, nullptr, false, true);
  bare->mustPress = true;
  place.selectNote(*bare);
  EXPECT_EQ(e->curSelectedNote.asObject(), notes.at(0).asObject());
  // A stacked event shows its last record; the index wraps both ways.
  place.selectNote(*rendered(e, 4));
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 3 / 3");
  EXPECT_EQ(e->value1InputText->get_text(), "5");
  place.changeEventSelected(-1);
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 2 / 3");
  place.changeEventSelected(1);
  place.changeEventSelected(1);
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 1 / 3");
  EXPECT_EQ(e->value2InputText->get_text(), "2");
  // Sustain changes act on notes only.
  place.changeNoteSustain(100);
  EXPECT_EQ(e->curSelectedNote.length(), 2u);
  // A note after an event: no event shown.
  place.selectNote(*rendered(e, 3));
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: None");
  place.changeNoteSustain(-100);  // Q at 0 stays 0
  EXPECT_EQ(notes.at(3).at(2).toFloat(), 0);
  place.changeNoteSustain(93.75);  // E adds the step rounded up
  EXPECT_EQ(notes.at(3).at(2).toFloat(), 94);
  // Deleting an unselected note keeps the selection; the two-element entry can be deleted.
  place.deleteNote(*bare);
  bare->destroy();  // a note made alone names itself until destroyed
  EXPECT_EQ(rt::Json::stringify(notes), R"([[100,1,0],[100,1,0],[500,3,94]])");
  EXPECT_EQ(e->curSelectedNote.asObject(), notes.at(2).asObject());
  // Deleting the selected event clears the selection.
  place.selectNote(*rendered(e, 3));
  place.deleteNote(*rendered(e, 3));
  EXPECT_TRUE(e->curSelectedNote.isNull());
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: None");
  EXPECT_EQ(e->_song.get("events").length(), 0u);
  EXPECT_EQ(game::ChartPlacement::getEventName(rt::Json::parse("[]")), "");
  EXPECT_EQ(game::ChartPlacement::getEventName(rt::Json::parse(R"([["Hey!"],[null]])")), "Hey!, null");
}

TEST_F(ChartGridTest, AnEventWithNoRecordsShowsEmptyFields) {
  ChartingState* e = withChart("[]", R"([[40,[]]])");
  ASSERT_TRUE(e);
  e->value1InputText->set_text("kept?");
  e->placement.selectNote(*rendered(e, 0));
  EXPECT_EQ(e->selectedEventText->text, "Selected Event: 0 / 0");
  EXPECT_EQ(e->curEventSelected, 0);
  EXPECT_EQ(e->value1InputText->get_text(), "");
  EXPECT_EQ(e->strumTimeInputText->get_text(), "40");
}

TEST_F(ChartGridTest, NoteTypesFoundInFolders) {
  const fs::path root = fs::temp_directory_path() / ("px_notetypes_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  for (const char* f : {"a/Spin.lua", "a/spin.txt", "a/README.TXT", "a/notes.json", "b/Spin.tide", "b/Glow.tide"})
    rt::File::saveContent((root / f).string(), "");
  std::vector<std::string> types = game::ChartPlacement::noteTypesIn(
      {"", "Hurt Note"}, {(root / "a/").string(), (root / "missing/").string(), (root / "b/").string()});
  std::sort(types.begin() + 2, types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"", "Hurt Note", "Glow", "Spin", "spin"}));
  fs::remove_all(root);
}

TEST_F(ChartGridTest, PlaybackFlashesReceptorsAndPlaysOneHitSoundPerDirection) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  e->_song.get("notes").at(0).set("sectionNotes", rt::Json::parse(R"([[100,1,0],[100,5,0],[100,9,0],[900,2,0]])"));
  e->_song.get("notes").at(0).set("mustHitSection", Value(true));
  e->grid.updateGrid();
  e->playSoundBf->set_checked(true);
  e->playSoundDad->set_checked(true);
  e->music()->play();
  game::Conductor::songPosition = 150;
  e->lastConductorPos = 50;
  auto playing = [] {
    int n = 0;
    for (const auto& m : PxG::sound->list->members)
      if (auto* s = m ? m->as<pixie::PxSound>() : nullptr; s && s->exists && s->get_playing()) ++n;
    return n;
  };
  const int before = playing();
  std::array<bool, 4> played{};
  for (const auto& m : e->curRenderedNotes->members) e->placement.notePlaybackStep(*m->as<game::Note>(), played, 0.016);
  EXPECT_EQ(playing() - before, 1);  // lanes 1 and 5 share direction 1
  EXPECT_EQ(played, (std::array<bool, 4>{false, true, false, false}));
  auto anim = [&](size_t lane) {
    auto* s = e->strumLineNotes->members[lane]->as<game::StrumNote>();
    return s->animation->_curAnim && s->animation->_curAnim->name ? *s->animation->_curAnim->name : std::string();
  };
  EXPECT_EQ(anim(1), "confirm");
  EXPECT_EQ(anim(5), "confirm");
  // A lane outside the eight is drawn but flashes no receptor.
  for (size_t lane : {0, 2, 3, 4, 6, 7}) EXPECT_EQ(anim(lane), "static") << lane;
  // Passed notes dim; later ones do not.
  EXPECT_EQ(rendered(e, 0)->alpha, 0.4);
  EXPECT_EQ(rendered(e, 3)->alpha, 1);
  e->music()->pause();

  // The partner as the player plays "GF_" and the direction instead of the note's own sound.
  game::Note* n = rendered(e, 3);
  EXPECT_EQ(e->placement.hitSoundKey(*n), "hitsound");
  e->_song.set("player1", Value("gf"));
  EXPECT_EQ(e->placement.hitSoundKey(*n), "GF_3");
  EXPECT_TRUE(game::Paths::sound("GF_3"));
}

TEST_F(ChartGridTest, PlaybackDimsPassedNotesAndSoundsEachOnceWhereverThePositionGoes) {
  useShippedSong("dusklight");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  // A note every 25 ms from 100 to 1,675, the lanes in turn.
  std::string list = "[";
  for (int i = 0; i < 64; ++i) list += (i ? ",[" : "[") + std::to_string(100 + 25 * i) + "," + std::to_string(i % 8) + ",0]";
  sectionNotes(e).asArray()->items = rt::Json::parse(list + "]").asArray()->items;
  e->_song.set("events", rt::Json::parse(R"([[1000,[["Hey!","",""]]]])"));
  e->grid.updateGrid();
  e->playSoundBf->set_checked(true);
  e->playSoundDad->set_checked(true);
  e->music()->play();
  auto playing = [] {
    int n = 0;
    for (const auto& m : PxG::sound->list->members)
      if (auto* s = m ? m->as<pixie::PxSound>() : nullptr; s && s->exists && s->get_playing()) ++n;
    return n;
  };
  // Each step: the new position, the hit sounds it plays (one per direction
  // among the notes passed since the last), and the note selected before it.
  struct Step {
    double pos;
    int sounds;
    int selected;
  };
  const Step steps[] = {{0, 0, -1},   {110, 1, -1},   {210, 4, -1}, {212, 0, 40},  {150, 0, 40},
                        {400, 4, 40}, {1800, 4, 64},  {1800, 0, 3}, {0, 0, 3},     {1000, 4, 3}};
  for (const Step& step : steps) {
    if (step.selected >= 0)
      e->curSelectedNote = step.selected < 64 ? sectionNotes(e).at(size_t(step.selected)) : e->_song.get("events").at(0);
    const int before = playing();
    game::Conductor::songPosition = step.pos;
    e->placement.playbackStep(0.016);
    e->lastConductorPos = step.pos;
    EXPECT_EQ(playing() - before, step.sounds) << step.pos;
    for (size_t i = 0; i < e->curRenderedNotes->members.size(); ++i) {
      const game::Note* n = rendered(e, i);
      EXPECT_EQ(n->alpha, n->strumTime <= step.pos ? 0.4 : 1) << step.pos << " " << n->strumTime;
    }
    if (step.selected >= 0) {
      // The selected one glows wherever the position is, in the shade of this step.
      const double t = e->curSelectedNote.at(0).toFloat();
      const int32_t c = std::clamp(int32_t(std::lround((0.7 + std::sin(M_PI * e->colorSine) * 0.3) * 255)), 0, 255);
      const int32_t shade = int32_t(0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c));
      int glowing = 0;
      for (size_t i = 0; i < e->curRenderedNotes->members.size(); ++i)
        if (const game::Note* n = rendered(e, i); n->strumTime == t && (step.selected == 64) == (n->noteData < 0)) {
          EXPECT_EQ(n->color, shade) << step.pos << " " << t;
          ++glowing;
        }
      EXPECT_EQ(glowing, 1) << step.pos;
    }
  }
  e->music()->pause();
}

TEST_F(ChartGridTest, VortexBeatLinesStayWithinTheGridOfAHugeSection) {
  ChartingState* e = withChart("[]");
  ASSERT_TRUE(e);
  e->curZoom = 2;
  const bool vortexBefore = ChartingState::vortex;
  // Lines between the beats of the grid it draws: a section of a billion
  // beats has a grid of the most rows it takes (four rows a beat at this
  // zoom) and a line per beat of that only.
  struct Case {
    double beats;
    int32_t lines;
  } cases[] = {{4, 3}, {3.5, 2}, {1, 0}, {-2, 0}, {1e9, e->grid.rowsFor(1e9) / 4 - 1}};
  for (const Case& c : cases) {
    e->_song.get("notes").at(0).set("sectionBeats", Value(c.beats));
    ChartingState::vortex = false;
    e->grid.reloadGridLayer();
    const int32_t plain = e->gridLayer->length;
    ChartingState::vortex = true;
    e->grid.reloadGridLayer();
    EXPECT_EQ(e->gridLayer->length - plain, c.lines) << c.beats << " beats";
  }
  ChartingState::vortex = vortexBefore;
}

TEST_F(ChartGridTest, ALongSectionAtACloseZoomKeepsItsGridWhereItsNotesAndClicksAre) {
  ChartingState* e = withChart("[]");
  ASSERT_TRUE(e);
  // Sections whose rows fit a bitmap, and ones that ask for more rows than
  // a bitmap holds (300 beats at zoom 24, 5000 at zoom 1): the grid is as
  // long as its rows, and a point of it stands for the time a note there has.
  struct Case {
    double beats;
    int zoomIndex;
  } cases[] = {{4, 2}, {4, 10}, {300, 10}, {5000, 2}, {1000, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beats) + " beats at zoom index " + std::to_string(c.zoomIndex));
    e->_song.get("notes").at(0).set("sectionBeats", Value(c.beats));
    e->curZoom = c.zoomIndex;
    e->grid.reloadGridLayer();
    const int32_t rows = e->grid.rowsFor(c.beats);
    EXPECT_NEAR(e->gridBG->get_height(), double(rows) * ChartingState::GRID_SIZE, 1e-6 * rows);
    EXPECT_LE(e->gridBG->get_pixels()->get_height(), prism::BitmapData::kMaxSide);
    // A note at a third of the section, and the time a click at its place gives.
    const double time = c.beats * 4 * game::Conductor::stepCrochet / 3;
    const double y = e->grid.getYfromStrumNotes(time, c.beats);
    EXPECT_NEAR(y, e->gridBG->get_height() / 3, 1e-6 * e->gridBG->get_height());
    EXPECT_NEAR(e->grid.getStrumTime(y * (c.beats / 4), false), time, 1e-6 * time);
  }
}

TEST_F(ChartGridTest, BrokenChartsAndKeptPlacesStayInRange) {
  // A chart without sections gets one 4-beat section; a section index from an earlier visit is clamped.
  game::PlayStateLink::SONG = rt::Json::parse(R"({"song":"Broken","bpm":0,"notes":[],"events":null})");
  ChartingState::curSec = 7;
  ChartingState::curQuant = 40;
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->_song.get("notes").length(), 1u);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_TRUE(e->_song.get("events").isArray());
  frames(2);
  EXPECT_EQ(ChartingState::curQuant, 3);
  EXPECT_EQ(ChartingState::quantization, 16);
  // A character file that is missing, outside the characters folder or not JSON counts as missing.
  for (const char* who : {"nobody-at-all", "../../characters/bf", ""}) {
    e->loading.loadCharacterFile(who);
    EXPECT_TRUE(e->characterFailed) << who;
  }
  const fs::path broken = fs::path("mods/characters/px-chart-broken-test.json");
  fs::create_directories(broken.parent_path());
  rt::File::saveContent(broken.string(), "{ not json");
  e->loading.loadCharacterFile("px-chart-broken-test");
  EXPECT_TRUE(e->characterFailed);
  fs::remove(broken);
  e->loading.loadCharacterFile("bf");
  EXPECT_FALSE(e->characterFailed);
  // An autosave that cannot be written says why on screen.
  const fs::path blocked = game::ChartLoading::autosavePath();
  fs::remove_all(blocked);
  fs::create_directories(blocked / "in-the-way");
  tap(PxKey::ESCAPE);
  EXPECT_TRUE(e->statusLine->isError);
  EXPECT_EQ(e->statusLine->message.rfind("Autosave failed: ", 0), 0u) << e->statusLine->message;
  // Leaving would keep the chart in its autosave alone: the editor stays
  // until the key is pressed again.
  tap(PxKey::ESCAPE);  // out of the test play
  frames(2);
  ASSERT_FALSE(e->subState);
  e->statusLine->show("", false);
  tap(PxKey::BACKSPACE);
  frames(2);
  ASSERT_EQ(editor(), e) << "left with the chart in no autosave";
  EXPECT_TRUE(e->statusLine->isError);
  EXPECT_NE(e->statusLine->message.find("Press Backspace again"), std::string::npos) << e->statusLine->message;
  // Another key first (an edit): the next Backspace asks again, not leaves.
  tap(PxKey::E);
  e->statusLine->show("", false);
  tap(PxKey::BACKSPACE);
  frames(2);
  ASSERT_EQ(editor(), e) << "left without its autosave after another key came between";
  EXPECT_NE(e->statusLine->message.find("Press Backspace again"), std::string::npos) << e->statusLine->message;
  // Playing the chart asks the same way.
  e->statusLine->show("", false);
  tap(PxKey::ENTER);
  frames(2);
  ASSERT_EQ(editor(), e) << "played with the chart in no autosave";
  EXPECT_NE(e->statusLine->message.find("Press Enter again to play the chart without it."), std::string::npos)
      << e->statusLine->message;
  fs::remove_all(blocked);
  e->_song.set("player2", Value("nobody-at-all"));
  e->loading.updateJsonData();
  EXPECT_EQ(e->characterData->get("iconP2").toString(), "face");
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartGridTest, LoadingAChartByNameRestartsTheEditorOrShowsWhyForFiveSeconds) {
  ChartingState* e = open();
  ASSERT_TRUE(e);
  const Value kept = e->_song;
  e->loading.loadJson("No Such Song");
  ASSERT_TRUE(e->missingText);
  EXPECT_EQ(e->missingText->text.rfind("ERROR WHILE LOADING CHART:\n", 0), 0u) << e->missingText->text;
  EXPECT_EQ(e->_song.asObject(), kept.asObject());
  run(3);
  // A second failure within the 5 seconds replaces the text and starts them again.
  e->loading.loadJson("Another Missing Song");
  rt::Ref<pixie::PxText> shown = e->missingText;
  EXPECT_NE(shown->text.find("another-missing-song"), std::string::npos) << shown->text;
  run(3);
  EXPECT_EQ(e->missingText, shown);
  run(2.5);
  EXPECT_FALSE(e->missingText);
  EXPECT_EQ(game::ChartLoading::loadErrorText("[file_contents,assets/data/x/x.json]"), "Missing file: x/x.json");

  e->loading.loadJson("Dusklight");
  frames(3);
  ChartingState* again = editor();
  ASSERT_TRUE(again);
  EXPECT_NE(again, e);
  EXPECT_EQ(again->_song.get("song").toString(), "Dusklight");
  // The editor it restarts as says which file it read.
  EXPECT_EQ(again->statusLine->message, "Reloaded data/dusklight/dusklight.json");
  EXPECT_FALSE(again->statusLine->isError);
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartGridTest, AFreshEditorStartsFromItsDefaultsAndCtrlZChangesNothing) {
  game::PlayStateLink::SONG = rt::Json::parse(R"({"song":"Two-Word","bpm":120,"notes":[{},{}],"events":[]})");
  ChartingState* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->curZoom, 2);
  EXPECT_EQ(e->playbackSpeed, 1);
  EXPECT_EQ(e->columns, 9);
  EXPECT_EQ(e->CAM_OFFSET, 360);
  EXPECT_EQ(e->quantizations[size_t(ChartingState::curQuant)], ChartingState::quantization);
  ASSERT_EQ(e->eventStuff.size(), 17u);
  EXPECT_EQ(e->eventStuff[0].first, "");
  EXPECT_EQ(e->eventStuff[0].second, "Nothing. Yep, that's right.");
  EXPECT_EQ(e->curNoteTypes[3], "Hurt Note");
  EXPECT_EQ(game::DiscordClient::getPresence().details.value_or(""), "Chart Editor");
  EXPECT_EQ(game::DiscordClient::getPresence().state.value_or(""), "Two Word");
  const std::string before = rt::Json::stringify(e->_song);
  hold(PxKey::CONTROL, true);
  tap(PxKey::Z);
  hold(PxKey::CONTROL, false);
  e->redo();
  EXPECT_EQ(e->curZoom, 2);
  EXPECT_EQ(rt::Json::stringify(e->_song), before);
  // Z at the first zoom and X at the last do nothing more.
  for (int i = 0; i < 4; ++i) tap(PxKey::Z);
  EXPECT_EQ(e->curZoom, 0);
  EXPECT_EQ(e->zoomTxt->text, "Zoom: 4 / 1");
  for (int i = 0; i < 12; ++i) tap(PxKey::X);
  EXPECT_EQ(e->curZoom, 10);
  EXPECT_EQ(e->zoomTxt->text, "Zoom: 1 / 24");
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartGridTest, ARebuildFarIntoALongChartWalksItsSectionsAFewTimesNotOnceANote) {
  // 2000 empty sections, then one of 400 notes and events with a next one of
  // 400 notes: every click there rebuilds the grid, which placed each note by
  // the start of its section walked again from the first.
  ChartingState* e = open();
  ASSERT_TRUE(e);
  constexpr int32_t kLate = 2000, kNotes = 400;
  rt::Array* sections = e->_song.get("notes").asArray();
  while (sections->items.size() < size_t(kLate + 2)) e->addSection();
  const double start = game::ChartTiming::sectionStartTime(e->_song, kLate);
  auto here = rt::make<rt::Array>(), next = rt::make<rt::Array>();
  rt::Array* events = e->_song.get("events").asArray();
  for (int32_t i = 0; i < kNotes; ++i) {
    here->push(rt::Json::parse("[" + std::to_string(start + i) + ",1,0]"));
    next->push(rt::Json::parse("[" + std::to_string(start + 2000 + i) + ",2,0]"));
    events->push(rt::Json::parse("[" + std::to_string(start + i) + R"(,[["Hey!","",""]]])"));
  }
  sections->items[kLate].set("sectionNotes", Value(here));
  sections->items[kLate + 1].set("sectionNotes", Value(next));
  e->changeSection(kLate, false);
  ASSERT_EQ(ChartingState::curSec, kLate);
  const uint64_t before = game::ChartTiming::sectionsWalked();
  e->grid.updateGrid();
  EXPECT_EQ(e->curRenderedNotes->members.size(), size_t(2 * kNotes));
  EXPECT_EQ(e->nextRenderedNotes->members.size(), size_t(kNotes));
  EXPECT_LT(game::ChartTiming::sectionsWalked() - before, uint64_t(10 * kLate));
  // The notes stand where their times say: the first at the top of the grid.
  game::Note* first = rendered(e, 0);
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->y, e->gridBG->y);
}

}  // namespace
}  // namespace charttest

namespace charttest {
namespace {

TEST_F(ChartGridTest, AnEventLabelShowsTheStartOfAHugeStackOrValue) {
  // A stack of 3000 events, one event whose first value is 100,000 two-byte
  // characters, and a plain one: the labels of the first two end after a few
  // lines, between characters; the plain one is shown whole.
  std::string stack = "[100,[";
  for (int i = 0; i < 3000; ++i) stack += std::string(i ? "," : "") + R"(["Play Sound","a","b"])";
  stack += "]]";
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "\xC3\xA9";
  const std::string events = "[" + stack + R"(,[200,[["Hey!",")" + huge + R"(",""]]],[300,[["Hey!","BF",""]]]])";
  ChartingState* e = withChart("[]", events.c_str());
  ASSERT_TRUE(e);
  std::vector<std::string> texts;
  for (const auto& m : e->curRenderedNoteType->members)
    if (auto* t = m ? m->as<game::AttachedPxText>() : nullptr) texts.push_back(t->text);
  ASSERT_EQ(texts.size(), 3u);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts[0].rfind("3000 Events:\nPlay Sound, Play Sound, ", 0), 0u);
  EXPECT_EQ(texts[1].rfind("Event: Hey! (200 ms)\nValue 1: \xC3\xA9\xC3\xA9", 0), 0u);
  for (size_t i : {0, 1}) {
    EXPECT_LE(texts[i].size(), game::ChartNotePool::kEventLabelChars + 3) << i;
    EXPECT_EQ(texts[i].substr(texts[i].size() - 3), "...") << i;
  }
  // The cut falls before a character, not inside one.
  const std::string value = texts[1].substr(texts[1].find("Value 1: ") + 9);
  EXPECT_EQ((value.size() - 3) % 2, 0u);
  EXPECT_EQ(texts[2], "Event: Hey! (300 ms)\nValue 1: BF\nValue 2: ");
  // The chart keeps every event and value whole.
  EXPECT_EQ(e->_song.get("events").at(0).at(1).length(), 3000u);
  EXPECT_EQ(e->_song.get("events").at(1).at(1).at(0).at(1).toString(), huge);
}

}  // namespace
}  // namespace charttest
