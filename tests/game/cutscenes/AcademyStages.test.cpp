// The pixel dialogue box and the academy stages: the line cleaning, the box's
// look per song, its lines from opening to fade-out; the stages in a running
// play state: their scenery in both qualities, their game-over defaults,
// events and openings, with and without the song's dialogue file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/cutscenes/CutsceneFixture.h"
#include "game/cutscenes/PlayCutsceneFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "prism/media/SoundChannel.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/substates/GameOverSubstate.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"
#include "source/objects/Character.h"
#include "source/states/stages/objects/BackgroundGirls.h"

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

// The pixel box on its own, with art drawn by the test.
struct PixelBox : Cutscenes {
  void SetUp() override {
    Cutscenes::SetUp();
    objtest::writeAtlas(kRetro + "/pixelUI", "dialogueBox-pixel", numbered("Text Box Appear instance 1", 5, 40, 20));
    objtest::writeAtlas(kRetro + "/pixelUI", "dialogueBox-evil", numbered("Wraith Textbox spawn instance 1", 12, 40, 20));
    objtest::writeAtlas(kRetro, "mentorPortrait", numbered("Mentor Portrait Enter", 3));
    objtest::writeAtlas(kRetro, "bfPortrait", numbered("Daruverod portrait enter", 3));
  }
  void song(const std::string& name) { game::PlayStateLink::SONG = rt::record({{"song", rt::Value(name)}}); }
  rt::Ref<DialogueBox> box(std::vector<std::string> lines) {
    auto b = rt::make<DialogueBox>(false, std::move(lines));
    b->finishThing = note("finish");
    host().add(b);
    return b;
  }
  void untilOpened(DialogueBox& b) {
    for (int i = 0; i < 60 && !b.dialogueStarted; ++i) frame();
    ASSERT_TRUE(b.dialogueStarted);
  }
};

}  // namespace

TEST_F(PixelBox, LinesLoseTheirSpeakerPart) {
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
    b->dialogueList = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(c.line)});
    b->cleanDialog();
    EXPECT_EQ(b->curCharacter, c.speaker) << c.line;
    EXPECT_EQ(b->dialogueList->get(0).toString(), c.text) << c.line;
  }
  for (auto [song, look] : {std::pair{"mentor", "mentor"}, std::pair{"thistles", "thistles"},
                            std::pair{"brambles", "brambles"}, std::pair{"my mod song", "mentor"}})
    EXPECT_EQ(DialogueBox::lookFor(song), look);
}

TEST_F(PixelBox, FromOpeningToFadeOut) {
  song("mentor");
  auto b = box({":dad:Class has started.", ":bf:Beep!"});
  untilOpened(*b);
  EXPECT_TRUE(b->portraitLeft->visible);  // "dad" in the mentor's song
  EXPECT_FALSE(b->portraitRight->visible);
  EXPECT_EQ(b->dialogueList->get(0).toString(), "Class has started.");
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


namespace {

// The stages in a running play state, on the generated academy art. Files a
// test writes go into the mod folder, which wins over the generated ones.
struct Academies : PlayCutscenes {
  // Plays `song` on `stage` from a fresh start; `lines` become the song's
  // dialogue file (a song of no generated week has none unless given).
  void open(const std::string& song, const std::string& stage, bool story, const std::string& lines = "",
            const std::string& extra = "") {
    stopGame();
    const std::string folder = "mods/data/" + game::Paths::formatToSongPath(song);
    std::filesystem::remove_all(folder);
    if (!lines.empty()) put(folder + "/" + game::Paths::formatToSongPath(song) + "Dialogue.txt", lines);
    game::PlayState::seenCutscene = false;
    play(songChart(song, stage, extra), story);
  }
  // The full-screen cover of an opening is among the play state's members.
  bool covered() {
    for (auto& m : ps().members)
      if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr)
        if (s->frameWidth == pixie::PxG::width * 2 && s->frameHeight == pixie::PxG::height * 2) return true;
    return false;
  }
  // Frames at about real time: sounds play out on the audio device's own
  // clock, and their ends are seen where the program's frame loop looks.
  bool untilHeard(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) {
      prism::SoundChannel::updateAll();
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return done();
  }
};

// A silent sound file written into the mod folder.
struct Silence : GameFolder {
  using GameFolder::wav;
};

}  // namespace

TEST_F(Academies, CourtyardSceneryInBothQualitiesAndTheCrowdEvents) {
  for (bool low : {false, true}) {
    game::ClientPrefs::data->lowQuality = low;
    open("Lesson", "academy", false);
    Academy* stage = this->stage<Academy>();
    ASSERT_TRUE(stage) << "the play state builds the stage of its chart";
    // Sky, hall, street and trees (with back trees, petals and girls) stand in front of nothing but each other.
    EXPECT_EQ(indexOf(ps().gfGroup.get()), low ? 4 : 7) << low;
    EXPECT_EQ(bool(stage->bgGirls), !low);
    EXPECT_FALSE(stage->doof);  // not story mode: no opening
    EXPECT_TRUE(ps().startedCountdown);
    stage->beatHit();
    ps().triggerEvent("BG Crowd Expression", "", "", 0);
    if (!low) {
      EXPECT_TRUE(stage->bgGirls->isPissed);
      EXPECT_EQ(stage->bgGirls->animation->get_curAnim()->name, std::optional<std::string>("danceRight"));  // the swap dances
      ps().triggerEvent("BG Crowd Expression", "", "", 0);
      EXPECT_FALSE(stage->bgGirls->isPissed);  // two swaps: happy again
    }
  }
}

TEST_F(Academies, PixelGameOverDefaultsOnlyWhereTheChartNamesNone) {
  open("Lesson", "academyEvil", false, "",
       R"(, "gameOverChar": "my-dead", "gameOverSound": "   ", "gameOverEnd": "myEnd")");
  // The game-over screen's own names: the chart's where it gives them, the pixel defaults where not.
  EXPECT_EQ(game::GameOverSubstate::characterName, "my-dead");
  EXPECT_EQ(game::GameOverSubstate::deathSoundName, "brv_loss_sfx-pixel");
  EXPECT_EQ(game::GameOverSubstate::loopSoundName, "gameOver-pixel");
  EXPECT_EQ(game::GameOverSubstate::endSoundName, "myEnd");
  EXPECT_EQ(game::PlayState::get_SONG().get("gfVersion").toString(), "gf-pixel");
}

TEST_F(Academies, StoryOpeningShowsTheBoxAfterTheFadeOrStartsTheCountdown) {
  struct Case {
    const char* song;
    const char* lines;
    bool covered;
  } cases[] = {{"Mentor", ":dad:Late again.\n:bf:Beep!\n", true},
               {"Thistles", ":dad:Late again.\n", false},
               {"Lesson", "", false}};  // no dialogue file: the song starts as any other does
  for (const Case& c : cases) {
    open(c.song, "academy", true, c.lines);
    Academy* stage = this->stage<Academy>();
    ASSERT_TRUE(stage);
    EXPECT_EQ(bool(stage->doof), *c.lines != 0) << c.song;
    EXPECT_TRUE(ps().inCutscene) << c.song;
    EXPECT_EQ(covered(), c.covered) << c.song;
    frames(120);  // 1.92 s: still fading
    EXPECT_FALSE(ps().startedCountdown) << c.song;
    frames(20);  // past 2.1 s
    if (*c.lines) {
      EXPECT_TRUE(isMember(stage->doof)) << c.song;
      EXPECT_FALSE(ps().startedCountdown) << c.song;
    } else {
      EXPECT_TRUE(ps().startedCountdown) << c.song;
      EXPECT_FALSE(ps().inCutscene) << c.song;
    }
    EXPECT_FALSE(covered()) << c.song;
  }
}

TEST_F(Academies, EvilCourtyardGhoulsAndTrail) {
  rt::Value ghoulsEvent = rt::record({{"event", rt::Value("Trigger BG Ghouls")}});
  for (bool low : {false, true}) {
    game::ClientPrefs::data->lowQuality = low;
    open("Lesson", "academyEvil", false);
    AcademyEvil* stage = this->stage<AcademyEvil>();
    ASSERT_TRUE(stage);
    const long dadAt = indexOf(ps().dadGroup.get());
    ASSERT_GT(dadAt, 0);
    auto* trail = dynamic_cast<pixie::PxTrail*>(ps().members[size_t(dadAt - 1)].get());
    ASSERT_TRUE(trail) << "the trail stands just behind the opponent's group";
    EXPECT_EQ(trail->target.get(), static_cast<pixie::PxSprite*>(ps().dad.get()));
    ps().triggerEvent("Trigger BG Ghouls", "", "", 0);  // none built yet: nothing
    stage->eventPushed(ghoulsEvent);
    auto ghouls = stage->bgGhouls;
    stage->eventPushed(ghoulsEvent);
    EXPECT_EQ(stage->bgGhouls.get(), ghouls.get());  // built once
    EXPECT_EQ(bool(ghouls), !low);
    if (ghouls) {
      EXPECT_LT(indexOf(ghouls.get()), indexOf(ps().gfGroup.get()));
      EXPECT_FALSE(ghouls->visible);
      ps().triggerEvent("Trigger BG Ghouls", "", "", 0);
      EXPECT_TRUE(ghouls->visible);
      EXPECT_TRUE(until([&] { return !ghouls->visible; }, 120)) << "hidden when its glitch has played";
    }
  }
}

TEST_F(Academies, EvilOpeningLeadsIntoTheBoxOrWithoutOneIntoTheSong) {
  // A short death sound, so that its end comes within the test.
  Silence::wav("mods/sounds/Mentor_Dies.ogg", 400);
  for (bool file : {true, false}) {
    open(file ? "Brambles" : "Lesson", "academyEvil", true, file ? ":dad:Stay after class.\n" : "");
    AcademyEvil* stage = this->stage<AcademyEvil>();
    ASSERT_TRUE(stage);
    EXPECT_FALSE(ps().camHUD->visible);
    frames(140);  // past 2.1 s
    if (!file) {
      EXPECT_TRUE(ps().startedCountdown);
      EXPECT_TRUE(ps().camHUD->visible);
      EXPECT_FALSE(covered());
    } else {
      frames(130);  // the portrait fades in over seven 0.3 s steps, then the sound plays
      EXPECT_TRUE(untilHeard([&] { return isMember(stage->doof); })) << "the box follows the sound's end";
      EXPECT_TRUE(ps().camHUD->visible);
      EXPECT_FALSE(ps().startedCountdown);
      EXPECT_FALSE(covered());
      // The fade to white 3.2 s into the sound is for a sound still playing:
      // after this one it stayed over the dialogue and the song.
      frames(300);
      EXPECT_EQ(pixie::PxG::camera->_fxFadeAlpha, 0);
    }
  }
}

TEST_F(Academies, TheBoxStepsReachTheRunningPlayStateAndNothingOnceItIsGone) {
  open("Mentor", "academy", true, ":dad:Late again.\n:bf:Beep!\n");
  Academy* stage = this->stage<Academy>();
  ASSERT_TRUE(stage && stage->doof);
  EXPECT_EQ(game::PlayHost::running().object(), game::PlayState::instance);
  rt::Ref<rt::Function> finish = stage->doof->finishThing, skip = stage->doof->skipDialogueThing;
  EXPECT_FALSE(ps().startedCountdown);
  finish->call({});
  EXPECT_TRUE(ps().startedCountdown);
  stopGame();
  EXPECT_FALSE(game::PlayHost::running());
  finish->call({});  // the song is over: the steps do nothing
  skip->call({});
}
