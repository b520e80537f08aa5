/*
 * Drives a preloader from a per-frame listener that onInit installs once the sprite is on the
 * stage. Each frame compares the time since construction with the minimum display time, passes the
 * capped progress to update and, when loading and waiting are both over, dispatches "unload" and
 * calls destroy. The overridden onLoaded only records that loading is done; the frame step decides
 * when to hand over.
 */
#include "pixie/system/PxBasePreloader.h"

#include "prism/Lib.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxBasePreloader::PxBasePreloader(double minTime) : now([] { return double(prism::Lib::getTimer()); }) {
  minDisplayTime = minTime;
  _startTime = now();
  // A virtual call in a constructor runs this class's version, not a subclass override. It sets
  // _loaded, so unless that is cleared later only the minimum time holds up the hand-over.
  onLoaded();
}

void PxBasePreloader::onLoaded() {
  _loaded = true;
  _percent = 1;
}

void PxBasePreloader::onInit() {
  DefaultPreloader::onInit();
  if (prism::Stage* st = prism::Lib::current()->stage()) {
    st->scaleMode = "noScale";
    st->align = "TL";
  }
  create();
  // The stage is preferred as the frame source, with the sprite itself as the fallback.
  prism::EventDispatcher* target = stage() ? static_cast<prism::EventDispatcher*>(stage()) : this;
  frameListener_ = target->on(prism::Event::ENTER_FRAME, [this](prism::Event& e) { onEnterFrame(&e); });
}

void PxBasePreloader::onEnterFrame(prism::Event*) {
  // The host's "unload" listener may take the preloader off the stage and
  // drop the last handle to it while the step still runs.
  rt::Ref<PxBasePreloader> keep(this);
  double elapsed = now() - _startTime;
  // minDisplayTime is in seconds and the clock in milliseconds. With a minimum of 2 and 500 ms
  // elapsed, a _percent of 1 is shown as 500 / 2000 = 0.25.
  double minimum = minDisplayTime * 1000;
  double percent = _percent;
  // The shown progress never runs ahead of the minimum display time.
  if (minimum > 0 && percent > elapsed / minimum) percent = elapsed / minimum;
  if (!_destroyed) update(percent);
  // The test for a minimum of zero or less comes first, which keeps the division from running with
  // a zero divisor.
  if (_loaded && (minimum <= 0 || elapsed / minimum >= 1)) {
    if (frameListener_) {
      // The listener has to come off the dispatcher that onInit chose. This is done before
      // "unload" goes out, because a listener that takes the sprite off the stage would change
      // what stage() returns.
      prism::EventDispatcher* target = stage() ? static_cast<prism::EventDispatcher*>(stage()) : this;
      target->removeEventListener(prism::Event::ENTER_FRAME, frameListener_);
      frameListener_ = nullptr;
    }
    if (!_destroyed) {
      // The qualified call is needed: the override in this class would only set the flags again
      // and never dispatch "unload".
      DefaultPreloader::onLoaded();
      destroy();
      _destroyed = true;
    }
  }
}

rt::Ref<prism::BitmapData> PxBasePreloader::loadBitmapData(const rt::ClassInfo* bitmapType,
                                                           const std::function<void(prism::BitmapData*)>& onLoad) {
  rt::Ref<prism::BitmapData> data;
  // Only a bitmap class is made: a class of anything else would give no
  // bitmap, and making it by a script's word would run its constructor.
  if (bitmapType && bitmapType->canCreate() && bitmapType->isSubclassOf(prism::BitmapData::staticClass())) {
    // The two zeros are width and height; the embedded bitmap classes ignore them and use the
    // image's own size.
    rt::Value args[] = {rt::Value(0), rt::Value(0)};
    rt::Ref<rt::Object> made = bitmapType->create(args);
    data = rt::Ref<prism::BitmapData>(made ? made->as<prism::BitmapData>() : nullptr);
  }
  // The callback runs even when no bitmap was made, so it must accept null.
  if (onLoad) onLoad(data.get());
  return data;
}

rt::Ref<prism::Bitmap> PxBasePreloader::createBitmap(const rt::ClassInfo* bitmapType,
                                                     const std::function<void(prism::Bitmap&)>& onLoad) {
  // A Bitmap is made even when loading gave null data, so onLoad here gets a valid object that may
  // have nothing to show.
  auto bitmap = rt::make<prism::Bitmap>(loadBitmapData(bitmapType, nullptr));
  if (onLoad) onLoad(*bitmap);
  return bitmap;
}

}  // namespace pixie

using pixie::PxBasePreloader;

RT_REFLECT(PxBasePreloader, "pixie.system.PxBasePreloader") {
  c.field("minDisplayTime", &PxBasePreloader::minDisplayTime)
      .field("_percent", &PxBasePreloader::_percent)
      .field("_width", &PxBasePreloader::_width)
      .field("_height", &PxBasePreloader::_height)
      .field("_loaded", &PxBasePreloader::_loaded)
      .field("_destroyed", &PxBasePreloader::_destroyed)
      .field("_startTime", &PxBasePreloader::_startTime)
      .method("create", &PxBasePreloader::create)
      .method("onEnterFrame", [](PxBasePreloader& p, rt::Ref<prism::Event> e) { p.onEnterFrame(e.get()); },
              {rt::Value()})
      .method("createBitmap",
              [](PxBasePreloader& p, rt::Value type, std::function<void(rt::Ref<prism::Bitmap>)> onLoad) {
                // A value that is not a class becomes null, which leads to a bitmap without data.
                // Capturing onLoad by reference is sound because createBitmap calls it before
                // returning.
                return p.createBitmap(type.isClass() ? type.asClass() : nullptr,
                                      [&onLoad](prism::Bitmap& b) {
                                        if (onLoad) onLoad(rt::Ref<prism::Bitmap>(&b));
                                      });
              })
      .method("loadBitmapData",
              [](PxBasePreloader& p, rt::Value type, std::function<void(rt::Ref<prism::BitmapData>)> onLoad) {
                return p.loadBitmapData(type.isClass() ? type.asClass() : nullptr,
                                        [&onLoad](prism::BitmapData* b) {
                                          if (onLoad) onLoad(rt::Ref<prism::BitmapData>(b));
                                        });
              })
      .method("destroy", &PxBasePreloader::destroy)
      .method("update", &PxBasePreloader::update)
      .constructor<double>({rt::Value(0.0)});
}
