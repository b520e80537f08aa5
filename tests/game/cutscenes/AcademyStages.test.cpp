// The pixel dialogue box and the academy stages: the line cleaning, the box's
// look per song, its lines from opening to fade-out; the stages' scenery in
// both qualities, their game-over defaults, events and openings, with and
// without the song's dialogue file.
#include <gtest/gtest.h>

#include "game/cutscenes/CutsceneFixture.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"

using namespace cutscenes;
using game::Academy;
using game::AcademyEvil;
using game::BaseStage;
using game::DialogueBox;

namespace {

const std::string kRetro = "assets/shared/images/retro";

std::vector<objtest::Frame> numbered(const std::string& prefix, int n, int w = 20, int h = 10) {
  std::vector<objtest::Frame> f;
  for (int i = 0; i < n; ++i) {
    char idx[16];
    std::snprintf(idx, sizeof idx, "%04d", i);
    f.push_back({prefix + idx, w, h});
  }
  return f;
}

// The play state's characters are of this class; the trail follows one.
class FakeCharacter : public pixie::PxSprite {
  RT_CLASS(FakeCharacter, pixie::PxSprite)
};

struct Academies : Cutscenes {
  void SetUp() override {
    Cutscenes::SetUp();
    FakeCharacter::staticClass();
    objtest::writeAtlas(kRetro + "/pixelUI", "dialogueBox-pixel", numbered("Text Box Appear instance 1", 5, 40, 20));
    objtest::writeAtlas(kRetro + "/pixelUI", "dialogueBox-evil", numbered("Wraith Textbox spawn instance 1", 12, 40, 20));
    objtest::writeAtlas(kRetro, "mentorPortrait", numbered("Mentor Portrait Enter", 3));
    objtest::writeAtlas(kRetro, "bfPortrait", numbered("Daruverod portrait enter", 3));
    objtest::writeAtlas(kRetro, "bgFreaks", [] {
      auto a = numbered("BG girls group", 30), b = numbered("BG fangirls dissuaded", 30);
      a.insert(a.end(), b.begin(), b.end());
      return a;
    }());
    objtest::writeAtlas(kRetro, "retroSky", {{"sky", 50, 20}});
    objtest::writeAtlas(kRetro, "mentorCrazy", numbered("Mentor Pre Explosion", 4));
    objtest::writeAtlas(kRetro, "bgGhouls", numbered("BG freaks glitch instance", 4));
    objtest::writeAtlas(kRetro, "animatedEvilAcademy", numbered("background 2", 2));
  }
  void song(const std::string& name, bool story, const std::string& lines = "") {
    play().songName = name;
    FakePlay::SONG = rt::record({{"song", rt::Value(name)}});
    FakePlay::isStoryMode = story;
    const std::string file = "assets/shared/data/" + name + "/" + name + "Dialogue.txt";
    if (!lines.empty())
      put(file, lines);
    else
      std::filesystem::remove(file);
  }
  // Runs the play state's start function (its countdown when no stage replaced it).
  void start() {
    if (play().startCallback)
      play().startCallback->call({});
    else
      play().startCountdown();
  }
  rt::Ref<DialogueBox> box(std::vector<std::string> lines) {
    auto b = rt::make<DialogueBox>(false, std::move(lines));
    b->finishThing = rt::fn([](rt::Args) {
      calls.push_back("finish");
      return rt::Value();
    });
    play().add(b);
    return b;
  }
  void untilOpened(DialogueBox& b) {
    for (int i = 0; i < 60 && !b.dialogueStarted; ++i) frame();
    ASSERT_TRUE(b.dialogueStarted);
  }
};

}  // namespace

RT_REFLECT(FakeCharacter, "objects.Character") {}

TEST_F(Academies, LinesLoseTheirSpeakerPart) {
  auto b = box({""});
  struct Case {
    const char* line;
    const char* speaker;
    const char* text;
  } cases[] = {{":dad:Hello there.", "dad", "Hello there."},
               {"::  only text  ", "", "only text"},
               {":bf:a: b", "bf", "a: b"},
               {":bf", "bf", ""},
               {"no speaker at all", "", "no speaker at all"}};
  for (const Case& c : cases) {
    b->dialogueList = {c.line};
    b->cleanDialog();
    EXPECT_EQ(b->curCharacter, c.speaker) << c.line;
    EXPECT_EQ(b->dialogueList[0], c.text) << c.line;
  }
  for (auto [song, look] : {std::pair{"mentor", "mentor"}, std::pair{"thistles", "thistles"},
                            std::pair{"brambles", "brambles"}, std::pair{"my mod song", "mentor"}})
    EXPECT_EQ(DialogueBox::lookFor(song), look);
}

TEST_F(Academies, PixelBoxFromOpeningToFadeOut) {
  song("mentor", false);
  auto b = box({":dad:Class has started.", ":bf:Beep!"});
  untilOpened(*b);
  EXPECT_TRUE(b->portraitLeft->visible);  // "dad" in the mentor's song
  EXPECT_FALSE(b->portraitRight->visible);
  EXPECT_EQ(b->dialogueList[0], "Class has started.");
  accept();  // skips the typing
  for (int i = 0; i < 5 && !b->dialogueEnded; ++i) frame();
  EXPECT_TRUE(b->dialogueEnded);
  EXPECT_TRUE(b->handSelect->visible);
  EXPECT_EQ(b->dropText->text, b->swagDialogue->text);
  accept();  // the next line
  EXPECT_EQ(b->curCharacter, "bf");
  EXPECT_FALSE(b->portraitLeft->visible);
  EXPECT_TRUE(b->portraitRight->visible);
  for (int i = 0; i < 60 && !b->dialogueEnded; ++i) frame();
  accept();  // after the last line: the fade-out
  EXPECT_TRUE(b->isEnding);
  accept();  // nothing more during it
  frames(100);  // 1.5 s of frames at 60 per second
  EXPECT_NEAR(b->box->alpha, 0, 1e-9);
  EXPECT_EQ(count("finish"), 1);
  EXPECT_FALSE(b->exists);

  // An empty list closes at the first accept instead of waiting for ever.
  calls.clear();
  auto none = box({});
  untilOpened(*none);
  accept();
  EXPECT_TRUE(none->isEnding);
}

TEST_F(Academies, CourtyardSceneryInBothQualitiesAndTheCrowdEvents) {
  song("mentor", false);
  for (bool low : {false, true}) {
    game::ClientPrefs::data->lowQuality = low;
    const size_t before = play().members.size();
    auto stage = BaseStage::make<Academy>();
    EXPECT_EQ(play().members.size() - before, low ? 4u : 7u) << low;  // sky, hall, street, trees (+ back trees, petals, girls)
    EXPECT_EQ(bool(stage->bgGirls), !low);
    EXPECT_FALSE(play().startCallback);  // not story mode: no opening
    stage->beatHit();
    stage->eventCalled("BG Crowd Expression", "", "", std::nullopt, std::nullopt, 0);
    if (!low) {
      EXPECT_TRUE(stage->bgGirls->isPissed);
      EXPECT_EQ(stage->bgGirls->animation->get_curAnim()->name, std::optional<std::string>("danceRight"));  // the swap dances
      stage->eventCalled("BG Crowd Expression", "", "", std::nullopt, std::nullopt, 0);
      EXPECT_FALSE(stage->bgGirls->isPissed);  // two swaps: happy again
    }
  }
}

TEST_F(Academies, PixelGameOverDefaultsOnlyWhereTheChartNamesNone) {
  FakePlay::SONG = rt::record({{"song", rt::Value("mentor")}, {"gameOverChar", rt::Value("my-dead")},
                               {"gameOverSound", rt::Value("   ")}, {"gameOverEnd", rt::Value("myEnd")}});
  BaseStage::make<AcademyEvil>();
  EXPECT_EQ(FakeGameOver::characterName, "bf-dead");
  EXPECT_EQ(FakeGameOver::deathSoundName, "brv_loss_sfx-pixel");
  EXPECT_EQ(FakeGameOver::loopSoundName, "gameOver-pixel");
  EXPECT_EQ(FakeGameOver::endSoundName, "gameOverEnd");
  EXPECT_EQ(FakePlay::SONG.get("gfVersion").toString(), "gf-pixel");
}

TEST_F(Academies, StoryOpeningShowsTheBoxAfterTheFadeOrStartsTheCountdown) {
  struct Case {
    const char* song;
    bool file;
    bool covered;
  } cases[] = {{"mentor", true, true}, {"thistles", true, false}, {"mentor", false, true}};
  for (const Case& c : cases) {
    calls.clear();
    song(c.song, true, c.file ? ":dad:Late again.\n:bf:Beep!\n" : "");
    auto stage = BaseStage::make<Academy>();
    EXPECT_EQ(bool(stage->doof), c.file);
    ASSERT_TRUE(play().startCallback);
    const size_t before = play().members.size();
    start();
    EXPECT_TRUE(play().inCutscene);
    EXPECT_EQ(play().members.size() - before, c.covered ? 1u : 0u) << c.song;
    frames(120);  // 1.92 s: still fading
    EXPECT_EQ(count("startCountdown"), 0);
    frames(20);  // past 2.1 s
    if (c.file) {
      EXPECT_TRUE(isMember(stage->doof)) << c.song;
      EXPECT_EQ(count("startCountdown"), 0);
    } else {
      EXPECT_EQ(count("startCountdown"), 1);
    }
    play().startCallback = nullptr;
    play().stages.clear();
  }
}

TEST_F(Academies, EvilCourtyardGhoulsAndTrail) {
  song("brambles", false);
  rt::Value ghoulsEvent = rt::record({{"event", rt::Value("Trigger BG Ghouls")}});
  for (bool low : {false, true}) {
    game::ClientPrefs::data->lowQuality = low;
    auto stage = BaseStage::make<AcademyEvil>();
    play().addGroups();
    auto dad = rt::make<FakeCharacter>();
    play().dad = rt::Value(dad);
    stage->createPost();
    auto& m = play().members;
    const size_t dadAt = size_t(std::find(m.begin(), m.end(), play().dadGroup) - m.begin());
    ASSERT_GT(dadAt, 0u);
    EXPECT_TRUE(dynamic_cast<pixie::PxTrail*>(m[dadAt - 1].get())) << "the trail stands just behind the opponent's group";
    stage->eventCalled("Trigger BG Ghouls", "", "", std::nullopt, std::nullopt, 0);  // none built yet: nothing
    stage->eventPushed(ghoulsEvent);
    auto ghouls = stage->bgGhouls;
    stage->eventPushed(ghoulsEvent);
    EXPECT_EQ(stage->bgGhouls.get(), ghouls.get());  // built once
    EXPECT_EQ(bool(ghouls), !low);
    if (ghouls) {
      EXPECT_FALSE(ghouls->visible);
      stage->eventCalled("Trigger BG Ghouls", "", "", std::nullopt, std::nullopt, 0);
      EXPECT_TRUE(ghouls->visible);
      frames(12);  // four frames at 24 per second played through
      EXPECT_FALSE(ghouls->visible);
    }
    play().stages.clear();
  }
}

TEST_F(Academies, EvilOpeningLeadsIntoTheBoxOrWithoutOneIntoTheSong) {
  for (bool file : {true, false}) {
    calls.clear();
    song("brambles", true, file ? ":dad:Stay after class.\n" : "");
    auto stage = BaseStage::make<AcademyEvil>();
    start();
    EXPECT_FALSE(play().camHUD->visible);
    frames(140);  // past 2.1 s
    if (!file) {
      EXPECT_EQ(count("startCountdown"), 1);
      EXPECT_TRUE(play().camHUD->visible);
    } else {
      frames(160);  // the portrait fades in over seven 0.3 s steps; no death sound here, so the box follows
      EXPECT_TRUE(isMember(stage->doof));
      EXPECT_TRUE(play().camHUD->visible);
      EXPECT_EQ(count("startCountdown"), 0);
    }
    play().startCallback = nullptr;
    play().stages.clear();
  }
}
