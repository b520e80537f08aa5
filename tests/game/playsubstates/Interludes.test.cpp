// What scripts start through the play state between and over songs: the
// runtime shaders found by name and cached, dialogue before or after a song,
// and videos full-screen or over the running song.
#include "PlaySubstatesFixture.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/objects/VideoSprite.h"
#include "source/vidkit/PxVideo.h"

using game::PlayState;
using rt::Value;

namespace {

struct Interludes : subplay::PlaySubstates {
  using PlaySubstates::traced;
  // A song whose scripts held the count-in back once.
  void startHeld() {
    stopOn = "onStartCountdown";
    startWith(game::Song::loadFromJson("dusklight", "dusklight"));
    frames(3);
    ASSERT_FALSE(play().startedCountdown);
    stopOn.clear();
  }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& c : calls) n += c == line;
    return n;
  }
  static Value dialogue(int lines) {
    auto list = rt::make<rt::Array>();
    for (int i = 0; i < lines; ++i) list->push(Value(rt::make<rt::Record>()));
    auto file = rt::make<rt::Record>();
    file->set("dialogue", Value(list));
    return Value(file);
  }
  static bool logged(const std::string& text) { return pixie::PxG::log && pixie::PxG::log->contains(text); }
};

}  // namespace

TEST_F(Interludes, ShadersAreReadOnceAndAMissingOneGivesTheDefault) {
  put("mods/shaders/glow.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
  startHeld();
  PlayState& p = play();
  EXPECT_TRUE(p.initLuaShader("glow"));
  const Value entry = p.runtimeShaders->get(Value("glow"));
  ASSERT_TRUE(entry.isArray());
  EXPECT_EQ(entry.at(0).toString(), "void main() { gl_FragColor = vec4(1.0); }\n");
  EXPECT_TRUE(entry.at(1).isNull());
  // Later reads come from the cache, not the file.
  put("mods/shaders/glow.frag", "changed");
  EXPECT_TRUE(p.initLuaShader("glow"));
  EXPECT_TRUE(logged("Shader glow was already initialized!"));
  EXPECT_NE(p.createRuntimeShader("glow"), nullptr);
  EXPECT_EQ(p.runtimeShaders->get(Value("glow")).at(0).toString(), entry.at(0).toString());

  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(p.initLuaShader("nothing"));
  EXPECT_NE(p.createRuntimeShader("nothing"), nullptr);
  const std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(shown.find("Missing shader nothing .frag AND .vert files!"), std::string::npos);
  EXPECT_TRUE(logged("Shader nothing is missing!"));
  EXPECT_FALSE(p.runtimeShaders->exists(Value("nothing")));

  game::ClientPrefs::data->shaders = false;
  pixie::PxG::log->clear();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(p.initLuaShader("other"));
  EXPECT_NE(p.createRuntimeShader("other"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(logged("other"));
}

TEST_F(Interludes, DialogueCountsInOrIsSkippedAndItsLinesReachTheScripts) {
  startHeld();
  PlayState& p = play();
  p.startDialogue(dialogue(0));
  EXPECT_TRUE(logged("Your dialogue file is badly formatted!"));
  EXPECT_TRUE(p.startedCountdown);
  EXPECT_EQ(count("onStartCountdown"), 2);

  // A conversation holds the song under the dialogue box, whose steps reach the play state.
  p.startDialogue(dialogue(3));
  auto* box = p.kelvoDialogue.objectAs<game::DialogueBoxKelvo>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(p.inCutscene);
  EXPECT_TRUE(p.members.back().get() == box);
  ASSERT_TRUE(box->finishThing && box->nextDialogueThing && box->skipDialogueThing);

  (*box->skipDialogueThing)();
  (*box->nextDialogueThing)();
  (*box->skipDialogueThing)();
  (*box->nextDialogueThing)();
  EXPECT_EQ(p.dialogueCount, 2);
  std::vector<std::string> said;
  for (const std::string& c : calls)
    if (c.rfind("onNextDialogue", 0) == 0 || c.rfind("onSkipDialogue", 0) == 0) said.push_back(c);
  EXPECT_EQ(said, (std::vector<std::string>{"onSkipDialogue 0", "onNextDialogue 1", "onSkipDialogue 1",
                                            "onNextDialogue 2"}));
  (*box->finishThing)();  // the conversation's end lets the box go
  EXPECT_TRUE(p.kelvoDialogue.isNull());
}

TEST_F(Interludes, AFullScreenVideoHoldsTheGameAndItsEndCountsInOnce) {
  startHeld();
  PlayState& p = play();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(p.startVideo("no-such-video").isNull());
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Video not found: assets/videos/no-such-video.mp4"),
            std::string::npos);
  EXPECT_FALSE(p.startedCountdown);

  Value made = p.startVideo("lampsLit");
  auto* video = made.objectAs<game::VideoSprite>();
  ASSERT_NE(video, nullptr);
  rt::Ref<game::VideoSprite> keep(video);
  EXPECT_EQ(p.videoCutscene, made);
  EXPECT_TRUE(p.inCutscene);
  EXPECT_FALSE(p.canPause);
  ASSERT_TRUE(video->onSkip && video->finishCallback);
  video->onSkip->call({});  // skipped by the player...
  video->finishCallback->call({});  // ...and told again as it goes
  video->destroy();
  EXPECT_TRUE(p.videoCutscene.isNull());
  EXPECT_FALSE(p.inCutscene);
  EXPECT_TRUE(p.startedCountdown);
  EXPECT_EQ(count("onStartCountdown"), 2);
}

TEST_F(Interludes, AVideoOverTheSongFollowsThePlaybackRateAndKeepsPausing) {
  startHeld();
  PlayState& p = play();
  p.set_playbackRate(1.5);
  Value made = p.startVideo("lampsLit", true);
  auto* video = made.objectAs<game::VideoSprite>();
  ASSERT_NE(video, nullptr);
  rt::Ref<game::VideoSprite> keep(video);
  EXPECT_FALSE(p.inCutscene);
  EXPECT_TRUE(p.canPause);
  EXPECT_FALSE(video->finishCallback);
  EXPECT_DOUBLE_EQ(video->videoSprite->bitmap->get_rate(), 1.5);
  // A rate changed while it plays reaches it too.
  p.set_playbackRate(0.75);
  EXPECT_DOUBLE_EQ(video->videoSprite->bitmap->get_rate(), 0.75);
  video->destroy();
}

TEST_F(Interludes, AnEndHeldForAnAfterSongDialogueKeepsTheSongOver) {
  startSong();
  PlayState& p = play();
  stopOn = "onEndSong";  // the script shows its dialogue first
  const double length = music()->get_length();
  p.clearNotesBefore(length);  // played through: no note is left to miss
  p.setSongTime(length - 1000);
  frames(10);
  music()->stopped();  // the instrumental plays out, as the audio layer tells it
  ASSERT_TRUE(p.endingSong);
  const double end = game::Conductor::songPosition;
  frames(90);  // steps go on being counted while the dialogue runs
  EXPECT_FALSE(music()->get_playing()) << "the song started over under the dialogue";
  EXPECT_GE(game::Conductor::songPosition, end);
  EXPECT_EQ(count("onEndSong"), 1);
  EXPECT_FALSE(p.transitioning);
}
