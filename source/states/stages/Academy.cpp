/*
 * Builds a pixel-art stage from small images scaled to sizes derived from the sky's width, and
 * runs its optional opening scene. create() adds the scenery, picks music or a sound by song name
 * and, for an unseen story-mode cutscene, loads the dialogue box and registers academyIntro() as
 * the start callback. The intro steps a cover's alpha down on a timer, then hands over to the
 * dialogue box or to the countdown. Low quality leaves bgGirls null, so the beat and event
 * handlers test it first. AcademyEvil builds its own box through the static buildDialogue().
 */
#include "source/states/stages/Academy.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/PlayStateCalls.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/BGSprite.h"

namespace game {

namespace {

// While the preferences are null this answers false, so the stage is built in full.
bool lowQuality() { return ClientPrefs::data && ClientPrefs::data->lowQuality; }

void playSound(const std::string& key) {
  if (!pixie::PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(key)) pixie::PxG::sound->play(rt::Value(s));
}

rt::Ref<BGSprite> scenery(const std::string& key, double x, double y, double sx, double sy) {
  return rt::make<BGSprite>(key, x, y, sx, sy);
}

}  // namespace

std::string Academy::dialoguePath(const std::string& songName) {
  return Paths::getPath("data/" + songName + "/" + songName + "Dialogue.txt", "TEXT");
}

// Looks for the file before building anything: null is the normal answer for a song without
// dialogue, and the intros branch on it.
rt::Ref<DialogueBox> Academy::buildDialogue(BaseStage& stage) {
  std::string file = dialoguePath(stage.get_songName());
  // A library location "<library>:<path>" lies on disk at its path part.
  const size_t colon = file.rfind(':');
  // For "lib:data/a/aDialogue.txt" the check looks at "data/a/aDialogue.txt", while coolTextFile
  // still gets the full location.
  const std::string onDisk = colon == std::string::npos ? file : file.substr(colon + 1);
  if (!rt::FileSystem::exists(onDisk)) return nullptr;
  auto box = rt::make<DialogueBox>(false, CoolUtil::coolTextFile(file));
  if (rt::Ref<pixie::PxCamera> hud = stage.get_camHUD()) box->set_cameras(rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(hud)}));
  box->scrollFactor.set(0, 0);
  box->finishThing = PlayStateCalls::startCountdown();
  box->nextDialogueThing = PlayStateCalls::startNextDialogue();
  box->skipDialogueThing = PlayStateCalls::skipDialogue();
  return box;
}

void Academy::create() {
  PlayStateCalls::pixelGameOverDefaults();
  const double zoom = PlayStateLink::daPixelZoom;

  auto sky = scenery("retro/retroSky", 0, 0, 0.1, 0.1);
  add(sky);
  sky->set_antialiasing(false);
  auto school = scenery("retro/retroAcademy", -200, 0, 0.6, 0.9);
  add(school);
  school->set_antialiasing(false);
  auto street = scenery("retro/retroStreet", -200, 0, 0.95, 0.95);
  add(street);
  street->set_antialiasing(false);
  // Read before the sky is resized further down, so the zoom is applied once. With a sky 300 wide
  // and a zoom of 6 this gives 1800, from which the back trees get 1440 and the front trees 2520.
  const int32_t widShit = int32_t(sky->width * zoom);

  if (!lowQuality()) {
    auto treesBack = scenery("retro/retroTreesBack", -30, 130, 0.9, 0.9);
    treesBack->setGraphicSize(int32_t(widShit * 0.8));
    treesBack->updateHitbox();
    add(treesBack);
    treesBack->set_antialiasing(false);
  }

  auto trees = rt::make<pixie::PxSprite>(-580, -800);
  trees->set_frames(Paths::getPackerAtlas("retro/retroTrees"));
  auto loop = rt::make<rt::Array>();
  // Both ends count: 0 to 18 makes 19 frames, about 1.6 seconds a round at 12 frames a second.
  for (int32_t i = 0; i <= 18; ++i) loop->push(rt::Value(i));
  trees->animation->add("treeLoop", loop, 12);
  trees->animation->play(std::string("treeLoop"));
  trees->scrollFactor.set(0.85, 0.85);
  add(trees);
  trees->set_antialiasing(false);

  if (!lowQuality()) {
    auto petals = rt::make<BGSprite>(std::string("retro/petals"), -200, -40, 0.85, 0.85,
                                     rt::make<rt::Array>(std::vector<rt::Value>{rt::Value("PETALS ALL")}), true);
    petals->setGraphicSize(widShit);
    petals->updateHitbox();
    add(petals);
    petals->set_antialiasing(false);
  }

  sky->setGraphicSize(widShit);
  school->setGraphicSize(widShit);
  street->setGraphicSize(widShit);
  trees->setGraphicSize(int32_t(widShit * 1.4));
  sky->updateHitbox();
  school->updateHitbox();
  street->updateHitbox();
  trees->updateHitbox();

  if (!lowQuality()) {
    bgGirls = rt::make<BackgroundGirls>(-100, 190);
    bgGirls->scrollFactor.set(0.9, 0.9);
    add(bgGirls);
  }

  setDefaultGF("gf-pixel");

  const std::string song = get_songName();
  if (song == "mentor") {
    if (pixie::PxG::sound) {
      pixie::PxG::sound->playMusic(rt::Value(Paths::music("Recess")), 0);
      if (pixie::PxG::sound->music) pixie::PxG::sound->music->fadeIn(1, 0, 0.8);
    }
  } else if (song == "thistles") {
    playSound("ANGRY_TEXT_BOX");
  }

  if (get_isStoryMode() && !get_seenCutscene()) {
    if (song == "thistles") playSound("ANGRY");
    // Runs before the callback is registered, so academyIntro() finds doof already loaded, or null
    // when the song has no file.
    initDoof();
    // The host keeps the stage for as long as it may call its start function.
    setStartCallback(rt::fn([self = this](rt::Args) {
      self->academyIntro();
      return rt::Value();
    }));
  }
}

void Academy::beatHit() {
  if (bgGirls) bgGirls->dance();
}

bool Academy::takesEvent(std::string_view eventName) const { return eventName == "BG Crowd Expression"; }

void Academy::eventCalled(const std::string& eventName, const std::string&, const std::string&, std::optional<double>,
                          std::optional<double>, double) {
  if (eventName == "BG Crowd Expression" && bgGirls) bgGirls->swapDanceType();
}

void Academy::initDoof() { doof = buildDialogue(*this); }

void Academy::academyIntro() {
  set_inCutscene(true);
  auto black = rt::make<pixie::PxSprite>(-100, -100);
  black->makeGraphic(pixie::PxG::width * 2, pixie::PxG::height * 2, int32_t(0xFF000000));
  black->scrollFactor.set(0, 0);
  if (get_songName() == "mentor") add(black);
  rt::Ref<Academy> self(this);
  // The cover loses 0.15 every 0.3 seconds: it stands at 0.1 after six steps and the seventh ends
  // the fade, 2.1 seconds in. Songs that never add the cover wait just as long, because its alpha
  // is also the step counter. The captured references keep the stage and the cover alive between
  // steps.
  rt::make<pixie::PxTimer>()->start(0.3, [self, black](pixie::PxTimer& tmr) {
    black->set_alpha(black->alpha - 0.15);
    if (black->alpha > 0) {
      tmr.reset(0.3);
      return;
    }
    if (self->doof)
      self->add(self->doof);
    else
      self->startCountdown();
    self->remove(black);
    black->destroy();
  });
}

}  // namespace game

using game::Academy;

// The quoted names are what lookups by name use, so renaming a C++ member does not call for
// changing its string.
RT_REFLECT(Academy, "states.stages.Academy") {
  c.field("bgGirls", &Academy::bgGirls)
      .field("doof", &Academy::doof)
      .method("initDoof", &Academy::initDoof)
      .method("academyIntro", &Academy::academyIntro);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Academy>(); });
}
