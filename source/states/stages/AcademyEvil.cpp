/*
 * Builds a stage around one scaled background and runs a longer story-mode opening than Academy.
 * create() sets up the picture, the music and, for an unseen cutscene, the start callback;
 * createPost() adds the opponent's trail. eventPushed() builds the ghouls ahead of use and
 * eventCalled() plays them. The intro is a chain of timers and callbacks: red cover, portrait
 * fade, death sound, then afterDeathSound(), which clears both sprites and brings in the dialogue.
 * It hides the HUD at the start, so each way out of the chain has to show it again.
 */
#include "source/states/stages/AcademyEvil.h"

#include <functional>
#include <memory>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/PlayStateCalls.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/stages/Academy.h"

namespace game {

namespace {

constexpr const char* GHOULS_EVENT = "Trigger BG Ghouls";
constexpr const char* GHOULS_ANIM = "BG freaks glitch instance";

bool lowQuality() { return ClientPrefs::data && ClientPrefs::data->lowQuality; }

// A callback that holds the stage only until it has run: the camera and the
// sound keep their last callback, and with it whatever it holds.
template <class F>
std::function<void()> once(AcademyEvil* stage, F f) {
  // Copies of the returned function share this one slot, so the first call through any copy
  // empties it and later calls do nothing.
  auto slot = std::make_shared<rt::Ref<AcademyEvil>>(stage);
  return [slot, f] {
    if (rt::Ref<AcademyEvil> s = std::move(*slot)) f(*s);
  };
}

void showHUD(BaseStage& stage, bool visible) {
  if (rt::Ref<pixie::PxCamera> hud = stage.get_camHUD()) hud->set_visible(visible);
}

}  // namespace

void AcademyEvil::create() {
  PlayStateCalls::pixelGameOverDefaults();
  const double zoom = PlayStateLink::daPixelZoom;

  rt::Ref<BGSprite> bg;
  if (!lowQuality())
    bg = rt::make<BGSprite>(std::string("retro/animatedEvilAcademy"), 400, 200, 0.8, 0.9,
                            rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("background 2")}), true);
  else
    bg = rt::make<BGSprite>(std::string("retro/animatedEvilAcademy_low"), 400, 200, 0.8, 0.9);
  bg->scale.set(zoom, zoom);
  bg->set_antialiasing(false);
  add(bg);

  setDefaultGF("gf-pixel");

  if (pixie::PxG::sound) {
    pixie::PxG::sound->playMusic(rt::Value(Paths::music("RecessScary")), 0);
    if (pixie::PxG::sound->music) pixie::PxG::sound->music->fadeIn(1, 0, 0.8);
  }

  if (get_isStoryMode() && !get_seenCutscene()) {
    initDoof();
    // The host keeps the stage for as long as it may call its start function.
    setStartCallback(rt::fn([self = this](rt::Args) {
      self->academyIntro();
      return rt::Value();
    }));
  }
}

void AcademyEvil::createPost() {
  rt::Value dad = get_dad();
  // The opponent arrives as a dynamic value; when it holds no sprite there is nothing to follow
  // and the stage goes without a trail.
  pixie::PxSprite* target = dad.objectAs<pixie::PxSprite>();
  if (!target) return;
  auto trail = rt::make<pixie::PxTrail>(rt::Ref<pixie::PxSprite>(target), rt::Value(), 4, 24, 0.3, 0.069);
  addBehindDad(trail);
}

// Builds the ghouls, still hidden, at the first matching event. The bgGhouls test turns later ones
// away, so a chart with ten such events still gets one sprite. The name is tested for being a
// string before it is read as one.
void AcademyEvil::eventPushed(rt::Value event) {
  rt::Value name = event.isNull() ? rt::Value() : event.get("event");
  if (!name.isString() || name.asString() != GHOULS_EVENT || lowQuality() || bgGhouls) return;
  bgGhouls = rt::make<BGSprite>(std::string("retro/bgGhouls"), -100, 190, 0.9, 0.9,
                                rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(GHOULS_ANIM)}), false);
  bgGhouls->setGraphicSize(int32_t(bgGhouls->width * PlayStateLink::daPixelZoom));
  bgGhouls->updateHitbox();
  bgGhouls->set_visible(false);
  bgGhouls->set_antialiasing(false);
  pixie::PxSprite* ghouls = bgGhouls.get();  // the sprite owns its animation controller
  // Hides the ghouls when their animation ends, so each event shows them for one run. A counted
  // reference captured here would tie the sprite to itself through its own controller and keep it
  // from being freed.
  bgGhouls->animation->finishCallback = [ghouls](std::optional<std::string> anim) {
    if (anim == std::optional<std::string>(GHOULS_ANIM)) ghouls->set_visible(false);
  };
  addBehindGF(bgGhouls);
}

bool AcademyEvil::takesEvent(std::string_view eventName) const { return eventName == GHOULS_EVENT; }

void AcademyEvil::eventCalled(const std::string& eventName, const std::string&, const std::string&,
                              std::optional<double>, std::optional<double>, double) {
  // Without the ghouls (low quality, or a script's event in a chart that has none) nothing shows.
  if (eventName != GHOULS_EVENT || lowQuality() || !bgGhouls) return;
  bgGhouls->dance(true);
  // The finish callback hid the sprite at the end of the previous run, so it has to be shown again
  // each time.
  bgGhouls->set_visible(true);
}

void AcademyEvil::initDoof() { doof = Academy::buildDialogue(*this); }

void AcademyEvil::academyIntro() {
  set_inCutscene(true);
  auto red = rt::make<pixie::PxSprite>(-100, -100);
  red->makeGraphic(pixie::PxG::width * 2, pixie::PxG::height * 2, int32_t(0xFFFF1B31));
  red->scrollFactor.set(0, 0);
  add(red);

  auto portrait = rt::make<pixie::PxSprite>();
  portrait->set_frames(Paths::getSparrowAtlas("retro/mentorCrazy"));
  portrait->animation->addByPrefix("idle", "Mentor Pre Explosion", 24, false);
  portrait->setGraphicSize(int32_t(portrait->width * 6));
  portrait->scrollFactor.set(0, 0);
  portrait->updateHitbox();
  portrait->screenCenter();
  // An offset from the centre, so it must follow screenCenter, which sets x itself.
  portrait->x += 300;
  // The dialogue box is drawn on this camera, so it would stay unseen if afterDeathSound() did not
  // show the HUD again.
  showHUD(*this, false);

  rt::Ref<AcademyEvil> self(this);
  rt::make<pixie::PxTimer>()->start(2.1, [self, red, portrait](pixie::PxTimer&) {
    if (!self->doof) {
      // No dialogue to lead into: lift the cover and play the song.
      self->remove(red);
      red->destroy();
      showHUD(*self, true);
      self->startCountdown();
      return;
    }
    self->add(portrait);
    portrait->set_alpha(0);
    rt::make<pixie::PxTimer>()->start(0.3, [self, red, portrait](pixie::PxTimer& swag) {
      // Rising by 0.15 a step, the portrait is at 0.9 after six steps and full on the seventh;
      // until then the timer is set going again.
      portrait->set_alpha(portrait->alpha + 0.15);
      if (portrait->alpha < 1) {
        swag.reset();
        return;
      }
      portrait->animation->play(std::string("idle"));
      rt::Ref<prism::Sound> dies = Paths::sound("Mentor_Dies");
      if (!dies || !pixie::PxG::sound) {
        // Without the sound nothing would end the scene: the dialogue follows at once.
        self->afterDeathSound(red, portrait);
        return;
      }
      auto over = std::make_shared<bool>(false);
      std::function<void()> ended = once(self.get(), [red, portrait, over](AcademyEvil& stage) {
        *over = true;
        stage.afterDeathSound(red, portrait);
      });
      pixie::PxG::sound->play(rt::Value(dies), 1, false, nullptr, true, rt::fn([ended](rt::Args) {
                                ended();
                                return rt::Value();
                              }));
      // The white fade starts at 3.2 seconds and takes 1.6, so a sound longer than 4.8 seconds
      // ends on a fully white picture, from which afterDeathSound() fades back in.
      rt::make<pixie::PxTimer>()->start(3.2, [over](pixie::PxTimer&) {
        // A sound over before this (a mod's shorter one) has faded the camera
        // back in for the dialogue already: the white would stay for the song.
        if (*over) return;
        if (pixie::PxG::camera) pixie::PxG::camera->fade(int32_t(0xFFFFFFFF), 1.6, false);
      });
    });
  });
}

// Leads from the end of the death sound to the dialogue. The sprites come by value, so these
// references keep them valid through remove and destroy.
void AcademyEvil::afterDeathSound(rt::Ref<pixie::PxSprite> red, rt::Ref<pixie::PxSprite> portrait) {
  remove(portrait);
  portrait->destroy();
  remove(red);
  red->destroy();
  std::function<void()> done = once(this, [](AcademyEvil& stage) {
    // Tested again although academyIntro() checked it: doof is a field reachable by name and
    // seconds have passed since.
    if (stage.doof) stage.add(stage.doof);
    showHUD(stage, true);
  });
  // The box and the HUD both wait for done, so without a camera to call it after the fade it is
  // run directly.
  if (pixie::PxG::camera)
    pixie::PxG::camera->fade(int32_t(0xFFFFFFFF), 0.01, true, done, true);
  else
    done();
}

}  // namespace game

using game::AcademyEvil;

RT_REFLECT(AcademyEvil, "states.stages.AcademyEvil") {
  c.field("bgGhouls", &AcademyEvil::bgGhouls)
      .field("doof", &AcademyEvil::doof)
      .method("initDoof", &AcademyEvil::initDoof)
      .method("academyIntro", &AcademyEvil::academyIntro);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<AcademyEvil>(); });
}
