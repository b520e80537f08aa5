/*
 * Runs two independent moving parts: a car that passes on a timer and a henchmen sequence of four
 * states. beatHit() may send the car off, and carTimer parks it again two seconds later.
 * killHenchmen() takes the sequence out of WAIT, and update() carries it through the other states
 * back to WAIT, sharing coupeKillingState, coupeSpeed and the sprites' positions between frames.
 * Low quality builds none of the sequence's pieces, so its methods return early there.
 */
#include "source/states/stages/Coupe.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Achievements.h"
#include "source/backend/PlaySession.h"
#include "source/states/stages/StageKit.h"
#include "source/states/stages/objects/BackgroundDancer.h"

namespace game {

namespace {

// Lists the dancers in member order, skipping empty slots and other types; a null group gives an
// empty list. Callers number dancers by their place here, so removing one shifts those after it.
std::vector<BackgroundDancer*> dancers(pixie::PxTypedGroup* g) {
  std::vector<BackgroundDancer*> out;
  if (!g) return out;
  for (const auto& m : g->members)
    if (auto* d = m ? m->as<BackgroundDancer>() : nullptr) out.push_back(d);
  return out;
}

// The zoom the stage is played at: its art is stored for it.
constexpr double kZoom = 0.9;

}  // namespace

void Coupe::create() {
  using K = StageKit;
  add(K::storedScenery(kZoom, "coupe/coupeSunset", -120, -50, 0.1, 0.1));
  if (!K::lowQuality()) {
    coupeMetalPole = K::storedScenery(kZoom, "gore/metalPole", -500, 220, 0.4, 0.4);
    add(coupeMetalPole);
    bgCoupe = K::storedScenery(kZoom, "coupe/bgCoupe", -150, 480, 0.4, 0.4, {"background coupe pink"}, true);
    add(bgCoupe);
    coupeCorpse =
        K::storedScenery(kZoom, "gore/noooooo", -500, coupeMetalPole->y - 130, 0.4, 0.4, {"Henchmen on rail"}, true);
    add(coupeCorpse);
    coupeCorpseTwo =
        K::storedScenery(kZoom, "gore/noooooo", -500, coupeMetalPole->y, 0.4, 0.4, {"henchmen death"}, true);
    add(coupeCorpseTwo);
    grpCoupeDancers = rt::make<pixie::PxTypedGroup>();
    add(grpCoupeDancers);
    for (int32_t i = 0; i < 5; ++i) {
      // With the coupe at x -150 and dancersDiff 320 the five stand at 170, 540, 910, 1280 and
      // 1650, the places hitDancers() compares with.
      auto d = rt::make<BackgroundDancer>(370 * i + dancersDiff + bgCoupe->x, bgCoupe->y - 400);
      K::fromStored(*d, kZoom);
      d->scrollFactor.set(0.4, 0.4);
      grpCoupeDancers->add(d);
    }
    coupeLight =
        K::storedScenery(kZoom, "gore/coldHeartKiller", coupeMetalPole->x - 180, coupeMetalPole->y - 80, 0.4, 0.4);
    add(coupeLight);
    grpCoupeParticles = rt::make<pixie::PxTypedGroup>();
    add(grpCoupeParticles);
    auto blood = K::storedScenery(kZoom, "gore/stupidBlood", -400, -400, 0.4, 0.4, {"blood"});
    grpCoupeParticles->add(blood);
    blood->set_alpha(0.01);
    // Has to follow the creation of all four pieces: it skips null ones, which would then start
    // out visible.
    resetCoupeKill();
    K::preloadSound("dancerdeath");
    setDefaultGF("gf-car");
  }
  fastCar = K::storedScenery(kZoom, "coupe/fastCarLol", -300, 160, 1, 1);
  fastCar->set_active(true);
}

void Coupe::createPost() {
  resetFastCar();
  if (fastCar) addBehindGF(fastCar);
  addBehindGF(StageKit::storedScenery(kZoom, "coupe/coupeDrive", -120, 550, 1, 1, {"Coupe stage"}, true));
}

void Coupe::beatHit() {
  if (!StageKit::lowQuality())
    for (BackgroundDancer* d : dancers(grpCoupeDancers.get())) d->dance();
  // The chance is drawn first, so it is drawn on each beat, even while the car is still away.
  if (StageKit::random().bool_(10) && fastCarCanDrive) fastCarDrive();
}

void Coupe::fastCarDrive() {
  if (!fastCar) return;
  pixie::PxRandom& r = StageKit::random();
  StageKit::playSound("carPass" + std::to_string(r.int_(0, 1)), 0.7);
  // The pass covered 170 to 220 pixels a frame, three times over; it runs at
  // the game's own frame rate whatever the length of the frame it starts in.
  fastCar->velocity->x = r.int_(170, 220) / StageKit::REFERENCE_ELAPSED * 3;
  fastCarCanDrive = false;
  // The stage cancels the timer when it goes, so the timer need not hold it.
  Coupe* self = this;
  carTimer = rt::make<pixie::PxTimer>();
  carTimer->start(2, [self](pixie::PxTimer&) {
    self->resetFastCar();
    self->carTimer = nullptr;
  });
}

// The cancel comes before the base teardown: a callback firing later would reach through its bare
// pointer to a stage already gone.
void Coupe::destroy() {
  if (carTimer) carTimer->cancel();
  carTimer = nullptr;
  BaseStage::destroy();
}

void Coupe::resetFastCar() {
  fastCarCanDrive = true;
  if (!fastCar) return;
  fastCar->x = -12600;
  fastCar->y = StageKit::random().int_(140, 250);
  fastCar->velocity->x = 0;
}

void Coupe::openSubState(rt::Ref<pixie::PxSubState>) {
  if (get_paused() && carTimer) carTimer->active = false;
}

void Coupe::closeSubState() {
  // Relies on paused still being true when the sub-state closes. Were it cleared earlier, the
  // timer would stay stopped and fastCarCanDrive would stay false.
  if (get_paused() && carTimer) carTimer->active = true;
}

bool Coupe::takesEvent(std::string_view eventName) const { return eventName == "Kill Henchmen"; }

void Coupe::eventCalled(const std::string& eventName, const std::string&, const std::string&, std::optional<double>,
                        std::optional<double>, double) {
  if (eventName == "Kill Henchmen") killHenchmen();
}

void Coupe::killHenchmen() {
  if (StageKit::lowQuality() || coupeKillingState != HenchmenKillState::WAIT || !piecesHere()) return;
  coupeMetalPole->x = -400;
  coupeMetalPole->set_visible(true);
  coupeLight->set_visible(true);
  coupeCorpse->set_visible(false);
  coupeCorpseTwo->set_visible(false);
  coupeKillingState = HenchmenKillState::KILLING;
  // A test of a chart from the editor counts toward no achievement.
  if (PlaySession::chartingMode) return;
  const double kills = Achievements::addScore("roadkill_enthusiast");
  if (pixie::PxG::log) pixie::PxG::log->add(rt::Value("Henchmen kills: " + rt::Value(kills).toString()));
}

void Coupe::resetCoupeKill() {
  for (BGSprite* s : {coupeMetalPole.get(), coupeLight.get(), coupeCorpse.get(), coupeCorpseTwo.get()}) {
    if (!s) continue;
    s->x = -500;
    s->set_visible(false);
  }
}

// Computes each place afresh from the coupe instead of adding a step, so dancers thrown aside by
// hitDancers() return to their spots.
void Coupe::dancersParenting() {
  if (!bgCoupe) return;
  int32_t i = 0;
  for (BackgroundDancer* d : dancers(grpCoupeDancers.get())) d->x = 370 * i++ + dancersDiff + bgCoupe->x;
}

// Uses the group without a test, so piecesHere() must have passed first, as it has in update().
void Coupe::addParticle(const std::string& image, const std::string& anim, double x, double y) {
  auto p = StageKit::storedScenery(kZoom, image, x, y, 0.4, 0.4, {anim});
  grpCoupeParticles->add(p);
}

// Strikes each dancer the light has passed. The limit 370 * idx + 170 is the dancer's place with
// the coupe at rest, 540 for the second. A struck dancer moves two screen widths right, past the
// 1.5-width test, so it is struck once: with a width of 1280, from 540 to 3100, beyond 1920.
void Coupe::hitDancers(double w) {
  int32_t i = 0;
  for (BackgroundDancer* d : dancers(grpCoupeDancers.get())) {
    const int32_t idx = i++;
    if (!(d->x < 1.5 * w && coupeLight->x > 370 * idx + 170)) continue;
    // The first and fourth fly apart, the second and third reveal a corpse, and the fifth is only
    // moved away.
    if (idx == 0 || idx == 3) {
      if (idx == 0) StageKit::playSound("dancerdeath", 0.5);
      const std::string tag = idx == 0 ? " " : " 2 ";
      const double x = d->x, y = d->y;
      addParticle("gore/noooooo", "hench leg spin" + tag + "PINK", x + 200, y);
      addParticle("gore/noooooo", "hench arm spin" + tag + "PINK", x + 160, y + 200);
      addParticle("gore/noooooo", "hench head spin" + tag + "PINK", x, y + 50);
      auto blood = StageKit::storedScenery(kZoom, "gore/stupidBlood", x - 110, y + 20, 0.4, 0.4, {"blood"});
      blood->set_flipX(true);
      blood->set_angle(-57.5);
      grpCoupeParticles->add(blood);
    } else if (idx == 1) {
      coupeCorpse->set_visible(true);
    } else if (idx == 2) {
      coupeCorpseTwo->set_visible(true);
    }
    d->x += 2 * w;
  }
}

// The sequence's pieces are fields a script may let go by name: without
// all of them it does not run (or stops where it is).
bool Coupe::piecesHere() const {
  return coupeMetalPole && coupeLight && coupeCorpse && coupeCorpseTwo && bgCoupe && grpCoupeParticles;
}

void Coupe::update(double e) {
  if (StageKit::lowQuality() || !piecesHere()) return;
  StageKit::dropMembers(*grpCoupeParticles, [](pixie::PxSprite& s) {
    return s.animation->get_curAnim() && s.animation->get_finished();
  });
  const double w = pixie::PxG::width;
  switch (coupeKillingState) {
    case HenchmenKillState::WAIT:
      break;
    case HenchmenKillState::KILLING:
      // The pole leads: the light and corpses take their x from it, and hitDancers() needs the
      // light's new place. From -400 it passes 2560, twice a width of 1280, in about 0.6 seconds.
      coupeMetalPole->x += 5000 * e;
      coupeLight->x = coupeMetalPole->x - 180;
      coupeCorpse->x = coupeLight->x - 50;
      coupeCorpseTwo->x = coupeLight->x + 35;
      hitDancers(w);
      if (coupeMetalPole->x > 2 * w) {
        resetCoupeKill();
        coupeSpeed = 800;
        coupeKillingState = HenchmenKillState::SPEEDING_OFFSCREEN;
      }
      break;
    case HenchmenKillState::SPEEDING_OFFSCREEN:
      // A positive speed moves the coupe left. Starting from 800 it drops below zero after 0.2
      // seconds, and the coupe then swings right until it is off the screen. The dancers are not
      // moved along, as hitDancers() has already thrown them aside.
      coupeSpeed -= 4000 * e;
      bgCoupe->x -= coupeSpeed * e;
      if (bgCoupe->x > 1.5 * w) {
        coupeSpeed = 3000;
        coupeKillingState = HenchmenKillState::SPEEDING;
      }
      break;
    case HenchmenKillState::SPEEDING:
      // The coupe returns leftwards, slowing from 3000 but never below 1000, and runs past its
      // resting place at -150 before it stops.
      coupeSpeed = std::max(1000.0, coupeSpeed - 2000 * e);
      bgCoupe->x -= coupeSpeed * e;
      if (bgCoupe->x < -275) {
        coupeKillingState = HenchmenKillState::STOPPING;
        coupeSpeed = 800;
      }
      dancersParenting();
      break;
    case HenchmenKillState::STOPPING:
      // The gap to -150 shrinks by a factor that depends on elapsed time alone, not on how it is
      // cut into frames. From -275 it takes about 0.6 seconds.
      bgCoupe->x = -150 + (bgCoupe->x + 150) * std::exp(-9 * e);
      // The gap never quite closes, so rounding to -150 counts as arrived; without this WAIT would
      // not return and later events would be ignored.
      if (std::floor(bgCoupe->x + 0.5) == -150) {
        bgCoupe->x = -150;
        coupeKillingState = HenchmenKillState::WAIT;
      }
      dancersParenting();
      break;
  }
}

}  // namespace game

using game::Coupe;

RT_REFLECT(Coupe, "states.stages.Coupe") {
  c.field("grpCoupeDancers", &Coupe::grpCoupeDancers)
      .field("fastCar", &Coupe::fastCar)
      .field("fastCarCanDrive", &Coupe::fastCarCanDrive)
      .field("coupeKillingState", &Coupe::coupeKillingState)
      .field("coupeMetalPole", &Coupe::coupeMetalPole)
      .field("coupeLight", &Coupe::coupeLight)
      .field("coupeCorpse", &Coupe::coupeCorpse)
      .field("coupeCorpseTwo", &Coupe::coupeCorpseTwo)
      .field("bgCoupe", &Coupe::bgCoupe)
      .field("grpCoupeParticles", &Coupe::grpCoupeParticles)
      .field("dancersDiff", &Coupe::dancersDiff)
      .field("coupeSpeed", &Coupe::coupeSpeed)
      .field("carTimer", &Coupe::carTimer)
      .method("fastCarDrive", &Coupe::fastCarDrive)
      .method("resetFastCar", &Coupe::resetFastCar)
      .method("killHenchmen", &Coupe::killHenchmen)
      .method("resetCoupeKill", &Coupe::resetCoupeKill)
      .method("dancersParenting", &Coupe::dancersParenting);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Coupe>(); });
}
