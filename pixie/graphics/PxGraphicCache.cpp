/*
 * Holds the program's one key-to-graphic map and the counter for unique keys, both as
 * function-local statics that the other methods share. Sources go in through add or create, which
 * hand them to PxGraphic's factories, while addGraphic files a finished graphic under its own key.
 * On the way out the key is erased before the graphic is destroyed, so a lookup made during
 * destroy no longer finds it. The removals by graphic or key first ask keptWhileDrawn; clearCache
 * and reset do not.
 */
#include "pixie/graphics/PxGraphicCache.h"

#include "prism/utils/Assets.h"

#include <cstdio>
#include <vector>

#include "keel/Resources.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

std::map<std::string, rt::Ref<PxGraphic>>& PxGraphicCache::map() {
  // Allocated once and never deleted, so no graphic is torn down by static destruction at exit,
  // when other globals may already be gone.
  static auto* m = new std::map<std::string, rt::Ref<PxGraphic>>();
  return *m;
}

int32_t& PxGraphicCache::lastUniqueKeyIndex() {
  static int32_t index = 0;
  return index;
}

rt::Ref<PxGraphic> PxGraphicCache::add(const rt::Value& source, bool unique, std::optional<std::string> key) {
  if (source.isNull()) return nullptr;
  if (source.isClass()) return PxGraphic::fromClass(source.asClass(), unique, std::move(key));
  if (rt::Object* o = source.asObject()) {
    if (auto* g = o->as<PxGraphic>()) return PxGraphic::fromGraphic(rt::Ref<PxGraphic>(g), unique, std::move(key));
    if (auto* b = o->as<prism::BitmapData>())
      return PxGraphic::fromBitmapData(rt::Ref<prism::BitmapData>(b), unique, std::move(key));
  }
  // Anything else is read as text, including objects of other types: the number 5 asks for the
  // asset "5".
  return PxGraphic::fromAssetKey(source.toString(), unique, std::move(key));
}

rt::Ref<PxGraphic> PxGraphicCache::create(int32_t width, int32_t height, uint32_t color, bool unique,
                                          std::optional<std::string> key) {
  return PxGraphic::fromRectangle(width, height, color, unique, std::move(key));
}

rt::Ref<PxGraphic> PxGraphicCache::get(const std::string& key) {
  auto it = map().find(key);
  return it == map().end() ? nullptr : it->second;
}

bool PxGraphicCache::checkCache(const std::string& key) { return bool(get(key)); }

rt::Ref<PxGraphic> PxGraphicCache::addGraphic(rt::Ref<PxGraphic> graphic) {
  // A graphic without a key is handed back but not filed. An entry already under the key is
  // replaced, not destroyed.
  if (graphic && graphic->key) map()[*graphic->key] = graphic;
  return graphic;
}

// Compares bitmap addresses, not pixels, in a walk over the whole map; if two graphics share the
// bitmap, the first key in sort order wins.
std::optional<std::string> PxGraphicCache::findKeyForBitmap(const prism::BitmapData* bitmap) {
  if (!bitmap) return std::nullopt;
  for (const auto& [key, g] : map())
    if (g && g->bitmap.get() == bitmap) return key;
  return std::nullopt;
}

std::string PxGraphicCache::generateKey(const std::optional<std::string>& systemKey,
                                        const std::optional<std::string>& userKey, bool unique) {
  // The caller's key takes precedence over the one derived from the source.
  std::optional<std::string> key = userKey ? userKey : systemKey;
  if (unique || !key) return getUniqueKey(key);
  return *key;
}

// Returns the base itself while it is free. The counter is shared by all bases and only rises:
// from 0, a taken "pixels" gives "pixels1", then a taken "a" gives "a2".
std::string PxGraphicCache::getUniqueKey(const std::optional<std::string>& baseKey) {
  std::string base = baseKey.value_or("pixels");
  if (!checkCache(base)) return base;
  int32_t& i = lastUniqueKeyIndex();
  std::string key;
  do key = base + std::to_string(++i);
  while (checkCache(key));
  return key;
}

static std::string number15g(double v) {
  char buf[40];
  // Whole numbers print without a decimal point, so 16.0 becomes "16" and keys stay short and
  // equal for equal sizes.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Encodes the cutting in the key, so sheets rebuilt with different layouts don't share an entry.
// "a.png" with frames of 16x16 and spacing 2x2 gives "a.png_FrameSize:16_16_Spaces:2_2"; null
// parts add nothing.
std::string PxGraphicCache::getKeyWithSpacesAndBorders(const std::string& key, PxBasePoint* frameSize,
                                                       PxBasePoint* frameSpacing, PxBasePoint* frameBorder,
                                                       PxRect* region) {
  std::string out = key;
  auto pair = [&](const char* label, PxBasePoint* p) {
    if (p) out += std::string(label) + number15g(p->x) + "_" + number15g(p->y);
  };
  if (region)
    out += "_Region:" + number15g(region->x) + "_" + number15g(region->y) + "_" + number15g(region->width) + "_" +
           number15g(region->height);
  pair("_FrameSize:", frameSize);
  pair("_Spaces:", frameSpacing);
  pair("_Border:", frameBorder);
  return out;
}

void PxGraphicCache::removeKey(const std::optional<std::string>& key) {
  if (key) map().erase(*key);
}

bool PxGraphicCache::scriptCodeRuns() { return rt::PathGate::scriptRunning() && !rt::ScriptView::trusted(); }

// A script that freed the game's character or stage sheets left the sprites
// drawing them with the engine's placeholder picture for the rest of the song.
bool PxGraphicCache::keptWhileDrawn(const PxGraphic& graphic) {
  // Both conditions are needed: an unused graphic may go whoever asks, and the program's own code
  // may remove one in use.
  if (graphic.useCount <= 0 || !scriptCodeRuns()) return false;
  rt::ScriptAccount::tell("The graphic \"" + graphic.key.value_or("null") + "\" is still drawn (" +
                          std::to_string(graphic.useCount) + " in use) and stays");
  return true;
}

void PxGraphicCache::remove(rt::Ref<PxGraphic> graphic) {
  if (!graphic || keptWhileDrawn(*graphic)) return;
  removeKey(graphic->key);
  graphic->destroy();
}

void PxGraphicCache::removeByKey(const std::optional<std::string>& key) {
  if (!key) return;
  rt::Ref<PxGraphic> g = get(*key);
  // Checked before the key is erased; otherwise a graphic that stays would be lost to later
  // lookups.
  if (g && keptWhileDrawn(*g)) return;
  removeKey(key);
  if (g) g->destroy();
}

void PxGraphicCache::removeIfNoUse(rt::Ref<PxGraphic> graphic) {
  // With a use count of 0, keptWhileDrawn cannot hold the graphic back here.
  if (graphic && graphic->useCount == 0 && !graphic->persist) remove(graphic);
}

// Both walks take the keys first and look each graphic up again, so that a
// destroy which removes other entries cannot disturb the iteration.
static std::vector<std::string> snapshotKeys() {
  std::vector<std::string> keys;
  keys.reserve(PxGraphicCache::map().size());
  for (const auto& entry : PxGraphicCache::map()) keys.push_back(entry.first);
  return keys;
}

void PxGraphicCache::clearCache() {
  for (const std::string& key : snapshotKeys()) {
    // This reference keeps the graphic alive once removeKey drops the map's own. It is null when
    // an earlier destroy already took the entry out.
    rt::Ref<PxGraphic> g = get(key);
    if (!g || g->persist || g->useCount > 0) continue;
    removeKey(key);
    g->destroy();
  }
}

void PxGraphicCache::reset() {
  for (const std::string& key : snapshotKeys()) {
    rt::Ref<PxGraphic> g = get(key);
    removeKey(key);
    if (g) g->destroy();
  }
}

// Asset ids name the resources built into the program first (the engine's
// own images), then the asset folders.
bool PxGraphicCache::assetExists(const std::string& id) {
  return keel::Resources::exists(id) || prism::Assets::exists(id);
}

// Tries the built-in resources first, in the same order as assetExists, so a built-in image wins
// over an asset with the same id.
rt::Ref<prism::BitmapData> PxGraphicCache::assetBitmap(const std::string& id) {
  if (rt::Ref<rt::Bytes> bytes = keel::Resources::getBytes(id)) return prism::BitmapData::fromBytes(bytes.get());
  return prism::Assets::getBitmapData(id, false);
}

std::optional<std::string> PxGraphicCache::assetText(const std::string& id) {
  if (rt::Ref<rt::Bytes> bytes = keel::Resources::getBytes(id)) return bytes->toString();
  return prism::Assets::getText(id);
}

}  // namespace pixie
