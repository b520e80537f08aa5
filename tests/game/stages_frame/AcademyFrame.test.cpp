// The academy stages and the dialogue boxes in a running game on a private
// test display: the play state plays the generated week's charts, driven by
// real key presses (sent with xdotool) and heard through OpenAL Soft's
// wave-file output. The story opening of "mentor" shows its box after the
// fade, types and advances its lines and reaches the countdown; the opening
// of "brambles" plays the mentor's death sound and then shows its box; a
// conversation with a broken portrait over a playing song logs it, and the
// song plays on. Frames are read back and saved as PNG into the temporary
// folder (or PX_SHOTS_DIR) for a person to look at. The later weeks' stages
// play one song each in story mode with the bot, show their events, and
// the rover's three openings reach the countdown with their voices heard.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "game/cutscenes/PlayCutsceneFixture.h"
#include "keel/Application.h"
#include "keel/audio/AudioDevice.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/Stage.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/backend/Conductor.h"
#include "source/backend/Song.h"
#include "source/cutscenes/PlayStateCalls.h"
#include "source/states/PlayState.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"
#include "source/states/stages/Coupe.h"
#include "source/states/stages/Eerie.h"
#include "source/states/stages/Harbor.h"
#include "source/states/stages/Plaza.h"
#include "source/states/stages/PlazaEvil.h"
#include "source/states/stages/Rover.h"
#include "support/PrivateDisplay.h"

using namespace cutscenes;
using game::PlayState;

namespace {

namespace fs = std::filesystem;

// Stretches of sound (seconds) in a 16-bit stereo wave file, split at
// silences of 50 ms or more, from the byte `from` of the file on.
std::vector<double> stretches(const std::vector<uint8_t>& f, size_t from) {
  std::vector<double> out;
  size_t pos = 12, at = 0, len = 0;
  int rate = 0;
  while (pos + 8 <= f.size()) {
    const uint32_t n = f[pos + 4] | (f[pos + 5] << 8) | (f[pos + 6] << 16) | (uint32_t(f[pos + 7]) << 24);
    if (std::memcmp(&f[pos], "fmt ", 4) == 0) rate = int(f[pos + 12] | (f[pos + 13] << 8) | (f[pos + 14] << 16));
    if (std::memcmp(&f[pos], "data", 4) == 0) {
      at = pos + 8;
      len = std::min<size_t>(n, f.size() - at);
      break;
    }
    pos += 8 + n + (n & 1);
  }
  if (!at || rate <= 0) return out;
  if (from > at) {
    const size_t skip = std::min(len, (from - at) / 4 * 4);
    at += skip;
    len -= skip;
  }
  long first = -1, last = -1;
  for (size_t i = 0; i < len / 4; ++i) {
    const uint8_t* p = &f[at + i * 4];
    const int l = std::abs(int(int16_t(uint16_t(p[0] | (p[1] << 8))))), r = std::abs(int(int16_t(uint16_t(p[2] | (p[3] << 8)))));
    if (std::max(l, r) <= 300) continue;
    if (first >= 0 && long(i) - last > rate / 20) {
      out.push_back(double(last - first) / rate);
      first = -1;
    }
    if (first < 0) first = long(i);
    last = long(i);
  }
  if (first >= 0) out.push_back(double(last - first) / rate);
  return out;
}

class AcademyFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef PX_GAME_DIR
    if (!fs::exists(fs::path(PX_GAME_DIR) / "assets/shared/images/retro/retroSky.png")) {
      skip = "no generated assets";
      return;
    }
#else
    skip = "no generated assets";
    return;
#endif
    tmp = fs::temp_directory_path() / ("px_academyframe_" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    // Everything the game plays goes into one wave file.
    const std::string conf = (tmp / "alsoft.ini").string();
    rt::File::saveContent(conf, "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\nsample-type = int16\n"
                                "[wave]\nfile = " + (tmp / "heard.wav").string() + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    keel::AudioDevice::shutdown();
    stage = pxtest::openPrivateWindow("academy", 1280, 720, false, wid, skip);
    if (!stage) return;
    previous = fs::current_path();
    fs::current_path(PX_GAME_DIR);
    game::Academy::staticClass();
    game::AcademyEvil::staticClass();
    for (rt::ClassInfo* c : {&game::Harbor::staticClass(), &game::Coupe::staticClass(), &game::Eerie::staticClass(),
                             &game::Plaza::staticClass(), &game::PlazaEvil::staticClass(), &game::Rover::staticClass()})
      (void)c;
    GameOverStandIn::staticClass();
    savetest::dataHome();
    game::ClientPrefs::data = rt::make<game::SaveVariables>();
    game::ClientPrefs::keyBinds = game::ClientPrefs::defaultKeyBinds();
    game::ClientPrefs::gamepadBinds = game::ClientPrefs::defaultGamepadBinds();
    game::ClientPrefs::data->discordRPC = false;
    game::Controls::instance = rt::make<game::Controls>();
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker([] { return rt::make<game::MusicBeatState>(); }),
                                 &now, 60);
    step(3);
    if (pixie::PxG::mouse) pixie::PxG::mouse->set_visible(false);
    pxtest::xdo("mousemove --window " + wid + " 100 100");
    pxtest::xdo("windowfocus " + wid);
    step(3);
  }
  static void TearDownTestSuite() {
    if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
    if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
    pxtest::stopTestGame(game);
    game::Controls::instance = nullptr;
    if (!previous.empty()) fs::current_path(previous);
    if (!tmp.empty()) fs::remove_all(tmp);
  }
  void SetUp() override {
    if (!stage) GTEST_SKIP() << skip;
    calls.clear();
    GameOverStandIn::reset();
    game::ClientPrefs::data->lowQuality = false;
    game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(false));
  }
  static PlayState& play() { return *PlayState::instance; }
  // A fresh play state of a generated chart, in story mode or in free play,
  // once it is the current state.
  static void playSong(const std::string& song, bool story) {
    PlayState::set_SONG(game::Song::loadFromJson(song, song));
    PlayState::isStoryMode = story;
    PlayState::seenCutscene = false;
    PlayState::storyDifficulty = 1;
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    if (pixie::PxG::sound && pixie::PxG::sound->music) pixie::PxG::sound->music->stop();
    PlayState* before = PlayState::instance;
    pixie::PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<PlayState>(); }));
    ASSERT_TRUE(stepUntil([before] {
      return PlayState::instance && PlayState::instance != before && pixie::PxG::get_state().get() == PlayState::instance;
    }, 120));
  }
  template <class T>
  static T* stageOf() {
    for (auto& s : play().stages)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  // The pixel box's steps to the next line, recorded (the play state gets its own later).
  static void countLines(game::DialogueBox& box) { box.nextDialogueThing = note("next line"); }
  // Display frames: pending window events, then one update of 1/60 s, in about real time.
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += 17;
      prism::Lib::application()->runFrames(1);
      SDL_Delay(15);
    }
  }
  static bool stepUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  // Into the temporary folder, or the folder PX_SHOTS_DIR names, to be kept.
  static void shot(const std::string& name) {
    const char* keep = std::getenv("PX_SHOTS_DIR");
    const fs::path dir = keep && *keep ? fs::path(keep) : tmp;
    if (rt::Ref<keel::Image> img = stage->capture()) img->savePNG((dir / (name + ".png")).string());
  }
  // The Enter key goes down, is held for a few frames (so that its press and
  // release do not fall into one frame), and comes up.
  static void enter() {
    ASSERT_TRUE(pxtest::xdo("keydown Return"));
    stepUntil([] { return game::Controls::instance->pressed("accept"); }, 60);
    step(2);
    ASSERT_TRUE(pxtest::xdo("keyup Return"));
    stepUntil([] { return !game::Controls::instance->pressed("accept"); }, 60);
  }
  static bool isMember(pixie::PxBasic* b) {
    for (auto& m : play().members)
      if (m.get() == b) return true;
    return false;
  }
  // Presses accept until the pixel box has shown every line and faded out.
  static void readPixelBox(game::DialogueBox& box) {
    for (int line = 0; line < 10 && !box.isEnding; ++line) {
      if (!box.dialogueEnded) {
        enter();  // completes the typing
        ASSERT_TRUE(stepUntil([&] { return box.dialogueEnded; }, 120)) << "line " << line;
      }
      enter();  // the next line, or the fade-out after the last
      ASSERT_TRUE(stepUntil([&] { return !box.dialogueEnded || box.isEnding; }, 120)) << "line " << line;
    }
  }

  static inline prism::Stage* stage = nullptr;
  static inline rt::Ref<pixie::PxGame> game;
  static inline int32_t now = 1000;
  static inline std::string wid, skip;
  static inline fs::path previous, tmp;
};

}  // namespace

TEST_F(AcademyFrame, MentorOpensItsBoxAfterTheFadeAndReachesTheCountdown) {
  const int32_t started = now;
  playSong("mentor", true);
  auto* academy = stageOf<game::Academy>();
  ASSERT_TRUE(academy) << "the play state builds the chart's stage";
  ASSERT_TRUE(academy->doof) << "the generated song has its dialogue lines";
  countLines(*academy->doof);
  EXPECT_TRUE(play().inCutscene);
  step(30);
  shot("academy-fade");
  EXPECT_FALSE(isMember(academy->doof.get()));
  EXPECT_TRUE(stepUntil([&] { return isMember(academy->doof.get()); }, 160));
  EXPECT_GE(now - started, 2100);
  ASSERT_TRUE(stepUntil([&] { return academy->doof->dialogueStarted; }, 240));
  EXPECT_FALSE(play().startedCountdown);
  step(20);
  shot("academy-dialogue");
  readPixelBox(*academy->doof);
  EXPECT_EQ(count("next line"), 3);  // one per line of the generated file
  EXPECT_TRUE(stepUntil([] { return play().startedCountdown; }, 200));
  EXPECT_FALSE(play().inCutscene);
  EXPECT_TRUE(stepUntil([] { return game::Conductor::songPosition > 0; }, 400)) << "the song starts after the count-in";
  step(20);
  shot("academy-after");
}

TEST_F(AcademyFrame, BramblesPlaysTheDeathSoundThenShowsItsBox) {
  // The wave file is written as the sound plays: what is in it by now came before.
  const size_t heardBefore = fs::exists(tmp / "heard.wav") ? size_t(fs::file_size(tmp / "heard.wav")) : 0;
  const auto start = std::chrono::steady_clock::now();
  playSong("brambles", true);
  // Only the opening's own sound is heard: the stage's music and whatever an earlier song left playing stop.
  if (pixie::PxG::sound->music) pixie::PxG::sound->music->stop();
  for (auto& m : pixie::PxG::sound->list->members)
    if (auto* snd = m ? m->as<pixie::PxSound>() : nullptr) snd->stop();
  auto* evil = stageOf<game::AcademyEvil>();
  ASSERT_TRUE(evil);
  ASSERT_TRUE(evil->doof);
  EXPECT_FALSE(play().camHUD->visible);
  step(200);
  shot("evil-portrait");
  ASSERT_TRUE(stepUntil([&] { return isMember(evil->doof.get()); }, 900)) << "the box follows the sound's end";
  // What the box's own sounds add comes after this.
  const size_t heardAtBox = size_t(fs::file_size(tmp / "heard.wav"));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(waited, 6.0) << "the death sound (6.2 s) played out before the box";
  EXPECT_TRUE(play().camHUD->visible);
  ASSERT_TRUE(stepUntil([&] { return evil->doof->dialogueStarted; }, 240));
  step(30);
  shot("evil-dialogue");
  readPixelBox(*evil->doof);
  EXPECT_TRUE(stepUntil([] { return play().startedCountdown; }, 200));

  keel::AudioDevice::shutdown();  // closes the wave file
  std::vector<uint8_t> wave = rt::File::getBytes((tmp / "heard.wav").string());
  wave.resize(std::min(wave.size(), heardAtBox));
  std::vector<double> heard = stretches(wave, heardBefore);
  double longest = 0;
  std::string all;
  for (double s : heard) {
    longest = std::max(longest, s);
    all += std::to_string(s) + " ";
  }
  // The death sound: about six seconds, its quiet end below the threshold.
  EXPECT_GT(longest, 4.5) << all;
  EXPECT_LT(longest, 7.0) << all;
}

TEST_F(AcademyFrame, ABrokenPortraitIsLoggedAndTheSongPlaysOn) {
  const fs::path broken = "mods/images/dialogue/zz-broken.json";
  fs::create_directories(broken.parent_path());
  rt::File::saveContent(broken.string(), "{\"image\": ");
  objtest::TraceLog log;
  // The song plays itself while the keys read the conversation.
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  playSong("mentor", false);
  ASSERT_TRUE(play().cpuControlled);
  ASSERT_TRUE(play().startedCountdown);
  // Opened over the running song as a song's script opens one: the pause key stays with the box.
  rt::Value file = game::DialogueBoxKelvo::parseDialogue("assets/shared/data/dusklight/dialogue.json");
  file.get("dialogue").asArray()->push(
      rt::record({{"portrait", rt::Value("zz-broken")}, {"text", rt::Value("Who drew me?")}}));
  auto box = rt::make<game::DialogueBoxKelvo>(file);
  fs::remove_all("mods/images");
  play().canPause = false;
  box->scrollFactor.set(0, 0);
  box->set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(play().camHUD)}));
  box->finishThing = rt::fn([](rt::Args) {
    calls.push_back("finish");
    play().canPause = true;
    return rt::Value();
  });
  play().add(box);
  EXPECT_TRUE(log.has("Dialogue portrait could not be read: zz-broken"));
  ASSERT_EQ(box->arrayCharacters.size(), 3u);
  step(40);
  shot("dialogue-bubble");
  for (int i = 0; i < 12 && !box->dialogueEnded; ++i) {
    enter();
    step(12);
  }
  EXPECT_TRUE(box->dialogueEnded);
  EXPECT_TRUE(stepUntil([] { return count("finish") == 1; }, 200));
  // The song plays on from where the box closed; on a slow machine the
  // conversation may outlast it, and then it has reached its end instead.
  PlayState* playing = PlayState::instance;
  const double at = game::Conductor::songPosition;
  EXPECT_TRUE(stepUntil([&] {
    return PlayState::instance != playing || play().endingSong || game::Conductor::songPosition > at + 500;
  }, 120)) << "the song goes on";
  if (PlayState::instance == playing) {
    EXPECT_FALSE(play().paused);
    EXPECT_FALSE(play().isDead);
  }
}

// A later stage's song in story mode with the bot, and its events; one test a
// song, so that they run side by side.
struct LaterStage {
  const char* song;
  void (*events)();
};
void PrintTo(const LaterStage& c, std::ostream* os) { *os << c.song; }
class LaterStages : public AcademyFrame, public ::testing::WithParamInterface<LaterStage> {
 public:
  static std::vector<LaterStage> cases() {
    return {
        {"night-line", [] { play().triggerEvent("Harbor Glow", "1", "", 0); play().triggerEvent("Harbor Glow", "2", "", 0); }},
        {"sunset-drive", [] { play().triggerEvent("Kill Henchmen", "", "", 0); stageOf<game::Coupe>()->fastCarDrive(); }},
        {"fiend", [] { stageOf<game::Eerie>()->lightningStrikeShit(); }},
        {"cider", [] { play().triggerEvent("Hey!", "gf", "2", 0); }},
        {"frost-nightmare", [] {}},
    };
  }
};

TEST_P(LaterStages, PlayInStoryModeWithTheBotAndShowTheirEvents) {
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  const LaterStage& c = GetParam();
  playSong(c.song, true);
  ASSERT_FALSE(play().stages.empty()) << c.song;
  ASSERT_TRUE(stepUntil([] { return play().startedCountdown; }, 400)) << c.song << ": the opening hands over";
  ASSERT_TRUE(stepUntil([] { return game::Conductor::songPosition > 1500; }, 400)) << c.song;
  EXPECT_TRUE(play().cpuControlled);
  c.events();
  step(8);
  shot(std::string("stage-") + c.song);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, LaterStages,
    ::testing::ValuesIn(LaterStages::cases()),
    [](const ::testing::TestParamInfo<LaterStage>& i) {
      std::string name = i.param.song;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

// The plaza's ending before the evil plaza: the lights go out, and the week moves on.
TEST_F(AcademyFrame, ThePlazasEndingPutsTheLightsOutBeforeTheEvilPlaza) {
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  playSong("cider", true);
  ASSERT_TRUE(stepUntil([] { return play().startedCountdown; }, 400));
  PlayState::storyPlaylist =
      rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("Cider"), rt::Value("Frost Nightmare")});
  play().endCallback->call({});
  EXPECT_FALSE(play().canPause);
  step(20);
  shot("stage-cider-lights-out");
}

// One test a song: each opening is long, and apart they run side by side.
class RoverOpening : public AcademyFrame, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoverOpening, ReachesTheCountdownWithItsVoicesHeard) {
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  const char* song = GetParam();
  // The opening into a wave file of its own: the device writes a new one when it next opens.
  keel::AudioDevice::shutdown();
  playSong(song, true);
  auto* rover = stageOf<game::Rover>();
  ASSERT_TRUE(rover) << song;
  ASSERT_TRUE(rover->cutsceneHandler) << song << ": story mode opens with the cutscene";
  EXPECT_FALSE(play().camHUD->visible);
  step(120);
  shot(std::string("stage-") + song + "-cutscene");
  ASSERT_TRUE(stepUntil([] { return play().startedCountdown; }, 2400)) << song;
  EXPECT_TRUE(play().camHUD->visible);
  for (auto* g : {play().dadGroup.get(), play().gfGroup.get(), play().daruverodGroup.get()})
    EXPECT_DOUBLE_EQ(g->alpha, 1) << song;
  // The voice lines went out through the sound device while the cutscene ran.
  keel::AudioDevice::shutdown();  // closes the wave file
  std::vector<uint8_t> wave = rt::File::getBytes((tmp / "heard.wav").string());
  double heard = 0;
  for (double s : stretches(wave, 0)) heard += s;
  EXPECT_GT(heard, 1.0) << song;
  step(60);
  if (std::string(song) == "hmph") shot("stage-rover");
}

INSTANTIATE_TEST_SUITE_P(Songs, RoverOpening, ::testing::Values("hmph", "cannons", "strain"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
