/*
 * Loads a symbol-based animation with its sprite sheet and draws it by walking the symbol tree.
 * The loaders hand the document to `anim` and install the frames; draw() then starts
 * parseElement() at the current instance, which combines matrices and colours on the way down and
 * passes bitmaps to drawLimb(). Cached symbols and filtered keyframes are first drawn through a
 * private camera, made into one picture by renderFilter() and placed like a bitmap. limbOnScreen()
 * grows `_flashRect` piece by piece, and draw() takes the sprite's size from it. `_mat`, `_point`
 * and `rect` are shared scratch, overwritten during the walk.
 */
#include "pxanimate/PxAnimate.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrameKind.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "prism/utils/Assets.h"
#include "pxanimate/PxAnimateLog.h"
#include "prism/filters/GlowFilter.h"
#include "pxanimate/animate/ButtonEvent.h"
#include "pxanimate/filters/BevelFilter.h"
#include "pxanimate/zip/Zip.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/NonNullFields.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/json/Json.h"
#include "runtime/xml/Xml.h"
#include "runtime/fs/PathGate.h"

namespace pxanimate {

namespace {
// The cameras a drawing step called by name draws through: the list given,
// or the sprite's own.
std::vector<rt::Ref<pixie::PxCamera>> drawCameras(PxAnimate& sprite, const rt::Value& given) {
  // Entries that are not cameras are skipped, so the result may be empty. It holds references,
  // which keeps the raw pointers the callers take from it valid through the drawing call.
  std::vector<rt::Ref<pixie::PxCamera>> out;
  rt::Ref<rt::Array> list = given.isArray() ? rt::Ref<rt::Array>(given.asArray()) : sprite.get_cameras();
  if (list)
    for (const rt::Value& v : list->items)
      if (auto* c = v.objectAs<pixie::PxCamera>()) out.emplace_back(c);
  return out;
}
}  // namespace

// Opens the class to calls by name. The wrappers test for null because the native methods take
// references or dereference at once, and the entries that take a path ask PathGate first.
RT_REFLECT(PxAnimate, "pxanimate.PxAnimate") {
  const rt::Value n;
  c.field("anim", &PxAnimate::anim)
      .field("rect", &PxAnimate::rect)
      .field("_symbols", &PxAnimate::_symbols)
      .field("showPivot", &PxAnimate::showPivot)
      .field("_pivot", &PxAnimate::_pivot)
      .field("_indicator", &PxAnimate::_indicator)
      .field("renderer", &PxAnimate::renderer)
      .field("filterCamera", &PxAnimate::filterCamera)
      .field("_sprite", &PxAnimate::_sprite)
      .field("pressed", &PxAnimate::pressed)
      .field("_mat", &PxAnimate::_mat)
      .method("loadAtlas",
              [](PxAnimate& a, const std::string& path) {
                // A refused path does nothing: the present animation stays loaded.
                if (rt::PathGate::allows(path)) a.loadAtlas(path);
              })
      .method("loadAtlasEx", &PxAnimate::loadAtlasGated)
      .method("atlasSetting",
              [](PxAnimate& a, const std::string& path) {
                // A refused path gives null, the same answer as a document that could not be read.
                return rt::PathGate::allows(path) ? a.atlasSetting(path) : rt::Value();
              })
      .method("setTheSettings", &PxAnimate::setTheSettings)
      .method("setButtonPack", &PxAnimate::setButtonPack)
      .method("setButtonFrames", &PxAnimate::setButtonFrames, {rt::Value(0)})
      .method("updateAnimation", &PxAnimate::updateAnimation)
      .method("destroy", &PxAnimate::destroy)
      .method("draw", &PxAnimate::draw)
      .method("limbOnScreen",
              [](PxAnimate& a, rt::Ref<pixie::PxFrame> f, rt::Ref<prism::Matrix> m, rt::Ref<pixie::PxCamera> cam) {
                return f && m && a.limbOnScreen(f.get(), *m, cam.get());
              },
              {n})
      .methodArgs("parseElement",
                  [](PxAnimate& a, rt::Args args) {
                    // Arguments left off the end read as null, so the tests below cover missing
                    // and wrongly typed ones alike.
                    auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
                    auto* element = arg(0).objectAs<PxElement>();
                    auto* matrix = arg(2).objectAs<prism::Matrix>();
                    auto* color = arg(3).objectAs<prism::ColorTransform>();
                    if (!element || !matrix || !color) return rt::Value();
                    // Holds the element through the walk, as a button callback run on the way may
                    // drop the last other reference to it.
                    rt::Ref<PxElement> keep(element);
                    const rt::Value pass = arg(5);
                    // The pass counts by being there at all: even with a null instance it marks
                    // the drawing as offscreen. The instance only tells parseElement() which
                    // element is being cached.
                    PxAnimate::FilterPass filterPass{pass.isNull() ? nullptr : pass.get("instance").objectAs<PxElement>()};
                    const std::vector<rt::Ref<pixie::PxCamera>> cams = drawCameras(a, arg(6));
                    // Borrowed pointers: `cams` has to stay in scope until parseElement() returns.
                    std::vector<pixie::PxCamera*> raw(cams.size());
                    std::transform(cams.begin(), cams.end(), raw.begin(), [](const auto& c) { return c.get(); });
                    a.parseElement(element, arg(1).toInt(), *matrix, *color, arg(4).toBool(),
                                   pass.isNull() ? nullptr : &filterPass, PxAnimate::Cameras(raw));
                    return rt::Value();
                  })
      .methodArgs("drawLimb",
                  [](PxAnimate& a, rt::Args args) {
                    auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
                    auto* limb = arg(0).objectAs<pixie::PxFrame>();
                    auto* matrix = arg(1).objectAs<prism::Matrix>();
                    if (!limb || !matrix) return rt::Value();
                    rt::Ref<pixie::PxFrame> keep(limb);
                    const std::vector<rt::Ref<pixie::PxCamera>> cams = drawCameras(a, arg(4));
                    std::vector<pixie::PxCamera*> raw(cams.size());
                    std::transform(cams.begin(), cams.end(), raw.begin(), [](const auto& c) { return c.get(); });
                    a.drawLimb(limb, *matrix, arg(2).objectAs<prism::ColorTransform>(), arg(3).toBool(),
                               PxAnimate::Cameras(raw));
                    return rt::Value();
                  })
      .method("renderFilter",
              [](PxAnimate& a, rt::Ref<pixie::PxCamera> cam, std::optional<FilterList> filters,
                 rt::Ref<pixie::PxFrame> target, rt::Ref<prism::Matrix> matrix,
                 rt::Ref<PxAnimateFilterRenderer> filterRenderer) {
                if (cam && target && matrix && filterRenderer)
                  a.renderFilter(cam.get(), filters, target.get(), *matrix, filterRenderer.get());
              })
      .method("applyFilter",
              [](PxAnimate& a, rt::Ref<PxAnimateFilterRenderer> filterRenderer, rt::Ref<prism::BitmapData> bitmap,
                 std::optional<FilterList> filters, rt::Ref<prism::Rectangle> rect) {
                return filterRenderer && bitmap && rect ? a.applyFilter(filterRenderer.get(), bitmap, filters, *rect)
                                                        : rt::Ref<prism::BitmapData>();
              })
      .staticMethod("_removeBOM", &PxAnimate::_removeBOM)
      .constructorWith<double, double, std::optional<std::string>, rt::Value>(
          [](double x, double y, std::optional<std::string> path, const rt::Value& settings) {
            // A refused path turns into no path, so the sprite is still created, just with nothing
            // loaded.
            return new PxAnimate(x, y, gatedPath(std::move(path)), settings);
          },
          {rt::Value(0.0), rt::Value(0.0), n, n});
  // Every load, setting and button reads the controller without a check.
  rt::refuseNullWrites<rt::Ref<PxAnim>>(c.info(), {"anim"});
}

namespace {
// One counter serves all sprites, so frame sets installed in different sprites get different
// stamps too.
uint32_t nextFramesStamp() {
  static uint32_t stamp = 0;
  return ++stamp;
}

// Used to test extensions on strings that may carry spaces or capitals: " Map.JSON " becomes
// "map.json".
std::string trimmedLower(const std::string& s) {
  // The casts to unsigned char here and below matter: the cctype functions are undefined for
  // negative values, which plain char may give for non-ASCII bytes.
  size_t a = 0, b = s.size();
  while (a < b && std::isspace((unsigned char)s[a])) ++a;
  while (b > a && std::isspace((unsigned char)s[b - 1])) --b;
  std::string out = s.substr(a, b - a);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return out;
}

bool endsWith(const std::string& s, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  // The length is compared first, since the unsigned subtraction would wrap around for a string
  // shorter than the tail. The match is case-sensitive: "a.ZIP" does not end with ".zip".
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Tries the disk first and the asset library second. A read that throws is not an error yet: it
// falls through to the library, and nullopt means neither could supply the text.
std::optional<std::string> fileText(const std::string& path) {
  try {
    if (rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path)) return rt::File::getContent(path);
  } catch (const rt::Exception&) {
  }
  if (prism::Assets::exists(path)) return prism::Assets::getText(path);
  return std::nullopt;
}

// A strict JSON document, or null with the reason logged.
rt::Value parsed(const std::string& text, const std::string& what) {
  rt::Value out;
  std::string error;
  if (rt::Json::tryParse(text, out, &error)) return out;
  logError("Could not read " + what + ": " + error);
  return rt::Value();
}

// A small marker drawn here when the engine's marker image is missing.
rt::Ref<pixie::PxFrame> markerFrame(const char* asset, const char* key, uint32_t color, bool ring) {
  // The key is fixed, so sprites share one graphic for each marker. The asset image is looked for
  // only when the cache has none, and the drawn marker is the last resort.
  rt::Ref<pixie::PxGraphic> g = pixie::PxGraphicCache::get(key);
  if (!g && prism::Assets::exists(asset))
    if (rt::Ref<prism::BitmapData> b = prism::Assets::getBitmapData(asset))
      g = pixie::PxGraphic::fromBitmapData(b, false, std::string(key));
  if (!g) {
    auto b = rt::make<prism::BitmapData>(9, 9, true, 0);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        // Distances are squared and taken from the centre pixel (4, 4). The ring keeps radius 3 to
        // 4: pixel (4, 1) has d = 9 and is set, (4, 2) has d = 4 and is not. The cross is simply
        // column 4 and row 4.
        const int dx = x - 4, dy = y - 4, d = dx * dx + dy * dy;
        if (ring ? (d >= 9 && d <= 16) : (dx == 0 || dy == 0)) b->setPixel32(x, y, color);
      }
    g = pixie::PxGraphic::fromBitmapData(b, false, std::string(key));
  }
  if (!g) return nullptr;
  g->persist = true;
  rt::Ref<pixie::PxImageFrame> image = g->get_imageFrame();
  return image ? image->get_frame() : nullptr;
}
}  // namespace

// The order matters: loadAtlas() dereferences `anim`, so the controller is made first, and the
// settings come after the load because a frame rate of 0 falls back on the loaded metadata.
PxAnimate::PxAnimate(double x, double y, std::optional<std::string> path, const rt::Value& settings)
    : pixie::PxSprite(x, y) {
  _mat = rt::make<pixie::PxMatrix>();
  pressed = false;
  renderer = rt::make<PxAnimateFilterRenderer>();
  showPivot = false;
  _sprite = rt::make<prism::Sprite>();
  anim = rt::make<PxAnim>(this);
  if (path) loadAtlas(*path);
  if (!settings.isNull()) setTheSettings(settings);
  makeMarkers();
  rect = rt::make<prism::Rectangle>();
}

// Clears a refused path instead of failing, so the constructor sees it as not given.
std::optional<std::string> PxAnimate::gatedPath(std::optional<std::string> path) {
  if (path && !rt::PathGate::allows(*path)) path.reset();
  return path;
}

PxAnimate::~PxAnimate() = default;

// drawLimb() recognises the two markers by these pointers and sizes them differently from the
// animation's pieces.
void PxAnimate::makeMarkers() {
  _pivot = markerFrame("pxanimate/images/pivot.png", "__pivot", 0xFFFF3030, true);
  _indicator = markerFrame("pxanimate/images/indicator.png", "__indicator", 0xFF30A0FF, false);
}

std::string PxAnimate::_removeBOM(const std::string& text) { return PxAnimateFrames::withoutBOM(text); }

// ---- loading ----

void PxAnimate::takeOrigin() {
  // A missing link anywhere in the chain leaves the present origin in place. Otherwise the sprite
  // refers to the export's own point, which is why destroy() has to point `origin` elsewhere
  // first.
  if (anim && anim->stageInstance && anim->stageInstance->symbol && anim->stageInstance->symbol->transformationPoint)
    origin = anim->stageInstance->symbol->transformationPoint;
}

void PxAnimate::releaseOwnFrames() {
  // `_ownFrames` holds only collections built here from an atlas document. Frames made from a
  // Sparrow map are not recorded in it and so are not destroyed here.
  if (_ownFrames) _ownFrames->destroy();
  _ownFrames = nullptr;
}

rt::Ref<pixie::PxFramesCollection> PxAnimate::set_frames(rt::Ref<pixie::PxFramesCollection> value) {
  // A new stamp makes the frame lookups cached in the elements stale, and the stored count lets
  // frameOf() notice frames added to the collection later.
  _framesStamp = nextFramesStamp();
  _framesCount = value ? value->frames.size() : 0;
  return pixie::PxSprite::set_frames(std::move(value));
}

// For a folder, reads Animation.json in it. For a .zip, splits the entries in two: the animation
// document is returned and the rest is left in PxAnimateFrames::zip. An archive that cannot be
// read returns null without touching that list.
rt::Value PxAnimate::atlasSetting(const std::string& path) {
  if (!endsWith(path, ".zip")) {
    std::optional<std::string> text = fileText(path + "/Animation.json");
    if (!text) return rt::Value();
    return parsed(_removeBOM(*text), path + "/Animation.json");
  }
  rt::Ref<rt::Array> entries;
  try {
    std::vector<uint8_t> bytes = rt::File::getBytes(path);
    // The limit is tested on the packed bytes, before anything is unpacked.
    if (bytes.size() > PxAnimateFrames::kMaxArchiveBytes) throw rt::Exception("the archive is too large");
    entries = Zip::unzip(Zip::readZip(rt::make<rt::Bytes>(std::move(bytes))));
  } catch (const rt::Exception& e) {
    logError("Could not read the animation archive " + path + ": " + e.message());
    return rt::Value();
  }
  rt::Value result;
  auto rest = rt::make<rt::Array>();
  for (const rt::Value& e : entries->items) {
    const std::string name = e.get("fileName").toString();
    // Matches anywhere in the name, so "hero/Animation.json" inside a folder counts too. Such an
    // entry stays out of `rest` even when it does not parse.
    if (name.find("Animation.json") == std::string::npos) {
      rest->push(e);
      continue;
    }
    rt::Value doc = parsed(_removeBOM(e.get("data").toString()), name + " of " + path);
    // With several animation documents the last one that parses wins; a broken one does not erase
    // an earlier good one.
    if (!doc.isNull()) result = doc;
  }
  // The list is static and shared by all sprites, so each archive read replaces the entries of the
  // one before.
  PxAnimateFrames::zip = rest;
  return result;
}

void PxAnimate::loadAtlas(const std::string& path) {
  const bool archive = endsWith(path, ".zip");
  // A missing archive is not caught here; atlasSetting() logs it when the read fails.
  if (!archive && !rt::FileSystem::exists(path + "/Animation.json") && !prism::Assets::exists(path + "/Animation.json")) {
    logError("Animation file not found in specified path: \"" + path + "\", have you written the correct path?");
    return;
  }
  rt::Value doc = atlasSetting(path);
  if (!doc.isRecord()) {
    // Drops the entries atlasSetting() may have left, so that they do not linger without a
    // document to go with them.
    PxAnimateFrames::zip = nullptr;
    return;
  }
  // The document has been checked by now, so the failures above leave the old animation whole. The
  // old frames are released only once the new collection exists, and the origin is taken last
  // because it comes from the new stage instance.
  rt::Ref<PxAnimateFrames> loaded = PxAnimateFrames::fromTextureAtlas(path);
  anim->_loadAtlas(doc);
  releaseOwnFrames();
  _ownFrames = loaded;
  set_frames(loaded);
  takeOrigin();
}

// The extensions are those by which loadAtlasEx() takes a string for a file name instead of
// document text. If either name is refused, nothing is loaded.
void PxAnimate::loadAtlasGated(const rt::Value& image, const rt::Value& spriteMap, const rt::Value& animation) {
  if (rt::PathGate::allowsNamed(spriteMap, {".json", ".xml"}) && rt::PathGate::allowsNamed(animation, {".json"}))
    loadAtlasEx(image, spriteMap, animation);
}

// Both inputs are read and parsed into locals first. Each early return comes before the controller
// is touched, so a bad sprite map does not leave a new document with old frames.
void PxAnimate::loadAtlasEx(const rt::Value& image, const rt::Value& spriteMap, const rt::Value& animation) {
  rt::Value doc = animation;
  if (animation.isString()) {
    std::string text = animation.asString();
    // A string ending in .json, in any case, names a file; any other string is the document text
    // itself.
    if (endsWith(trimmedLower(text), ".json")) {
      std::optional<std::string> read = fileText(text);
      if (!read) {
        logError("Animation file not found: \"" + text + "\"");
        return;
      }
      text = *read;
    }
    doc = parsed(_removeBOM(text), "the animation data");
  }
  if (!doc.isRecord()) {
    logError("The animation data is not an animation document; nothing was loaded");
    return;
  }
  // Unknown stands for text without a telling extension, whose format is found by trying JSON
  // first and XML second.
  enum class Kind { Unknown, Json, Xml } kind = Kind::Unknown;
  std::string mapText;
  rt::Value mapDoc;
  rt::Ref<rt::Xml> mapXml;
  if (spriteMap.isString()) {
    mapText = spriteMap.asString();
    const std::string t = trimmedLower(mapText);
    const bool json = endsWith(t, ".json"), xml = !json && endsWith(t, ".xml");
    if (json || xml) {
      std::optional<std::string> read = fileText(mapText);
      if (!read) {
        logError("Sprite map not found: \"" + mapText + "\"");
        return;
      }
      mapText = *read;
      kind = json ? Kind::Json : Kind::Xml;
    }
    mapText = _removeBOM(mapText);
    std::string error;
    // A map named .xml skips the JSON attempt. One named .json that fails is reported with the
    // JSON error and not tried as XML, so the message fits the file.
    if (kind != Kind::Xml && rt::Json::tryParse(mapText, mapDoc, &error)) {
      kind = Kind::Json;
    } else if (kind == Kind::Json) {
      logError("Could not read the sprite map: " + error);
      return;
    } else {
      try {
        mapXml = rt::Xml::parse(mapText);
        kind = Kind::Xml;
      } catch (const rt::Exception& e) {
        logError("The sprite map is neither JSON nor XML: " + e.message());
        return;
      }
    }
  } else if (auto* xml = spriteMap.objectAs<rt::Xml>()) {
    mapXml = rt::Ref<rt::Xml>(xml);
    kind = Kind::Xml;
  } else {
    mapDoc = spriteMap;
    kind = Kind::Json;
  }
  anim->_loadAtlas(doc);
  releaseOwnFrames();
  if (kind == Kind::Xml) {
    // These frames are not put in `_ownFrames`, so a later load or destroy() does not call
    // destroy() on them through that field.
    set_frames(PxAnimateFrames::fromSparrow(rt::Value(mapXml), image));
  } else {
    _ownFrames = PxAnimateFrames::fromAnimateAtlas(mapDoc, image);
    set_frames(_ownFrames);
  }
  takeOrigin();
}

void PxAnimate::addSpriteMap(const rt::Value& image, const rt::Value& spriteMap) {
  // A string is JSON text here, unlike in loadAtlasEx(), where it may also be a file name.
  const rt::Value doc = spriteMap.isString() ? parsed(_removeBOM(spriteMap.asString()), "a sprite map") : spriteMap;
  if (!doc.isRecord()) return;
  rt::Ref<PxAnimateFrames> sheet = PxAnimateFrames::fromAnimateAtlas(doc, image);
  if (!sheet) return;
  if (_ownFrames) {
    _ownFrames->animateConcat(sheet);
    sheet->destroy();  // its pieces stay with the sheet's graphic, now used by ours
  } else {
    // Without an atlas of its own, as after a Sparrow load, the sprite starts over with this sheet
    // alone and the frames shown so far are replaced.
    _ownFrames = sheet;
  }
  // Needed even when the collection is the same object: the new stamp makes elements look their
  // frames up again, including those whose name was not found before this sheet arrived.
  set_frames(_ownFrames);
}

// ---- settings and buttons ----

void PxAnimate::setTheSettings(const rt::Value& s) {
  // In a record a key counts as given even when its value is null, so a record with OnComplete set
  // to null clears the callback. In other kinds of value null means not given.
  auto has = [&](const char* key) {
    if (s.isRecord()) return s.asRecord()->has(key);
    return !s.get(key).isNull();
  };
  set_antialiasing(s.get("Antialiasing").toBool());
  if (has("ButtonSettings")) {
    const rt::Value buttons = s.get("ButtonSettings");
    if (auto* map = buttons.objectAs<rt::StringMap>()) {
      // A map is shared with the caller, so later setButtonPack() calls write into the caller's
      // object; a record is copied into a new map instead.
      anim->buttonMap = rt::Ref<rt::StringMap>(map);
    } else {
      anim->buttonMap = rt::make<rt::StringMap>();
      if (buttons.isRecord())
        for (const auto& [k, v] : buttons.asRecord()->fields()) anim->buttonMap->set(rt::Value(k), v);
    }
    if (anim->get_symbolType() != SymbolT::Button) anim->set_symbolType(SymbolT::Button);
  }
  if (has("Reversed")) anim->set_reversed(s.get("Reversed").toBool());
  if (has("FrameRate")) {
    const double rate = s.get("FrameRate").toFloat();
    // Zero or a negative rate goes back to the rate in the export, or to 0 when no metadata is
    // loaded.
    anim->set_framerate(rate > 0 ? rate : (anim->metadata ? anim->metadata->frameRate : 0));
  }
  if (has("OnComplete")) {
    const rt::Value f = s.get("OnComplete");
    // Anything that is not a function removes the present callback.
    anim->onComplete = f.isFunction() ? rt::Ref<rt::Function>(f.asFunction()) : nullptr;
  }
  if (has("ShowPivot")) showPivot = s.get("ShowPivot").toBool();
  if (has("Antialiasing")) set_antialiasing(s.get("Antialiasing").toBool());
  // A missing value or one of another type leaves the present point in place, here and for the
  // offset.
  if (auto* p = s.get("ScrollFactor").objectAs<pixie::PxBasePoint>()) scrollFactor = p;
  if (auto* p = s.get("Offset").objectAs<pixie::PxBasePoint>()) offset = p;
}

void PxAnimate::setButtonPack(const std::string& button, const rt::Value& callbacks, const rt::Value& sound) {
  // The map may not exist yet, as packs can be added without ButtonSettings. The record built
  // below has the two keys fire() reads.
  if (!anim->buttonMap) anim->buttonMap = rt::make<rt::StringMap>();
  auto entry = rt::make<rt::Record>();
  entry->set("Callbacks", callbacks);
  entry->set("Sound", sound);
  anim->buttonMap->set(rt::Value(button), rt::Value(entry));
}

// A null entry means the symbol has no button settings and does nothing. A missing callback still
// builds the event, so a sound set on its own is handed over.
void PxAnimate::fire(const rt::Value& entry, const char* which) {
  if (entry.isNull()) return;
  const rt::Value cb = entry.get("Callbacks").get(which);
  auto event = rt::make<ButtonEvent>(cb.isFunction() ? rt::Ref<rt::Function>(cb.asFunction()) : nullptr,
                                     rt::Ref<pixie::PxSound>(entry.get("Sound").objectAs<pixie::PxSound>()));
  event->fire();
}

// The frame passed in is ignored: the result is 0 with the pointer elsewhere, 1 with it over the
// sprite and 2 while the left button is held there. The overlap test uses the size of the last
// draw.
int32_t PxAnimate::setButtonFrames(int32_t) {
  pixie::PxMouse* mouse = pixie::PxG::mouse.get();
  if (!mouse || !mouse->_leftButton || !mouse->overlaps(this)) return 0;
  const pixie::PxMouseButton& left = *mouse->_leftButton;
  PxSymbol* playing = anim ? anim->get_curSymbol() : nullptr;
  // Settings are looked up by the name of the symbol now playing, so setButtonPack() must be given
  // that name.
  const rt::Value entry = playing && playing->name && anim->buttonMap ? anim->buttonMap->get(rt::Value(*playing->name))
                                                                      : rt::Value();
  // A callback may drop the last reference to this sprite, and `pressed` is still written
  // afterwards.
  rt::Ref<PxAnimate> keep(this);
  if (left.get_justPressed() && !pressed) {
    fire(entry, "OnClick");
    pressed = true;
  }
  const int32_t result = left.get_pressed() ? 2 : 1;
  // `pressed` pairs the two events: a button pushed down elsewhere and let go over the sprite
  // fires no OnRelease.
  if (left.get_justReleased() && pressed) {
    fire(entry, "OnRelease");
    pressed = false;
  }
  return result;
}

void PxAnimate::updateAnimation(double elapsed) {
  if (anim) anim->update(elapsed);
}

void PxAnimate::destroy() {
  if (anim) anim->destroy();
  // Once `anim` is null, a walk still in progress ends, because parseElement() tests it before
  // doing anything else.
  anim = nullptr;
  // The origin may be the export's transformation point; it goes with the export, not the pool.
  origin = pixie::PxPoint(&_originStore);
  releaseOwnFrames();
  if (filterCamera) filterCamera->destroy();
  filterCamera = nullptr;
  pixie::PxSprite::destroy();
}

// ---- drawing ----

pixie::PxFrame* PxAnimate::frameOf(PxElement& e) {
  // The name lookup is kept in the element and repeated only when the stamp differs. A name that
  // was not found is remembered as null in the same way.
  if (!frames || !e.bitmap) return nullptr;
  // Catches frames added to or removed from the collection without set_frames(): going from 40 to
  // 41 frames renews the stamp. A swap that keeps the count does not show here and has to go
  // through set_frames().
  if (frames->frames.size() != _framesCount) {
    _framesStamp = nextFramesStamp();
    _framesCount = frames->frames.size();
  }
  if (e._frameCacheStamp != _framesStamp) {
    e._frameCache = frames->getByName(*e.bitmap);
    e._frameCacheStamp = _framesStamp;
  }
  return e._frameCache.get();
}

void PxAnimate::draw() {
  _matrix->identity();
  if (flipX) {
    // Mirrors within the size of the last draw: with a width of 100, x = 30 lands at 100 - 30 =
    // 70. The vertical flip below works the same way.
    _matrix->a = -1;
    _matrix->tx = width;
  }
  if (flipY) {
    _matrix->d = -1;
    _matrix->ty = height;
  }
  // The size of the last draw stays until this one is done: buttons test
  // the pointer against it while the tree is walked.
  _flashRect->setEmpty();
  _drawCameras.clear();
  if (rt::Ref<rt::Array> cams = get_cameras())
    for (const rt::Value& v : cams->items)
      if (auto* c = v.objectAs<pixie::PxCamera>()) _drawCameras.push_back(c);
  // Button callbacks run inside the walk and may release the sprite, whose fields are read again
  // after it.
  rt::Ref<PxAnimate> keep(this);
  // A sprite without a colour transform (a script wrote none, which a plain
  // sprite draws as no tint) draws its pieces untinted.
  const prism::ColorTransform untinted;
  if (anim && anim->curInstance)
    parseElement(anim->curInstance.get(), anim->get_curFrame(), *_matrix, colorTransform ? *colorTransform : untinted,
                 true, nullptr, Cameras(_drawCameras));
  if (!_flashRect) return;  // destroyed by a button callback
  width = _flashRect->width;
  height = _flashRect->height;
  // A matrix of any size may give any extent: the whole-number size converts
  // as the runtime converts a float (no undefined cast).
  frameWidth = rt::number::truncate(width);
  frameHeight = rt::number::truncate(height);
  // Drawn after the size has been read, since the indicator would otherwise widen `_flashRect`.
  // The pivot is centred on the origin and the indicator on the sprite's own zero point.
  if (showPivot) {
    if (_pivot && _pivot->frame)
      drawLimb(_pivot.get(),
               prism::Matrix(1, 0, 0, 1, origin->x - _pivot->frame->width * 0.5, origin->y - _pivot->frame->height * 0.5),
               nullptr, false, Cameras(_drawCameras));
    if (_indicator && _indicator->frame)
      drawLimb(_indicator.get(),
               prism::Matrix(1, 0, 0, 1, -0.5 * _indicator->frame->width, -0.5 * _indicator->frame->height), nullptr,
               false, Cameras(_drawCameras));
  }
}

// Draws one element and, for a symbol, its layers, calling itself for the children. `frame` is the
// time handed down by the parent, to which the symbol adds its first frame. A non-null `pass`
// means the pieces go to an offscreen picture, so drawLimb() leaves out the sprite's own position,
// scale and angle. Button callbacks may run at any depth, hence the references held and the sizes
// read again.
void PxAnimate::parseElement(PxElement* e, int32_t frame, const prism::Matrix& parentMatrix,
                             const prism::ColorTransform& parentColor, bool mainSymbol, const FilterPass* pass,
                             Cameras cameras, int32_t depth) {
  if (!e || !anim) return;
  if (depth > kMaxDepth) {
    if (!_deepWarned) logError("The symbols of this animation nest too deeply (a symbol placed inside itself?)");
    _deepWarned = true;
    return;
  }
  // The count restarts only at the top, so offscreen passes use the same budget. The depth limit
  // alone is not enough: a symbol placed twice inside itself doubles at each level, giving 1024
  // elements after 10 levels.
  if (depth == 0) _walked = 0;
  if (++_walked > kMaxElementsPerWalk) {
    if (!_manyWarned)
      logError("The symbols of this animation place more than " + std::to_string(kMaxElementsPerWalk) +
               " elements in one frame (symbols placed inside themselves?); the rest is not drawn");
    _manyWarned = true;
    return;
  }
  const bool filterin = pass != nullptr;
  prism::Matrix matrix;
  if (e->matrix) matrix.copyFrom(e->matrix.get());
  // The element's own matrix applies first and the parent's after it; swapped, a parent's scale
  // would not reach the child's position.
  matrix.concat(&parentMatrix);
  prism::ColorTransform color = parentColor;
  SymbolParameters* params = e->symbol.get();
  PxSymbol* symbol = params ? anim->symbolOf(params) : nullptr;
  if (params) {
    if (params->colorEffect) color.concat(params->colorEffect->__create());
    if (params->get_cacheAsBitmap()) {
      if (params->_renderDirty) {
        // Cleared before the call below, which comes back here with the same element and would
        // otherwise start rendering it again, down to the depth limit.
        params->_renderDirty = false;
        if (!filterCamera) filterCamera = rt::make<pixie::PxCamera>(0, 0, 0, 0, 1);
        params->_cacheBitmapMatrix->copyFrom(params->cacheAsBitmapMatrix.get());
        // Names the element being cached, so the nested call gets past the placement test below
        // and draws the contents rather than the picture still being made.
        const FilterPass own{e};
        pixie::PxCamera* offscreen[1] = {filterCamera.get()};
        rt::Ref<SymbolParameters> keepParams(params);
        parseElement(e, frame, *params->_cacheBitmapMatrix, prism::ColorTransform(), mainSymbol, &own,
                     Cameras(offscreen), depth + 1);
        if (!params->_filterBitmap) params->_filterBitmap = PxAnimateFilterRenderer::newTarget();
        renderFilter(filterCamera.get(), params->filters, params->_filterBitmap.get(), *params->_cacheBitmapMatrix,
                     renderer.get());
        params->_renderDirty = false;
      }
      if (!(pass && pass->instance == e) && params->_filterBitmap) {
        // The element's own matrix is left out because the nested call already drew it into the
        // picture. The keyframe pictures further down are drawn from identity and do need it.
        prism::Matrix placed;
        placed.copyFrom(params->_cacheBitmapMatrix.get());
        placed.concat(&parentMatrix);
        // The picture already carries the instance's own colour effect.
        drawLimb(params->_filterBitmap.get(), placed, &parentColor, filterin, cameras);
        return;
      }
    }
  }
  if (e->bitmap) {
    drawLimb(frameOf(*e), matrix, &color, filterin, cameras);
    return;
  }
  if (!params || !symbol || !symbol->timeline) return;
  // A button callback may load another animation and release this symbol while its layers are
  // still being walked.
  rt::Ref<PxSymbol> keepSymbol(symbol);
  // The sum is made in 64 bits, as two large 32-bit values could overflow before they are clamped.
  int32_t index = PxKeyFrame::clampFrame(int64_t(frame) + params->firstFrame);
  if (params->isType(SymbolT::Button)) index = setButtonFrames(index);
  // Comes after the button step, so a mouse state is also mapped to the symbol's length. A symbol
  // without a loop mode is treated as looping.
  index = Loops::apply(params->loop.value_or(Loop::Loop), index, symbol->get_length());
  const std::vector<rt::Ref<PxLayer>>& layers = symbol->timeline->_layers;
  // Runs from the last layer to the first, so the first ends up on top. With three layers `li`
  // takes 2, 1 and 0; the test comes before the decrement because the type is unsigned.
  for (size_t li = layers.size(); li-- > 0;) {
    if (li >= layers.size()) continue;  // a callback changed the layers
    PxLayer* layer = layers[li].get();
    // Hidden layers are skipped only in the top symbol and outside an offscreen pass; in nested
    // symbols they are drawn.
    if (!layer || (!layer->visible && mainSymbol && !filterin)) continue;
    layer->_setCurFrame(index);
    rt::Ref<PxKeyFrame> kf = layer->_currFrame;
    if (!kf) continue;
    kf->update(index);
    const bool filtered = kf->filters.has_value();
    if (filtered) {
      // An unchanged picture is placed again without walking the keyframe's children.
      if (!kf->_renderDirty && kf->_filterFrame) {
        prism::Matrix placed;
        placed.copyFrom(kf->_bitmapMatrix.get());
        placed.concat(e->matrix.get());
        placed.concat(&parentMatrix);
        // No colour is passed, because the children were drawn into the picture with the inherited
        // colour already applied.
        drawLimb(kf->_filterFrame.get(), placed, nullptr, filterin, cameras);
        continue;
      }
      PxAnimateFilterRenderer::releaseTarget(kf->_filterFrame);
      kf->_filterFrame = PxAnimateFilterRenderer::newTarget();
      // Each filtered layer has its own camera. renderFilter() empties the canvas it reads, so
      // using `filterCamera` here would wipe the pieces an enclosing cached symbol has collected
      // on it.
      if (!layer->_filterCamera) layer->_filterCamera = rt::make<pixie::PxCamera>();
    }
    pixie::PxCamera* offscreen[1] = {layer->_filterCamera.get()};
    // Offscreen, but with no instance: cached symbols among the children still place their
    // finished pictures.
    const FilterPass none{};
    const prism::Matrix identity;
    // The count is read again on each turn and the child is held by reference, since a callback
    // may change the list.
    for (size_t i = 0; i < kf->elements().size(); ++i) {
      rt::Ref<PxElement> child = kf->elements()[i];
      if (!child) continue;
      const SymbolParameters* cp = child->symbol.get();
      // Looping graphic symbols follow the parent's timeline, counted from the keyframe's start:
      // at index 12 in a keyframe that begins at 10 the child gets 2. Other children get 0, and
      // their own first frame decides.
      const int32_t childFrame =
          cp && cp->isType(SymbolT::Graphic) && cp->loop != Loop::SingleFrame ? index - kf->index : 0;
      prism::ColorTransform childColor = color;
      if (kf->colorEffect) childColor.concat(kf->colorEffect->__create());
      if (filtered) {
        // Drawn from identity, so the picture does not depend on where the symbol stands and can
        // be reused while its parents move.
        parseElement(child.get(), childFrame, identity, childColor, false, &none, Cameras(offscreen), depth + 1);
        if (child->symbol) child->symbol->_layerDirty = false;
      } else {
        // Passes the current `pass` and cameras on, so children of a symbol being cached land in
        // the same picture.
        parseElement(child.get(), childFrame, matrix, childColor, false, pass, cameras, depth + 1);
      }
    }
    if (filtered) {
      // Starts from identity because renderFilter() adds the picture's position to whatever the
      // matrix holds; the old offset would pile up.
      kf->_bitmapMatrix->identity();
      renderFilter(layer->_filterCamera.get(), kf->filters, kf->_filterFrame.get(), *kf->_bitmapMatrix, renderer.get());
      kf->_renderDirty = false;
      prism::Matrix placed;
      placed.copyFrom(kf->_bitmapMatrix.get());
      placed.concat(e->matrix.get());
      placed.concat(&parentMatrix);
      drawLimb(kf->_filterFrame.get(), placed, nullptr, filterin, cameras);
    }
  }
}

// Builds the piece's matrix for each camera in turn: frame, then symbol tree, then the sprite's
// own placement. Offscreen drawing stops after the tree.
void PxAnimate::drawLimb(pixie::PxFrame* limb, const prism::Matrix& matrix, const prism::ColorTransform* ct,
                         bool filterin, Cameras cameras) {
  if (cameras.empty() || alpha == 0 || !limb || limb->type == pixie::PxFrameKind::EMPTY || !_mat) return;
  // Either value leaves the piece fully transparent: 255 * 1 - 255 = 0. Returning here also keeps
  // it out of `_flashRect`, so it does not count towards the sprite's size.
  if (ct && (ct->alphaMultiplier == 0 || ct->alphaOffset == -255)) return;
  const bool marker = limb == _pivot.get() || limb == _indicator.get();
  for (pixie::PxCamera* camera : cameras) {
    // A camera that is not shown, or that does not see the piece, only skips itself.
    if (!camera || !camera->visible || !camera->exists) continue;
    pixie::PxMatrix& m = *_mat;
    // Prepared anew for each camera, because the steps below change the shared matrix.
    limb->prepareMatrix(&m, 0, false, false);
    m.concat(&matrix);
    // An offscreen piece skips the sprite's placement, which is applied once when the finished
    // picture is drawn. It skips the visibility test too, as its coordinates are not those of the
    // screen.
    if (!filterin) {
      getScreenPosition(_point, camera);
      _point->x -= offset->x;
      _point->y -= offset->y;
      if (marker) {
        m.scale(0.7, 0.7);
        // Keeps the markers the same size at any zoom: at zoom 2 the factor 0.7 becomes 0.35,
        // which the camera doubles again. A zoom of 0 is taken as 1 to avoid dividing by it.
        const double z = camera->zoom != 0 ? camera->zoom : 1;
        m.a /= z, m.d /= z, m.tx /= z, m.ty /= z;
      } else {
        // Scales and turns about the origin by moving it to zero and adding it back through
        // `_point`. With an origin of 50 and a scale of 2, a point at 70 goes to 20, then 40, then
        // 90.
        m.translate(-origin->x, -origin->y);
        m.scale(scale->x, scale->y);
        // Frames with baked rotation are not turned again here.
        if (bakedRotationAngle <= 0 && angle != 0) {
          updateTrig();
          m.rotateWithTrig(_cosAngle, _sinAngle);
        }
        _point->x += origin->x;
        _point->y += origin->y;
      }
      // Rounds only the position down to whole pixels; scale and rotation in the matrix stay
      // exact.
      if (isPixelPerfectRender(camera)) {
        _point->x = std::floor(_point->x);
        _point->y = std::floor(_point->y);
      }
      m.translate(_point->x, _point->y);
      // Must come after the translation: the call measures the final matrix, overwrites `_point`,
      // and adds the piece to `_flashRect` even when it answers false. Pieces outside the view
      // thus still count in the sprite's size.
      if (!limbOnScreen(limb, m, camera)) continue;
    }
    camera->drawPixels(limb, nullptr, &m, const_cast<prism::ColorTransform*>(ct), blend, antialiasing, nullptr);
  }
}

// Answers whether the camera sees the piece, and on the way records its bounds in `rect`, its top
// left corner in `_point` and its share of the sprite's size in `_flashRect`.
bool PxAnimate::limbOnScreen(pixie::PxFrame* limb, const prism::Matrix& m, pixie::PxCamera* camera) {
  if (!camera) camera = pixie::PxG::camera.get();
  if (!limb || !limb->frame) return false;
  const double w = limb->frame->width, h = limb->frame->height;
  // All four corners are transformed, since a turned frame has its extremes at any of them. A 10
  // by 20 frame turned by 90 degrees (a = 0, b = 1, c = -1, d = 0) spans x from -20 to 0 and y
  // from 0 to 10.
  const double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    const double px = m.a * xs[i] + m.c * ys[i] + m.tx, py = m.b * xs[i] + m.d * ys[i] + m.ty;
    l = std::min(l, px), r = std::max(r, px), t = std::min(t, py), b = std::max(b, py);
  }
  if (rect) rect->setTo(l, t, r - l, b - t);
  if (_point) _point->set(l, t);
  if (limb != _pivot.get() && _flashRect) {
    // The first piece replaces the empty box, as joining it would pull in the point (0, 0). After
    // that the boxes are joined: 100 to 150 and then 140 to 200 gives x = 100 and a width of 100.
    if (_flashRect->width <= 0 || _flashRect->height <= 0) _flashRect->setTo(l, t, r - l, b - t);
    else {
      const double nl = std::min(_flashRect->x, l), nt = std::min(_flashRect->y, t);
      const double nr = std::max(_flashRect->x + _flashRect->width, r), nb = std::max(_flashRect->y + _flashRect->height, b);
      _flashRect->setTo(nl, nt, nr - nl, nb - nt);
    }
  }
  // Tested only here, so the piece is measured even when there is no camera at all.
  if (!camera) return false;
  // The comparisons are strict, so a piece that merely touches the edge of the view counts as
  // outside.
  return r > camera->viewMarginX && camera->width - camera->viewMarginX > l && b > camera->viewMarginY &&
         camera->height - camera->viewMarginY > t;
}

// Turns what was drawn through `camera` into one filtered bitmap in `target`, and moves `matrix`
// so that the picture lands where the pieces were.
void PxAnimate::renderFilter(pixie::PxCamera* camera, const std::optional<FilterList>& filters, pixie::PxFrame* target,
                             prism::Matrix& matrix, PxAnimateFilterRenderer* filterRenderer) {
  if (!camera || !camera->canvas || !target || !filterRenderer) return;
  // The canvas can be measured only after render(), and the draw stack and canvas are emptied only
  // once the bitmap has been taken. Emptying them also for an empty drawing gives the next pass a
  // fresh start.
  camera->render();
  prism::Graphics& g = camera->canvas->graphics();
  prism::Rectangle drawn;
  rt::Ref<prism::BitmapData> bitmap = g.bounds(drawn) ? filterRenderer->graphicsToBitmap(g, drawn) : nullptr;
  camera->clearDrawStack();
  g.clear();
  // With nothing drawn, neither the target nor the matrix is changed.
  if (!bitmap) return;
  prism::Rectangle box(0, 0, bitmap->get_width(), bitmap->get_height());
  // The drawing's box under the matrix.
  const double xs[2] = {drawn.x, drawn.x + drawn.width}, ys[2] = {drawn.y, drawn.y + drawn.height};
  double bx = 1e300, by = 1e300;
  for (double x : xs)
    for (double y : ys) {
      // The smallest transformed corner is the picture's top left; all four are tried because a
      // turned or mirrored matrix can put any of them there.
      bx = std::min(bx, matrix.a * x + matrix.c * y + matrix.tx);
      by = std::min(by, matrix.b * x + matrix.d * y + matrix.ty);
    }
  if (filters && !filters->empty()) bitmap = applyFilter(filterRenderer, bitmap, filters, box);
  if (!bitmap) return;
  // Example: the drawing starts at 30, is 100 wide and the filters reach 10 each way, so box.x is
  // -10 and box.width 120. A bitmap of 120 goes to 30 - 10 = 20; one of 128 goes to 16, its 8
  // extra pixels split evenly between the sides.
  matrix.translate(bx + box.x - (bitmap->get_width() - box.width) * 0.5,
                   by + box.y - (bitmap->get_height() - box.height) * 0.5);
  PxAnimateFilterRenderer::setTargetBitmap(*target, bitmap);
}

rt::Ref<prism::BitmapData> PxAnimate::applyFilter(PxAnimateFilterRenderer* filterRenderer,
                                                  rt::Ref<prism::BitmapData> bitmap,
                                                  const std::optional<FilterList>& filters, prism::Rectangle& r) {
  // The filters' reach past the picture, all of them together.
  double l = 0, t = 0, rr = 0, b = 0, reach = 0;
  bool any = false;
  if (filters)
    for (const auto& f : *filters) {
      if (!f) continue;
      // Taken before the test below, so filters that do not extend the picture still count for the
      // transparent border.
      reach = std::max(reach, samplingReach(*f));
      const double fl = -f->__leftExtension, ft = -f->__topExtension, fr = f->__rightExtension,
                   fb = f->__bottomExtension;
      if (fr - fl <= 0 || fb - ft <= 0) continue;
      // The reaches are joined, not summed: one filter reaching 10 each way and another reaching 2
      // left and 14 right give -10 and 14.
      if (!any) l = fl, t = ft, rr = fr, b = fb;
      else l = std::min(l, fl), t = std::min(t, ft), rr = std::max(rr, fr), b = std::max(b, fb);
      any = true;
    }
  // Inner glows and bevels reach no further than the picture, but their
  // passes read around every pixel: a transparent border keeps the picture's
  // edge visible to them (the texture would repeat its outer pixels).
  l = std::min(l, -reach), t = std::min(t, -reach), rr = std::max(rr, reach), b = std::max(b, reach);
  // `l` and `t` are at most 0 here and `rr` and `b` at least 0, so the box never shrinks. With -10
  // and 14 a width of 100 becomes 124 and x moves by -10. The caller reads the grown box back to
  // place the picture.
  r.width += rr - l;
  r.height += b - t;
  r.x += l;
  r.y += t;
  return filterRenderer->applyFilter(bitmap, filters, &r);
}

// How far from a pixel the filter's passes read, rounded up with one pixel to spare. A bevel with
// offsets 3 and -4 and blurs 5 and 6 gives 4 + 6 + 1 = 11.
double PxAnimate::samplingReach(const prism::BitmapFilter& f) {
  if (auto* bevel = f.as<BevelFilter>())
    return std::ceil(std::max(std::abs(bevel->__offsetX), std::abs(bevel->__offsetY)) +
                     std::max(bevel->__blurX, bevel->__blurY)) + 1;
  if (auto* glow = f.as<prism::GlowFilter>()) return std::ceil(std::max(glow->blurX, glow->blurY)) + 1;
  // For other filters the extensions alone decide the border.
  return 0;
}

}  // namespace pxanimate
