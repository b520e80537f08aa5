/*
 * Runs a loading screen as a countdown of named waits. create draws the picture and the bar, then,
 * once the "songs" library is ready, opens one entry in callbacks for the minimum showing time and
 * one for each sound or library still to be read. Each entry is ticked off by its timer or load,
 * update turns the share already done into the bar's width, and the last one leads to onLoad and
 * the switch to target. The static functions work without an instance: they set the asset level
 * and find the sounds of the current chart.
 */
#include "source/states/LoadingState.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"

#include <cmath>

#include "keel/assets/Assets.h"
#include "keel/audio/AudioStream.h"
#include "keel/assets/Future.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Song.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/StageData.h"
#include "source/states/MultiCallback.h"
#include "source/states/SongEntry.h"

namespace game {

using pixie::PxG;

LoadingState::LoadingState(rt::Ref<pixie::PxState> target_, bool stopMusic_, const std::string& directory_)
    : target(std::move(target_)), stopMusic(stopMusic_), directory(directory_) {}

rt::Ref<pixie::PxState> LoadingState::getNextState(rt::Ref<pixie::PxState> next, bool stop) {
  std::string folder = "shared";
  // Moving out of an optional leaves it engaged with a moved-from string, so the reset that
  // follows is what makes the request count for one switch only.
  std::optional<std::string> forced = std::move(StageData::forceNextDirectory);
  StageData::forceNextDirectory = std::nullopt;
  // An empty name counts as no request and keeps "shared".
  if (forced && !forced->empty()) folder = *forced;
  Paths::setCurrentLevel(folder);
  RT_TRACE("Setting asset folder to " + folder);
  if (stop && PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  return next;
}

void LoadingState::loadAndSwitchState(rt::Ref<pixie::PxState> next, bool stop) {
  // getNextState runs as the argument, so the asset level is set before the switch is asked for.
  MusicBeatState::switchState(getNextState(std::move(next), stop));
}

// Both a missing chart and a chart without a "song" key give an empty name, which getSongPath and
// getVocalPath turn into a null sound.
std::string LoadingState::chartSong() {
  rt::Value chart = SongEntry::song();
  if (chart.isNull()) return {};
  rt::Value name = Song::key(chart, "song");
  return name.isNull() ? std::string() : name.toString();
}

// Without a chart there is no song to name: null, not a look-up of "/Inst".
rt::Ref<prism::Sound> LoadingState::getSongPath() {
  const std::string song = chartSong();
  return song.empty() ? nullptr : Paths::inst(song);
}
rt::Ref<prism::Sound> LoadingState::getVocalPath() {
  const std::string song = chartSong();
  return song.empty() ? nullptr : Paths::voices(song);
}

// A missing sound becomes the text "null", so checkLoadSong receives a path in either case.
std::string LoadingState::soundPath(const rt::Ref<prism::Sound>& sound) { return sound ? sound->url : std::string("null"); }

rt::Ref<keel::Future> LoadingState::initSongsManifest() {
  // The asset layer already holds, or knows how to load, the libraries it
  // has manifests for; a library without one fails with "There is no asset
  // library with an ID of \"songs\"".
  if (keel::Assets::hasLibrary("songs")) return keel::Future::withValue(rt::Value(keel::Assets::getLibrary("songs")));
  return keel::Assets::loadLibrary("songs");
}

void LoadingState::create() {
  const int32_t W = PxG::width, H = PxG::height;
  const bool smooth = ClientPrefs::data->antialiasing;
  auto bg = rt::make<pixie::PxSprite>(0, 0);
  bg->makeGraphic(W, H, int32_t(0xFFCAFF4D));
  bg->set_antialiasing(smooth);
  add(bg);
  funkay = rt::make<pixie::PxSprite>(0, 0);
  funkay->loadGraphic(rt::Value(Paths::getPath("images/funkay.png", "IMAGE", std::nullopt, false)));
  funkay->setGraphicSize(0, H);
  funkay->updateHitbox();
  add(funkay);
  funkay->set_antialiasing(smooth);
  funkay->scrollFactor->set(0, 0);
  funkay->screenCenter();
  // The bar is 10 pixels high and starts 20 above the bottom edge, which leaves a gap of 10 below
  // it.
  loadBar = rt::make<pixie::PxSprite>(0, H - 20);
  loadBar->makeGraphic(W, 10, int32_t(0xFFFF16D2));
  loadBar->screenCenter(pixie::PxAxes::X);
  add(loadBar);

  // The closures below hold this reference, so the state stays alive until the library load has
  // completed and called back.
  rt::Ref<LoadingState> self(this);
  initSongsManifest()->onComplete(rt::fn([self](rt::Args) -> rt::Value {
    self->callbacks = rt::make<MultiCallback>(rt::fn([self](rt::Args) -> rt::Value {
      self->onLoad();
      return {};
    }));
    // This entry is taken before any load is queued and stays open until the timer fires, so loads
    // that finish at once cannot end the countdown early.
    rt::Ref<rt::Function> introComplete = self->callbacks->add("introComplete");
    rt::Value chart = SongEntry::song();
    if (!chart.isNull()) {
      self->checkLoadSong(soundPath(getSongPath()));
      if (Song::key(chart, "needsVoices").toBool()) self->checkLoadSong(soundPath(getVocalPath()));
    }
    // directory only decides whether to wait; the library waited for is "week_assets" whatever
    // week it names.
    if (!self->directory.empty() && self->directory != "shared") self->checkLibrary("week_assets");
    if (PxG::camera) PxG::camera->fade(PxG::camera->bgColor, 0.5, true);
    auto timer = rt::make<pixie::PxTimer>();
    timer->start(1.5, [introComplete](pixie::PxTimer&) { introComplete->call({}); });
    return {};
  }));
  MusicBeatState::create();
}

void LoadingState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  const double W = PxG::width;
  if (funkay) {
    // Each call keeps nine tenths of the distance to 88% of the screen width. With W = 1280 the
    // goal is 1126.4, so a width of 1280 becomes 1126.4 + 0.9 * 153.6 = 1264.64, cut to 1264. The
    // step does not depend on elapsed.
    funkay->setGraphicSize(std::trunc(0.88 * W + 0.9 * (funkay->get_width() - 0.88 * W)));
    funkay->updateHitbox();
    if (Controls::instance && Controls::instance->get_ACCEPT()) {
      // Accept only makes the picture jump 60 pixels wider, and the easing above draws it back in
      // the next frames; it does not shorten the wait.
      funkay->setGraphicSize(std::trunc(funkay->get_width() + 60));
      funkay->updateHitbox();
    }
  }
  // callbacks is null until the "songs" library is ready, and a length of zero would divide by
  // zero below.
  if (callbacks && loadBar && callbacks->length > 0) {
    // With 4 entries and 1 still open the goal is 1 - 1/4 = 0.75. The bar covers half the
    // remaining gap per call, so from 0.5 it goes to 0.625.
    targetShit = 1.0 - double(callbacks->numRemaining) / callbacks->length;
    loadBar->scale->x += 0.5 * (targetShit - loadBar->scale->x);
  }
}

void LoadingState::destroy() {
  MusicBeatState::destroy();
  // callbacks holds a function that in turn holds this state; letting go of it here breaks that
  // ring of references.
  callbacks = nullptr;
}

// A library already present adds no wait. One that is neither present nor listed in libraryPaths
// throws, so a wrong name is noticed before an entry is opened for it.
void LoadingState::checkLibrary(const std::string& library) {
  const bool loaded = keel::Assets::hasLibrary(library);
  RT_TRACE(loaded ? "true" : "false");
  if (loaded) return;
  if (!keel::Assets::libraryPaths.count(library)) throw rt::Exception("Missing library: " + library);
  if (!callbacks) return;
  whenSettled(keel::Assets::loadLibrary(library), callbacks->add("library:" + library));
}

void LoadingState::whenSettled(const rt::Ref<keel::Future>& load, rt::Ref<rt::Function> done) {
  // A load that fails is over too: the screen has nothing more to wait for,
  // and the song goes on without what could not be read (as it does without
  // an instrumental), where the count would never reach its end.
  auto fire = rt::fn([done](rt::Args) -> rt::Value {
    done->call({});
    return {};
  });
  // One function serves both outcomes, so the entry is ticked off whichever way the load ends.
  load->onComplete(fire)->onError(fire);
}

// Opens a wait only for a sound that must still be decoded: one already in the cache, or one that
// is streamed, returns without an entry.
void LoadingState::checkLoadSong(const std::string& path) {
  if (keel::Assets::cache().hasAudioBuffer(path) || !callbacks) return;
  // A song long enough to stream is never decoded whole: nothing to wait for.
  if (std::string file = keel::Assets::getPath(path);
      !file.empty() && prism::Sound::isStreamed(keel::AudioStream::fromFile(file).get()))
    return;
  whenSettled(keel::Assets::loadAudioBuffer(path), callbacks->add("song:" + path));
}

// Runs when the last entry is ticked off. The music is stopped only here, so with stopMusic set it
// plays on behind the loading screen, unlike in getNextState, which stops it at once.
void LoadingState::onLoad() {
  if (stopMusic && PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  MusicBeatState::switchState(target);
}

}  // namespace game

using game::LoadingState;

// The value lists are the defaults of trailing arguments and repeat those in the header, so change
// both together.
RT_REFLECT(LoadingState, "states.LoadingState") {
  using V = rt::Value;
  c.field("target", &LoadingState::target)
      .field("stopMusic", &LoadingState::stopMusic)
      .field("directory", &LoadingState::directory)
      .field("callbacks", &LoadingState::callbacks)
      .field("targetShit", &LoadingState::targetShit)
      .field("funkay", &LoadingState::funkay)
      .field("loadBar", &LoadingState::loadBar)
      .staticMethod("getNextState", &LoadingState::getNextState, {V(false)})
      .staticMethod("loadAndSwitchState", &LoadingState::loadAndSwitchState, {V(false)})
      .staticMethod("getSongPath", &LoadingState::getSongPath)
      .staticMethod("getVocalPath", &LoadingState::getVocalPath)
      .staticMethod("initSongsManifest", &LoadingState::initSongsManifest)
      .method("create", &LoadingState::create)
      .method("update", &LoadingState::update)
      .method("destroy", &LoadingState::destroy)
      .method("checkLibrary", &LoadingState::checkLibrary)
      .method("checkLoadSong", &LoadingState::checkLoadSong)
      .method("onLoad", &LoadingState::onLoad)
      .constructor<rt::Ref<pixie::PxState>, bool, std::string>({V(), V(false), V("")});
}
