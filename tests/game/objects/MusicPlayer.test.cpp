// The free-play music player: showing and hiding, seeking by taps and by
// holding, the playback rate and its text, the pause mark, the voices
// following the music, reset, and the layout for short song names. The menu
// that owns it is a small class of the test with the player's typed face of
// its owner; the keys go through the real key bindings and actions.
#include "MenuObjectsFixture.h"
#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/objects/MusicPlayer.h"

using game::MusicPlayer;
using pixie::PxG;
using pixie::PxKey;

namespace {

// What the player needs of the free-play menu.
class FreeMenu : public rt::Object, public MusicPlayer::Owner {
  RT_CLASS(FreeMenu, rt::Object)
 public:
  FreeMenu() {
    scoreBG = rt::make<pixie::PxSprite>();
    scoreText = rt::make<pixie::PxText>();
    diffText = rt::make<pixie::PxText>();
    bottomText = rt::make<pixie::PxText>();
  }
  std::vector<std::string> songs;
  rt::Ref<pixie::PxSprite> scoreBG;
  rt::Ref<pixie::PxText> scoreText, diffText, bottomText;
  std::string bottomString = "menu keys";
  double holdTime = 0;
  int positioned = 0;
  static inline int32_t curSelected = 0;
  static inline rt::Ref<pixie::PxSound> vocals;

  std::string playerSongName() const override {
    return size_t(curSelected) < songs.size() ? songs[size_t(curSelected)] : std::string();
  }
  std::vector<pixie::PxBasic*> playerScoreTexts() override { return {scoreBG.get(), diffText.get(), scoreText.get()}; }
  pixie::PxText* playerBottomText() override { return bottomText.get(); }
  std::string playerBottomString() const override { return bottomString; }
  double& playerHoldTime() override { return holdTime; }
  void playerPositionHighscore() override { ++positioned; }
  pixie::PxSound* playerVocals() const override { return vocals.get(); }
};

}  // namespace

RT_REFLECT(FreeMenu, "musicplayertest.FreeMenu") {}

namespace {

class Player : public objtest::MenuObjectsTest {
 protected:
  // A silent sound of the given length.
  static void silence(const std::string& path, double seconds) { wav(path, uint32_t(seconds * 8000)); }
  void SetUp() override {
    MenuObjectsTest::SetUp();
    using game::ClientPrefs;
    ClientPrefs::data = rt::make<game::SaveVariables>();
    ClientPrefs::keyBinds = ClientPrefs::defaultKeyBinds();
    ClientPrefs::gamepadBinds = ClientPrefs::defaultGamepadBinds();
    PxG::keys = rt::make<pixie::PxKeyboard>();
    PxG::gamepads = rt::make<pixie::PxGamepadManager>();
    game::Controls::instance = rt::make<game::Controls>();
    PxG::sound = rt::make<pixie::SoundFrontEnd>();
    silence("assets/shared/music/song.ogg", 10);
    PxG::sound->playMusic(rt::Value(game::Paths::music("song")));
    ASSERT_NEAR(music()->get_length(), 10000, 1);
    menu = rt::make<FreeMenu>();
    song("Lanterns");
    player = rt::make<MusicPlayer>(menu);
  }
  void TearDown() override {
    FreeMenu::vocals = nullptr;
    game::Controls::instance = nullptr;
    PxG::sound = nullptr;
    PxG::keys = nullptr;
    PxG::gamepads = nullptr;
    MenuObjectsTest::TearDown();
  }
  void song(const std::string& name) {
    menu->songs = {name};
    FreeMenu::curSelected = 0;
  }
  void show() {
    player->playingMusic = true;
    player->switchPlayMusic();
  }
  static pixie::PxSound* music() { return PxG::sound->music.get(); }
  // One frame: the key changes since the last frame, then the player's update.
  void frame(std::initializer_list<std::pair<int32_t, bool>> keys = {}, double elapsed = 1.0 / 60) {
    for (auto [code, down] : keys) PxG::keys->updateKeyStates(code, down);
    PxG::keys->update();
    player->update(elapsed);
  }
  rt::Ref<FreeMenu> menu;
  rt::Ref<MusicPlayer> player;
};

}  // namespace

TEST_F(Player, ShowingAndHidingSwapsTheMenusTexts) {
  EXPECT_FALSE(player->visible);
  EXPECT_FALSE(player->active);
  EXPECT_EQ(menu->positioned, 1);
  show();
  EXPECT_TRUE(player->visible);
  EXPECT_FALSE(menu->scoreBG->visible);
  EXPECT_FALSE(menu->scoreText->visible);
  EXPECT_FALSE(PxG::autoPause);
  EXPECT_EQ(menu->bottomText->text, "Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song");
  EXPECT_EQ(player->playbackTxt->text, "1.00x");
  EXPECT_EQ(player->timeTxt->text, "< 0:00 / 0:10 >");
  EXPECT_DOUBLE_EQ(player->progressBar->max, 10000);
  EXPECT_EQ(player->progressBar->numDivisions, 1600);
  player->playingMusic = false;
  player->switchPlayMusic();
  EXPECT_TRUE(menu->scoreBG->visible);
  EXPECT_FALSE(player->songTxt->visible);
  EXPECT_EQ(menu->bottomText->text, "menu keys");
  EXPECT_EQ(menu->positioned, 2);
  EXPECT_EQ(player->progressBar->numDivisions, 100);
  EXPECT_TRUE(PxG::autoPause);
}

TEST_F(Player, TapsSeekASecondWithinTheSong) {
  show();
  struct Case {
    double from;
    int32_t key;
    double to;
  };
  const Case cases[] = {{400, PxKey::LEFT, 0}, {3000, PxKey::LEFT, 2000}, {3000, PxKey::RIGHT, 4000},
                        {9500, PxKey::RIGHT, 10000}};
  for (const Case& c : cases) {
    music()->set_time(c.from);
    frame({{c.key, true}});
    // The music plays on until the tap pauses it, the length of part of a
    // frame: a loaded machine lets a few milliseconds pass. An edge holds.
    EXPECT_GE(player->curTime, c.to) << c.from;
    EXPECT_LE(player->curTime, c.to == 0 || c.to == 10000 ? c.to : c.to + 250) << c.from;
    const double tapped = player->curTime;
    EXPECT_DOUBLE_EQ(music()->get_time(), tapped) << c.from;
    frame({{c.key, false}});
    EXPECT_DOUBLE_EQ(music()->get_time(), tapped) << c.from;
  }
}

TEST_F(Player, HoldingSeeksFortySecondsASecondAfterHalfASecond) {
  show();
  music()->pause();
  music()->set_time(500);
  // Sixteenths of a second add up exactly.
  frame({{PxKey::RIGHT, true}}, 0.0625);
  EXPECT_DOUBLE_EQ(player->curTime, 1500);
  for (int i = 0; i < 7; ++i) frame({}, 0.0625);  // held for 0.5 s: not yet
  EXPECT_DOUBLE_EQ(player->curTime, 1500);
  frame({}, 0.0625);
  EXPECT_DOUBLE_EQ(player->curTime, 4000);
  EXPECT_DOUBLE_EQ(music()->get_time(), 4000);
  frame({}, 0.0625);
  EXPECT_DOUBLE_EQ(player->curTime, 6500);
  // The end stops a step whose distance from the music, added once more, passes it.
  frame({}, 0.0625);
  EXPECT_DOUBLE_EQ(player->curTime, 10000);
  frame({{PxKey::RIGHT, false}});
  EXPECT_DOUBLE_EQ(music()->get_time(), 10000);
}

TEST_F(Player, RateStepsAndItsText) {
  show();
  frame({{PxKey::UP, true}}, 0);
  EXPECT_DOUBLE_EQ(player->playbackRate, 1.05);
  EXPECT_EQ(player->playbackTxt->text, "1.05x");
  EXPECT_DOUBLE_EQ(music()->get_pitch(), 1.05);
  // Held past 0.6 s the rate climbs by 0.05 every frame, up to 3.
  for (int i = 0; i < 4; ++i) frame({}, 0.125);
  EXPECT_DOUBLE_EQ(player->playbackRate, 1.05);
  frame({}, 0.125);
  EXPECT_DOUBLE_EQ(player->playbackRate, 1.1);
  EXPECT_EQ(player->playbackTxt->text, "1.10x");
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_DOUBLE_EQ(player->playbackRate, 3);
  EXPECT_EQ(player->playbackTxt->text, "3.00x");
  frame({{PxKey::UP, false}});

  const std::pair<double, const char*> texts[] = {{0.25, "0.25x"}, {1.5, "1.50x"}, {2, "2.00x"}};
  for (auto [rate, text] : texts) {
    player->set_playbackRate(rate);
    player->updatePlaybackTxt();
    EXPECT_EQ(player->playbackTxt->text, text);
  }
  player->set_playbackRate(0.25);
  frame({{PxKey::DOWN, true}});
  EXPECT_DOUBLE_EQ(player->playbackRate, 0.25);
  EXPECT_DOUBLE_EQ(player->set_playbackRate(1.234), 1.23);
  // Showing the player again starts at the normal rate.
  show();
  EXPECT_DOUBLE_EQ(player->playbackRate, 1);
}

TEST_F(Player, PausedMarkAndSeekingWhilePaused) {
  show();
  frame();
  EXPECT_EQ(player->songTxt->text, "PLAYING: Lanterns");
  music()->pause();
  frame();
  EXPECT_EQ(player->songTxt->text, "PLAYING: Lanterns (PAUSED)");
  music()->set_time(5000);
  frame({{PxKey::LEFT, true}});
  frame({{PxKey::LEFT, false}});
  EXPECT_TRUE(player->get_paused());  // it was paused before: the seek does not resume it
  // Reset while paused: back to the start at normal speed, still paused.
  player->set_playbackRate(2);
  frame({{PxKey::R, true}});
  EXPECT_DOUBLE_EQ(music()->get_time(), 0);
  EXPECT_DOUBLE_EQ(player->playbackRate, 1);
  EXPECT_TRUE(player->get_paused());
}

TEST_F(Player, VoicesFollowTheMusic) {
  silence("assets/shared/sounds/voices.ogg", 10);
  FreeMenu::vocals = rt::make<pixie::PxSound>();
  FreeMenu::vocals->loadEmbedded(rt::Value(game::Paths::sound("voices")));
  show();
  music()->set_time(3000);
  FreeMenu::vocals->set_time(3003);  // within 5 ms: left alone
  frame();
  EXPECT_DOUBLE_EQ(FreeMenu::vocals->get_time(), 3003);
  FreeMenu::vocals->set_time(3010);
  frame();
  EXPECT_DOUBLE_EQ(FreeMenu::vocals->get_time(), music()->get_time());
  // Seeks and rates reach the voices too.
  frame({{PxKey::LEFT, true}});
  EXPECT_DOUBLE_EQ(FreeMenu::vocals->get_time(), player->curTime);
  frame({{PxKey::LEFT, false}, {PxKey::UP, true}});
  EXPECT_DOUBLE_EQ(FreeMenu::vocals->get_pitch(), 1.05);
}

TEST_F(Player, ShortNamesShiftTheLayout) {
  song("Wick");
  show();
  player->positionSong();
  const double w = PxG::width;
  EXPECT_DOUBLE_EQ(player->songTxt->x, w - player->songTxt->get_width() - 6 - 36);
  EXPECT_DOUBLE_EQ(player->songBG->scale->x, w - player->songTxt->x + 12 + 24);
  song("Lanterns");
  show();
  EXPECT_DOUBLE_EQ(player->songTxt->x, w - player->songTxt->get_width() - 6);
  EXPECT_DOUBLE_EQ(player->songBG->scale->x, w - player->songTxt->x + 12);
  EXPECT_DOUBLE_EQ(player->songBG->x, w - player->songBG->scale->x * 0.5);
}
