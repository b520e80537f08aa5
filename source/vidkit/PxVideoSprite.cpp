/*
 * Ties a video to a sprite: the per-frame update drives the video, and the image it decodes into
 * becomes the sprite's graphic. The video calls back through its format hook once the frame size
 * is known, and focus signals pause and resume it. After destroy the video reference is null, so
 * the methods that use it test it first.
 */
#include "source/vidkit/PxVideoSprite.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/ClassBuilder.h"

namespace game {

PxVideoSprite::PxVideoSprite(double X, double Y) : pixie::PxSprite(X, Y) {
  bitmap = rt::make<PxVideo>();
  bitmap->formatHook = [this] { showFrames(); };
  // Held by address: the listeners leave with the sprite.
  if ((signals_ = pixie::PxG::signals)) {
    focusLost_ = pixie::PxSignal::listener([this] { holdForFocus(true); });
    focusGained_ = pixie::PxSignal::listener([this] { holdForFocus(false); });
    signals_->focusLost.add(focusLost_);
    signals_->focusGained.add(focusGained_);
  }
}

PxVideoSprite::~PxVideoSprite() { dropFocusListeners(); }

void PxVideoSprite::dropFocusListeners() {
  if (signals_) {
    signals_->focusLost.remove(focusLost_);
    signals_->focusGained.remove(focusGained_);
  }
  // Cleared so that a second call, from the destructor after destroy, removes nothing.
  signals_ = nullptr;
  focusLost_ = focusGained_ = nullptr;
}

void PxVideoSprite::holdForFocus(bool lost) {
  if (!bitmap) return;
  if (lost) {
    if (pixie::PxG::autoPause && bitmap->get_isPlaying()) {
      bitmap->pause();
      // Set only for a pause made here: a video already paused when focus goes stays paused when
      // it returns.
      heldForFocus_ = true;
    }
  } else if (heldForFocus_) {
    heldForFocus_ = false;
    bitmap->resume();
  }
}

bool PxVideoSprite::load(const std::string& location, const rt::Value& options) {
  return bitmap && bitmap->load(location, options);
}

void PxVideoSprite::showFrames() {
  if (!bitmap || !bitmap->bitmapData) return;
  std::string key = pixie::PxG::bitmap ? pixie::PxG::bitmap->getUniqueKey("vidkit_video_") : "vidkit_video_";
  // Not a unique copy: the graphic must show the very image the frames go into.
  loadGraphic(rt::Value(bitmap->bitmapData), false, 0, 0, false, key);
}

void PxVideoSprite::update(double elapsed) {
  rt::Ref<PxVideoSprite> hold(this);  // the end of the video may destroy this sprite
  if (!bitmap) return;
  // A second reference, since a listener run by the video's update may call destroy, which drops
  // bitmap while that update is still running.
  rt::Ref<PxVideo> video = bitmap;
  video->update();
  if (!bitmap) return;  // destroyed by a listener
  pixie::PxSprite::update(elapsed);
}

void PxVideoSprite::destroy() {
  dropFocusListeners();
  if (bitmap) {
    bitmap->destroy();
    bitmap = nullptr;
  }
  pixie::PxSprite::destroy();
}

}  // namespace game

using game::PxVideoSprite;

RT_REFLECT(PxVideoSprite, "vidkit.PxVideoSprite") {
  c.field("bitmap", &PxVideoSprite::bitmap)
      .method("load",
              [](PxVideoSprite& s, const std::string& path, const rt::Value& options) {
                // Calls by name take the gated load, unlike the C++ load above.
                return s.bitmap && s.bitmap->loadGated(path, options);
              },
              {rt::Value()})
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}
