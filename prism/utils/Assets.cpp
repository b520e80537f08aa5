/*
 * Gives out bitmaps, sounds and fonts by asset id, building them from what keel::Assets loads and
 * keeping them in an AssetCache of its own. A getter looks in that cache first, then loads, wraps
 * and stores the result; a failed load gives null and stores nothing. Removing bitmaps or sounds,
 * or clearing by prefix, also reaches the keel cache underneath, so that data does not linger
 * there. Change signals from keel are passed on as events through one shared dispatcher.
 */
#include "prism/utils/Assets.h"

#include "runtime/ClassBuilder.h"

namespace prism {

namespace {

template <class M>
void dropPrefix(M& m, const std::string& prefix) {
  // Compares only the start of each key: "ui/" drops "ui/a.png" and keeps "gui/a.png". An empty
  // prefix matches every key.
  std::erase_if(m, [&](auto& kv) { return kv.first.compare(0, prefix.size(), prefix) == 0; });
}

template <class M>
auto lookup(const M& m, const std::string& id) -> typename M::mapped_type {
  // Uses `find`, since `operator[]` would add an empty entry for each id that is missing.
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

}  // namespace

rt::Ref<BitmapData> AssetCache::getBitmapData(const std::string& id) const { return lookup(bitmaps, id); }
// Setting null removes the entry instead of storing it, so `getBitmapData` returning null means
// there is nothing cached under that id. Sounds and fonts follow the same rule.
void AssetCache::setBitmapData(const std::string& id, rt::Ref<BitmapData> b) {
  if (b) bitmaps[id] = std::move(b);
  else bitmaps.erase(id);
}
bool AssetCache::removeBitmapData(const std::string& id) {
  keel::Assets::cache().removeImage(id);
  // The result speaks for this cache alone: it is false when only the keel cache held the image.
  return bitmaps.erase(id) > 0;
}
rt::Ref<Sound> AssetCache::getSound(const std::string& id) const { return lookup(sounds, id); }
void AssetCache::setSound(const std::string& id, rt::Ref<Sound> s) {
  if (s) sounds[id] = std::move(s);
  else sounds.erase(id);
}
bool AssetCache::removeSound(const std::string& id) {
  keel::Assets::cache().removeAudioBuffer(id);
  return sounds.erase(id) > 0;
}
rt::Ref<Font> AssetCache::getFont(const std::string& id) const { return lookup(fonts, id); }
void AssetCache::setFont(const std::string& id, rt::Ref<Font> f) {
  if (f) fonts[id] = std::move(f);
  else fonts.erase(id);
}
void AssetCache::clear(const std::string& prefix) {
  dropPrefix(bitmaps, prefix);
  dropPrefix(sounds, prefix);
  dropPrefix(fonts, prefix);
  keel::Assets::cache().clear(prefix);
}

AssetCache& Assets::cache() {
  // The reference is allocated once and never freed, so the cache is not torn down with other
  // statics at exit, and code running that late can still reach it.
  static auto* c = new rt::Ref<AssetCache>(rt::make<AssetCache>());
  return **c;
}

EventDispatcher& Assets::events() {
  static EventDispatcher* d = [] {
    auto* e = new rt::Ref<EventDispatcher>(rt::make<EventDispatcher>());
    // Runs once, on the first call of `events`, so keel's signal is hooked a single time however
    // many listeners are added. Changes before that first call are not passed on.
    keel::Assets::onChange().add([e] { (*e)->dispatch(Event::CHANGE); });
    return e->get();
  }();
  return *d;
}

bool Assets::exists(const std::string& id, const std::string& type) { return keel::Assets::exists(id, type); }
std::string Assets::getPath(const std::string& id) { return keel::Assets::getPath(id); }

rt::Ref<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
  AssetCache& c = cache();
  // Both the caller and the cache's own switch have to agree. If either says no, the cache is
  // neither read nor written, and entries already there stay.
  bool cached = useCache && c.enabled;
  if (cached)
    if (auto b = c.getBitmapData(id)) return b;
  rt::Ref<keel::Image> img = keel::Assets::getImage(id, false);
  if (!img) return nullptr;
  auto b = BitmapData::fromImage(std::move(img));
  if (cached && b) c.setBitmapData(id, b);
  return b;
}

rt::Ref<Sound> Assets::getSound(const std::string& id, bool useCache) {
  AssetCache& c = cache();
  bool cached = useCache && c.enabled;
  if (cached)
    if (auto s = c.getSound(id)) return s;
  rt::Ref<Sound> s;
  // A long sound streams from its file, unless it was loaded whole already.
  if (!keel::Assets::cache().hasAudioBuffer(id))
    if (std::string path = keel::Assets::getPath(id); !path.empty())
      if (auto stream = keel::AudioStream::fromFile(path); Sound::isStreamed(stream.get()))
        s = Sound::fromAudioStream(stream);
  // Reached with no sound when the whole buffer is already in the keel cache, when the asset has
  // no path, or when its stream is not one that `Sound::isStreamed` accepts.
  if (!s) {
    auto buffer = keel::Assets::getAudioBuffer(id, cached);
    if (!buffer) return nullptr;
    s = Sound::fromAudioBuffer(buffer);
  }
  // Set for streamed and buffered sounds alike, and before caching, so a later cache hit carries
  // its id too.
  s->url = id;
  if (cached) c.setSound(id, s);
  return s;
}

rt::Ref<Font> Assets::getFont(const std::string& id, bool useCache) {
  AssetCache& c = cache();
  bool cached = useCache && c.enabled;
  if (cached)
    if (auto f = c.getFont(id)) return f;
  // Checks that the id names a font asset before its path is opened, so an id of another type
  // gives null.
  if (!keel::Assets::exists(id, keel::AssetType::FONT)) return nullptr;
  auto f = Font::fromFile(keel::Assets::getPath(id));
  if (!f) return nullptr;
  // Registration comes with loading: a cache hit has returned above and does not register again,
  // while with caching off each successful call loads and registers anew.
  Font::registerFont(f);
  if (cached) c.setFont(id, f);
  return f;
}

std::optional<std::string> Assets::getText(const std::string& id) { return keel::Assets::getText(id); }
rt::Ref<rt::Bytes> Assets::getBytes(const std::string& id) { return keel::Assets::getBytes(id); }
std::vector<std::string> Assets::list(const std::string& type) { return keel::Assets::list(type); }

// Unlike `getSound`, this decodes the whole sound and never streams it. A cached sound comes back
// in a future that is already complete.
rt::Ref<keel::Future> Assets::loadSound(const std::string& id, bool useCache) {
  bool cached = useCache && cache().enabled;
  if (cached)
    if (auto s = cache().getSound(id)) return keel::Future::withValue(rt::Value(s));
  // Both callbacks hold the promise, which keeps it alive after this function has returned and
  // until the load ends one way or the other.
  auto promise = rt::make<keel::Promise>();
  // `cached` is captured by value, so the choice made at the call stands: switching the cache off
  // during the load does not stop the sound from being stored.
  keel::Assets::loadAudioBuffer(id, cached)
      ->onComplete(rt::fn([promise, id, cached](rt::Args a) -> rt::Value {
        // A completion without arguments is treated as a null buffer; if no sound comes of it, the
        // promise fails with a message naming the id.
        auto s = Sound::fromAudioBuffer(rt::Ref<keel::AudioBuffer>(a.empty() ? nullptr : a[0].objectAs<keel::AudioBuffer>()));
        if (!s) {
          promise->error(rt::Value("the sound \"" + id + "\" could not be decoded"));
          return {};
        }
        s->url = id;
        if (cached) cache().setSound(id, s);
        promise->complete(rt::Value(s));
        return {};
      }))
      ->onError(rt::fn([promise](rt::Args e) -> rt::Value {
        // Passes the loader's first error value on unchanged, or null when it gave none.
        promise->error(e.empty() ? rt::Value() : e[0]);
        return {};
      }));
  return promise->future;
}

void Assets::addEventListener(const std::string& type, rt::Ref<rt::Function> listener) {
  // Going through `events` matters here: the first listener added this way also sets up the
  // forwarding of keel's changes.
  events().addEventListener(type, std::move(listener));
}
void Assets::removeEventListener(const std::string& type, const rt::Ref<rt::Function>& listener) {
  events().removeEventListener(type, listener);
}
bool Assets::hasEventListener(const std::string& type) { return events().hasEventListener(type); }

}  // namespace prism

using prism::AssetCache;
using prism::Assets;

RT_REFLECT(AssetCache, "prism.utils.AssetCache") {
  c.field("enabled", &AssetCache::enabled)
      .method("hasBitmapData", &AssetCache::hasBitmapData)
      .method("getBitmapData", &AssetCache::getBitmapData)
      .method("setBitmapData", &AssetCache::setBitmapData)
      .method("removeBitmapData", &AssetCache::removeBitmapData)
      .method("hasSound", &AssetCache::hasSound)
      .method("getSound", &AssetCache::getSound)
      .method("setSound", &AssetCache::setSound)
      .method("removeSound", &AssetCache::removeSound)
      .method("hasFont", &AssetCache::hasFont)
      .method("getFont", &AssetCache::getFont)
      .method("setFont", &AssetCache::setFont)
      .method("removeFont", &AssetCache::removeFont)
      .method("clear", &AssetCache::clear, {rt::Value("")});
}

RT_STATIC_REFLECT(Assets, "prism.utils.Assets") {
  // Copies the names into a new script array on each call, so a script may change its list without
  // touching the assets.
  auto list = [](const std::vector<std::string>& v) {
    auto a = rt::make<rt::Array>();
    for (auto& s : v) a->push(rt::Value(s));
    return a;
  };
  // Hands scripts the same cache object the getters use, so turning off `enabled` or clearing it
  // from a script affects native callers as well.
  c.staticProperty("cache", [] { return rt::Ref<AssetCache>(&Assets::cache()); }, nullptr)
      .staticMethod("exists", &Assets::exists, {rt::Value(), rt::Value("")})
      .staticMethod("getPath", &Assets::getPath)
      .staticMethod("getBitmapData", &Assets::getBitmapData, {rt::Value(), rt::Value(true)})
      .staticMethod("getSound", &Assets::getSound, {rt::Value(), rt::Value(true)})
      .staticMethod("getMusic", &Assets::getMusic, {rt::Value(), rt::Value(true)})
      .staticMethod("getFont", &Assets::getFont, {rt::Value(), rt::Value(true)})
      .staticMethod("getText", [](const std::string& id) -> rt::Value {
        // Keeps missing apart from empty: an asset without text gives null, while an empty text
        // file stays a string.
        auto t = Assets::getText(id);
        return t ? rt::Value(std::move(*t)) : rt::Value();
      })
      .staticMethod("getBytes", &Assets::getBytes)
      .staticMethod("list", [list](const std::string& type) { return list(Assets::list(type)); }, {rt::Value("")})
      .staticMethod("hasLibrary", &Assets::hasLibrary)
      .staticMethod("getLibrary", &Assets::getLibrary)
      .staticMethod("registerLibrary", &Assets::registerLibrary)
      .staticMethod("loadLibrary", &Assets::loadLibrary)
      .staticMethod("loadSound", &Assets::loadSound, {rt::Value(), rt::Value(true)})
      .staticMethod("addEventListener", &Assets::addEventListener)
      .staticMethod("removeEventListener", &Assets::removeEventListener)
      .staticMethod("hasEventListener", &Assets::hasEventListener);
}
