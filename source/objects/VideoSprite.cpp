/*
 * Assembles the cutscene from a cover, a video and a skip ring, and ties its life to the video's
 * events. The constructor attaches the listeners and then loads; playback is started separately
 * through play. Unless the video loops, its end event calls destroy, which notifies the owner and
 * leaves the state. A skip travels the same road: update raises the end event itself, after
 * clearing the finish callback.
 */
#include "source/objects/VideoSprite.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

VideoSprite::VideoSprite(const std::string& name, bool isWaiting, bool skippable, bool loop)
    : pixie::PxTypedSpriteGroup(0, 0) {
  videoName = name;
  scrollFactor.set(0, 0);
  // Drawn by the top camera of the moment only.
  if (pixie::PxG::cameras && !pixie::PxG::cameras->list.empty()) {
    auto cams = rt::make<rt::Array>();
    cams->push(rt::Value(pixie::PxG::cameras->list.back()));
    set_cameras(cams);
  }
  waiting = isWaiting;
  if (!waiting) {
    // Added before the video, so it is drawn beneath it. In a game of 1280 by 720 the single pixel
    // is stretched to 1380 by 820, which leaves 50 to spare beyond each edge.
    cover = rt::make<pixie::PxSprite>();
    cover->makeGraphic(1, 1, int32_t(0xFF000000));
    cover->setGraphicSize(pixie::PxG::width + 100, pixie::PxG::height + 100);
    cover->updateHitbox();
    cover->screenCenter();
    cover->scrollFactor.set(0, 0);
    add(cover);
  }
  videoSprite = rt::make<PxVideoSprite>(0, 0);
  videoSprite->set_antialiasing(objectprefs::antialiasing());
  add(videoSprite);
  if (skippable) set_canSkip(true);

  // The listeners hold this group by address only (the video belongs to the
  // group); the destructor takes them off a video that outlives it.
  if (!loop) {
    endListener_ = rt::make<rt::NativeFunction>([this](rt::Args) {
      destroy();
      return rt::Value();
    });
    videoSprite->bitmap->onEndReached->add(endListener_);
  }
  // The video is fitted here and not at construction, because its dimensions are known only once
  // its format is set up.
  formatListener_ = rt::make<rt::NativeFunction>([this](rt::Args) {
    if (videoSprite) {
      videoSprite->setGraphicSize(pixie::PxG::width);
      videoSprite->updateHitbox();
      videoSprite->screenCenter();
    }
    return rt::Value();
  });
  videoSprite->bitmap->onFormatSetup->add(formatListener_);
  rt::Value options;
  if (loop) {
    auto list = rt::make<rt::Array>();
    list->push(rt::Value("input-repeat=65545"));
    options = rt::Value(list);
  }
  // Loaded last, with the listeners already in place, so that an event raised during loading is
  // not missed.
  videoSprite->load(videoName, options);
}

VideoSprite::~VideoSprite() { dropListeners(); }

// Can run twice, from destroy and again from the destructor: the references are cleared, so the
// second run removes nothing.
void VideoSprite::dropListeners() {
  if (videoSprite && videoSprite->bitmap) {
    if (endListener_) videoSprite->bitmap->onEndReached->remove(endListener_);
    if (formatListener_) videoSprite->bitmap->onFormatSetup->remove(formatListener_);
  }
  endListener_ = nullptr;
  formatListener_ = nullptr;
}

bool VideoSprite::set_canSkip(bool value) {
  canSkip = value;
  // The ring is made or removed only when that changes something, so setting true twice does not
  // add a second one.
  if (value && !skipSprite) {
    skipSprite = rt::make<pixie::PxPieDial>(0, 0, 40, int32_t(0xFFFFFFFF), 40, nullptr, true, 24);
    skipSprite->replaceColor(int32_t(0xFF000000), 0);
    skipSprite->setPosition(pixie::PxG::width - (skipSprite->width + 80),
                            pixie::PxG::height - (skipSprite->height + 72));
    skipSprite->set_amount(0);
    add(skipSprite);
  } else if (!value && skipSprite) {
    // The local reference keeps the ring alive between its removal from the group and its destroy
    // call.
    rt::Ref<pixie::PxPieDial> dial = skipSprite;
    remove(dial, true);
    dial->destroy();
    skipSprite = nullptr;
  }
  return canSkip;
}

void VideoSprite::play() {
  if (videoSprite && videoSprite->bitmap) videoSprite->bitmap->play();
}

void VideoSprite::pause() {
  if (videoSprite && videoSprite->bitmap) videoSprite->bitmap->pause();
}

void VideoSprite::resume() {
  if (videoSprite && videoSprite->bitmap) videoSprite->bitmap->resume();
}

void VideoSprite::updateSkipAlpha() {
  if (!skipSprite) return;
  // Half of a one-second hold gives 0.5125, and an alpha of 0.4875 / 0.975 = 0.5. The factor fills
  // the ring slightly early, after about 0.976 s.
  skipSprite->set_amount(std::clamp(holdingTime / _timeToSkip * 1.025, 0.0, 1.0));
  skipSprite->set_alpha(pixie::PxMath::remapToRange(skipSprite->amount, 0.025, 1, 0, 1));
}

void VideoSprite::update(double elapsed) {
  rt::Ref<VideoSprite> hold(this);  // the end of the video destroys this group
  if (canSkip) {
    if (objectprefs::pressed("accept")) {
      holdingTime = std::clamp(holdingTime + elapsed, 0.0, _timeToSkip);
    } else if (holdingTime > 0) {
      const double t = std::clamp(elapsed * 3, 0.0, 1.0);
      // Eases towards -0.1 instead of 0, so the time really reaches zero and does not just creep
      // closer. From 0.5, a frame of 0.1 s gives 0.5 + 0.3 * -0.6 = 0.32.
      holdingTime = std::max(0.0, holdingTime + t * (-0.1 - holdingTime));
    }
    updateSkipAlpha();
    if (holdingTime >= _timeToSkip) {
      if (onSkip) rt::Ref<rt::Function>(onSkip)->call({});
      // Cleared before the end event is raised, because that event can lead to destroy, which
      // would call it.
      finishCallback = nullptr;
      // The extra reference keeps the video alive while its own listeners tear the group down.
      if (videoSprite && videoSprite->bitmap) rt::Ref<PxVideo>(videoSprite->bitmap)->onEndReached->dispatch0();
      RT_TRACE("Skipped video");
      return;
    }
  }
  // Members of a destroyed group must not be updated.
  if (alreadyDestroyed) return;
  pixie::PxTypedSpriteGroup::update(elapsed);
}

void VideoSprite::destroy() {
  // Marked first: an owner's finish function may destroy the sprite again.
  if (alreadyDestroyed) return;
  // From here on a repeated call returns at once. The reference below keeps the object alive when
  // the state lets go of it.
  alreadyDestroyed = true;
  rt::Ref<VideoSprite> hold(this);
  RT_TRACE("Video destroyed");
  if (cover) {
    rt::Ref<pixie::PxSprite> c = cover;
    // Taken out of the group first, so that the base destroy does not meet it again. The cover is
    // gone before the owner's callback runs.
    remove(c, true);
    c->destroy();
  }
  if (finishCallback) rt::Ref<rt::Function>(finishCallback)->call({});
  onSkip = nullptr;
  // Fetched after the callback, so it is the state current at that point. Only direct members are
  // found; a video nested in another group is not removed from there.
  if (rt::Ref<pixie::PxState> state = pixie::PxG::get_state()) {
    auto holds = [this](const pixie::PxTypedGroup& g) {
      return std::any_of(g.members.begin(), g.members.end(), [this](const auto& m) { return m.get() == this; });
    };
    if (holds(*state)) state->remove(hold, true);
    if (state->subState && holds(*state->subState)) state->subState->remove(hold, true);
  }
  // Done while the video can still be reached, before the base class tears down the members.
  dropListeners();
  pixie::PxTypedSpriteGroup::destroy();
}

}  // namespace game

using game::VideoSprite;

RT_REFLECT(VideoSprite, "objects.VideoSprite") {
  // `canSkip` is exposed through its setter, so a script that assigns it also creates or removes
  // the ring.
  c.field("finishCallback", &VideoSprite::finishCallback)
      .field("onSkip", &VideoSprite::onSkip)
      .field("_timeToSkip", &VideoSprite::_timeToSkip)
      .field("holdingTime", &VideoSprite::holdingTime)
      .field("videoSprite", &VideoSprite::videoSprite)
      .field("skipSprite", &VideoSprite::skipSprite)
      .field("cover", &VideoSprite::cover)
      .property("canSkip", &VideoSprite::canSkip, nullptr, &VideoSprite::set_canSkip)
      .field("videoName", &VideoSprite::videoName)
      .field("waiting", &VideoSprite::waiting)
      .field("alreadyDestroyed", &VideoSprite::alreadyDestroyed)
      .method("play", &VideoSprite::play)
      .method("pause", &VideoSprite::pause)
      .method("resume", &VideoSprite::resume)
      .method("updateSkipAlpha", &VideoSprite::updateSkipAlpha)
      .constructor<std::string, bool, bool, bool>({rt::Value(""), rt::Value(false), rt::Value(false), rt::Value(false)});
}
