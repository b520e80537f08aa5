/*
 * Builds graphics around bitmaps, shares them through a cache and lets them go when unused. The
 * cached factories follow one path: derive a key, return the cached graphic if that key is taken,
 * otherwise obtain the bitmap, create and register the graphic, and where it applies note the
 * asset it came from. That note is what undump and the reload handlers use to fetch the bitmap
 * again. A use count decides when the graphic leaves the cache, and destroy() disposes the bitmap
 * and shuts the frame collections for good.
 */
#include "pixie/graphics/PxGraphic.h"

#include "pixie/graphics/tile/PxGraphicsShader.h"

#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/ClassInfo.h"

namespace pixie {

// Read only when a graphic is constructed without its own persist value, so a change affects later
// graphics and not existing ones.
bool PxGraphic::defaultPersist = false;

PxGraphic::PxGraphic(std::optional<std::string> key, rt::Ref<prism::BitmapData> bitmap, std::optional<bool> persist)
    : key(std::move(key)), persist(persist.value_or(defaultPersist)) {
  // Goes through the setter because that also fills width and height. With a null bitmap they keep
  // their initial values.
  set_bitmap(std::move(bitmap));
  shader = rt::make<PxGraphicsShader>();
}

std::string PxGraphic::missingAssetMessage(const std::string& id) {
  return "Could not find a BitmapData asset with ID '" + id + "'.";
}

// The bitmap of an asset id, or null with the error logged when the id names no asset.
static rt::Ref<prism::BitmapData> loadAsset(const std::string& id) {
  // The id is checked first, so an unknown asset ends in a log entry and a null result that the
  // factories pass on to their caller.
  if (!PxGraphicCache::assetExists(id)) {
    engineLog::error(PxGraphic::missingAssetMessage(id));
    return nullptr;
  }
  return PxGraphicCache::assetBitmap(id);
}

static rt::Ref<prism::BitmapData> instantiate(rt::ClassInfo* cls) {
  if (!cls) return nullptr;
  rt::Ref<rt::Object> o = cls->createEmpty();
  return rt::cast<prism::BitmapData>(o);
}

// ---- Constructors ----------------------------------------------------------

rt::Ref<prism::BitmapData> PxGraphic::getBitmap(rt::Ref<prism::BitmapData> bitmap, bool unique) {
  // A unique request gets its own clone, so drawing into it doesn't show in other graphics.
  // Otherwise the same bitmap object is shared. Null passes through in both cases.
  return unique && bitmap ? bitmap->clone() : bitmap;
}

rt::Ref<PxGraphic> PxGraphic::createGraphic(rt::Ref<prism::BitmapData> bitmap, std::optional<std::string> key,
                                            bool unique, bool cache) {
  bitmap = getBitmap(std::move(bitmap), unique);
  // An uncached graphic gets no key; the one passed in is ignored.
  if (!cache) return rt::make<PxGraphic>(std::nullopt, bitmap);
  auto g = rt::make<PxGraphic>(std::move(key), bitmap);
  g->unique = unique;
  PxGraphicCache::addGraphic(g);
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromAssetKey(const std::string& source, bool unique, std::optional<std::string> key,
                                           bool cache) {
  if (!cache) {
    rt::Ref<prism::BitmapData> bmp = loadAsset(source);
    return bmp ? createGraphic(bmp, key, unique, false) : nullptr;
  }
  // The key is settled before the asset is loaded, so a cache hit costs no load and logs no error.
  std::string chosen = PxGraphicCache::generateKey(source, key, unique);
  if (rt::Ref<PxGraphic> g = PxGraphicCache::get(chosen)) return g;
  rt::Ref<prism::BitmapData> bmp = loadAsset(source);
  if (!bmp) return nullptr;
  rt::Ref<PxGraphic> g = createGraphic(bmp, chosen, unique, true);
  // Remembered so that getBitmapFromSystem can load the same asset again. The uncached branch
  // above doesn't record it.
  g->assetsKey = source;
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromBitmapData(rt::Ref<prism::BitmapData> source, bool unique,
                                             std::optional<std::string> key, bool cache) {
  if (!source) return nullptr;
  if (!cache) return createGraphic(source, key, unique, false);
  // The bitmap may already belong to a cached graphic. Its key then becomes the base of the new
  // key, and its asset origin is carried over, so a graphic made from the same bitmap can be
  // reloaded too.
  std::optional<std::string> found = PxGraphicCache::findKeyForBitmap(source.get());
  std::optional<std::string> assetsKey;
  rt::ClassInfo* assetsClass = nullptr;
  if (found) {
    if (rt::Ref<PxGraphic> holder = PxGraphicCache::get(*found)) {
      assetsKey = holder->assetsKey;
      assetsClass = holder->assetsClass;
    }
  }
  std::string chosen = PxGraphicCache::generateKey(found, key, unique);
  if (rt::Ref<PxGraphic> g = PxGraphicCache::get(chosen)) return g;
  rt::Ref<PxGraphic> g = createGraphic(source, chosen, unique, true);
  g->assetsKey = assetsKey;
  g->assetsClass = assetsClass;
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromClass(rt::ClassInfo* source, bool unique, std::optional<std::string> key,
                                        bool cache) {
  if (!source) return nullptr;
  if (!cache) {
    rt::Ref<prism::BitmapData> bmp = instantiate(source);
    return bmp ? createGraphic(bmp, key, unique, false) : nullptr;
  }
  // The class name serves as the base key, and the class itself is stored below as the source for
  // reloading.
  std::string chosen = PxGraphicCache::generateKey(source->name, key, unique);
  if (rt::Ref<PxGraphic> g = PxGraphicCache::get(chosen)) return g;
  rt::Ref<prism::BitmapData> bmp = instantiate(source);
  if (!bmp) return nullptr;
  rt::Ref<PxGraphic> g = createGraphic(bmp, chosen, unique, true);
  g->assetsClass = source;
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromFrame(rt::Ref<PxFrame> source, bool unique, std::optional<std::string> key,
                                        bool cache) {
  if (!source || !source->parent) return nullptr;
  // The base key joins the parent's key and the frame's name: frame "walk0" of graphic "hero"
  // gives "hero:walk0". A nameless frame uses the text of its rectangle instead, which tells apart
  // nameless frames that cover different areas.
  std::string systemKey = source->parent->key.value_or("null") + ":" +
                          (source->name ? *source->name : (source->frame ? source->frame->toString() : "null"));
  std::string chosen = PxGraphicCache::generateKey(systemKey, key, unique);
  if (rt::Ref<PxGraphic> g = PxGraphicCache::get(chosen)) return g;
  rt::Ref<prism::BitmapData> bmp = source->paint();
  rt::Ref<PxGraphic> g = createGraphic(bmp, chosen, unique, cache);
  // The new graphic's whole-image frame takes the source frame's name, so the name isn't lost in
  // the copy.
  if (rt::Ref<PxImageFrame> image = PxImageFrame::fromGraphic(g))
    if (rt::Ref<PxFrame> f = image->get_frame()) f->name = source->name;
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromFrames(rt::Ref<PxFramesCollection> source, bool unique,
                                         std::optional<std::string> key) {
  // Only the collection's parent graphic matters here; its frames are not carried into the result.
  return source ? fromGraphic(source->parent, unique, std::move(key)) : nullptr;
}

rt::Ref<PxGraphic> PxGraphic::fromGraphic(rt::Ref<PxGraphic> source, bool unique, std::optional<std::string> key) {
  // Without unique the caller gets the source itself and the key is ignored.
  if (!source || !unique) return source;
  std::string chosen = PxGraphicCache::generateKey(source->key, key, true);
  // Passing unique as true makes createGraphic clone the bitmap, so the copy and its source can be
  // drawn on and disposed separately.
  rt::Ref<PxGraphic> g = createGraphic(source->bitmap, chosen, true, true);
  g->unique = true;
  // The copy takes over the asset origin so that it can be reloaded on its own.
  g->assetsClass = source->assetsClass;
  g->assetsKey = source->assetsKey;
  PxGraphicCache::addGraphic(g);
  return g;
}

rt::Ref<PxGraphic> PxGraphic::fromRectangle(int32_t width, int32_t height, uint32_t color, bool unique,
                                            std::optional<std::string> key) {
  // The colour is written as a signed number: a 10 by 20 rectangle in 0xFFFFFFFF gets the base key
  // "10x20:-1". Equal size and colour give the same base key, so such rectangles can share one
  // graphic.
  std::string systemKey = std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(int32_t(color));
  std::string chosen = PxGraphicCache::generateKey(systemKey, key, unique);
  if (rt::Ref<PxGraphic> g = PxGraphicCache::get(chosen)) return g;
  // The bitmap is newly made, so `unique` matters in this method only for choosing the key.
  return createGraphic(rt::make<prism::BitmapData>(width, height, true, color), chosen);
}

// ---- Use counting ----------------------------------------------------------

void PxGraphic::decrementUseCount() {
  --useCount;
  // This may drop the graphic from the cache, so a caller without its own reference must not use
  // it afterwards.
  checkUseCount();
}

void PxGraphic::checkUseCount() {
  // Removal needs all three: no uses left, destroyOnNoUse set and persist off. The test is <= 0,
  // so a count that has gone below zero also qualifies.
  if (useCount <= 0 && destroyOnNoUse && !persist) {
    rt::Ref<PxGraphic> self(this);  // the cache may hold the last reference
    // Through the front end, so the platform's decoded image goes with the graphic.
    if (!engineState::dropGraphic(self.get())) PxGraphicCache::remove(self);
  }
}

bool PxGraphic::set_destroyOnNoUse(bool value) {
  destroyOnNoUse = value;
  // Turning the flag on while the count is already 0 drops the graphic at once, without waiting
  // for another decrement. Turning it off makes this check do nothing.
  checkUseCount();
  return value;
}

// ---- Collections -----------------------------------------------------------

void PxGraphic::addFrameCollection(rt::Ref<PxFramesCollection> collection) {
  // A null collection, one without a type, or one that arrives after destroy() is ignored.
  if (!collection || !collection->type || collectionsGone) return;
  // std::move only casts here, so the type is still readable when the list is looked up; the
  // reference moves inside push_back.
  getFramesCollections(collection->type.get()).push_back(std::move(collection));
}

PxGraphic::Collections& PxGraphic::getFramesCollections(const rt::EnumValue* type) {
  if (collectionsGone || !type) {
    // A shared list stands in for a missing one. It is emptied on each such call, so whatever a
    // caller adds to it is not kept, and a reference to it must not be held.
    static Collections none;
    none.clear();
    return none;
  }
  // Returns the live list, so additions by the caller are stored. The first request for a kind
  // creates an empty list under its name.
  return frameCollections[type->toString()];
}

rt::Ref<PxImageFrame> PxGraphic::get_imageFrame() {
  // Built on first use and then kept. Without a bitmap the result is null, and a later call tries
  // again.
  if (!imageFrame && bitmap)
    imageFrame = PxImageFrame::fromGraphic(rt::Ref<PxGraphic>(this),
                                           PxRect::get(0, 0, bitmap->get_width(), bitmap->get_height()));
  return imageFrame;
}

rt::Ref<PxAtlasFrames> PxGraphic::get_atlasFrames() { return PxAtlasFrames::findFrame(rt::Ref<PxGraphic>(this)); }

rt::Ref<PxFrame> PxGraphic::getEmptyFrame(PxBasePoint* size) {
  // An empty frame has a zero rectangle and so covers no pixels, yet it can still report a source
  // size for layout.
  auto frame = rt::make<PxFrame>(rt::Ref<PxGraphic>(this));
  frame->type = PxFrameKind::EMPTY;
  frame->set_frame(PxRect::get(0, 0, 0, 0));
  if (size) {
    // The size is copied before putWeak, and the caller's point isn't touched after that.
    frame->sourceSize->set(size->x, size->y);
    size->putWeak();
  }
  return frame;
}

// ---- Reloading -------------------------------------------------------------

rt::Ref<prism::BitmapData> PxGraphic::getBitmapFromSystem() {
  rt::Ref<prism::BitmapData> bmp;
  // The class wins over the asset key when both are set. A graphic with neither yields null.
  if (assetsClass) bmp = instantiate(assetsClass);
  else if (assetsKey) bmp = loadAsset(*assetsKey);
  // A unique graphic clones the reloaded bitmap so that it doesn't end up sharing the one its
  // source handed out.
  return bmp && unique ? getBitmap(bmp, true) : bmp;
}

void PxGraphic::undump() {
  // If nothing can be loaded, the present bitmap and size stay in place.
  if (rt::Ref<prism::BitmapData> fresh = getBitmapFromSystem()) set_bitmap(fresh);
  isDumped = false;
}

void PxGraphic::onAssetsReload() {
  if (!get_canBeDumped()) return;
  // Saved first because undump() clears the flag, and a graphic that was dumped before the reload
  // has to be dumped again after it.
  bool dumped = isDumped;
  undump();
  if (dumped) dump();
}

void PxGraphic::onContext() {
  // A graphic that still holds its bitmap needs nothing here. A dumped one is loaded from its
  // source and then dumped again.
  if (!isDumped) return;
  undump();
  dump();
}

rt::Ref<prism::BitmapData> PxGraphic::set_bitmap(rt::Ref<prism::BitmapData> value) {
  // Null is ignored: bitmap, width and height stay as they were, although the null is returned.
  // Size and bitmap are replaced together, so they agree at the time of the call.
  if (value) {
    bitmap = value;
    width = value->get_width();
    height = value->get_height();
  }
  return value;
}

bool PxGraphic::get_isLoaded() const { return bitmap && bitmap->get_width() > 0 && bitmap->get_height() > 0; }

void PxGraphic::destroy() {
  // Disposing acts on the bitmap object itself, so another graphic that shares it without a clone
  // is affected as well.
  if (bitmap) bitmap->dispose();
  shader = nullptr;
  key.reset();
  assetsKey.reset();
  assetsClass = nullptr;
  imageFrame = nullptr;
  // A second destroy() stops here, since the collections were already dealt with.
  if (collectionsGone) return;
  // The walk goes by the listed kinds, and a kind with no list filed under its name is passed
  // over.
  for (const rt::Ref<rt::EnumValue>& type : frameCollectionTypes) {
    auto it = type ? frameCollections.find(type->toString()) : frameCollections.end();
    if (it == frameCollections.end()) continue;
    Collections list = it->second;  // a collection's destroy must not disturb the walk
    for (const auto& collection : list)
      if (collection) collection->destroy();
  }
  frameCollections.clear();
  frameCollectionTypes.clear();
  // From here on addFrameCollection ignores what it is given and getFramesCollections hands out
  // the throwaway list.
  collectionsGone = true;
}

}  // namespace pixie

using pixie::PxGraphic;

RT_REFLECT(PxGraphic, "pixie.graphics.PxGraphic") {
  using rt::Value;
  using pixie::PxFrame;
  // Shorthands for script defaults: for fromAssetKey, {f, none, t} means not unique, no key,
  // cached.
  const Value none, f(false), t(true);
  c.staticField("defaultPersist", &PxGraphic::defaultPersist)
      .field("key", &PxGraphic::key)
      .property("bitmap", &PxGraphic::bitmap, nullptr, &PxGraphic::set_bitmap)
      .readonly("width", [](PxGraphic& g) { return g.width; })
      .readonly("height", [](PxGraphic& g) { return g.height; })
      .field("assetsKey", &PxGraphic::assetsKey)
      .readonly("assetsClass", [](PxGraphic& g) { return g.assetsClass ? Value(g.assetsClass) : Value(); })
      .field("persist", &PxGraphic::persist)
      .property("destroyOnNoUse", &PxGraphic::destroyOnNoUse, nullptr, &PxGraphic::set_destroyOnNoUse)
      .property(
          "_destroyOnNoUse", [](PxGraphic& g) { return g.destroyOnNoUse; },
          [](PxGraphic& g, bool v) { return g.set_destroyOnNoUse(v); })
      .readonly("isDumped", [](PxGraphic& g) { return g.isDumped; })
      .readonly("isLoaded", &PxGraphic::get_isLoaded)
      .readonly("isDestroyed", &PxGraphic::get_isDestroyed)
      .readonly("canBeDumped", &PxGraphic::get_canBeDumped)
      .field("shader", &PxGraphic::shader)
      .field("useCount", &PxGraphic::useCount)
      .property(
          "_useCount", [](PxGraphic& g) { return g.useCount; }, [](PxGraphic& g, int32_t v) { return g.useCount = v; })
      .property("imageFrame", &PxGraphic::imageFrame, &PxGraphic::get_imageFrame, nullptr)
      .property(
          "_imageFrame", [](PxGraphic& g) { return g.get_imageFrame(); },
          [](PxGraphic& g, rt::Ref<pixie::PxImageFrame> v) { return g.imageFrame = v; })
      .readonly("atlasFrames", &PxGraphic::get_atlasFrames)
      // A copy: the collections filed under each kind's name.
      .readonly("frameCollections",
                [](PxGraphic& g) {
                  auto filed = rt::make<rt::Record>();
                  for (const auto& [kind, cols] : g.frameCollections) {
                    auto list = rt::make<rt::Array>();
                    for (const auto& col : cols) list->items.emplace_back(col);
                    filed->set(kind, Value(list));
                  }
                  return filed;
                })
      .field("frameCollectionTypes", &PxGraphic::frameCollectionTypes)
      .field("unique", &PxGraphic::unique)
      .method("incrementUseCount",
              [](PxGraphic& g) {
                // Uses taken by scripts are counted separately as well as in the total, which lets
                // the decrement below tell them from the engine's own.
                if (PxGraphicCache::scriptCodeRuns()) ++g.scriptUses;
                g.incrementUseCount();
              })
      .method("decrementUseCount",
              [](PxGraphic& g) {
                if (PxGraphicCache::scriptCodeRuns()) {
                  // A script can give back only what scripts took. With one engine use and one
                  // script use the total is 2: the first script decrement leaves 1, and the second
                  // is reported and leaves the total at 1, so the engine's graphic stays.
                  if (g.scriptUses <= 0) {
                    rt::ScriptAccount::tell("PxGraphic.decrementUseCount: the graphic \"" + g.key.value_or("null") +
                                            "\" holds no use a script took");
                    return;
                  }
                  // Lowered before the real decrement, because that call may drop the graphic.
                  --g.scriptUses;
                }
                g.decrementUseCount();
              })
      .method("checkUseCount", &PxGraphic::checkUseCount)
      .method("addFrameCollection", &PxGraphic::addFrameCollection)
      .method("getFramesCollections",
              [](PxGraphic& g, rt::EnumValue* type) {
                // Scripts get a new array, so adding to it or removing from it doesn't change the
                // graphic's own list.
                auto a = rt::make<rt::Array>();
                for (const auto& col : g.getFramesCollections(type)) a->items.emplace_back(col);
                return a;
              })
      .method("getEmptyFrame", &PxGraphic::getEmptyFrame)
      .method("getBitmapFromSystem", &PxGraphic::getBitmapFromSystem)
      .method("undump", &PxGraphic::undump)
      .method("dump", &PxGraphic::dump)
      .method("onAssetsReload", &PxGraphic::onAssetsReload)
      .method("onContext", &PxGraphic::onContext)
      .method("destroy", &PxGraphic::destroy)
      .staticMethod("fromAssetKey", &PxGraphic::fromAssetKey, {f, none, t})
      .staticMethod("fromBitmapData", &PxGraphic::fromBitmapData, {f, none, t})
      .staticMethod("fromClass", &PxGraphic::fromClass, {f, none, t})
      .staticMethod("fromFrame", &PxGraphic::fromFrame, {f, none, t})
      .staticMethod("fromFrames", &PxGraphic::fromFrames, {f, none})
      .staticMethod("fromGraphic", &PxGraphic::fromGraphic, {f, none})
      .staticMethod("fromRectangle",
                    [](int32_t w, int32_t h, uint32_t color, bool unique, std::optional<std::string> key) {
                      rt::ScriptAccount::capBitmap(w, h, "PxGraphic.fromRectangle");  // a script's size, by name
                      return PxGraphic::fromRectangle(w, h, color, unique, std::move(key));
                    },
                    {f, none})
      .staticMethod("createGraphic", &PxGraphic::createGraphic, {f, t})
      .staticMethod("getBitmap", &PxGraphic::getBitmap)
      .constructor<std::optional<std::string>, rt::Ref<prism::BitmapData>, std::optional<bool>>({none});
}
