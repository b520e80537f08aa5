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
// On every stage, with the camera on either side, the scenery fills the
// view and each singer stands wholly in it; each week sings against an
// opponent of its own.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <map>
#include <sstream>
#include <tuple>

#include "game/cutscenes/PlayCutsceneFixture.h"
#include "keel/Application.h"
#include "keel/Image.h"
#include "keel/audio/AudioDevice.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/display/Stage.h"
#include "pxanimate/PxAnimate.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/fs/File.h"
#include "runtime/json/Json.h"
#include "source/GameClasses.h"
#include "source/backend/ScriptHost.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/kelvolua/TideScriptHost.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Song.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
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
#include "source/substates/GameOverSubstate.h"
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
  // once it is the current state; played on another stage when one is named.
  static void playSong(const std::string& song, bool story, const std::string& onStage = "") {
    PlayState::set_SONG(game::Song::loadFromJson(song, song));
    if (!onStage.empty()) PlayState::get_SONG().set("stage", rt::Value(onStage));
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
    for (size_t i = 0; i < play().stageCount(); ++i)
      if (auto* t = dynamic_cast<T*>(play().stageAt(i))) return t;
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
  ASSERT_EQ(box->arrayCharacters->size(), 3u);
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
  ASSERT_NE(play().stageCount(), 0u) << c.song;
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

// The rover's openings show an export in place of a character (the
// talker for the opponent, Vex's sequence for the partner) and hand over to
// the character when the song starts: the export's figure stands on the
// pixels the character then covers, so nothing jumps in size or place.
struct StandIn {
  const char* song;
  bool vex;  // Vex's sequence in its last pose, or else the talker
};
void PrintTo(const StandIn& c, std::ostream* os) { *os << c.song << (c.vex ? " vex" : " talker"); }

namespace {

// The window's pixels that differ from the scenery alone.
struct Figure {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  std::vector<bool> on;
};
Figure against(const keel::Image& img, const keel::Image& bare) {
  Figure f;
  f.on.resize(img.pixels.size());
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      const size_t i = size_t(y) * img.width + x;
      int most = 0;
      for (int s : {0, 8, 16})
        most = std::max(most, std::abs(int((img.pixels[i] >> s) & 0xFF) - int((bare.pixels[i] >> s) & 0xFF)));
      if (most <= 24) continue;
      f.on[i] = true;
      f.left = std::min(f.left, double(x)), f.right = std::max(f.right, double(x + 1));
      f.top = std::min(f.top, double(y)), f.bottom = std::max(f.bottom, double(y + 1));
    }
  return f;
}
std::ostream& operator<<(std::ostream& os, const Figure& f) {
  return os << "(" << f.left << ", " << f.top << ") to (" << f.right << ", " << f.bottom << ")";
}

class RoverStandIns : public AcademyFrame, public ::testing::WithParamInterface<StandIn> {};

}  // namespace

TEST_P(RoverStandIns, TheCutsceneFigureStandsOnTheCharactersPixels) {
  const StandIn& c = GetParam();
  playSong(c.song, true);
  auto* rover = stageOf<game::Rover>();
  ASSERT_TRUE(rover && rover->cutsceneHandler) << c.song;
  step(30);
  pxanimate::PxAnimate* figure = c.vex ? rover->vex.get() : rover->trooper.get();
  game::Character* who = c.vex ? play().gf.get() : play().dad.get();
  pixie::PxTypedSpriteGroup* group = c.vex ? play().gfGroup.get() : play().dadGroup.get();
  ASSERT_TRUE(figure && who && group);
  // The pose each hands over in: Vex's hold on the speaker, the opponent's idle at rest.
  if (c.vex) figure->anim->play("vexEnd", true);
  who->playAnim(c.vex ? "shoot1" : "idle", true);
  who->animation->finish();
  // Time stands still while the three pictures are taken.
  const double timeScale = pixie::PxG::timeScale;
  pixie::PxG::timeScale = 0;
  auto picture = [] {
    step(1);
    return stage->capture();
  };
  rt::Ref<keel::Image> cutscene = picture();
  figure->set_visible(false);
  rt::Ref<keel::Image> bare = picture();
  const double hidden = group->alpha;
  group->set_alpha(1);
  rt::Ref<keel::Image> song = picture();
  group->set_alpha(hidden);
  figure->set_visible(true);
  pixie::PxG::timeScale = timeScale;
  ASSERT_TRUE(cutscene && bare && song);
  shot(std::string("standin-") + c.song + (c.vex ? "-vex" : "-talker"));

  const Figure a = against(*cutscene, *bare), b = against(*song, *bare);
  ASSERT_LT(a.left, a.right) << "the cutscene's figure is drawn";
  ASSERT_LT(b.left, b.right) << "the character is drawn";
  size_t both = 0, either = 0;
  for (size_t i = 0; i < a.on.size(); ++i) both += a.on[i] && b.on[i], either += a.on[i] || b.on[i];
  // The mouth and the bob are all that may differ.
  EXPECT_NEAR(a.left, b.left, 4);
  EXPECT_NEAR(a.right, b.right, 4);
  EXPECT_NEAR(a.bottom, b.bottom, 4);
  EXPECT_NEAR(a.top, b.top, 8);
  EXPECT_GT(double(both) / double(either), 0.85) << "the share of the two figures' pixels they have in common";
}

INSTANTIATE_TEST_SUITE_P(Songs, RoverStandIns,
                         ::testing::Values(StandIn{"hmph", false}, StandIn{"cannons", false},
                                           StandIn{"strain", false}, StandIn{"strain", true}),
                         [](const ::testing::TestParamInfo<StandIn>& i) {
                           return std::string(i.param.song) + (i.param.vex ? "Vex" : "Talker");
                         });

// ---------------------------------------------------------------- what each stage shows

namespace {

// A rectangle in window pixels.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double area() const { return std::max(0.0, right - left) * std::max(0.0, bottom - top); }
  double overlap(const Box& o) const {
    return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)}
        .area();
  }
  Box& operator+=(const Box& o) {
    if (area() <= 0) return *this = o;
    left = std::min(left, o.left), top = std::min(top, o.top);
    right = std::max(right, o.right), bottom = std::max(bottom, o.bottom);
    return *this;
  }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ") to (" << b.right << ", " << b.bottom << ")";
}

// A camera-space rectangle (as a sprite's screen bounds give it) in the window's pixels.
Box onWindow(const pixie::PxCamera& cam, double x, double y, double w, double h) {
  auto wx = [&](double v) { return (v - cam.get_viewMarginLeft()) * cam.zoom + cam.x; };
  auto wy = [&](double v) { return (v - cam.get_viewMarginTop()) * cam.zoom + cam.y; };
  return {wx(x), wy(y), wx(x + w), wy(y + h)};
}

Box spriteBox(pixie::PxSprite& s, pixie::PxCamera& cam) {
  rt::Ref<pixie::PxRect> r = s.getScreenBounds(nullptr, &cam);
  Box b = onWindow(cam, r->x, r->y, r->width, r->height);
  r->put();
  return b;
}

// Where a singer's drawn pixels can reach in any of its poses: the trimmed
// rectangles of all its frames, placed as the sprite is drawn now.
Box figureBox(pixie::PxSprite& s, pixie::PxCamera& cam) {
  Box inFrame;
  if (s.frames)
    for (const rt::Ref<pixie::PxFrame>& f : s.frames->frames) {
      double l = f->offset->x, t = f->offset->y, r = l + f->frame->width, b = t + f->frame->height;
      if (s.flipX) std::tie(l, r) = std::pair(f->sourceSize->x - r, f->sourceSize->x - l);
      inFrame += Box{l, t, r, b};
    }
  rt::Ref<pixie::PxRect> at = s.getScreenBounds(nullptr, &cam);
  const double sx = std::abs(s.scale->x), sy = std::abs(s.scale->y);
  Box b = onWindow(cam, at->x + inFrame.left * sx, at->y + inFrame.top * sy, (inFrame.right - inFrame.left) * sx,
                   (inFrame.bottom - inFrame.top) * sy);
  at->put();
  return b;
}

struct StageView {
  const char* stage;
  const char* song;
};
void PrintTo(const StageView& c, std::ostream* os) { *os << c.stage; }

class StageViews : public AcademyFrame, public ::testing::WithParamInterface<StageView> {
 protected:
  // The lantern row is built by its stage script: no Lua host runs in this
  // program, so its TideScript twin does.
  void SetUp() override {
    AcademyFrame::SetUp();
    game::GameClasses::registerAll();
    game::TideScriptHost::install();
  }
  void TearDown() override {
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    game::ClientPrefs::data->camZooms = true;
  }
  // The share of the window's pixels that show the game camera's own fill:
  // nothing of the stage is drawn there.
  static double uncovered(const keel::Image& img) {
    size_t bare = 0;
    for (uint32_t p : img.pixels) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      bare += r > 250 && g < 5 && b > 250;
    }
    return img.pixels.empty() ? 1 : double(bare) / double(img.pixels.size());
  }
};

}  // namespace

// With the camera on the opponent and on the player, the scenery fills the
// whole view, and each singer is wholly in view and mostly clear of the HUD
// (the receptors at the top, the health bar and its icons at the bottom).
TEST_P(StageViews, TheSceneryFillsTheViewAndEverySingerIsInItInBothTurns) {
  const StageView& c = GetParam();
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  game::ClientPrefs::data->camZooms = false;
  playSong(c.song, false, c.stage);
  ASSERT_EQ(play().curStage, c.stage);
  ASSERT_TRUE(stepUntil([] { return play().startedCountdown; }, 400)) << c.stage;
  step(4);
  pixie::PxCamera& cam = *pixie::PxG::camera;
  pixie::PxCamera& hud = *play().camHUD;
  ASSERT_TRUE(play().dad && play().daruverod);
  std::vector<std::pair<const char*, game::Character*>> singers = {{"opponent", play().dad.get()},
                                                             {"player", play().daruverod.get()}};
  if (play().gf && play().gf->visible) singers.push_back({"partner", play().gf.get()});

  for (const bool onOpponent : {true, false}) {
    const std::string turn = onOpponent ? "opponent" : "player";
    SCOPED_TRACE(std::string(c.stage) + ", camera on the " + turn);
    play().isCameraOnForcedPos = false;
    play().moveCamera(onOpponent);
    play().isCameraOnForcedPos = true;  // no section change moves it on
    cam.set_zoom(play().defaultCamZoom);
    cam.snapToTarget();
    step(2);
    shot("view-" + std::string(c.stage) + "-" + turn);

    Box strums, bar;
    for (auto* g : {play().opponentStrums.get(), play().playerStrums.get()})
      for (auto& m : g->members)
        if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr) strums += spriteBox(*s, hud);
    bar = spriteBox(*play().healthBar->bg, hud);
    bar += spriteBox(*play().iconP1, hud);
    bar += spriteBox(*play().iconP2, hud);
    for (auto& [role, who] : singers) {
      const Box b = figureBox(*who, cam);
      EXPECT_GE(b.left, 0) << role << " " << who->curCharacter << " " << b;
      EXPECT_GE(b.top, 0) << role << " " << who->curCharacter << " " << b;
      EXPECT_LE(b.right, 1280) << role << " " << who->curCharacter << " " << b;
      EXPECT_LE(b.bottom, 720) << role << " " << who->curCharacter << " " << b;
      const double underHud = (b.overlap(strums) + b.overlap(bar)) / std::max(1.0, b.area());
      EXPECT_LT(underHud, 0.5) << role << " " << who->curCharacter << " " << b << "; receptors " << strums
                               << ", bar " << bar;
    }

    // The scenery alone, over a fill no picture of it uses.
    const int32_t fill = cam.bgColor;
    cam.bgColor = int32_t(0xFFFF00FF);
    for (auto* g : {play().dadGroup.get(), play().gfGroup.get(), play().daruverodGroup.get()}) g->set_visible(false);
    hud.set_visible(false);
    step(1);
    rt::Ref<keel::Image> img = stage->capture();
    ASSERT_TRUE(img);
    EXPECT_LT(uncovered(*img), 0.0005) << "share of the view without scenery";
    if (uncovered(*img) >= 0.0005) shot("bare-" + std::string(c.stage) + "-" + turn);
    cam.bgColor = fill;
    for (auto* g : {play().dadGroup.get(), play().gfGroup.get(), play().daruverodGroup.get()}) g->set_visible(true);
    hud.set_visible(true);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageViews,
    ::testing::Values(StageView{"lanternrow", "dusklight"}, StageView{"stage", "dusklight"},
                      StageView{"academy", "mentor"}, StageView{"academyEvil", "brambles"},
                      StageView{"harbor", "night-line"}, StageView{"coupe", "sunset-drive"},
                      StageView{"eerie", "fiend"}, StageView{"plaza", "cider"},
                      StageView{"plazaEvil", "frost-nightmare"}, StageView{"rover", "hmph"}),
    [](const ::testing::TestParamInfo<StageView>& i) { return std::string(i.param.stage); });

namespace {

// Frames of a song's view, compared between two ways into it.
class Framing : public AcademyFrame {
 protected:
  void TearDown() override { game::ClientPrefs::data->camZooms = true; }
  // Where a group's characters show on the window: the pixels that change
  // when the group is shown over the scenery alone, time standing still;
  // the whole frame is kept as `name`. The notes and the other singers go
  // on with the music: they stay out of the comparison.
  static Figure drawn(pixie::PxTypedSpriteGroup& group, const std::string& name) {
    const double timeScale = pixie::PxG::timeScale;
    pixie::PxG::timeScale = 0;
    auto picture = [] {
      step(1);
      return stage->capture();
    };
    picture();
    shot(name);
    std::vector<pixie::PxBasic*> hidden = {play().camHUD.get()};
    for (pixie::PxTypedSpriteGroup* g : {play().gfGroup.get(), play().dadGroup.get(), play().daruverodGroup.get()})
      if (g != &group) hidden.push_back(g);
    for (pixie::PxBasic* b : hidden) b->set_visible(false);
    rt::Ref<keel::Image> with = picture();
    group.set_visible(false);
    rt::Ref<keel::Image> without = picture();
    group.set_visible(true);
    for (pixie::PxBasic* b : hidden) b->set_visible(true);
    pixie::PxG::timeScale = timeScale;
    return with && without ? against(*with, *without) : Figure{};
  }
  // The music stands: the song's clock follows it, and a note reached while
  // pictures are taken would change a singer's pose.
  static void holdSong() {
    for (pixie::PxSound* s : {pixie::PxG::sound->music.get(), play().vocals.get(), play().opponentVocals.get()})
      if (s) s->pause();
  }
  // Frames until the game's camera has stood still for `frames` of them,
  // `ready` holding all the while.
  static bool cameraComesToRest(const std::function<bool()>& ready, int frames, int budget) {
    double x = 1e300, y = 1e300;
    int still = 0;
    return stepUntil([&] {
      pixie::PxCamera* cam = pixie::PxG::camera.get();
      if (!cam) return false;
      const bool moved = std::abs(cam->scroll->x - x) > 0.05 || std::abs(cam->scroll->y - y) > 0.05;
      x = cam->scroll->x, y = cam->scroll->y;
      still = moved || !ready() ? 0 : still + 1;
      return still >= frames;
    }, budget);
  }
  // The view eases in the game's time, which a loaded machine runs behind
  // the song's own clock: with the song held, the frames until the game's
  // camera stands at the stage's zoom.
  static bool viewComesToRest() {
    return cameraComesToRest([] { return std::abs(pixie::PxG::camera->zoom - play().defaultCamZoom) < 1e-3; }, 3, 600);
  }
  // The player and the opponent at rest, as the window shows them.
  static std::pair<Figure, Figure> singers(const std::string& name) {
    holdSong();
    // Each at its idle's first frame, held there: a bob of the head is no
    // matter of framing.
    for (game::Character* c : {play().daruverod.get(), play().dad.get()}) {
      c->playAnim("idle", true);
      c->animation->pause();
    }
    return {drawn(*play().daruverodGroup, name + "-player"), drawn(*play().dadGroup, name + "-opponent")};
  }
};

}  // namespace

// The last opening of the rover, reached in the week after the song before
// it, hands the camera to the song: a beat into it, the view come to rest is
// the one free play shows there, the singers at the same places on the
// window, neither of them off its edges.
TEST_F(Framing, StrainAfterItsOpeningIsFramedAsInFreePlay) {
  game::ClientPrefs::data->gameplaySettings->set("botplay", rt::Value(true));
  game::ClientPrefs::data->camZooms = false;
  std::pair<Figure, Figure> seen[2];
  for (const bool story : {false, true}) {
    SCOPED_TRACE(story ? "story mode" : "free play");
    // The openings, sped up.
    pixie::PxG::timeScale = story ? 3 : 1;
    if (story) {
      // The week's way in: from the song before, whose end starts this one.
      game::Difficulty::resetList();
      playSong("cannons", true);
      ASSERT_TRUE(stepUntil([] { return play().startedCountdown; }, 600));
      PlayState::storyPlaylist = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("Cannons"), rt::Value("Strain")});
      // That song over: its clock past its end, a minute in.
      game::Conductor::songPosition = 60000;
      PlayState* before = PlayState::instance;
      play().endCallback->call({});
      ASSERT_TRUE(stepUntil([before] {
        return PlayState::instance && PlayState::instance != before && pixie::PxG::get_state().get() == PlayState::instance;
      }, 240));
      ASSERT_EQ(play().curStage, "rover");
    } else {
      playSong("strain", false);
    }
    ASSERT_EQ(bool(stageOf<game::Rover>()->cutsceneHandler), story);
    const bool counted = stepUntil([] { return play().startedCountdown; }, 1200);
    pixie::PxG::timeScale = 1;
    ASSERT_TRUE(counted);
    ASSERT_TRUE(stepUntil([] { return game::Conductor::songPosition >= game::Conductor::crochet; }, 600));
    holdSong();
    ASSERT_TRUE(viewComesToRest()) << "the camera never stood at the stage's zoom";
    seen[story] = singers(std::string("strain-") + (story ? "story" : "freeplay"));
  }
  for (const bool opponent : {false, true}) {
    const Figure& free = opponent ? seen[0].second : seen[0].first;
    const Figure& story = opponent ? seen[1].second : seen[1].first;
    SCOPED_TRACE(opponent ? "the opponent" : "the player");
    ASSERT_LT(free.left, free.right) << "drawn in free play";
    EXPECT_NEAR(story.left, free.left, 8) << story << " against " << free;
    EXPECT_NEAR(story.right, free.right, 8) << story << " against " << free;
    EXPECT_NEAR(story.top, free.top, 8) << story << " against " << free;
    EXPECT_NEAR(story.bottom, free.bottom, 8) << story << " against " << free;
    EXPECT_LE(story.right, 1280);
    EXPECT_LE(story.bottom, 720);
  }
}

// The game-over figure falls where the player stood, and the camera then
// settles on it: the whole figure in the middle of the window, the pixel
// one of the academy as the smooth one of the other stages.
struct Fall {
  const char* song;
  const char* figure;
};
void PrintTo(const Fall& c, std::ostream* os) { *os << c.song; }

class GameOverFigure : public Framing, public ::testing::WithParamInterface<Fall> {};

TEST_P(GameOverFigure, SettlesWhollyInTheMiddleOfTheWindow) {
  const Fall& c = GetParam();
  playSong(c.song, false);
  ASSERT_TRUE(stepUntil([] { return game::Conductor::songPosition > 0; }, 600));
  play().set_health(0);
  ASSERT_TRUE(stepUntil([] { return game::GameOverSubstate::instance && game::GameOverSubstate::instance->daruverod; },
                        120));
  game::GameOverSubstate& over = *game::GameOverSubstate::instance;
  EXPECT_EQ(over.daruverod->curCharacter, c.figure);
  // Until the camera has gone over to the figure and come to rest there.
  EXPECT_TRUE(cameraComesToRest([&over] { return over.moveCamera; }, 1, 1800));
  const double timeScale = pixie::PxG::timeScale;
  pixie::PxG::timeScale = 0;
  step(1);
  rt::Ref<keel::Image> with = stage->capture();
  shot(std::string("gameover-") + c.song);
  over.daruverod->set_visible(false);
  step(1);
  rt::Ref<keel::Image> without = stage->capture();
  over.daruverod->set_visible(true);
  pixie::PxG::timeScale = timeScale;
  ASSERT_TRUE(with && without);
  const Figure f = against(*with, *without);
  ASSERT_LT(f.left, f.right) << "the figure is drawn";
  EXPECT_GT(f.left, 0) << f;
  EXPECT_GT(f.top, 0) << f;
  EXPECT_LT(f.right, 1280) << f;
  EXPECT_LT(f.bottom, 720) << f;
  // The kneeling figure sits low in its frame, whose middle the camera looks at.
  EXPECT_NEAR((f.left + f.right) / 2, 640, 100) << f;
  EXPECT_NEAR((f.top + f.bottom) / 2, 360, 100) << f;
}

INSTANTIATE_TEST_SUITE_P(Stages, GameOverFigure,
                         ::testing::Values(Fall{"dusklight", "bf-dead"}, Fall{"brambles", "bf-pixel-dead"}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.song); });

// Each week sings against a character of its own: every song of a week has
// the same opponent, the week's story-menu figure and free-play icons are
// that character's, and no two weeks share one. The academy's is the
// teacher its dialogue shows. The two sides of each song's health bar have
// colours a player tells apart at a glance.
TEST(WeekOpponents, EachWeekHasAnOpponentOfItsOwn) {
#ifndef PX_GAME_DIR
  GTEST_SKIP() << "no generated assets";
#else
  const std::string shared = std::string(PX_GAME_DIR) + "/assets/shared/";
  if (!fs::exists(shared + "weeks/weekList.txt")) GTEST_SKIP() << "no generated assets";
  auto json = [](const std::string& path) {
    rt::Value v;
    std::string err;
    EXPECT_TRUE(rt::Json::tryParse(rt::File::getContent(path), v, &err)) << path << ": " << err;
    return v;
  };
  std::map<std::string, std::string> weekOf;  // opponent → week
  std::string line;
  std::istringstream list(rt::File::getContent(shared + "weeks/weekList.txt"));
  while (std::getline(list, line)) {
    if (line.empty()) continue;
    SCOPED_TRACE(line);
    rt::Value week = json(shared + "weeks/" + line + ".json");
    const std::string menuFigure = week.get("weekCharacters").asArray()->items.at(0).toString();
    std::string opponent;
    for (const rt::Value& s : week.get("songs").asArray()->items) {
      std::string folder = s.asArray()->items.at(0).toString();
      for (char& ch : folder) ch = ch == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(ch)));
      const rt::Value chart = json(shared + "data/" + folder + "/" + folder + ".json");
      const std::string sung = chart.get("song").get("player2").toString();
      if (opponent.empty()) opponent = sung;
      EXPECT_EQ(sung, opponent) << folder;
      rt::Value character = json(shared + "characters/" + sung + ".json");
      EXPECT_EQ(s.asArray()->items.at(1).toString(), character.get("healthicon").toString()) << folder << ": its free-play icon";
      const rt::Value player = json(shared + "characters/" + chart.get("song").get("player1").toString() + ".json");
      double apart = 0;
      for (size_t i = 0; i < 3; ++i) {
        const double d = character.get("healthbar_colors").at(i).toFloat() - player.get("healthbar_colors").at(i).toFloat();
        apart += d * d;
      }
      EXPECT_GT(std::sqrt(apart), 120) << folder << ": the health bar's colours of " << sung << " and the player";
    }
    EXPECT_EQ(menuFigure, opponent) << "the story menu's figure";
    EXPECT_TRUE(fs::exists(shared + "images/menucharacters/" + menuFigure + ".json"));
    EXPECT_TRUE(weekOf.emplace(opponent, line).second) << opponent << " is also the opponent of " << weekOf[opponent];
    if (line == "academy") {
      EXPECT_EQ(opponent, "mentor");
    }
  }
  EXPECT_EQ(weekOf.size(), 7u);
#endif
}
