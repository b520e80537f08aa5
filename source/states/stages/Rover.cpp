/*
 * Stacks a battlefield from sky to foreground and plays one of three story intros before the song.
 * create picks the intro by song name; the intro calls prepareCutscene first, which makes the
 * cutsceneHandler, and then queues timed steps on it through at. When the handler finishes,
 * finishCutscene restores the groups, HUD, callbacks and zoom and starts the countdown. createPost
 * adds the foreground late and, if the speaker character is present, fills trooperRun from the
 * notes in TroopersBG. During play, everyoneDance moves the scenery on the beat.
 */
#include "source/states/stages/Rover.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedSpriteGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/PlayHost.h"
#include "source/backend/Conductor.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "source/states/stages/StageKit.h"
#include "source/states/stages/objects/TroopersBG.h"

namespace game {

namespace {

using K = StageKit;

// The zoom the stage is played at: the art it draws at its own size is
// stored for it; what it enlarges past 1 / zoom is kept at world size.
constexpr double kZoom = 0.9;

// Hands the sprite back so that it can be resized inside a call to add.
rt::Ref<BGSprite> sized(rt::Ref<BGSprite> s, double f) {
  K::sizeBy(*s, f);
  return s;
}

void setGroupAlpha(const rt::Ref<pixie::PxTypedSpriteGroup>& g, double a) {
  if (g) g->set_alpha(a);
}

// Only the first animation can loop. strainIntro uses this to repeat "dance" while the later ones
// run to an end, which its chain of completion callbacks depends on.
void addSymbols(pxanimate::PxAnimate& s, std::initializer_list<std::pair<const char*, const char*>> anims,
                bool loopFirst = false) {
  bool first = true;
  for (const auto& [name, symbol] : anims) {
    s.anim->addBySymbol(name, symbol, 24, loopFirst && first);
    first = false;
  }
}

rt::Ref<pxanimate::PxAnimate> atlasSprite(double x, double y, const char* folder) {
  auto s = rt::make<pxanimate::PxAnimate>(x, y);
  s->showPivot = false;
  Paths::loadAnimateAtlas(rt::Value(s), rt::Value(folder));
  s->set_antialiasing(K::antialiasing());
  return s;
}

}  // namespace

void Rover::create() {
  const bool low = K::lowQuality();
  pixie::PxRandom& r = K::random();
  add(K::storedScenery(kZoom, "roverSky", -400, -400, 0, 0));
  if (!low) {
    // Drawn in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; two draws inside the call could swap places.
    const double cx = r.int_(-700, -100);
    auto clouds = K::storedScenery(kZoom, "roverClouds", cx, r.int_(-20, 20), 0.1, 0.1);
    // The drift set on the next line needs an active sprite to move it.
    clouds->set_active(true);
    clouds->velocity->x = r.float_(5, 15);
    add(clouds);
    add(sized(K::scenery("roverMountains", -300, -20, 0.2, 0.2), 1.2));
    add(sized(K::scenery("roverBuildings", -200, 0, 0.3, 0.3), 1.1));
  }
  add(sized(K::scenery("roverRuins", -200, 0, 0.35, 0.35), 1.1));
  if (!low) {
    add(K::storedScenery(kZoom, "smokeLeft", -200, -100, 0.4, 0.4, {"SmokeBlurLeft"}, true));
    add(K::storedScenery(kZoom, "smokeRight", 1100, -100, 0.4, 0.4, {"SmokeRight"}, true));
    roverWatchtower = K::storedScenery(kZoom, "roverWatchtower", 100, 50, 0.5, 0.5, {"watchtower gradient color"});
    add(roverWatchtower);
  }
  roverGround = rt::make<BackgroundRover>();
  K::fromStored(*roverGround, kZoom);
  add(roverGround);
  // Added empty to reserve its layer, in front of the rover and behind the ground. createPost
  // fills it.
  trooperRun = rt::make<pixie::PxTypedGroup>();
  add(trooperRun);
  add(sized(K::scenery("roverGround", -420, -150, 1, 1), 1.15));

  // Filled here but added in createPost, so it is drawn over whatever joins the stage in between.
  foregroundSprites = rt::make<pixie::PxTypedGroup>();
  struct Fg {
    const char* key;
    double x, y, sx, sy;
    const char* anim;
    bool lowToo;
  };
  static const Fg fg[] = {{"rover0", -500, 650, 1.7, 1.5, "fg", true},
                          {"rover1", -300, 750, 2, 0.2, "fg", false},
                          {"rover2", 450, 940, 1.5, 1.5, "foreground", true},
                          {"rover4", 1300, 900, 1.5, 1.5, "fg", false},
                          {"rover5", 1620, 700, 1.5, 1.5, "fg", true},
                          {"rover3", 1300, 1200, 3.5, 2.5, "fg", false}};
  // Low quality keeps three of the six pieces: rover0, rover2 and rover5.
  for (const Fg& f : fg)
    if (f.lowToo || !low) foregroundSprites->add(K::storedScenery(kZoom, f.key, f.x, f.y, f.sx, f.sy, {f.anim}));

  const std::string song = get_songName();
  setDefaultGF(song == "strain" ? "vex-speaker" : "gf-troopers");

  if (get_isStoryMode() && !get_seenCutscene()) {
    // A pointer to the method for this song. Other songs give null, and then no start callback is
    // set.
    void (Rover::*intro)() = song == "hmph"      ? &Rover::hmphIntro
                             : song == "cannons" ? &Rover::cannonsIntro
                             : song == "strain"  ? &Rover::strainIntro
                                                 : nullptr;
    if (intro)
      setStartCallback(rt::fn([self = this, intro](rt::Args) {
        (self->*intro)();
        return rt::Value();
      }));
  }
}

void Rover::createPost() {
  if (foregroundSprites) add(foregroundSprites);
  // The soldiers run in a group a script may have let go by name: none then.
  if (K::lowQuality() || !trooperRun) return;
  rt::Ref<pixie::PxTypedSpriteGroup> gfGroup = get_gfGroup();
  if (!gfGroup) return;
  for (const auto& m : gfGroup->get_members()) {
    auto* c = m ? m->as<Character>() : nullptr;
    // The runners belong to this one character; with anyone else in the group the loop adds none.
    if (!c || c->curCharacter != "vex-speaker") continue;
    auto first = rt::make<TroopersBG>(20, 500, true);
    first->resetShit(20, 1500, true);
    first->strumTime = 10;
    first->set_visible(false);
    trooperRun->add(first);
    pixie::PxRandom& r = K::random();
    const rt::Ref<rt::Array> notes = TroopersBG::animationNotes;
    // The list may be null, which the condition tests on the way in.
    for (size_t i = 0; notes && i < notes->items.size(); ++i) {
      // About 16 notes in 100 get a soldier, so a list of 300 gives around 48.
      if (!(r.float_(0, 100) < 16)) continue;
      const rt::Value& note = notes->items[i];
      auto made = trooperRun->recycle(rt::Value(), [] { return rt::Ref<pixie::PxBasic>(rt::make<TroopersBG>()); });
      auto* soldier = made ? made->as<TroopersBG>() : nullptr;
      if (!soldier) continue;
      rt::Value time = note.isArray() ? note.at(0) : rt::Value();
      // A note is read as an array with its time first and its lane second. Lanes 0 and 1 pass
      // true to resetShit; other lanes and a missing one pass false.
      rt::Value lane = note.isArray() ? note.at(1) : rt::Value();
      soldier->strumTime = time.isNull() ? 0 : time.toFloat();
      soldier->resetShit(500, 200 + r.int_(50, 100), !lane.isNull() && lane.toFloat() < 2);
      trooperRun->add(made);
    }
    // One match is enough; a second would add another set of soldiers for the same notes.
    break;
  }
}

void Rover::countdownTick(Countdown, int32_t num) {
  // Half as often as on beats: counts 0, 2 and 4 dance, 1 and 3 do not.
  if (num % 2 == 0) everyoneDance();
}

void Rover::beatHit() { everyoneDance(); }

void Rover::everyoneDance() {
  if (!K::lowQuality() && roverWatchtower) roverWatchtower->dance();
  if (!foregroundSprites) return;  // a script may have let the group go by name
  // The group is open to scripts, so empty slots and members of other types are passed over.
  for (const auto& m : foregroundSprites->members)
    if (auto* s = m ? m->as<BGSprite>() : nullptr) s->dance();
}

// ---------------------------------------------------------------- cutscenes

void Rover::at(double time, std::function<void()> step) {
  // Needs the handler that prepareCutscene makes, so an intro must call that first. The step is
  // moved into the callback, which then owns it.
  cutsceneHandler->timer(time, rt::fn([step = std::move(step)](rt::Args) {
                           step();
                           return rt::Value();
                         }));
}

void Rover::follow(double x, double y) {
  if (rt::Ref<pixie::PxObject> f = get_camFollow()) {
    f->x = x;
    f->y = y;
  }
}

// Common opening of the three intros. It hides the opponent's group and the HUD, puts the animated
// trooper in the opponent's place and aims the camera at it. finishCutscene undoes the hiding.
void Rover::prepareCutscene() {
  cutsceneHandler = rt::make<CutsceneHandler>();
  setGroupAlpha(get_dadGroup(), 0.00001);
  if (rt::Ref<pixie::PxCamera> hud = get_camHUD()) hud->set_visible(false);
  Character* dad = K::character(get_dad());
  // Without an opponent the offsets below count from 0, 0.
  const double dx = dad ? dad->x : 0, dy = dad ? dad->y : 0;
  trooper = atlasSprite(dx + 419, dy + 225, "cutscenes/trooper");
  addBehindDad(trooper);
  // Handed to the handler as well as the stage, like the other sprites that exist for the cutscene
  // alone.
  cutsceneHandler->push(trooper);
  Rover* self = this;
  cutsceneHandler->finishCallback = rt::fn([self](rt::Args) {
    self->finishCutscene();
    return rt::Value();
  });
  follow(dx + 280, dy + 170);
}

void Rover::finishCutscene() {
  // Four and a half beats: with beats of 400 ms the music fade and the zoom both last 1.8 s.
  const double d = Conductor::crochet / 1000 * 4.5;
  if (pixie::PxG::sound && pixie::PxG::sound->music) pixie::PxG::sound->music->fadeOut(d, 0);
  if (pixie::PxG::camera)
    K::tween(rt::Value(pixie::PxG::camera), "zoom", get_defaultCamZoom(), d, &pixie::PxEase::quadInOut);
  startCountdown();
  // Every group a cutscene hid comes back here, whether or not the third
  // character's sequence got as far as showing them itself.
  setGroupAlpha(get_dadGroup(), 1);
  setGroupAlpha(get_gfGroup(), 1);
  setGroupAlpha(get_daruverodGroup(), 1);
  if (rt::Ref<pixie::PxCamera> hud = get_camHUD()) hud->set_visible(true);
  if (Character* bf = K::character(get_daruverod())) bf->animation->finishCallback = nullptr;
  if (Character* gf = K::character(get_gf())) {
    // cannonsIntro makes this character replay "sad" whenever an animation ends. Left in place,
    // that would go on into the song.
    gf->animation->finishCallback = nullptr;
    gf->dance();
  }
}

void Rover::zoomBack() {
  follow(630, 425);
  if (pixie::PxCamera* cam = pixie::PxG::camera.get()) {
    // Jumps to the new target at once instead of gliding there.
    cam->snapToTarget();
    // A zoom the cutscene is still easing to would end over this one: a
    // slow frame lets the ease of the step before outlast its time.
    pixie::PxTween::cancelTweensOf(rt::Value(pixie::PxG::camera), {"zoom"});
    cam->set_zoom(0.8);
  }
  // Back to normal speed, after strainIntro has raised it to 12 for its quick move.
  if (PlayHost* host = hostingPlay()) host->hostSetCameraSpeed(1);
}

void Rover::hmphIntro() {
  prepareCutscene();
  cutsceneHandler->endTime = 12;
  cutsceneHandler->music = "GRINDER";
  for (const char* s : {"trooperGreeting", "threat", "bfBeep"}) K::preloadSound(s);
  // Loaded now and held by the step below, so that playing it at 0.1 s does not wait for loading.
  rt::Ref<pixie::PxSound> greeting = K::loadSound("trooperGreeting");
  addSymbols(*trooper, {{"greeting", "TROOPER TALK 1 P1"}, {"threat", "TROOPER TALK 1 P2"}});
  trooper->anim->play("greeting", true);
  if (pixie::PxG::camera) pixie::PxG::camera->set_zoom(pixie::PxG::camera->zoom * 1.2);
  Rover* self = this;
  at(0.1, [greeting] {
    if (greeting) greeting->play(true);
  });
  // Moves the target 750 right and 100 down to the player. The step at 6 s subtracts the same
  // amounts, so the view returns to where it started.
  at(3, [self] {
    if (auto f = self->get_camFollow()) self->follow(f->x + 750, f->y + 100);
  });
  at(4.5, [self] {
    if (Character* bf = K::character(self->get_daruverod())) {
      bf->playAnim("singUP", true);
      bf->specialAnim = true;
    }
    K::playSound("bfBeep");
  });
  at(6, [self] {
    if (auto f = self->get_camFollow()) self->follow(f->x - 750, f->y - 100);
    if (self->trooper) self->trooper->anim->play("threat", true);
    K::playSound("threat");
  });
}

void Rover::cannonsIntro() {
  prepareCutscene();
  cutsceneHandler->endTime = 11.5;
  cutsceneHandler->music = "GRINDER";
  K::preloadSound("roverSong2");
  rt::Ref<pixie::PxSound> song2 = K::loadSound("roverSong2");
  addSymbols(*trooper, {{"rhymes", "TROOPER TALK 2"}});
  trooper->anim->play("rhymes", true);
  // Ends the running animation, leaving the player still while the trooper talks.
  if (Character* bf = K::character(get_daruverod())) bf->animation->finish();
  Rover* self = this;
  // The song sound and the zooms start with the handler, so they share their zero with the steps
  // queued by at.
  cutsceneHandler->onStart = rt::fn([self, song2](rt::Args) {
    if (song2) song2->play(true);
    if (pixie::PxCamera* cam = pixie::PxG::camera.get()) {
      const double z = self->get_defaultCamZoom();
      // Three tweens on one property, kept apart by their delays. With a default zoom of 0.9 it
      // reaches 1.08 at 4 s, 1.296 at 4.5 s and is back at 1.08 by 5.5 s.
      K::tween(rt::Value(cam), "zoom", z * 1.2, 4, &pixie::PxEase::quadInOut);
      K::tween(rt::Value(cam), "zoom", z * 1.2 * 1.2, 0.5, &pixie::PxEase::quadInOut, 4);
      K::tween(rt::Value(cam), "zoom", z * 1.2, 1, &pixie::PxEase::quadInOut, 4.5);
    }
    return rt::Value();
  });
  at(4, [self] {
    Character* gf = K::character(self->get_gf());
    if (!gf) return;
    gf->playAnim("sad", true);
    // Starts "sad" again each time it ends, which makes a loop that finishCutscene breaks by
    // clearing the callback.
    gf->animation->finishCallback = [gf](std::optional<std::string>) { gf->playAnim("sad", true); };
  });
}

void Rover::strainIntro() {
  prepareCutscene();
  cutsceneHandler->endTime = 35.5;
  // Both groups are hidden because the two cutscene sprites made below take their places. The
  // chain brings each group back when its sprite has done its part.
  setGroupAlpha(get_gfGroup(), 0.00001);
  setGroupAlpha(get_daruverodGroup(), 0.00001);
  Character* dad = K::character(get_dad());
  const double dx = dad ? dad->x : 0, dy = dad ? dad->y : 0;
  // Replaces the target that prepareCutscene set, 120 further to the right.
  follow(dx + 400, dy + 170);
  if (pixie::PxG::camera) K::tween(rt::Value(pixie::PxG::camera), "zoom", 0.9 * 1.2, 1, &pixie::PxEase::quadInOut);
  if (foregroundSprites)
    for (const auto& m : foregroundSprites->members)
      if (auto* s = m ? m->as<pixie::PxObject>() : nullptr) s->y += 100;
  K::preloadSound("strainCutscene");

  Character* gf = K::character(get_gf());
  vex = atlasSprite((gf ? gf->x : 0) + 150, (gf ? gf->y : 0) + 450, "cutscenes/vexAppears");
  addSymbols(*vex, {{"dance", "GF Dancing at Gunpoint"},
                    {"dieBitch", "GF Time to Die sequence"},
                    {"vexAppears", "Vex Saves them sequence"},
                    {"vexEnd", "Vex Dual Wield on Speaker idle"}},
             true);
  vex->anim->play("dance", true);
  // Placed behind the hidden group, so the real character appears in front when it is shown again.
  addBehindGF(vex);
  cutsceneHandler->push(vex);

  Character* bf = K::character(get_daruverod());
  daruverodCutscene = rt::make<pixie::PxSprite>((bf ? bf->x : 0) + 5, (bf ? bf->y : 0) + 20);
  daruverodCutscene->set_antialiasing(K::antialiasing());
  daruverodCutscene->set_frames(Paths::getSparrowAtlas("characters/DARUVEROD"));
  daruverodCutscene->animation->addByPrefix("idle", "BF idle dance", 24, false);
  daruverodCutscene->animation->play(std::string("idle"), true);
  // Runs the idle to its last frame, so the substitute holds a still pose.
  daruverodCutscene->animation->finish();
  addBehindBF(daruverodCutscene);
  cutsceneHandler->push(daruverodCutscene);

  rt::Ref<pixie::PxSound> strain = K::loadSound("strainCutscene");
  addSymbols(*trooper, {{"outburst", "TROOPER TALK 3 P1 UNCUT"}, {"recognition", "TROOPER TALK 3 P2 UNCUT"}});
  trooper->anim->play("outburst", true);
  // Played from the handler's start, so the speech keeps time with the steps at fixed seconds
  // below.
  cutsceneHandler->onStart = rt::fn([strain](rt::Args) {
    if (strain) strain->play(true);
    return rt::Value();
  });

  Rover* self = this;
  // Chain A: each link runs when the animation the previous one started completes.
  auto chain = std::make_shared<std::function<void(int)>>();
  *chain = [self, chainWeak = std::weak_ptr<std::function<void(int)>>(chain)](int link) {
    // Looked up again at each link, because a script may have cleared the field since the last
    // one.
    pxanimate::PxAnimate* v = self->vex.get();
    if (!v) return;
    // Makes the callback for link n. It holds a weak pointer because the chain is itself the
    // function being called; a strong one stored inside it would keep it alive for good. Strong
    // copies sit in the step at 15.2 s and in the callback that step sets.
    auto next = [chainWeak](int n) {
      return rt::fn([chainWeak, n](rt::Args) {
        if (auto c = chainWeak.lock()) (*c)(n);
        return rt::Value();
      });
    };
    if (link == 1) {
      v->anim->play("vexAppears", true);
      v->anim->onComplete = next(2);
      // The real group appears in the same step that hides its substitute, so the player is
      // neither missing nor doubled.
      setGroupAlpha(self->get_daruverodGroup(), 1);
      if (self->daruverodCutscene) self->daruverodCutscene->set_visible(false);
      if (Character* bf = K::character(self->get_daruverod())) {
        bf->playAnim("bfCatch", true);
        bf->animation->finishCallback = [bf](std::optional<std::string> name) {
          // Finishing "idle" can bring this callback round again. The name test ends it there,
          // with the idle held on its last frame.
          if (name != std::optional<std::string>("idle")) {
            bf->playAnim("idle", true);
            bf->animation->finish();
          }
        };
      }
    } else if (link == 2) {
      v->anim->play("vexEnd", true);
      // The dual wield pose plays through once before the real character takes over.
      v->anim->onComplete = next(3);
    } else {
      setGroupAlpha(self->get_gfGroup(), 1);
      v->set_visible(false);
      // Last link: with the callback cleared, the hidden sprite cannot run the chain again.
      v->anim->onComplete = nullptr;
    }
  };
  at(15.2, [self, chain] {
    if (pixie::PxCamera* cam = pixie::PxG::camera.get()) {
      if (auto f = self->get_camFollow()) {
        // Tweens the target itself, so the camera moves over one second instead of being sent
        // there by follow.
        K::tween(rt::Value(f), "x", 650, 1, &pixie::PxEase::sineOut);
        K::tween(rt::Value(f), "y", 300, 1, &pixie::PxEase::sineOut);
      }
      // Goes to 1.296 and is due at 17.45 s, only just before zoomBack at 17.5 s. That is the ease
      // zoomBack may have to cancel.
      K::tween(rt::Value(cam), "zoom", 0.9 * 1.2 * 1.2, 2.25, &pixie::PxEase::quadInOut);
    }
    if (!self->vex) return;
    // Replaces the looping "dance" with a clip that ends, and its end sets off link 1.
    self->vex->anim->play("dieBitch", true);
    self->vex->anim->onComplete = rt::fn([chain](rt::Args) {
      (*chain)(1);
      return rt::Value();
    });
  });
  at(17.5, [self] { self->zoomBack(); });
  // The trooper's second clip waits for this moment, while the view is still wide; the next step
  // moves in on him half a second later.
  at(19.5, [self] {
    if (self->trooper) self->trooper->anim->play("recognition", true);
  });
  at(20, [self] {
    Character* d = K::character(self->get_dad());
    self->follow((d ? d->x : 0) + 500, (d ? d->y : 0) + 170);
  });
  at(31.2, [self] {
    Character* b = K::character(self->get_daruverod());
    if (b) {
      b->playAnim("singUPmiss", true);
      // Takes the place of the callback set in link 1. It reacts to the end of "singUPmiss" alone,
      // so the idle it starts does not set it off again.
      b->animation->finishCallback = [b](std::optional<std::string> name) {
        if (name == std::optional<std::string>("singUPmiss")) {
          b->playAnim("idle", true);
          b->animation->finish();
        }
      };
      self->follow(b->x + 280, b->y + 200);
    }
    if (pixie::PxCamera* cam = pixie::PxG::camera.get()) {
      // The snap comes first, so that the elastic zoom of a quarter second plays on the player and
      // not on the way there.
      cam->snapToTarget();
      K::tween(rt::Value(cam), "zoom", 0.9 * 1.2 * 1.2, 0.25, &pixie::PxEase::elasticOut);
    }
    // The raised speed lasts one second, until zoomBack at 32.2 s sets it to 1.
    if (PlayHost* host = self->hostingPlay()) host->hostSetCameraSpeed(12);
  });
  at(32.2, [self] { self->zoomBack(); });
}

}  // namespace game

using game::Rover;

// The three intros, prepareCutscene and zoomBack can be called by name from scripts.
// finishCutscene is not listed; it runs through the handler's finishCallback.
RT_REFLECT(Rover, "states.stages.Rover") {
  c.field("roverWatchtower", &Rover::roverWatchtower)
      .field("roverGround", &Rover::roverGround)
      .field("trooperRun", &Rover::trooperRun)
      .field("foregroundSprites", &Rover::foregroundSprites)
      .field("cutsceneHandler", &Rover::cutsceneHandler)
      .field("trooper", &Rover::trooper)
      .field("vex", &Rover::vex)
      .field("daruverodCutscene", &Rover::daruverodCutscene)
      .field("dualWieldAnimPlayed", &Rover::dualWieldAnimPlayed)
      .method("everyoneDance", &Rover::everyoneDance)
      .method("prepareCutscene", &Rover::prepareCutscene)
      .method("hmphIntro", &Rover::hmphIntro)
      .method("cannonsIntro", &Rover::cannonsIntro)
      .method("strainIntro", &Rover::strainIntro)
      .method("zoomBack", &Rover::zoomBack);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Rover>(); });
}
