/*
 * Runs the death screen from the first animation to a retry or an exit. create() puts the dead
 * character where the living one was seen and starts the death sound; update() then reads the
 * controls and moves from the first death animation to the loop. firstDeathFrame() starts the
 * camera and the music, and the flags moveCamera, startedDeath and playingDeathSound record how
 * far it has got. endBullshit() and leave() are the two ways out, and left_ lets leaving override
 * a retry already under way.
 */
#include "source/substates/GameOverSubstate.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/Array.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayHost.h"
#include "source/objects/Character.h"
#include "source/objects/PlayStateLink.h"
#include "source/substates/SongExit.h"

namespace game {

using pixie::PxG;

// These starting values are repeated in resetVariables(), so a change to one belongs in both
// places.
std::string GameOverSubstate::characterName = "bf-dead";
std::string GameOverSubstate::deathSoundName = "brv_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";
rt::Ref<GameOverSubstate> GameOverSubstate::instance;

namespace {
// Reads one number of an offset pair, giving 0 when the value is not a list or the entry is not a
// number.
double entry(const rt::Value& pair, size_t i) {
  const rt::Value v = pair.isArray() ? pair.at(i) : rt::Value();
  return v.isNumber() ? v.toFloat() : 0;
}

// Passes a call to the running play state's scripts; without a play state nothing is called and
// the result is null.
rt::Value callScripts(const std::string& name, std::initializer_list<rt::Value> args = {}) {
  PlayHost* play = PlayHost::running().get();
  if (!play) return {};
  auto list = rt::make<rt::Array>();
  for (const rt::Value& a : args) list->push(a);
  return play->hostCallOnScripts(name, rt::Value(list));
}

pixie::PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }
}  // namespace

GameOverSubstate::GameOverSubstate() = default;

// Has to run before create(), which reads the names. Starting from the defaults keeps one song's
// overrides from reaching the next.
void GameOverSubstate::resetVariables() {
  characterName = "bf-dead";
  deathSoundName = "brv_loss_sfx";
  loopSoundName = "gameOver";
  endSoundName = "gameOverEnd";
  const rt::Value song = PlayStateLink::SONG;
  if (song.isNull()) return;
  // An override counts when it has more than white space; it is kept as written.
  auto take = [&song](const char* key, std::string& into) {
    const rt::Value v = song.get(key);
    if (v.isString() && !rt::StringTools::trim(v.asString()).empty()) into = v.asString();
  };
  take("gameOverChar", characterName);
  take("gameOverSound", deathSoundName);
  take("gameOverLoop", loopSoundName);
  take("gameOverEnd", endSoundName);
}

void GameOverSubstate::create() {
  // A counted reference, so the screen stays alive at least until destroy() clears it or another
  // one takes its place.
  instance = rt::Ref<GameOverSubstate>(this);
  Conductor::songPosition = 0;

  PlayHost* play = PlayHost::running().get();
  pixie::PxSprite* player = play ? play->hostPlayer() : nullptr;
  Character* living = player ? player->as<Character>() : nullptr;
  double x = 0, y = 0;
  if (living) {
    // The screen position is used because the camera's scroll is set to zero below: a player at
    // 900 with a scroll of 300 is seen at 600, and the dead character placed at 600 appears on the
    // same spot.
    pixie::PxPoint at = living->getScreenPosition();
    x = at->x;
    y = at->y;
    // The point goes back to its pool, so its coordinates are copied out first and it must not be
    // used afterwards.
    at->put();
  }
  daruverod = rt::make<Character>(x, y, characterName, true);
  // The two characters' own offsets from their files are honoured.
  if (living) {
    // Only the difference of the offsets is applied: 10 for the dead character and 30 for the
    // living one shift it by -20.
    daruverod->x += entry(daruverod->positionArray, 0) - entry(living->positionArray, 0);
    daruverod->y += entry(daruverod->positionArray, 1) - entry(living->positionArray, 1);
  }
  add(daruverod);

  if (PxG::sound)
    if (rt::Ref<prism::Sound> death = Paths::sound(deathSoundName)) PxG::sound->play(rt::Value(death));
  if (PxG::camera) {
    PxG::camera->scroll->set(0, 0);
    // Drops whatever the camera was following, so it stays at zero until firstDeathFrame() gives
    // it camFollow.
    PxG::camera->target = nullptr;
  }
  daruverod->playAnim("firstDeath");

  camFollow = rt::make<pixie::PxObject>(0, 0, 1, 1);
  pixie::PxPoint mid = daruverod->getGraphicMidpoint();
  camFollow->setPosition(mid->x + entry(daruverod->cameraPosition, 0), mid->y + entry(daruverod->cameraPosition, 1));
  mid->put();
  add(camFollow);

  // Set before onGameOverStart, so a script handling that call already sees the flag, the dead
  // character and camFollow.
  if (play) play->hostSetOnScripts("inGameOver", rt::Value(true));
  callScripts("onGameOverStart");
  MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  callScripts("onUpdate", {rt::Value(elapsed)});
  Controls& controls = *get_controls();
  // If both keys arrive in one frame, the retry begins and leave() then cancels it through left_.
  if (controls.get_ACCEPT()) endBullshit();
  // Leaving works even once a retry has begun.
  if (controls.get_BACK()) leave();
  if (daruverod && !daruverod->isAnimationNull()) {
    const bool first = daruverod->getAnimationName() == "firstDeath";
    // startedDeath is set by firstDeathFrame(), so the frame on which the animation ends starts
    // the music and the following frame switches to the loop. The name is read again below because
    // this call may have changed it.
    if (first && daruverod->isAnimationFinished() && startedDeath) daruverod->playAnim("deathLoop");
    if (daruverod->getAnimationName() == "firstDeath") firstDeathFrame();
  }
  // The song clock follows the game-over music, so beats are counted from the music now playing.
  if (pixie::PxSound* m = music(); m && m->get_playing()) Conductor::songPosition = m->get_time();
  callScripts("onUpdatePost", {rt::Value(elapsed)});
}

void GameOverSubstate::firstDeathFrame() {
  pixie::PxAnimation* anim = daruverod->animation ? daruverod->animation->get_curAnim().get() : nullptr;
  // Frames count from 0, so the camera starts to move at the thirteenth; moveCamera keeps follow()
  // from being called again.
  if (anim && anim->curFrame >= 12 && !moveCamera && PxG::camera) {
    PxG::camera->follow(camFollow, pixie::PxCameraFollowStyle::LOCKON(), 0.6);
    moveCamera = true;
  }
  if (!daruverod->isAnimationFinished() || playingDeathSound) return;
  startedDeath = true;
  const rt::Value chart = PlayStateLink::SONG;
  const rt::Value stage = chart.isNull() ? rt::Value() : chart.get("stage");
  if (stage == rt::Value("rover")) {
    // Keeps the music and the jeer from being started a second time while the first death
    // animation is still current.
    playingDeathSound = true;
    // The music starts quietly so that the jeer can be heard over it; playJeer() sees to its
    // return.
    coolStartDeath(0.2);
    playJeer();
  } else {
    coolStartDeath();
  }
}

void GameOverSubstate::playJeer() {
  const int32_t n = PxG::random ? PxG::random->int_(1, 25) : 1;
  const std::string name = std::string(ROVER_JEERS) + "/" + ROVER_JEERS + "-" + std::to_string(n);
  // Once the jeer is over the loop comes back to full volume, unless the
  // retry has begun; a jeer that cannot be found brings it back at once.
  auto restore = [this] {
    if (isEnding) return;
    if (pixie::PxSound* m = music()) m->fadeIn(0.2, 1, 4);
  };
  rt::Ref<prism::Sound> jeer = Paths::sound(name);
  if (!jeer || !PxG::sound) {
    restore();
    return;
  }
  // restore holds a bare this, so the callback also keeps a counted reference. The screen may have
  // been destroyed by the time the sound ends, which is why exists is checked.
  rt::Ref<GameOverSubstate> self(this);
  PxG::sound->play(rt::Value(jeer), 1, false, nullptr, true, rt::fn([self, restore](rt::Args) -> rt::Value {
                     if (self->exists) restore();
                     return {};
                   }));
}

void GameOverSubstate::coolStartDeath(double volume) {
  if (PxG::sound) PxG::sound->playMusic(rt::Value(Paths::music(loopSoundName)), volume);
}

// Begins the retry once; later presses return at the flag. The restart comes after a wait of 0.7 s
// and a fade of 2 s, so about 2.7 s after the key.
void GameOverSubstate::endBullshit() {
  if (isEnding) return;
  isEnding = true;
  if (daruverod) daruverod->playAnim("deathConfirm", true);  // scripts may have taken it away
  if (pixie::PxSound* m = music()) m->stop();
  if (PxG::sound)
    if (rt::Ref<prism::Sound> end = Paths::music(endSoundName)) PxG::sound->play(rt::Value(end));
  // Leaving for the menu takes over from the retry: the fade and the restart
  // after it are the retry's only while the player has not left.
  rt::Ref<GameOverSubstate> self(this);
  auto timer = rt::make<pixie::PxTimer>();
  timer->start(0.7, [self](pixie::PxTimer&) {
    // left_ is checked here and again after the fade, because the player can leave during either
    // wait.
    if (self->left_ || !PxG::camera) return;
    PxG::camera->fade(int32_t(0xFF000000), 2, false, [self] {
      if (!self->left_) MusicBeatState::resetState();
    });
  });
  callScripts("onGameOverConfirm", {rt::Value(true)});
}

// Sets left_ first, so a pending retry timer or fade finds it and does not restart the song.
// Scripts get false here and true for a retry.
void GameOverSubstate::leave() {
  left_ = true;
  if (pixie::PxSound* m = music()) m->stop();
  SongExit::toMenus();
  callScripts("onGameOverConfirm", {rt::Value(false)});
}

void GameOverSubstate::destroy() {
  // Another game-over screen may have taken over instance, and its reference must not be cleared.
  if (instance.get() == this) instance = nullptr;
  MusicBeatSubstate::destroy();
}

}  // namespace game

using game::GameOverSubstate;

// The default volume is given again because a pointer to a method does not carry C++ default
// arguments.
RT_REFLECT(GameOverSubstate, "substates.GameOverSubstate") {
  c.staticField("characterName", &GameOverSubstate::characterName)
      .staticField("deathSoundName", &GameOverSubstate::deathSoundName)
      .staticField("loopSoundName", &GameOverSubstate::loopSoundName)
      .staticField("endSoundName", &GameOverSubstate::endSoundName)
      .staticField("instance", &GameOverSubstate::instance)
      .field("daruverod", &GameOverSubstate::daruverod)
      .field("camFollow", &GameOverSubstate::camFollow)
      .field("moveCamera", &GameOverSubstate::moveCamera)
      .field("playingDeathSound", &GameOverSubstate::playingDeathSound)
      .field("stageSuffix", &GameOverSubstate::stageSuffix)
      .field("charX", &GameOverSubstate::charX)
      .field("charY", &GameOverSubstate::charY)
      .field("startedDeath", &GameOverSubstate::startedDeath)
      .field("isEnding", &GameOverSubstate::isEnding)
      .staticMethod("resetVariables", &GameOverSubstate::resetVariables)
      .method("create", &GameOverSubstate::create)
      .method("update", &GameOverSubstate::update)
      .method("destroy", &GameOverSubstate::destroy)
      .method("coolStartDeath", &GameOverSubstate::coolStartDeath, {rt::Value(1.0)})
      .method("endBullshit", &GameOverSubstate::endBullshit)
      .constructor<>();
}
