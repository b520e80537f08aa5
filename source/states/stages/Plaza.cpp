/*
 * Keeps a layered crowd scene dancing through one method, everyoneDance, which both the countdown
 * and the beat call. create builds the layers from back to front and, in an unseen story run,
 * hands the end of the song to ciderEndCutscene. That method looks up the next song in the host's
 * playlist and calls endSong itself, at once or after a short blackout. The "Hey!" event
 * interrupts the lower crowd's dance with its own animation and timer.
 */
#include "source/states/stages/Plaza.h"

#include <cctype>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/PlayHost.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "source/backend/Paths.h"
#include "source/states/stages/StageKit.h"

namespace game {

namespace {

// The casts matter because isspace and tolower are undefined for negative chars. " BF " becomes
// "bf", and a string of blanks becomes empty.
std::string trimmedLower(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  std::string out = s.substr(a, b - a);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The story playlist's second entry in path form; empty without one.
std::string nextStorySong() {
  PlayHost* host = PlayHost::running().get();
  rt::Ref<rt::Array> list = host ? host->hostStoryPlaylist() : nullptr;
  // The empty result matches no song, so the caller takes its ordinary ending.
  if (!list || list->items.size() < 2) return "";
  return Paths::formatToSongPath(list->items[1].toString());
}

// The zoom the stage is played at: its art is stored for the pixels each
// layer covers there, that is this zoom times the layer's own sizing.
constexpr double kZoom = 0.8;

}  // namespace

void Plaza::create() {
  using K = StageKit;
  // The first argument is the stage zoom times the factor given to sizeBy below, here 0.8 * 0.8 =
  // 0.64. Changing one factor means changing the other, as in the next layers.
  auto walls = K::storedScenery(kZoom * 0.8, "christmas/bgWalls", -1000, -500, 0.2, 0.2);
  K::sizeBy(*walls, 0.8);
  add(walls);
  // On low quality upperBoppers stays null, which everyoneDance allows for.
  if (!K::lowQuality()) {
    upperBoppers = K::storedScenery(kZoom * 0.85, "christmas/upperBop", -240, -90, 0.33, 0.33, {"Upper Crowd Bob"});
    K::sizeBy(*upperBoppers, 0.85);
    add(upperBoppers);
    auto escalator = K::storedScenery(kZoom * 0.9, "christmas/bgEscalator", -1100, -600, 0.3, 0.3);
    K::sizeBy(*escalator, 0.9);
    add(escalator);
  }
  add(K::storedScenery(kZoom, "christmas/christmasTree", 370, -250, 0.4, 0.4));
  bottomBoppers = rt::make<PlazaCrowd>(-300, 140);
  K::fromStored(*bottomBoppers, kZoom);
  add(bottomBoppers);
  add(K::storedScenery(kZoom, "christmas/fgSnow", -600, 700, 1, 1));
  santa = K::storedScenery(kZoom, "christmas/santa", -840, 150, 1, 1, {"santa idle in fear"});
  add(santa);
  K::preloadSound("Lights_Shut_off");
  setDefaultGF("gf-christmas");
  if (get_isStoryMode() && !get_seenCutscene())
    setEndCallback(rt::fn([self = this](rt::Args) {
      self->ciderEndCutscene();
      return rt::Value();
    }));
}

void Plaza::countdownTick(Countdown, int32_t) { everyoneDance(); }

void Plaza::beatHit() { everyoneDance(); }

void Plaza::everyoneDance() {
  if (!StageKit::lowQuality() && upperBoppers) upperBoppers->dance(true);
  if (bottomBoppers) bottomBoppers->dance(true);
  if (santa) santa->dance(true);
}

void Plaza::eventCalled(const std::string& eventName, const std::string& value1, const std::string&,
                        std::optional<double>, std::optional<double> flValue2, double) {
  if (eventName != "Hey!") return;
  const std::string who = trimmedLower(value1);
  // A "Hey!" meant for the player leaves the crowd dancing. Other names, and an empty value, make
  // it cheer.
  if (who == "bf" || who == "daruverod" || who == "0" || !bottomBoppers) return;
  bottomBoppers->animation->play(std::string("hey"), true);
  // A missing second value gives a timer of 0.
  bottomBoppers->heyTimer = flValue2.value_or(0);
}

void Plaza::ciderEndCutscene() {
  if (nextStorySong() != "frost-nightmare") {
    endSong();
    return;
  }
  StageKit::playSound("Lights_Shut_off");
  const double zoom = pixie::PxG::camera ? pixie::PxG::camera->zoom : 1;
  add(StageKit::cover(-pixie::PxG::width * zoom, -pixie::PxG::height * zoom, 3, int32_t(0xFF000000)));
  if (rt::Ref<pixie::PxCamera> hud = get_camHUD()) hud->set_visible(false);
  set_inCutscene(true);
  // Pausing is switched off before the wait, so the player cannot pause during the 1.5 s of
  // darkness.
  set_canPause(false);
  rt::Ref<Plaza> self(this);
  // The reference held by the callback keeps the stage alive until the timer calls endSong.
  rt::make<pixie::PxTimer>()->start(1.5, [self](pixie::PxTimer&) { self->endSong(); });
}

}  // namespace game

using game::Plaza;

RT_REFLECT(Plaza, "states.stages.Plaza") {
  c.field("upperBoppers", &Plaza::upperBoppers)
      .field("bottomBoppers", &Plaza::bottomBoppers)
      .field("santa", &Plaza::santa)
      .method("everyoneDance", &Plaza::everyoneDance)
      .method("ciderEndCutscene", &Plaza::ciderEndCutscene);
  c.info().setCreate([](rt::Args) -> rt::Ref<rt::Object> { return game::BaseStage::make<Plaza>(); });
}
