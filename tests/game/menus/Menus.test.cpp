// The main menu, the story menu and free play in the generated game folder:
// layout, wrapping, the way into each screen, locks, difficulties, scores,
// the preview and the entry into a song.
#include <algorithm>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>

#include "game/menus/MenuFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "prism/display/BitmapData.h"
#include "prism/media/Sound.h"
#include "prism/text/TextField.h"
#include "laxjson/LaxJSON.h"
#include "runtime/Reflect.h"
#include "source/backend/Achievements.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/MusicPlayer.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/ModsMenuState.h"
#include "source/states/PlayState.h"
#include "source/states/SongMetadata.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"

using namespace game;
using menutest::MenuTest;
using menutest::PxKey;

namespace {
struct Menus : MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    MainMenuState::curSelected = 0;
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName = "";
    StoryMenuState::weekCompleted = rt::make<rt::Record>();
    FreeplayState::curSelected = 0;
    FreeplayState::lastDifficultyName = "Normal";
    Difficulty::resetList();  // score keys name the difficulty from this list
    if (pixie::PxG::save) pixie::PxG::save->data = rt::make<rt::Record>();
  }
};
}  // namespace

TEST(MainMenuEvening, OnlyWeekdayFiveFromSixInTheEvening) {
  struct Case {
    int wday, hour, min;
    bool evening;
  };
  const Case cases[] = {{5, 17, 59, false}, {5, 18, 0, true}, {5, 23, 59, true}, {4, 20, 0, false}, {6, 0, 0, false}};
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_wday = c.wday;
    t.tm_hour = c.hour;
    t.tm_min = c.min;
    EXPECT_EQ(MainMenuState::isAchievementEvening(t), c.evening) << c.wday << " " << c.hour << ":" << c.min;
  }
}

// On the evening the main menu grants its award; one a mod's script took out
// of the list is not asked for (its unlock throws for an unknown name).
TEST_F(Menus, TheMainMenuGrantsTheEveningsAwardWhereTheListHasIt) {
  const auto clock = MainMenuState::localNow;
  MainMenuState::localNow = [] {
    std::tm t{};
    t.tm_wday = 5;
    t.tm_hour = 19;
    return t;
  };
  struct Restore {
    std::function<std::tm()> clock;
    ~Restore() { MainMenuState::localNow = clock; }
  } restore{clock};
  start([] { return rt::make<pixie::PxState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "taken out");
    Achievements::init();
    ASSERT_TRUE(Achievements::exists("bravioland_play"));
    if (!listed) Achievements::achievements->remove("bravioland_play");
    pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<MainMenuState>(); }));
    EXPECT_NO_THROW(frames(2));
    ASSERT_NE(stateAs<MainMenuState>(), nullptr);
    EXPECT_EQ(Achievements::isUnlocked("bravioland_play"), listed);
  }
}

TEST_F(Menus, TheMainMenuLaysOutSevenItemsWrapsAndLeadsToItsScreens) {
  start([] { return rt::make<MainMenuState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* menu = stateAs<MainMenuState>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->menuItems->members.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    auto* item = dynamic_cast<pixie::PxSprite*>(menu->menuItems->members[i].get());
    EXPECT_NEAR(item->scrollFactor->y, 0.405, 1e-9);
    EXPECT_NEAR(item->x + item->get_width() / 2, 640, 1) << i;
  }
  tap(PxKey::UP);
  EXPECT_EQ(MainMenuState::curSelected, 6);  // options
  tap(PxKey::DOWN);
  EXPECT_EQ(MainMenuState::curSelected, 0);
  // Accept on "mods": the item flickers a second, then the mods menu, and back returns.
  tap(PxKey::DOWN);
  tap(PxKey::DOWN);
  tap(PxKey::ENTER);
  EXPECT_TRUE(menu->selectedSomethin);
  run(0.8);
  EXPECT_EQ(stateAs<MainMenuState>(), menu);
  ASSERT_NE(runUntil<game::ModsMenuState>(3), nullptr);
  run(1.5);  // its fade in ends
  tap(PxKey::ESCAPE);
  ASSERT_NE(runUntil<MainMenuState>(3), nullptr);
  EXPECT_EQ(MainMenuState::curSelected, 2);  // reopens on the item chosen last
}

TEST(FreeplayTexts, ARowShowsTheNameUpToTheLettersItCanTellApart) {
  const size_t most = FreeplayState::kLongestRowName;
  std::string accented;
  for (size_t i = 0; i < most + 5; ++i) accented += "\xC3\xA9";  // é, two bytes each
  const struct {
    std::string name, shown;
  } cases[] = {{"Dusklight", "Dusklight"},
               {std::string(most, 'a'), std::string(most, 'a')},
               {std::string(most + 1, 'b'), std::string(most, 'b')},
               {std::string(200000, 'c'), std::string(most, 'c')},
               {accented, accented.substr(0, most * 2)}};  // cut between characters
  for (const auto& c : cases) EXPECT_EQ(FreeplayState::rowName(c.name), c.shown) << c.name.size();
}

TEST(StoryLocks, AWeekIsLockedUntilTheWeekBeforeIsCompleted) {
  auto completed = rt::make<rt::Record>();
  completed->set("week1", rt::Value(true));
  completed->set("week2", rt::Value(false));
  struct Case {
    bool startUnlocked;
    std::string before;
    const rt::Record* done;
    bool locked;
  };
  const Case cases[] = {{false, "week1", completed.get(), false}, {false, "week2", completed.get(), true},
                        {false, "week3", completed.get(), true},  {false, "", completed.get(), false},
                        {true, "week3", completed.get(), false},  {false, "week1", nullptr, true}};
  for (const Case& c : cases) {
    WeekData week;
    week.startUnlocked = c.startUnlocked;
    week.weekBefore = c.before;
    EXPECT_EQ(StoryMenuState::isLocked(week, c.done), c.locked) << c.before;
  }
  EXPECT_FALSE(StoryMenuState::completedWeeksFrom(rt::Value(rt::make<rt::Array>())));
  EXPECT_TRUE(StoryMenuState::completedWeeksFrom(rt::record({{"week1", rt::Value(true)}})));
  // A damaged entry goes alone; the weeks beaten stay beaten.
  rt::Ref<rt::Record> kept = StoryMenuState::completedWeeksFrom(
      rt::record({{"week1", rt::Value(true)}, {"week2", rt::Value(1)}, {"week3", rt::Value(false)}}));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->keys(), (std::vector<std::string>{"week1", "week3"}));
  EXPECT_TRUE(kept->get("week1").toBool());
  EXPECT_EQ(StoryMenuState::loadingErrorText("[file_contents,assets/shared/weeks/week9.json]"), "Missing file: /week9.json");
}

TEST_F(Menus, TheStoryMenuShowsTheWeeksChangesDifficultyAndSetsUpThePlaylist) {
  start([] { return rt::make<StoryMenuState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* story = stateAs<StoryMenuState>();
  ASSERT_NE(story, nullptr);
  ASSERT_FALSE(story->loadingError) << story->missingText->text;
  ASSERT_GE(story->loadedWeeks->items.size(), 2u);  // the base week and the demo mod's
  EXPECT_EQ(Difficulty::list->items[size_t(story->curDifficulty)].toString(), "Normal");
  EXPECT_NE(story->txtTracklist->text.find("DUSKLIGHT\nWICK AND WISP\nLAST LANTERN"), std::string::npos);
  tap(PxKey::RIGHT);
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");
  tap(PxKey::RIGHT);
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "Easy");  // wraps
  tap(PxKey::DOWN);
  EXPECT_EQ(StoryMenuState::curWeek, 1);
  tap(PxKey::UP);
  tap(PxKey::ENTER);
  EXPECT_TRUE(story->selectedWeek);
  auto playlist = SongEntry::storyPlaylist();
  ASSERT_EQ(playlist->items.size(), 3u);
  EXPECT_EQ(playlist->items[0].toString(), "Dusklight");
  EXPECT_TRUE(SongEntry::storyMode());
  EXPECT_EQ(SongEntry::storyDifficulty(), 0);
  EXPECT_FALSE(SongEntry::song().isNull());
  // A second later the play state, in story mode with the week's first song.
  run(0.9);
  EXPECT_EQ(stateAs<StoryMenuState>(), story);
  ASSERT_TRUE(runUntil<PlayState>(5)) << (state() ? typeid(*state()).name() : "none");
  EXPECT_TRUE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::storyPlaylist->items.size(), 3u);
  EXPECT_EQ(rt::reflect::getProperty(PlayState::get_SONG(), "song").toString(), "Dusklight");
}

TEST_F(Menus, AStoryDifficultyWithoutItsImageShowsItsNameNotTheDifficultyBefore) {
  start([] { return rt::make<StoryMenuState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* story = stateAs<StoryMenuState>();
  ASSERT_TRUE(story && !story->loadingError);
  // A week's own list: "Nightmare" has no image in the game or the mods.
  Difficulty::copyFrom(rt::Value(rt::list({rt::Value("Hard"), rt::Value("Nightmare")})));
  story->curDifficulty = 0;
  story->changeDifficulty(0);
  rt::Ref<pixie::PxGraphic> hard = story->sprDifficulty->graphic;
  ASSERT_TRUE(hard);
  story->changeDifficulty(1);
  rt::Ref<pixie::PxGraphic> words = story->sprDifficulty->graphic;
  ASSERT_TRUE(words);
  EXPECT_NE(words, hard) << "Nightmare selected, Hard shown";
  EXPECT_GT(words->width, 0);
  EXPECT_LE(words->width, 308) << "wider than the room between the arrows";
  EXPECT_EQ(StoryMenuState::lastDifficultyName, "Nightmare");
  // Back on it, the same picture: no new drop-in for the same difficulty.
  story->changeDifficulty(1);
  EXPECT_EQ(story->sprDifficulty->graphic, hard);
  story->changeDifficulty(1);
  EXPECT_EQ(story->sprDifficulty->graphic, words);
  EXPECT_FALSE(story->sprDifficulty->graphic->bitmap->disposed()) << "the name's picture outlived its turn away";
}

TEST_F(Menus, AStoryWeekWhosePictureIsMissingShowsTheBandNotAnotherWeeksPicture) {
  start([] { return rt::make<StoryMenuState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* story = stateAs<StoryMenuState>();
  ASSERT_TRUE(story && !story->loadingError);
  ASSERT_GE(story->loadedWeeks->items.size(), 2u);
  auto* pictured = story->loadedWeeks->items[0].objectAs<WeekData>();
  auto* missing = story->loadedWeeks->items[1].objectAs<WeekData>();
  ASSERT_TRUE(pictured && missing);
  ASSERT_FALSE(pictured->weekBackground.empty());
  missing->weekBackground = "nowhere-to-be-found";
  story->changeWeek(0);
  ASSERT_TRUE(story->bgSprite->visible && story->bgSprite->graphic);
  story->changeWeek(1);
  EXPECT_FALSE(story->bgSprite->visible) << "the picture of the week before stayed";
  story->changeWeek(-1);
  EXPECT_TRUE(story->bgSprite->visible);
}

TEST_F(Menus, AStoryMenuWhoseWeekListAScriptSetBeforeItOpenedStillOpens) {
  struct Case {
    rt::Value list;
    bool loadingError;
    int32_t curWeek;  // the week highlighted: the junk entry, or a real week after it
  };
  const Case cases[] = {{rt::Value(), false, 0},
                        {rt::Value(rt::list({rt::Value("no week")})), true, 0},
                        {rt::Value(rt::list({rt::Value("no week")})), true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.toString() + " " + std::to_string(c.curWeek));
    StoryMenuState::curWeek = c.curWeek;
    start([list = c.list] {
      auto s = rt::make<StoryMenuState>();
      rt::reflect::setProperty(rt::Value(s), "loadedWeeks", list);
      return s;
    });
    if (!hasWindow()) GTEST_SKIP() << "no display";
    auto* story = stateAs<StoryMenuState>();
    ASSERT_TRUE(story);
    EXPECT_EQ(story->loadingError, c.loadingError) << story->missingText->text;
    ASSERT_TRUE(story->loadedWeeks);
    EXPECT_GE(story->loadedWeeks->items.size(), 2u);
    // The refresh a closing substate (the screen's fade) makes, and the ones a
    // script may call by name, on a screen whose build stopped part way: it
    // has no difficulty selector or track list to refresh.
    for (const char* method : {"closeSubState", "changeWeek", "updateText", "changeDifficulty"})
      rt::reflect::callMethod(rt::Value(story), method, {});
    EXPECT_EQ(story->missingText->visible, c.loadingError);
    tap(PxKey::DOWN);
    tap(PxKey::ESCAPE);
    EXPECT_TRUE(story->movedBack);
  }
  StoryMenuState::curWeek = 0;
}

TEST(FreeplayTexts, AccuracyColourAndChartErrors) {
  const std::pair<double, const char*> ratings[] = {{1, "100.00"}, {0.5, "50.00"}, {0.987, "98.70"}, {0, "0.00"}, {0.12345, "12.34"}};
  for (auto [r, text] : ratings) EXPECT_EQ(FreeplayState::ratingText(r), text) << r;
  auto rgb = [](std::vector<int32_t> c) {
    auto a = rt::make<rt::Array>();
    for (int32_t v : c) a->push(rt::Value(v));
    return rt::Value(a);
  };
  EXPECT_EQ(uint32_t(FreeplayState::songColor(rgb({96, 74, 142}))), 0xFF604A8Eu);
  EXPECT_EQ(uint32_t(FreeplayState::songColor(rgb({300, -5, 10}))), 0xFFFF000Au);
  EXPECT_EQ(uint32_t(FreeplayState::songColor(rgb({1, 2}))), 0xFF9271FDu);
  EXPECT_EQ(uint32_t(FreeplayState::songColor(rt::Value())), 0xFF9271FDu);
  // As a week file gives them: numbers past any integer's range, fractions
  // and text clamp as the numbers they are.
  const std::pair<const char*, uint32_t> written[] = {{"[1e300, 4294967296, -1e300]", 0xFFFFFF00u},
                                                      {"[127.9, 0.5, 255.4]", 0xFF7F00FFu},
                                                      {"[\"12\", \"x\", 2147483648]", 0xFF0C00FFu}};
  for (auto [json, colour] : written)
    EXPECT_EQ(uint32_t(FreeplayState::songColor(laxjson::LaxJSON::parse(json, "week"))), colour) << json;
  EXPECT_EQ(FreeplayState::chartErrorText("[file_contents,assets/data/song/song.json]"), "Missing file: song/song.json");
  EXPECT_EQ(FreeplayState::chartErrorText("broken"), "broken");
}

TEST_F(Menus, FreePlayListsTheSongsChangesDifficultyPreviewsAndEntersASong) {
  Highscore::load();
  Highscore::setScore(Highscore::formatSong("Dusklight", 2), 12345);
  Highscore::setRating(Highscore::formatSong("Dusklight", 2), 0.987);
  start([] { return rt::make<FreeplayState>(); });
  if (!hasWindow()) GTEST_SKIP() << "no display";
  auto* free = stateAs<FreeplayState>();
  ASSERT_NE(free, nullptr);
  // The base weeks' songs in week order, the demo mod's last.
  const size_t count = free->songs.size();
  ASSERT_GE(count, 4u);
  EXPECT_EQ(free->songs[0]->songName, "Dusklight");
  EXPECT_EQ(free->songs[count - 1]->folder, "lanternlab");
  // By name the songs and their icons are the menu's own lists.
  for (const char* list : {"songs", "iconArray"}) {
    rt::Value byName = rt::reflect::getProperty(rt::Value(free), list);
    ASSERT_TRUE(byName.isArray()) << list;
    EXPECT_EQ(byName.asArray()->items.size(), count) << list;
  }
  rt::Value songs = rt::reflect::getProperty(rt::Value(free), "songs");
  EXPECT_EQ(songs.asArray(), free->songs.array().get());
  EXPECT_EQ(rt::reflect::getProperty(songs.asArray()->items[0], "songName").toString(), "Dusklight");
  EXPECT_EQ(free->diffText->text, "< NORMAL >");
  // The help reads whole on its bar: one line, inside the window.
  ASSERT_TRUE(free->bottomText->textField);
  EXPECT_EQ(free->bottomText->text, free->bottomString);
  EXPECT_EQ(free->bottomText->textField->get_numLines(), 1);
  EXPECT_LE(free->bottomText->y + free->bottomText->get_height(), double(pixie::PxG::height) + 1);
  // The rows near the selection stand one under the other, their letters
  // with them (rows far from it are hidden).
  run(0.5);
  for (size_t i = 0; i < std::min<size_t>(count, 4); ++i) {
    auto* row = dynamic_cast<Alphabet*>(free->grpSongs->members[i].get());
    ASSERT_TRUE(row && !row->letters.empty());
    EXPECT_TRUE(row->visible) << i;
    EXPECT_NEAR(row->y, 320 + 156.0 * double(i), 1) << i;
    EXPECT_NEAR(row->letters[0]->y - row->y, 0, 40) << i;
  }
  tap(PxKey::RIGHT);
  EXPECT_EQ(free->diffText->text, "< HARD >");
  run(1);
  EXPECT_EQ(free->scoreText->text, "PERSONAL BEST: 12345 (98.70%)");
  // Up from the first song wraps to the last.
  tap(PxKey::UP);
  EXPECT_EQ(FreeplayState::curSelected, int32_t(count - 1));
  tap(PxKey::DOWN);
  // The preview: the song's instrumental plays and the player has the keys.
  tap(PxKey::SPACE);
  ASSERT_TRUE(free->player->playingMusic);
  EXPECT_EQ(free->instPlaying, 0);
  // Beside the instrumental, the song's one voice track with both singers.
  ASSERT_TRUE(FreeplayState::vocals);
  EXPECT_TRUE(FreeplayState::vocals->get_playing());
  EXPECT_NE(FreeplayState::vocals->_sound->url.find("songs/dusklight/Voices.ogg"), std::string::npos);
  tap(PxKey::DOWN);
  EXPECT_EQ(FreeplayState::curSelected, 0);  // ignored while previewing
  // Space again pauses both tracks, a third time resumes them.
  for (bool paused : {true, false}) {
    tap(PxKey::SPACE);
    EXPECT_EQ(pixie::PxG::sound->music->_paused, paused);
    EXPECT_EQ(FreeplayState::vocals->_paused, paused);
    EXPECT_EQ(pixie::PxG::sound->music->get_playing(), !paused);
    EXPECT_EQ(FreeplayState::vocals->get_playing(), !paused);
  }
  tap(PxKey::ESCAPE);
  EXPECT_FALSE(free->player->playingMusic);
  EXPECT_FALSE(FreeplayState::vocals);
  EXPECT_EQ(stateAs<FreeplayState>(), free);  // the first back only stops the preview
  // Accept enters the song through the loading state's level choice.
  menutest::TraceLines trace;
  tap(PxKey::ENTER);
  EXPECT_TRUE(trace.has("Setting asset folder to shared"));
  EXPECT_FALSE(SongEntry::storyMode());
  EXPECT_EQ(SongEntry::storyDifficulty(), 2);
  // Through the loading screen to the play state with the chosen chart.
  ASSERT_TRUE(runUntil<PlayState>(5)) << (state() ? typeid(*state()).name() : "none");
  EXPECT_FALSE(PlayState::isStoryMode);
  EXPECT_EQ(PlayState::storyDifficulty, 2);
  EXPECT_EQ(rt::reflect::getProperty(PlayState::get_SONG(), "song").toString(), "Dusklight");
}

TEST_F(Menus, FreePlaysPreviewOfASongWithoutItsInstrumentalSaysSoInsteadOfPlaying) {
  // A chart whose song has no instrumental, as a mod may ship one, in the
  // loose files of mods/ for this test only.
  const menutest::fs::path folder = menutest::fs::path(PX_GAME_DIR) / "mods/data/hushed-air";
  menutest::fs::create_directories(folder);
  struct Remove {
    menutest::fs::path path;
    ~Remove() {
      menutest::fs::remove_all(path);
      std::error_code unused;
      menutest::fs::remove(path.parent_path(), unused);  // only when this test made it and left it empty
    }
  } remove{folder};
  {
    std::ofstream chart(folder / "hushed-air.json");
    chart << R"({"song": {"song": "Hushed Air", "notes": [], "events": [], "bpm": 100, "needsVoices": false, "speed": 1}})";
  }
  const menutest::fs::path songs = menutest::fs::path(PX_GAME_DIR) / "mods/songs/hushed-air";
  Remove removeSongs{songs};
  for (const char* said : {"Missing file: songs/hushed-air/Inst.ogg", "Unreadable file: songs/hushed-air/Inst.ogg"}) {
    SCOPED_TRACE(said);
    if (std::string(said).starts_with("Unreadable")) {
      // Then one that is there but no sound.
      menutest::fs::create_directories(songs);
      std::ofstream(songs / "Inst.ogg") << "no sound in here";
    }
    start([] { return rt::make<FreeplayState>(); });
    if (!hasWindow()) GTEST_SKIP() << "no display";
    auto* free = stateAs<FreeplayState>();
    ASSERT_TRUE(free && !free->songs.empty());
    free->songs[size_t(FreeplayState::curSelected)]->songName = "Hushed Air";
    tap(PxKey::SPACE);
    EXPECT_FALSE(free->player->playingMusic) << "the player showed the song with the menu's music";
    EXPECT_TRUE(free->missingText->visible);
    EXPECT_NE(free->missingText->text.find(said), std::string::npos) << free->missingText->text;
    // The next selection hides the message, as after a chart error.
    tap(PxKey::DOWN);
    EXPECT_FALSE(free->missingText->visible);
  }
}
