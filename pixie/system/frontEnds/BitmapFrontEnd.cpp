/*
 * Fronts the static graphic cache and keeps the platform's asset cache in step with it. Lookups
 * and additions go straight through to PxGraphicCache, while the removing calls also drop the
 * asset bitmap of a key that has gone. Walks over the cache work on a snapshot of its keys. The
 * cache is shared by all instances, but the white pixel frame is held by each, and constructing a
 * front end resets the cache, so a second instance does that to the first one's graphics too.
 */
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

#include <vector>

#include "keel/Window.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/Record.h"

namespace pixie {

namespace {

// The walks take the keys first and look each graphic up again, so a step
// that removes entries cannot disturb the iteration.
std::vector<std::string> cachedKeys() {
  std::vector<std::string> keys;
  keys.reserve(PxGraphicCache::map().size());
  for (const auto& entry : PxGraphicCache::map()) keys.push_back(entry.first);
  return keys;
}

// Calls f with each key and its graphic. If the step for one key removes another, the lookup of
// that other key finds nothing and it is skipped. The local reference keeps the graphic alive
// until f returns, even when f removes it from the cache.
template <class F>
void forEachGraphic(F&& f) {
  for (const std::string& key : cachedKeys())
    if (rt::Ref<PxGraphic> g = PxGraphicCache::get(key)) f(key, g);
}

// A key that left the cache leaves the platform asset cache too, so that a
// reload of that asset id decodes the image again.
void forgetAssetIfGone(const std::optional<std::string>& key) {
  // Call this after the removal, never before: while the key is still in the graphic cache the
  // asset bitmap is kept. That covers a removal that left the graphic in place. Without a key
  // there is nothing to forget.
  if (key && !PxGraphicCache::map().count(*key)) prism::Assets::cache().removeBitmapData(*key);
}

// Takes the keys as they were before a bulk removal, since afterwards the cache can no longer tell
// which ones it lost. Keys that survived are left alone by the check for each.
void forgetAssetsOfRemovedKeys(const std::vector<std::string>& before) {
  for (const std::string& key : before) forgetAssetIfGone(key);
}

}  // namespace

BitmapFrontEnd::BitmapFrontEnd() { reset(); }

// 0 means that no size is known yet, because the stage, its window or the graphics context is not
// there. Callers have to tell it apart from a real limit.
int32_t BitmapFrontEnd::get_maxTextureSize() const {
  prism::Stage* stage = prism::Lib::stage();
  keel::Window* window = stage ? stage->window() : nullptr;
  return window && window->hasContext() ? window->maxTextureSize() : 0;
}

// Made on first read and then kept. If the graphic cannot be added, null is returned and nothing
// is remembered, so the next read tries again.
rt::Ref<PxFrame> BitmapFrontEnd::get_whitePixel() {
  if (!_whitePixel) {
    auto bitmap = rt::make<prism::BitmapData>(10, 10, true, 0xFFFFFFFF);
    rt::Ref<PxGraphic> graphic = add(rt::Value(bitmap), true, std::string("whitePixels"));
    if (!graphic) return nullptr;
    // Keeps clearUnused() from removing the graphic while nothing counts as using it, which would
    // leave _whitePixel pointing at a frame of a removed graphic.
    graphic->persist = true;
    _whitePixel = graphic->get_imageFrame()->get_frame();
  }
  return _whitePixel;
}

int32_t BitmapFrontEnd::get__lastUniqueKeyIndex() const { return PxGraphicCache::lastUniqueKeyIndex(); }

// The argument is ignored. Only graphics that can be dumped are told to reload; the others are
// passed over.
void BitmapFrontEnd::onAssetsReload(const rt::Value&) {
  forEachGraphic([](const std::string&, const rt::Ref<PxGraphic>& g) {
    if (g->get_canBeDumped()) g->onAssetsReload();
  });
}

// Only graphics that are dumped at this moment get the call, so one that was never dumped, or was
// undumped since, is not touched.
void BitmapFrontEnd::onContext() {
  forEachGraphic([](const std::string&, const rt::Ref<PxGraphic>& g) {
    if (g->isDumped) g->onContext();
  });
}

// The counterpart of undumpCache(): this one picks graphics by whether they can be dumped, the
// other by whether they are dumped now.
void BitmapFrontEnd::dumpCache() {
  forEachGraphic([](const std::string&, const rt::Ref<PxGraphic>& g) {
    if (g->get_canBeDumped()) g->dump();
  });
}

void BitmapFrontEnd::undumpCache() {
  forEachGraphic([](const std::string&, const rt::Ref<PxGraphic>& g) {
    if (g->isDumped) g->undump();
  });
}

bool BitmapFrontEnd::checkCache(const std::string& key) { return PxGraphicCache::checkCache(key); }

rt::Ref<PxGraphic> BitmapFrontEnd::create(int32_t width, int32_t height, uint32_t color, bool unique,
                                          std::optional<std::string> key) {
  return PxGraphicCache::create(width, height, color, unique, std::move(key));
}

rt::Ref<PxGraphic> BitmapFrontEnd::add(const rt::Value& graphic, bool unique, std::optional<std::string> key) {
  return PxGraphicCache::add(graphic, unique, std::move(key));
}

rt::Ref<PxGraphic> BitmapFrontEnd::addGraphic(rt::Ref<PxGraphic> graphic) { return PxGraphicCache::addGraphic(graphic); }

rt::Ref<PxGraphic> BitmapFrontEnd::get(const std::string& key) { return PxGraphicCache::get(key); }

std::optional<std::string> BitmapFrontEnd::findKeyForBitmap(rt::Ref<prism::BitmapData> bitmap) {
  return PxGraphicCache::findKeyForBitmap(bitmap.get());
}

// The runtime class name serves as the key, so every request for the same class gives the same
// key.
std::string BitmapFrontEnd::getKeyForClass(const rt::ClassInfo& type) { return type.name; }

std::string BitmapFrontEnd::generateKey(const std::optional<std::string>& systemKey,
                                        const std::optional<std::string>& userKey, bool unique) {
  return PxGraphicCache::generateKey(systemKey, userKey, unique);
}

std::string BitmapFrontEnd::getUniqueKey(const std::optional<std::string>& baseKey) {
  return PxGraphicCache::getUniqueKey(baseKey);
}

std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key, PxBasePoint* frameSize,
                                                       PxBasePoint* frameSpacing, PxBasePoint* frameBorder,
                                                       PxRect* region) {
  return PxGraphicCache::getKeyWithSpacesAndBorders(key, frameSize, frameSpacing, frameBorder, region);
}

void BitmapFrontEnd::removeKey(const std::optional<std::string>& key) {
  PxGraphicCache::removeKey(key);
  forgetAssetIfGone(key);
}

void BitmapFrontEnd::remove(rt::Ref<PxGraphic> graphic) {
  // The key is copied before the cache call, so the check afterwards does not depend on what that
  // call leaves in the graphic. A null graphic gives no key, and no asset is forgotten.
  std::optional<std::string> key = graphic ? graphic->key : std::nullopt;
  PxGraphicCache::remove(graphic);
  forgetAssetIfGone(key);
}

void BitmapFrontEnd::removeByKey(const std::optional<std::string>& key) {
  PxGraphicCache::removeByKey(key);
  forgetAssetIfGone(key);
}

// If the cache keeps the graphic because it is still in use, its key is still found afterwards and
// the asset bitmap stays too.
void BitmapFrontEnd::removeIfNoUse(rt::Ref<PxGraphic> graphic) {
  std::optional<std::string> key = graphic ? graphic->key : std::nullopt;
  PxGraphicCache::removeIfNoUse(graphic);
  forgetAssetIfGone(key);
}

void BitmapFrontEnd::clearCache() {
  // The snapshot must come first: taken after the clearing it would miss exactly the keys whose
  // assets have to go.
  std::vector<std::string> before = cachedKeys();
  PxGraphicCache::clearCache();
  forgetAssetsOfRemovedKeys(before);
}

void BitmapFrontEnd::reset() {
  std::vector<std::string> before = cachedKeys();
  PxGraphicCache::reset();
  forgetAssetsOfRemovedKeys(before);
  // Its graphic was destroyed with the rest: the next read makes a new one.
  _whitePixel = nullptr;
}

void BitmapFrontEnd::clearUnused() {
  forEachGraphic([this](const std::string& key, const rt::Ref<PxGraphic>& g) {
    // All three conditions must hold: a graphic with useCount 0 stays if persist is set or
    // destroyOnNoUse is not. The key belongs to the snapshot, so it stays valid while its cache
    // entry is erased.
    if (g->useCount <= 0 && !g->persist && g->destroyOnNoUse) removeByKey(key);
  });
}

}  // namespace pixie

using pixie::BitmapFrontEnd;

RT_REFLECT(BitmapFrontEnd, "pixie.system.frontEnds.BitmapFrontEnd") {
  using V = rt::Value;
  using C = BitmapFrontEnd;
  using pixie::PxBasePoint;
  using pixie::PxRect;
  c.readonly("maxTextureSize", &C::get_maxTextureSize)
      .readonly("whitePixel", &C::get_whitePixel)
      .readonly("_cache",
                [](C&) {
                  // Built anew on each read: adding or removing fields of the record does not
                  // change the cache, though its values are the cached graphics themselves.
                  auto record = rt::make<rt::Record>();
                  for (const auto& [key, g] : pixie::PxGraphicCache::map()) record->set(key, rt::Value(g));
                  return record;
                })
      .field("_whitePixel", &C::_whitePixel)
      .readonly("_lastUniqueKeyIndex", &C::get__lastUniqueKeyIndex)
      .method("onAssetsReload", &C::onAssetsReload, {V()})
      .method("onContext", &C::onContext)
      .method("dumpCache", &C::dumpCache)
      .method("undumpCache", &C::undumpCache)
      .method("checkCache", &C::checkCache)
      // By name, a script's size is held to the scripts' cap first.
      .method("create",
              [](C& b, int32_t w, int32_t h, uint32_t color, bool unique, std::optional<std::string> key) {
                rt::ScriptAccount::capBitmap(w, h, "PxG.bitmap.create");
                return b.create(w, h, color, unique, std::move(key));
              },
              {V(false), V()})
      .method("add", &C::add, {V(false), V()})
      .method("addGraphic", &C::addGraphic)
      .method("get", &C::get)
      .method("findKeyForBitmap", &C::findKeyForBitmap)
      .method("getKeyForClass", [](C& f, V type) { return type.isClass() ? V(f.getKeyForClass(*type.asClass())) : V(); })
      .method("generateKey", &C::generateKey, {V(false)})
      .method("getUniqueKey", &C::getUniqueKey)
      .method("getKeyWithSpacesAndBorders",
              [](C& f, std::string key, rt::Ref<PxBasePoint> size, rt::Ref<PxBasePoint> spacing,
                 rt::Ref<PxBasePoint> border, rt::Ref<PxRect> region) {
                return f.getKeyWithSpacesAndBorders(key, size.get(), spacing.get(), border.get(), region.get());
              },
              {V(), V(), V(), V()})
      .method("remove", &C::remove)
      .method("removeByKey", &C::removeByKey)
      .method("removeIfNoUse", &C::removeIfNoUse)
      .method("clearCache", &C::clearCache)
      .method("removeKey", &C::removeKey)
      .method("reset", &C::reset)
      .method("clearUnused", &C::clearUnused)
      .constructor<>();
}
