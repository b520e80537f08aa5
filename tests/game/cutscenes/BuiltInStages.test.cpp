// The stages built in code beyond the first week and the academy, in a
// running play state: their scenery in both qualities, their chart events,
// their story openings and endings, and the frame-rate rules of their
// moving parts.
#include <gtest/gtest.h>

#include <cmath>

#include "game/cutscenes/PlayCutsceneFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/sound/PxSound.h"
#include "runtime/Reflect.h"
#include "source/objects/Character.h"
#include "source/states/stages/Coupe.h"
#include "source/states/stages/Eerie.h"
#include "source/states/stages/Harbor.h"
#include "source/states/stages/Plaza.h"
#include "source/states/stages/PlazaEvil.h"
#include "source/states/stages/Rover.h"
#include "source/states/stages/StageKit.h"
#include "source/states/stages/objects/BackgroundDancer.h"
#include "source/states/stages/objects/TroopersBG.h"

using namespace cutscenes;
using namespace game;

namespace {

// Runs each case in a live play state: open() restarts the game on a chosen song and stage, the
// test casts the running stage to its class, then drives it through chart events, beats or frames.
// Fields are set by hand where a test needs one exact beat or position.
struct Stages : PlayCutscenes {
  void SetUp() override {
    PlayCutscenes::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here as
    // well.
    if (IsSkipped()) return;
    for (rt::ClassInfo* c : {&Harbor::staticClass(), &Coupe::staticClass(), &Eerie::staticClass(),
                             &Plaza::staticClass(), &PlazaEvil::staticClass(), &Rover::staticClass()})
      (void)c;
  }
  // Needs stopGame() first, since one test opens several games in turn. seenCutscene is static and
  // outlives a game, so it is cleared to let a story opening play again. `extra` goes into the
  // chart's text.
  void open(const std::string& song, const std::string& stage, bool story, const std::string& extra = "") {
    stopGame();
    PlayState::seenCutscene = false;
    play(songChart(song, stage, extra), story);
  }
  // Frame names are the prefix and a four-digit index: ("John Shot 1", 4) gives "John Shot 10000"
  // to "John Shot 10003".
  static std::vector<objtest::Frame> numbered(const std::string& prefix, int n) {
    std::vector<objtest::Frame> f;
    for (int i = 0; i < n; ++i) {
      char idx[16];
      std::snprintf(idx, sizeof idx, "%04d", i);
      f.push_back({prefix + idx, 20, 10});
    }
    return f;
  }
  // Joins several animations into one sheet, because a sprite takes all its animations from the
  // same atlas.
  static void writeAtlas(const std::string& dir, const std::string& key,
                         std::initializer_list<std::vector<objtest::Frame>> anims) {
    std::vector<objtest::Frame> all;
    for (const auto& a : anims) all.insert(all.end(), a.begin(), a.end());
    objtest::writeAtlas(dir, key, all);
  }
  static rt::Value event(const char* name) { return rt::record({{"event", rt::Value(name)}}); }
  // Takes the value as text, as a chart or script gives it, so the parsing of odd numbers is
  // tested along with the light itself.
  void glow(const char* v) { ps().triggerEvent("Harbor Glow", v, "", 0); }
};

}  // namespace

TEST_F(Stages, HarborSceneryGlowEventAndIgnoredScriptGlow) {
  for (bool low : {false, true}) {
    ClientPrefs::data->lowQuality = low;
    open("Night Line", "harbor", false);
    Harbor* h = stage<Harbor>();
    ASSERT_TRUE(h) << "the play state builds the stage of its chart";
    // The index equals the number of members added before the group, so it counts the scenery
    // behind it: two pieces fewer in low quality.
    EXPECT_EQ(indexOf(ps().gfGroup.get()), low ? 4 : 6) << low;
    // A script's glow in a chart that prepared none does nothing.
    glow("1");
    EXPECT_FALSE(h->harborGlowGradient);
    // -1 stands for no light chosen, the state that switching off must also restore.
    EXPECT_EQ(h->curLightEvent, -1);

    h->eventPushed(event("Harbor Glow"));
    auto gradient = h->harborGlowGradient;
    h->eventPushed(event("Harbor Glow"));
    ASSERT_EQ(h->harborGlowGradient.get(), gradient.get()) << "prepared once";
    // Back to front: black, gradient, particles, event windows, street.
    EXPECT_LT(indexOf(h->harborTrain.get()), indexOf(h->harborLightsBlack.get()));
    EXPECT_LT(indexOf(h->harborLightsBlack.get()), indexOf(gradient.get()));
    EXPECT_LT(indexOf(gradient.get()), indexOf(h->harborGlowParticles.get()));
    EXPECT_LT(indexOf(h->harborGlowParticles.get()), indexOf(h->harborWindowEvent.get()));
    EXPECT_LT(indexOf(h->harborWindowEvent.get()), indexOf(h->harborStreet.get()));

    glow("word");  // id 0 while off: nothing
    EXPECT_FALSE(gradient->visible);
    glow("2");  // a burst before any colour: black particles in the hidden group
    // Low quality makes no particles at all; otherwise one burst gives between 24 and 36.
    EXPECT_EQ(h->harborGlowParticles->members.empty(), low);
    if (!low) {
      EXPECT_GE(h->harborGlowParticles->length, 24);
      EXPECT_LE(h->harborGlowParticles->length, 36);
    }
    // A burst also sets the gradient back to its full intended alpha, even while it is hidden.
    EXPECT_DOUBLE_EQ(gradient->alpha, gradient->intendedAlpha);
    // No frame runs from here to the last zoom check, so only the events themselves can have moved
    // the camera.
    const double zoom = pixie::PxG::camera->zoom;
    glow("1");
    EXPECT_TRUE(gradient->visible && h->harborLightsBlack->visible && h->harborGlowParticles->visible);
    EXPECT_NEAR(pixie::PxG::camera->zoom, zoom + 0.5, 1e-9);
    const int32_t first = h->curLightEvent;
    glow("1.2");  // rounds to 1: a new colour, no second bump
    EXPECT_NE(h->curLightEvent, first);
    EXPECT_NEAR(pixie::PxG::camera->zoom, zoom + 0.5, 1e-9);
    // The mask drops the alpha byte, leaving only red, green and blue to compare.
    EXPECT_EQ(gradient->color & 0xFFFFFF, h->lightColor(h->curLightEvent) & 0xFFFFFF);
    // The large values guard the conversion to an integer. 4000000000 wrapped to 32 bits would be
    // -294967296, and a negative number switches the glow off, as "-3" does below; the gradient
    // would then vanish.
    for (const char* past : {"3", "4000000000", "1e300"}) {  // no light of that number: nothing changes
      glow(past);
      EXPECT_TRUE(gradient->visible) << past;
    }
    glow("-3");
    EXPECT_FALSE(gradient->visible);
    EXPECT_EQ(h->curLightEvent, -1);
    // Switching off must also take the tint from the scenery: white leaves the street in its own
    // colours.
    EXPECT_EQ(h->harborStreet->color & 0xFFFFFF, 0xFFFFFF);
  }
}

TEST_F(Stages, HarborWindowsAndTrainSteps) {
  open("Night Line", "harbor", false);
  Harbor* h = stage<Harbor>();
  ASSERT_TRUE(h);
  // Read by name through reflection, the way a script reaches the field, so it must come back as a
  // real array.
  rt::Value colours = rt::reflect::getProperty(rt::Value(static_cast<rt::Object*>(h)), "harborLightsColors");
  ASSERT_TRUE(colours.isArray());
  EXPECT_EQ(colours.asArray()->items.size(), 5u);
  for (int beat : {4, 8, 12, 16}) {
    const int32_t was = h->curLight;
    // beatHit() reads the stage's own curBeat, so the beat is set before the call.
    h->curBeat = beat;
    h->beatHit();
    EXPECT_NE(h->curLight, was) << "never the same colour twice in a row";
    EXPECT_DOUBLE_EQ(h->harborWindow->alpha, 1);
  }
  // The train steps 400 pixels at most 24 times a second: at 60 frames a
  // second every third frame steps, at 10 frames a second every frame.
  auto& t = *h->harborTrain;
  // A step needs 1/24 s, about 0.042. Frames of 1/60 s reach 0.05 on the third, and the remainder
  // is dropped: 60 / 3 = 20 steps, ending at x = 2000. Frames of 0.1 s step once each, however
  // much time is over: 10 steps, ending at 6000.
  for (auto [dt, steps] : {std::pair{1.0 / 60, 20}, std::pair{0.1, 10}}) {
    t.restart();
    t.moving = t.startedMoving = true;
    t.x = 10000;
    // Sixty additions of 1/60 may fall a hair short of 1; the margin stops that from adding a 61st
    // frame.
    for (double s = 0; s < 1 - 1e-9; s += dt) t.update(dt);
    EXPECT_NEAR(t.x, 10000 - 400.0 * steps, 1e-6) << dt;
  }
  // Crossing: eight cars from -1150, then off to the right and idle again.
  t.restart();
  t.moving = t.startedMoving = true;
  t.x = -1150;
  // 0.05 s is longer than a step's 1/24 s, so each update moves the train. The limit of 400 makes
  // a train that never leaves fail the test instead of hanging it.
  for (int i = 0; i < 400 && t.moving; ++i) t.update(0.05);
  EXPECT_FALSE(t.moving);
  EXPECT_EQ(t.cars, 8);
  // Idle means parked just beyond the right edge with the car count full again, ready for the next
  // pass.
  EXPECT_DOUBLE_EQ(t.x, pixie::PxG::width + 200);
  // No pass starts while one runs, however long the cooldown.
  t.moving = true;
  t.cooldown = 100;
  // Tries 500 beats, 4, 12, 20 and so on to 3996. The cooldown staying at exactly 100 shows that a
  // running pass neither counts it on nor lets a new one reset it.
  for (int b = 4; b < 4000; b += 8) t.beatHit(b);
  EXPECT_EQ(t.cooldown, 100);
}

TEST_F(Stages, HarborTrainComesWhenItsSoundIsOverBeforeItsTime) {
  open("Night Line", "harbor", false);
  Harbor* h = stage<Harbor>();
  ASSERT_TRUE(h);
  auto& t = *h->harborTrain;
  // A sound that has played out (a mod's shorter one: its clock is back at
  // 0, nothing plays) and no sound at all: the cars cross and the pass ends.
  for (rt::Ref<pixie::PxSound> sound : {rt::make<pixie::PxSound>(), rt::Ref<pixie::PxSound>()}) {
    t.restart();
    // Replaced before start(), so that the pass begins with this sound, or with none.
    t.sound = sound;
    t.start();
    // Only 0.15 s in all: the cars must come at once, not after a wait for a playback position
    // that will never be reached.
    for (int i = 0; i < 3; ++i) t.update(0.05);
    EXPECT_TRUE(t.startedMoving) << bool(sound);
    EXPECT_LT(t.x, pixie::PxG::width + 200) << bool(sound);
    for (int i = 0; i < 400 && t.moving; ++i) t.update(0.05);
    EXPECT_FALSE(t.moving) << "the next pass may come";
  }
}

TEST_F(Stages, CoupeKillSequenceCarAndLowQuality) {
  for (bool low : {false, true}) {
    ClientPrefs::data->lowQuality = low;
    open("Sunset Drive", "coupe", false);
    Coupe* c = stage<Coupe>();
    ASSERT_TRUE(c);
    EXPECT_EQ(bool(c->grpCoupeDancers), !low);
    // The chart names no gfVersion, so this is the stage's own default, which it gives only in
    // full quality.
    EXPECT_EQ(PlayState::get_SONG().get("gfVersion").toString() == "gf-car", !low);
    // The car: its speed does not depend on the frame the pass starts in.
    c->fastCarDrive();
    // Pixels per second: 510 to 660 a frame at 60 frames a second.
    EXPECT_GE(c->fastCar->velocity->x, 30600);
    EXPECT_LE(c->fastCar->velocity->x, 39600);
    EXPECT_FALSE(c->fastCarCanDrive);
    c->fastCarDrive();  // a second pass waits for the reset
    EXPECT_TRUE(until([&] { return c->fastCarCanDrive; }, 200));
    EXPECT_DOUBLE_EQ(c->fastCar->velocity->x, 0);
    EXPECT_DOUBLE_EQ(c->fastCar->x, -12600);

    ps().triggerEvent("Kill Henchmen", "", "", 0);
    if (low) {
      // Without dancers there is nothing to run over, so the event leaves the state at WAIT; the
      // checks below need the dancers and are passed over.
      EXPECT_EQ(c->coupeKillingState, HenchmenKillState::WAIT);
      continue;
    }
    EXPECT_EQ(c->coupeKillingState, HenchmenKillState::KILLING);
    EXPECT_TRUE(c->coupeMetalPole->visible);
    ps().triggerEvent("Kill Henchmen", "", "", 0);  // ignored while running
    // Both conditions come and go before the sequence ends, so they are collected during the loop
    // rather than checked after it.
    bool corpse = false, speeding = false;
    for (int i = 0; i < 600 && c->coupeKillingState != HenchmenKillState::WAIT; ++i) {
      // Updates the stage alone, at a fixed step, for at most ten seconds of its time.
      c->update(1.0 / 60);
      corpse |= c->coupeCorpse->visible;
      speeding |= c->coupeKillingState == HenchmenKillState::SPEEDING;
    }
    EXPECT_TRUE(corpse && speeding);
    EXPECT_EQ(c->coupeKillingState, HenchmenKillState::WAIT);
    EXPECT_DOUBLE_EQ(c->bgCoupe->x, -150);
    auto* first = c->grpCoupeDancers->members[0]->as<BackgroundDancer>();
    // A dancer's place is the coupe's x plus its own offset; for the first that is -150 +
    // dancersDiff.
    EXPECT_DOUBLE_EQ(first->x, c->dancersDiff - 150) << "the dancers ride along again";
  }
}

TEST_F(Stages, EerieStrikeCooldownAndFiendOpening) {
  open("Fiend", "eerie", false);
  Eerie* e = stage<Eerie>();
  ASSERT_TRUE(e);
  EXPECT_GT(indexOf(e->halloweenWhite.get()), indexOf(ps().daruverodGroup.get())) << "the flash is over the characters";
  e->curBeat = 20;
  e->lightningStrikeShit();
  EXPECT_EQ(e->lightningStrikeBeat, 20);
  EXPECT_GE(e->lightningOffset, 8);
  EXPECT_LE(e->lightningOffset, 24);
  EXPECT_DOUBLE_EQ(e->halloweenWhite->alpha, 0.4);
  // The last beat on which no new strike may come. With an offset of 8 it is 28, and 29 is the
  // first that may strike.
  const int32_t last = 20 + e->lightningOffset;
  // Repeated because a single call could miss a strike that comes only on some beats.
  for (int i = 0; i < 200; ++i) {
    e->curBeat = last;  // never beyond the cooldown
    e->beatHit();
  }
  EXPECT_EQ(e->lightningStrikeBeat, 20);

  for (const char* song : {"Fiend", "Spooky Walk"}) {
    open(song, "eerie", true);
    const bool cut = std::string(song) == "Fiend";
    EXPECT_EQ(ps().camHUD->visible, !cut) << song;
    EXPECT_EQ(ps().startedCountdown, !cut) << song;
    if (!cut) continue;
    frames(50);  // 0.8 s: the cover still fading
    EXPECT_FALSE(ps().startedCountdown);
    // Gives the opening 60 more frames of 16 ms, so the countdown must start by about 1.76 s.
    EXPECT_TRUE(until([&] { return ps().startedCountdown; }, 60));
    EXPECT_TRUE(ps().camHUD->visible);
  }
}

TEST_F(Stages, PlazaCheerAndLightsOut) {
  // Written before the stage is opened, since the sprite loads its atlas then. The HEY frames are
  // what let the bottom row cheer.
  writeAtlas("mods/images/christmas", "bottomBop",
             {numbered("Bottom Level Boppers Idle", 4), numbered("Bottom Level Boppers HEY", 4)});
  for (bool low : {false, true}) {
    ClientPrefs::data->lowQuality = low;
    open("Cider", "plaza", false);
    Plaza* p = stage<Plaza>();
    ASSERT_TRUE(p);
    EXPECT_EQ(bool(p->upperBoppers), !low);
    EXPECT_EQ(PlayState::get_SONG().get("gfVersion").toString(), "gf-christmas");
  }
  // The game left running by the loop's last pass, the one in full quality.
  Plaza* p = stage<Plaza>();
  // get_curAnim() may be null when nothing plays, so it is tested before its name is read.
  auto cheering = [&] { return p->bottomBoppers->animation->get_curAnim() &&
                               p->bottomBoppers->animation->get_curAnim()->name == std::optional<std::string>("hey"); };
  // These values name the player, in any case and with spaces around, so the crowd stays as it is.
  // An empty value, below, reaches the crowd.
  for (const char* who : {"bf", " BF ", "daruverod", "0"}) {
    ps().triggerEvent("Hey!", who, "2", 0);
    EXPECT_FALSE(cheering()) << who;
  }
  ps().triggerEvent("Hey!", "", "2", 0);
  EXPECT_TRUE(cheering());
  p->beatHit();
  EXPECT_TRUE(cheering()) << "a beat does not cut the cheer short";
  // 130 updates of 1/60 s make about 2.17 s, just past the two seconds given in the event. The
  // timer must then stand at exactly 0, not below it.
  for (int i = 0; i < 130; ++i) p->bottomBoppers->update(1.0 / 60);
  EXPECT_FALSE(cheering());
  EXPECT_DOUBLE_EQ(p->bottomBoppers->heyTimer, 0);

  // Story mode: the lights go out only when the next song is frost-nightmare.
  for (bool toNightmare : {true, false}) {
    open("Cider", "plaza", true);
    p = stage<Plaza>();
    // Set after open() and before the ending runs. The finished song is still first in the list,
    // so the next one is the second entry; its name is given as a chart writes it, with capitals
    // and a space.
    PlayState::storyPlaylist = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("Cider"), rt::Value(toNightmare ? "Frost Nightmare" : "Other")});
    // Runs the ending directly, without playing the song through.
    ps().endCallback->call({});
    EXPECT_EQ(ps().inCutscene, toNightmare);
    if (!toNightmare) continue;
    EXPECT_FALSE(ps().canPause);
    EXPECT_FALSE(ps().camHUD->visible);
    EXPECT_TRUE(ps().inCutscene);
  }
}

TEST_F(Stages, EvilPlazaLightsOnOpening) {
  open("Frost Nightmare", "plazaEvil", true);
  ASSERT_TRUE(stage<PlazaEvil>());
  EXPECT_FALSE(ps().camHUD->visible);
  EXPECT_DOUBLE_EQ(pixie::PxG::camera->zoom, 1.5);
  frames(55);  // 0.88 s: the HUD is back, the camera still easing out
  EXPECT_TRUE(ps().camHUD->visible);
  EXPECT_FALSE(ps().startedCountdown);
  EXPECT_TRUE(until([&] { return ps().startedCountdown; }, 200));
  // The countdown must not start before the camera has come to rest at the stage's own zoom.
  EXPECT_NEAR(pixie::PxG::camera->zoom, ps().defaultCamZoom, 1e-6);
  // Free play: the ordinary countdown.
  open("Frost Nightmare", "plazaEvil", false);
  EXPECT_TRUE(ps().startedCountdown);
}

TEST_F(Stages, RoverSceneryDancersSoldiersAndRollingRover) {
  for (bool low : {false, true}) {
    ClientPrefs::data->lowQuality = low;
    open("Hmph", "rover", false);
    Rover* r = stage<Rover>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->foregroundSprites->length, low ? 3 : 6);
    EXPECT_EQ(bool(r->roverWatchtower), !low);
    EXPECT_GT(indexOf(r->foregroundSprites.get()), indexOf(ps().daruverodGroup.get()));
    EXPECT_EQ(PlayState::get_SONG().get("gfVersion").toString(), "gf-troopers");
    // Soldiers are prepared only for the speaker character, which "Strain" brings in below.
    EXPECT_EQ(r->trooperRun->length, 0) << "no speaker, no soldiers";
  }
  // Holds the run and both shot animations, so a soldier can die with either of them.
  writeAtlas("mods/images", "trooperKilled1",
             {numbered("trooper running", 6), numbered("John Shot 1", 4), numbered("John Shot 2", 4)});
  open("Strain", "rover", false);
  EXPECT_EQ(PlayState::get_SONG().get("gfVersion").toString(), "vex-speaker");

  // A soldier reaches its end point at its time, is shot, and dies.
  auto t = rt::make<TroopersBG>();
  t->resetShit(0, 0, true);
  t->strumTime = 5000;
  t->endingOffset = 100;
  t->roverSpeed = 0.8;
  const double w = pixie::PxG::width;
  Conductor::songPosition = 4000;
  t->update(0.016);
  // The place follows the song's clock, not the frame time: 0.02 * w - endingOffset +
  // (songPosition - strumTime) * roverSpeed. Here that is 0.02 * w - 100 - 1000 * 0.8, or 0.02 * w
  // - 900.
  EXPECT_NEAR(t->x, 0.02 * w - 900, 1e-9);
  Conductor::songPosition = 5000;
  t->update(0.016);
  EXPECT_NEAR(t->x, 0.02 * w - 100, 1e-9);
  // One millisecond past strumTime, when the run gives way to the shot.
  Conductor::songPosition = 5001;
  t->update(0.016);
  EXPECT_EQ(t->animation->get_curAnim() ? t->animation->get_curAnim()->name : std::nullopt,
            std::optional<std::string>("shot"));
  // The shot frames are shifted for a soldier who runs to the right, as resetShit() was told
  // above.
  EXPECT_DOUBLE_EQ(t->offset->x, 300);
  for (int i = 0; i < 300 && t->alive; ++i) t->update(0.05);
  EXPECT_FALSE(t->alive);
  // Never added to the play state, so the test itself has to destroy it.
  t->destroy();

  auto rover = rt::make<BackgroundRover>();
  rover->roverAngle = -0.5;
  rover->roverSpeed = 6;
  // The arc's angle grows by speed times time: -0.5 + 6 * (0.5 / 6) = 0. The expected position is
  // the one for angle 0, and the sprite is turned 75 degrees less than the arc's angle.
  rover->update(0.5 / 6);
  EXPECT_NEAR(rover->x, -1100, 1e-6);
  EXPECT_NEAR(rover->y, 1300, 1e-6);
  EXPECT_NEAR(rover->angle, -75, 1e-6);
  rover->destroy();
}

TEST_F(Stages, RoverOpeningsReachTheCountdownAndShowEveryGroup) {
  struct Case {
    const char* song;
    // Seconds from the start of the opening to the countdown.
    double end;
  } cases[] = {{"Hmph", 12}, {"Cannons", 11.5}, {"Strain", 35.5}};
  for (const Case& c : cases) {
    open(c.song, "rover", true);
    Rover* r = stage<Rover>();
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->cutsceneHandler) << c.song;
    EXPECT_FALSE(ps().camHUD->visible);
    // Hidden by a near-zero alpha, so the check allows a small value rather than exactly 0.
    EXPECT_LT(ps().dadGroup->alpha, 0.001);
    // Runs to half a second before the end in frames of 16 ms: for "Hmph", 11.5 s gives 718
    // frames. The countdown must still be waiting there, then start within the next 120 frames.
    frames(int((c.end - 0.5) * 1000 / 16));
    EXPECT_FALSE(ps().startedCountdown) << c.song;
    EXPECT_TRUE(until([&] { return ps().startedCountdown; }, 120)) << c.song;
    EXPECT_TRUE(ps().camHUD->visible);
    for (auto* g : {ps().dadGroup.get(), ps().gfGroup.get(), ps().daruverodGroup.get()})
      EXPECT_DOUBLE_EQ(g->alpha, 1) << c.song;
    // The stage still holds the sprite, but it must no longer be among the play state's members.
    EXPECT_FALSE(isMember(r->trooper)) << "the runner takes its sprites down";
  }
}
