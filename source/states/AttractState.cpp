/*
 * Runs one video as a whole state and hands over to TitleState when it is done. create stops the
 * music, loads the video and starts it. After that both the video's end signal and the key check
 * in update lead to onAttractEnd, which takes the video down and switches state. The two listeners
 * are kept as members so that the very same objects can be taken off the video's signals again.
 */
#include "source/states/AttractState.h"

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSignal.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/states/TitleState.h"
#include "source/vidkit/PxVideo.h"
#include "source/vidkit/PxVideoSprite.h"
#include "runtime/fs/PathGate.h"

namespace game {

using pixie::PxG;

std::string AttractState::get_ATTRACT_VIDEO_PATH() {
  // A function static: the lookup runs on the first call alone, and later calls return that same
  // path even if the mod list has changed since.
  static const std::string path = Paths::video("attractReel");
  return path;
}

void AttractState::create() {
  if (PxG::sound->music) {
    PxG::sound->music->destroy();
    // Cleared as well as destroyed, so the next user of the music finds none instead of a
    // destroyed sound.
    PxG::sound->music = nullptr;
  }
  RT_TRACE("Loading native video " + get_ATTRACT_VIDEO_PATH());
  loadVideoNative(get_ATTRACT_VIDEO_PATH());
  playVideoNative();
}

void AttractState::loadVideoNative(const std::string& path) {
  vid = rt::make<PxVideoSprite>(0, 0);
  if (!vid) {
    // The state stays up without a video: playVideoNative then logs too, and a key press still
    // leads on to the title.
    RT_TRACE("ALERT: Video is null! Could not play cutscene!");
    return;
  }
  // The listener holds the state by plain pointer, as the state already owns the listener and a
  // counted reference back would form a cycle.
  endListener_ = rt::fn([self = this](rt::Args) -> rt::Value {
    self->onAttractEnd();
    return {};
  });
  vid->bitmap->onEndReached->add(endListener_);
  // The reel fills the screen's width, centred, once its size is known.
  formatListener_ = rt::fn([self = this](rt::Args) -> rt::Value {
    if (self->vid) {
      self->vid->setGraphicSize(PxG::width);
      self->vid->updateHitbox();
      self->vid->screenCenter();
    }
    return {};
  });
  vid->bitmap->onFormatSetup->add(formatListener_);
  add(vid);
  // Loading comes last, so both listeners are in place for a signal raised during the load.
  vid->load(path);
}

void AttractState::playVideoNative() {
  if (vid) vid->bitmap->play();
  else RT_TRACE("happened unknown error.");
}

void AttractState::onAttractEnd() {
  // The end event and a key press may come in one frame: leave once.
  if (ended_) return;
  // Set before the teardown, so a second call made while the video is being stopped returns at
  // once.
  ended_ = true;
  if (vid) {
    // The listeners go first, then the video stops, leaves the state and is destroyed; in this
    // order stopping cannot call back into the state.
    if (endListener_) vid->bitmap->onEndReached->remove(endListener_);
    if (formatListener_) vid->bitmap->onFormatSetup->remove(formatListener_);
    vid->bitmap->stop();
    remove(vid, true);
    vid->destroy();
  }
  vid = nullptr;
  PxG::switchState(pixie::NextState::fromState(rt::make<TitleState>()));
}

void AttractState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  Controls* c = Controls::instance.get();
  // A volume control that answers true blocks leaving for that frame, even if another key went
  // down in it. Without Controls, a volume key leaves like the rest.
  if (PxG::keys && PxG::keys->justPressed->get_ANY() &&
      !(c && (c->get_VOLUME_MUTE() || c->get_VOLUME_UP() || c->get_VOLUME_DOWN())))
    onAttractEnd();
}

}  // namespace game

using game::AttractState;

RT_REFLECT(AttractState, "states.AttractState") {
  c.staticProperty("ATTRACT_VIDEO_PATH", &AttractState::get_ATTRACT_VIDEO_PATH, nullptr)
      .field("vid", &AttractState::vid)
      .method("create", &AttractState::create)
      .method("update", &AttractState::update)
      .method("loadVideoNative",
              [](AttractState& s, const std::string& path) {
                // Judged here; the video opens the path it is given once more, through the gate while a script runs.
                if (rt::PathGate::allows(path)) s.loadVideoNative(path);
              })
      .method("playVideoNative", &AttractState::playVideoNative)
      .method("onAttractEnd", &AttractState::onAttractEnd)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({rt::Value(), rt::Value()});
}
