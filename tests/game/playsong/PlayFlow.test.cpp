// A song from its start to its end: the scripts it calls on the way (and the
// default actions they hold back), the end with its score saved, and the
// next song of a story week, and the end of a week; and that free play after
// a song holds none of the song's own cached graphics and sounds; and that a
// song started from the chart editor keeps nothing.
#include "source/backend/Achievements.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Paths.h"
#include "source/backend/ScriptMessages.h"
#include "source/backend/WeekData.h"
#include "source/states/FreeplayState.h"
#include "source/states/StoryMenuState.h"
#include "tests/game/playsong/PlayFixture.h"
#include "tests/game/playstate/FakeScript.h"

using game::PlayState;
using game::ScriptHost;
using Lang = ScriptHost::Language;
using rt::Value;
using namespace playtest;
using scripttest::FakeScript;

namespace {

class PlayFlow : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    scripttest::calls.clear();
    made.clear();
    for (Lang l : {Lang::Lua, Lang::TideScript})
      ScriptHost::registerFactory(l, [this, l](const std::string& path) {
        auto s = scripttest::script(l, path, answers[path]);
        made.push_back(s);
        return s;
      });
  }
  void TearDown() override {
    ScriptHost::registerFactory(Lang::Lua, nullptr);
    ScriptHost::registerFactory(Lang::TideScript, nullptr);
    PlayTest::TearDown();
    made.clear();
  }
  FakeScript* scriptAt(const std::string& path) {
    for (auto& s : made)
      if (s->get_origin() == path) return s.get();
    return nullptr;
  }
  void startSong() {
    ASSERT_TRUE(until([&] { return play().startedCountdown && !play().startingSong; }, 400)) << "the song never started";
  }
  void frameAt(double ms) {
    game::Conductor::songPosition = ms - 16;
    frame(16);
  }
  // The week "quickweek" whose last song is the chart of these sections, its
  // first note (at 500 ms) hit.
  PlayState& playLastSongOfAWeek(const char* sections) {
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = rt::make<rt::Array>(std::vector<Value>{Value("Test Tune")});
    game::Difficulty::list = game::Difficulty::defaultList->copy();
    game::StoryMenuState::weekCompleted = rt::make<rt::Record>();
    start(chart(sections));
    game::WeekData::weeksList = rt::make<rt::Array>(std::vector<Value>{Value("quickweek")});
    PlayState::storyWeek = 0;
    startSong();
    frameAt(500);
    play().keyPressed(0);
    return play();
  }
  static int count(const std::string& call) {
    return int(std::count(scripttest::calls.begin(), scripttest::calls.end(), call));
  }

  std::map<std::string, std::map<std::string, Value>> answers;
  std::vector<rt::Ref<FakeScript>> made;
};

const char* kSong = R"({"mustHitSection": true, "sectionNotes": [[500, 0, 0], [900, 1, 0]]})";

}  // namespace

TEST_F(PlayFlow, ScriptsHearEveryMomentOfPlay) {
  put("mods/scripts/watch.lua", "");
  put("mods/data/test-tune/song.tide", "");
  answers["mods/data/test-tune/song.tide"] = {{"onCountdownTick", ScriptHost::Function_Continue()},
                                             {"goodNoteHit", ScriptHost::Function_Continue()}};
  start(chart(kSong));
  FakeScript* lua = scriptAt("mods/scripts/watch.lua");
  FakeScript* tide = scriptAt("mods/data/test-tune/song.tide");
  ASSERT_TRUE(lua && tide);
  EXPECT_EQ(count("mods/scripts/watch.lua:onCreate"), 1);
  EXPECT_EQ(count("mods/data/test-tune/song.tide:onCreate"), 0) << "defines no onCreate";
  EXPECT_EQ(count("mods/scripts/watch.lua:onCreatePost"), 1);
  EXPECT_EQ(count("mods/scripts/watch.lua:onCountdownStarted"), 1);
  startSong();
  EXPECT_EQ(count("mods/scripts/watch.lua:onSongStart"), 1);
  // Lua ticks get the number, TideScript ticks the tick value and the number.
  auto ticks = lua->argsOf("onCountdownTick");
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_EQ(ticks[4], (std::vector<Value>{Value(4)}));
  ASSERT_EQ(tide->argsOf("onCountdownTick").size(), 5u);
  EXPECT_EQ(tide->argsOf("onCountdownTick")[0][1], Value(0));

  frameAt(500);
  play().keyPressed(0);
  auto hit = lua->argsOf("goodNoteHit");
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0][1], Value(0));
  EXPECT_EQ(hit[0][3], Value(false));
  ASSERT_EQ(tide->argsOf("goodNoteHit").size(), 1u);
  EXPECT_NE(tide->argsOf("goodNoteHit")[0][0].objectAs<game::Note>(), nullptr) << "TideScripts get the note itself";
  EXPECT_EQ(lua->vars["score"], Value(350));
  EXPECT_EQ(lua->vars["ratingFC"], Value("SFC"));
  EXPECT_GT(count("mods/scripts/watch.lua:onUpdate"), 0);
  EXPECT_EQ(count("mods/scripts/watch.lua:onUpdate"), count("mods/scripts/watch.lua:onUpdatePost"));
  frameAt(1016);
  EXPECT_GT(count("mods/scripts/watch.lua:onStepHit"), 0);
  EXPECT_GT(count("mods/scripts/watch.lua:onBeatHit"), 0);
  EXPECT_EQ(lua->vars["curBeat"], Value(2));
}

TEST_F(PlayFlow, ScriptsHoldBackTheGamesOwnActions) {
  put("mods/scripts/rules.lua", "");
  answers["mods/scripts/rules.lua"] = {{"onStartCountdown", ScriptHost::Function_Stop()},
                                      {"onKeyPressPre", ScriptHost::Function_Stop()},
                                      {"onEndSong", ScriptHost::Function_Stop()}};
  game::ClientPrefs::data->ghostTapping = false;
  start(chart(kSong));
  PlayState& p = play();
  frames(20);
  EXPECT_FALSE(p.startedCountdown);
  EXPECT_EQ(p.strumLineNotes->length, 0) << "no receptors before the countdown";
  scriptAt("mods/scripts/rules.lua")->answers.erase("onStartCountdown");
  EXPECT_TRUE(p.startCountdown());
  EXPECT_FALSE(p.startCountdown()) << "only once";
  startSong();
  frameAt(500);
  p.keyPressed(0);
  EXPECT_EQ(p.board.songHits, 0);
  EXPECT_EQ(p.board.songMisses, 0) << "a cancelled press is no press miss either";
  ASSERT_TRUE(until([&] { return p.endingSong; }, 600));
  frames(5);
  EXPECT_FALSE(p.transitioning);
  EXPECT_EQ(game::Highscore::getScore("test-tune", 1), 0) << "nothing saved while a script holds the end";
}

// A script that starts the countdown from its own onStartCountdown (and
// lets the game's go on) counts in once: one row of receptors a side, one
// count-in.
TEST_F(PlayFlow, ACountdownAScriptStartsFromItsOnStartCountdownRunsOnce) {
  put("mods/scripts/eager.lua", "");
  answers["mods/scripts/eager.lua"] = {{"onStartCountdown", ScriptHost::Function_Continue()}};
  scripttest::FakeScript* eager = nullptr;
  ScriptHost::registerFactory(Lang::Lua, [&](const std::string& path) {
    auto s = scripttest::script(Lang::Lua, path, answers[path]);
    made.push_back(s);
    eager = s.get();
    // Its first call is its onCreate; its onStartCountdown starts the countdown.
    s->duringCall = [s = s.get()] {
      s->duringCall = [] { PlayState::instance->startCountdown(); };
    };
    return s;
  });
  start(chart(kSong));
  PlayState& p = play();
  ASSERT_TRUE(eager);
  EXPECT_TRUE(p.startedCountdown);
  EXPECT_EQ(count("mods/scripts/eager.lua:onCountdownStarted"), 1);
  EXPECT_EQ(p.playerStrums->length, 4);
  EXPECT_EQ(p.opponentStrums->length, 4);
  EXPECT_EQ(p.strumLineNotes->length, 8);
  startSong();
  EXPECT_EQ(count("mods/scripts/eager.lua:onCountdownTick"), 5) << "one count-in of five ticks";
}

TEST_F(PlayFlow, TheEndSavesTheScore) {
  start(chart(kSong));
  PlayState& p = play();
  startSong();
  frameAt(500);
  p.keyPressed(0);
  frameAt(905);
  p.keyPressed(1);
  EXPECT_EQ(p.board.songScore, 700);
  // The song ends a second after its last note when it has no instrumental.
  ASSERT_TRUE(until([&] { return p.transitioning; }, 300));
  EXPECT_TRUE(p.endingSong);
  EXPECT_TRUE(p.board.isNewHighscore);
  EXPECT_EQ(game::Highscore::getScore("Test Tune", 1), 700);
  EXPECT_NEAR(game::Highscore::getRating("Test Tune", 1), 1, 1e-9);
  EXPECT_EQ(PlayState::deathCounter, 0);
  EXPECT_TRUE(traced("WENT BACK TO FREEPLAY??"));
}

TEST_F(PlayFlow, NotesLeftAtTheEndCostHealthAndMayKill) {
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[500, 0, 0], [600, 1, 0], [700, 2, 0], [9000, 3, 0]]})"));
  PlayState& p = play();
  startSong();
  frameAt(100);
  p.songLength = 1000;
  p.set_health(0.5);
  EXPECT_TRUE(p.endSong());
  EXPECT_NEAR(p.board.health, 0.5 - 3 * 0.05, 1e-9) << "the three notes before the end, not the one after it";
  EXPECT_TRUE(p.transitioning);
}

TEST_F(PlayFlow, AStoryWeekGoesOnWithItsNextSong) {
  PlayState::isStoryMode = true;
  PlayState::storyPlaylist = rt::make<rt::Array>(std::vector<Value>{Value("Test Tune"), Value("Dusklight")});
  game::Difficulty::list = game::Difficulty::defaultList->copy();
  start(chart(kSong));
  startSong();
  frameAt(500);
  play().keyPressed(0);
  PlayState* first = &play();
  ASSERT_TRUE(until([&] { return PlayState::instance && PlayState::instance != first; }, 400));
  EXPECT_EQ(PlayState::campaignScore, 350 - 10) << "one hit, one note let pass";
  EXPECT_EQ(PlayState::campaignMisses, 1);
  EXPECT_EQ(PlayState::storyPlaylist->size(), 1u);
  EXPECT_EQ(play().curSong, "Dusklight");
  EXPECT_EQ(PlayState::prevCamFollow, nullptr) << "the new song took the camera point";
  EXPECT_TRUE(traced("LOADING NEXT SONG"));
}

TEST_F(PlayFlow, AWeeksNextSongWithoutAChartEndsTheWeekInsteadOfReplayingTheSong) {
  std::vector<std::string> alerts;
  game::ScriptMessages::alert = [&](const std::string& message, const std::string&) { alerts.push_back(message); };
  struct Restore {
    ~Restore() { game::ScriptMessages::alert = nullptr; }
  } restore;
  PlayState::isStoryMode = true;
  PlayState::storyPlaylist = rt::make<rt::Array>(std::vector<Value>{Value("Test Tune"), Value("Unwritten Song")});
  game::Difficulty::list = game::Difficulty::defaultList->copy();
  game::StoryMenuState::weekCompleted = rt::make<rt::Record>();
  start(chart(kSong));
  game::WeekData::weeksList = rt::make<rt::Array>(std::vector<Value>{Value("quickweek")});
  PlayState::storyWeek = 0;
  startSong();
  frameAt(500);
  play().keyPressed(0);
  ASSERT_TRUE(until([] { return dynamic_cast<game::StoryMenuState*>(pixie::PxG::get_state().get()) != nullptr; }, 400))
      << "the week went on with a chart it could not read";
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Unwritten Song"), std::string::npos) << alerts[0];
  EXPECT_FALSE(game::StoryMenuState::weekCompleted->get("quickweek").toBool());
  EXPECT_EQ(game::Highscore::getScore("Test Tune", 1), 350 - 10) << "the song played keeps its score";
}

TEST_F(PlayFlow, FreePlayHoldsNothingOfTheSongLeftForIt) {
  // What the song loads and no menu shows: a character, the notes, the
  // count-in, a rating, the miss and count-in sounds.
  const std::vector<std::string> songOnly = {
      "assets/shared/images/characters/Bravio.png", "assets/shared/images/noteSkins/NOTE_assets.png",
      "assets/shared/images/ready.png",             "assets/shared/images/sick.png",
      "assets/shared/sounds/missnote1.ogg",         "assets/shared/sounds/intro3.ogg"};
  auto held = [](const std::string& key) {
    return game::Paths::currentTrackedAssets->exists(Value(key)) || game::Paths::currentTrackedSounds->exists(Value(key));
  };
  start(chart(kSong));
  startSong();
  for (const std::string& key : songOnly) ASSERT_TRUE(held(key)) << key;
  pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<game::FreeplayState>(); }));
  ASSERT_TRUE(until([] { return dynamic_cast<game::FreeplayState*>(pixie::PxG::get_state().get()) != nullptr; }, 60));
  frames(5);
  for (const std::string& key : songOnly) EXPECT_FALSE(held(key)) << key;
}

// A song without an instrumental ends a second after its last note, also
// for a player who switched the time bar off (the time label stands still
// then, which held the song on screen for good).
TEST_F(PlayFlow, ASongWithoutMusicEndsWithTheTimeBarSwitchedOff) {
  game::ClientPrefs::data->timeBarType = "Disabled";
  start(chart(kSong));
  PlayState& p = play();
  EXPECT_FALSE(p.updateTime);
  startSong();
  ASSERT_TRUE(until([&] { return p.transitioning; }, 400)) << "the song never ended";
  EXPECT_TRUE(p.endingSong);
}

TEST_F(PlayFlow, TheWeeksLastSongMarksTheWeekCompletedAndSavesItsScore) {
  PlayState::campaignScore = 100;  // the songs before this one
  PlayState& p = playLastSongOfAWeek(kSong);
  ASSERT_TRUE(until([&] { return p.transitioning; }, 400)) << "the week did not end";
  EXPECT_TRUE(game::StoryMenuState::weekCompleted->get("quickweek").toBool());
  EXPECT_EQ(game::Highscore::getWeekScore("quickweek", 1), 100 + 350 - 10);
  ASSERT_TRUE(pixie::PxG::save && pixie::PxG::save->data);
  EXPECT_TRUE(pixie::PxG::save->data->get("weekCompleted").get("quickweek").toBool());
  EXPECT_TRUE(PlayState::storyPlaylist->items.empty());
}

TEST_F(PlayFlow, ASongStartedFromTheChartEditorIsATestThatKeepsNoScoreWeekOrAchievement) {
  // The last song of a week, played perfectly: it would save a score, a week
  // and "ur_good", were it not started from the chart editor.
  PlayState::chartingMode = true;
  PlayState& p = playLastSongOfAWeek(R"({"mustHitSection": true, "sectionNotes": [[500, 0, 0]]})");
  EXPECT_GT(p.board.songScore, 0);
  ASSERT_TRUE(until([&] { return p.endingSong; }, 400)) << "the song did not end";
  // The end goes back to the editor, which lets the play state go.
  EXPECT_FALSE(p.board.isNewHighscore);
  frames(2);
  EXPECT_EQ(game::Highscore::getScore("Test Tune", 1), 0);
  EXPECT_FALSE(game::StoryMenuState::weekCompleted->get("quickweek").toBool());
  EXPECT_EQ(game::Highscore::getWeekScore("quickweek", 1), 0);
  EXPECT_FALSE(game::Achievements::isUnlocked("ur_good"));
}

// A script that puts another list in the queue's place as a note spawns
// (an empty one, to drop the rest of the chart, keeping the old one aside;
// the Lua endSong empties the queue the same way) is obeyed at once: no
// other note of that frame comes from the list it put aside, which the walk
// over the queue went on reading (or read freed, when nothing kept it).
TEST_F(PlayFlow, AQueueAScriptReplacesAsANoteSpawnsSpawnsNoMoreOfTheOld) {
  put("mods/scripts/ender.lua", "");
  answers["mods/scripts/ender.lua"] = {{"onSpawnNote", ScriptHost::Function_Continue()}};
  start(chart(R"({"mustHitSection": true, "sectionNotes": [[500, 0, 0], [500, 1, 0], [500, 2, 0], [600, 3, 0]]})"));
  PlayState& p = play();
  FakeScript* ender = scriptAt("mods/scripts/ender.lua");
  ASSERT_TRUE(ender);
  const rt::Ref<rt::Array> kept = p.unspawnNotes;  // the script's own hold on the old queue
  std::function<void()> dropTheRest = [&] {
    if (scripttest::calls.back() == "mods/scripts/ender.lua:onSpawnNote") p.unspawnNotes = rt::make<rt::Array>();
    else ender->duringCall = dropTheRest;
  };
  ender->duringCall = dropTheRest;
  ASSERT_TRUE(until([&] { return !ender->argsOf("onSpawnNote").empty(); }, 400)) << "no note spawned";
  EXPECT_EQ(ender->argsOf("onSpawnNote").size(), 1u);
  EXPECT_EQ(p.notes->length, 1) << "notes of the list put aside came on screen";
  frames(3);
  EXPECT_EQ(p.notes->length, 1);
  EXPECT_EQ(kept->size(), 3u) << "the list put aside is the script's: the game takes nothing more from it";
  for (const Value& v : kept->items)  // as the script would, done with them
    if (game::Note* n = PlayState::noteOf(v)) n->destroy();
}
