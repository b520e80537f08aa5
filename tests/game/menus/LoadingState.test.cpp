// The way into a song: the asset level chosen (and the stage's request
// cleared), the music stopped on request, the countdown of the loading
// screen, and the song files of base and mod songs.
#include <gtest/gtest.h>

#include "game/menus/MenuFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/StageData.h"
#include "source/states/LoadingState.h"
#include "source/states/MultiCallback.h"

using namespace game;
using menutest::MenuTest;
using menutest::TraceLines;

TEST_F(MenuTest, NextStateChoosesTheLevelAndClearsTheStagesRequest) {
  struct Case {
    std::optional<std::string> forced;
    std::string level;
  };
  const Case cases[] = {{"Week2", "week2"}, {std::string(), "shared"}, {std::nullopt, "shared"}};
  for (const Case& c : cases) {
    TraceLines trace;
    StageData::forceNextDirectory = c.forced;
    auto target = rt::make<pixie::PxState>();
    EXPECT_EQ(LoadingState::getNextState(target).get(), target.get());
    EXPECT_EQ(Paths::currentLevel.value_or("?"), c.level);
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
    EXPECT_TRUE(trace.has("Setting asset folder to "));
  }
  // A second call without a new request is back on the shared level.
  StageData::forceNextDirectory = "week2";
  LoadingState::getNextState(rt::make<pixie::PxState>());
  LoadingState::getNextState(rt::make<pixie::PxState>());
  EXPECT_EQ(*Paths::currentLevel, "shared");
}

TEST_F(MenuTest, NextStateStopsTheMusicOnlyWhenAsked) {
  pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
  LoadingState::getNextState(rt::make<pixie::PxState>(), true);  // no music: nothing to stop
  pixie::PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 0);
  ASSERT_TRUE(pixie::PxG::sound->music && pixie::PxG::sound->music->get_playing());
  LoadingState::getNextState(rt::make<pixie::PxState>(), false);
  EXPECT_TRUE(pixie::PxG::sound->music->get_playing());
  LoadingState::getNextState(rt::make<pixie::PxState>(), true);
  EXPECT_FALSE(pixie::PxG::sound->music->get_playing());
}

TEST(MultiCallback, CountsEachEntryOnceAndCallsTheFinalOnceAllFired) {
  std::vector<std::string> log;
  MultiCallback::logSink = [&](const std::string& line) { log.push_back(line); };
  int finals = 0;
  auto counting = rt::make<MultiCallback>(rt::fn([&](rt::Args) -> rt::Value {
                                            ++finals;
                                            return {};
                                          }),
                                          std::string("songs"));
  rt::Ref<rt::Function> a = counting->add("a");
  rt::Ref<rt::Function> a2 = counting->add("a");
  rt::Ref<rt::Function> plain = counting->add();
  EXPECT_EQ(counting->getUnfired()->items.size(), 3u);
  a->call({});
  a->call({});  // the second call of one function does not count
  a2->call({});
  EXPECT_EQ(finals, 0);
  plain->call({});
  EXPECT_EQ(finals, 1);
  ASSERT_EQ(counting->fired->size(), 3u);
  EXPECT_EQ(counting->fired->get(0).toString(), "0:a");
  EXPECT_EQ(counting->fired->get(1).toString(), "1:a");
  EXPECT_EQ(counting->fired->get(2).toString(), "2:untitled");
  // By name the list is the countdown's own, not a copy.
  rt::Value byName = rt::reflect::getProperty(rt::Value(counting), "fired");
  ASSERT_TRUE(byName.isArray());
  EXPECT_EQ(byName.asArray(), counting->fired.get());
  EXPECT_NE(std::find(log.begin(), log.end(), "songs: already fired 0:a"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "songs: fired 1:a, 1 remaining"), log.end());
  EXPECT_EQ(log.back(), "songs: all callbacks fired");
  // Adding after the end starts a new count.
  counting->add("late")->call({});
  EXPECT_EQ(finals, 2);
  // Without a log id nothing is written.
  log.clear();
  auto quiet = rt::make<MultiCallback>();
  quiet->add()->call({});
  EXPECT_TRUE(log.empty());
  // A function that outlives its countdown does nothing.
  rt::Ref<rt::Function> orphan = rt::make<MultiCallback>()->add();
  orphan->call({});
  MultiCallback::logSink = [](const std::string& line) { RT_TRACE(line); };
}

TEST_F(MenuTest, SongPathsAreTheChartsInstrumentalAndVoicesInBaseAndModFolders) {
  struct Case {
    std::string mod, song, folder;
  };
  const Case cases[] = {{"", "Dusklight", "assets/songs/dusklight/"},
                        {"", "Wick and Wisp", "assets/songs/wick-and-wisp/"},
                        {"lanternlab", "Spark Test", "mods/lanternlab/songs/spark-test/"}};
  for (const Case& c : cases) {
    Mods::currentModDirectory = c.mod;
    SongEntry::setSong(rt::record({{"song", rt::Value(c.song)}, {"needsVoices", rt::Value(true)}}));
    rt::Ref<prism::Sound> inst = LoadingState::getSongPath();
    ASSERT_TRUE(inst) << c.song;
    EXPECT_NE(inst->url.find(c.folder + "Inst.ogg"), std::string::npos) << inst->url;
    // The plain voice track, both singers in one.
    rt::Ref<prism::Sound> voices = LoadingState::getVocalPath();
    ASSERT_TRUE(voices) << c.song;
    EXPECT_NE(voices->url.find(c.folder + "Voices.ogg"), std::string::npos) << voices->url;
  }
  SongEntry::setSong(rt::Value());
  EXPECT_FALSE(LoadingState::getSongPath());
}

namespace {

// The loading screen opened for a song on its way to a state of its own,
// once its first loads are done.
struct LoadingScreen : MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    keel::Assets::libraryPaths["songs"] = "manifest/songs.json";
    start([] { return rt::make<pixie::PxState>(); });
  }
  LoadingState* open(const std::string& song, bool needsVoices) {
    SongEntry::setSong(rt::record({{"song", rt::Value(song)}, {"needsVoices", rt::Value(needsVoices)}}));
    target = rt::make<pixie::PxState>();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxG::switchState(pixie::NextState::fromState(rt::make<LoadingState>(target, false, "shared")));
    frames(3);
    keel::Async::waitIdle();
    frames(2);
    return stateAs<LoadingState>();
  }
  rt::Ref<pixie::PxState> target;
};

}  // namespace

TEST_F(LoadingScreen, ShowsAtLeastItsIntroThenSwitchesToItsTarget) {
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* loading = open("Dusklight", false);
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->funkay && loading->funkay->graphic && loading->funkay->graphic->assetsKey);
  EXPECT_NE(loading->funkay->graphic->assetsKey->find("images/funkay.png"), std::string::npos);
  ASSERT_TRUE(loading->callbacks);
  EXPECT_GE(loading->callbacks->length, 1);
  run(1.2);
  EXPECT_EQ(stateAs<LoadingState>(), loading);  // not before 1.5 s
  pixie::PxTransitionableState::skipNextTransIn = true;
  run(1.5);
  EXPECT_EQ(state(), target.get());
}

TEST_F(LoadingScreen, GoesOnWhenTheSongsSoundsCannotBeLoaded) {
  if (!hasWindow()) GTEST_SKIP() << "no display";
  // A chart whose song ships no sounds: no instrumental, no voices.
  auto* loading = open("No Such Song", true);
  ASSERT_TRUE(loading && loading->callbacks);
  EXPECT_GE(loading->callbacks->length, 2) << "the sounds were not waited for";
  pixie::PxTransitionableState::skipNextTransIn = true;
  run(1.5);
  keel::Async::waitIdle();
  frames(2);
  EXPECT_EQ(state(), target.get()) << "the screen waits for what failed to load";
}
